#pragma once
// Internal to the physics module: the Bullet objects behind one PhysicsWorld.
#include <btBulletDynamicsCommon.h>

#include <memory>

namespace engine {

class PhysicsWorld;

// Broadphase filter: Bullet's group/mask test, then the layer collision matrix.
struct LayerFilter : btOverlapFilterCallback {
    const PhysicsWorld* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Keeps the trigger children of solid bodies from pushing: their manifolds are kept out of the
// solver, while the contact points stay for the trigger events.
class EngineDynamicsWorld : public btDiscreteDynamicsWorld {
  public:
    EngineDynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                        btCollisionConfiguration* c, PhysicsWorld* owner)
        : btDiscreteDynamicsWorld(d, b, s, c), owner_(owner) {}
    void solveConstraints(btContactSolverInfo& info) override;

  private:
    PhysicsWorld* owner_;
};

struct BulletParts {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    LayerFilter filter;
    std::unique_ptr<EngineDynamicsWorld> world;
};

}  // namespace engine
