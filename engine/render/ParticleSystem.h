#pragma once
// A CPU particle system: emission over time, over distance travelled and in bursts, from a
// shape (sphere, circle in the x-z plane, cone along +z... as below), with a start lifetime,
// speed, size and colour. Random draws come from the context's shared generator. Particles
// are drawn as camera-facing quads by a ParticleSystemRenderer on the same object; child
// systems are the ParticleSystems on descendant objects.
//
// Shapes (in the emitter's local space, scaled by its transform): Sphere - inside a sphere,
// moving outwards; Circle - inside a circle in the local x-z plane, moving outwards in it;
// Cone - from a disc of `radius` at the origin, moving along +z within `angle` degrees;
// Box - inside a box of `boxSize`, moving along +z; Point - from the origin, moving in a
// random direction.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

class ParticleSystem : public Component {
    ENGINE_COMPONENT(ParticleSystem)
  public:
    enum class SimulationSpace { Local, World };
    // Hierarchy: size and emitter follow the transform's world scale; Local: its own local
    // scale only; Shape: only the emitter shape is scaled.
    enum class ScalingMode { Hierarchy, Local, Shape };

    struct MainModule {
        float duration = 1;
        bool loop = true;
        float startDelay = 0;
        float startLifetime = 1;
        float startSpeed = 1;
        float startSize = 1;
        Color startColor = Color::white();
        float gravityModifier = 0;
        SimulationSpace simulationSpace = SimulationSpace::Local;
        ScalingMode scalingMode = ScalingMode::Hierarchy;
        bool playOnAwake = true;
        int maxParticles = 200;
        // Multipliers reached at the end of a particle's life (1 = constant).
        float endSizeMultiplier = 1;
        float endAlphaMultiplier = 1;
        // Feedback only: the system draws from the effects' generator, never the game's, so
        // that showing it cannot change a seeded game.
        bool feedbackOnly = false;
        static void DescribeFields(FieldList<MainModule>& f);
    } main;
    struct Burst {
        float time = 0;
        int count = 10;
        static void DescribeFields(FieldList<Burst>& f);
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;
        float rateOverDistance = 0;
        std::vector<Burst> bursts;
        static void DescribeFields(FieldList<EmissionModule>& f);
    } emission;
    struct ShapeModule {
        enum class Kind { Sphere, Circle, Cone, Box, Point } kind = Kind::Sphere;
        float radius = 1;
        float angle = 25;
        Vector3 boxSize{1, 1, 1};
        static void DescribeFields(FieldList<ShapeModule>& f);
    } shape;

    struct Particle {
        Vector3 position;  // in the simulation space
        Vector3 velocity;
        float size;
        Color color;
        float age;
        float lifetime;
    };

    // Starts emitting from the beginning of the duration (a playing system restarts only
    // its emission clock when it was stopped).
    void Play(bool withChildren = true);
    // Stops emitting; live particles live out their lives.
    void Stop(bool withChildren = true);
    // Removes every live particle.
    void Clear(bool withChildren = true);
    // Emits n particles now.
    void Emit(int n);
    // Emitting, or live particles, in this system or (withChildren) any child system.
    bool IsAlive(bool withChildren = true) const;
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances by dt seconds (the per-frame hook calls it with the frame's game time).
    void Simulate(float dt);
    // The factor that sizes follow (per the scaling mode).
    float sizeScale() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void ForEachSystem(bool withChildren, void (ParticleSystem::*fn)());
    void DoPlay();
    void DoStop();
    void DoClear();
    void EmitOne(const struct EmitFrame& frame);
    Vector3 EmitterWorldPosition() const;

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;       // since Play, delay included
    float emitCarry_ = 0;  // fractional particles owed by rate over time
    float distanceCarry_ = 0;
    Vector3 lastPosition_;
    uint64_t lastPositionStamp_ = 0;  // the emitter transform's world stamp at lastPosition_
    bool hasLastPosition_ = false;
    size_t nextBurst_ = 0;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ParticleSystem::SimulationSpace, {"Local", 0}, {"World", 1})
ENGINE_ENUM_NAMES(engine::ParticleSystem::ScalingMode, {"Hierarchy", 0}, {"Local", 1}, {"Shape", 2})
ENGINE_ENUM_NAMES(engine::ParticleSystem::ShapeModule::Kind, {"Sphere", 0}, {"Circle", 1}, {"Cone", 2},
                  {"Box", 3}, {"Point", 4})
