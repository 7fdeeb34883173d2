/*
 * Emits particles from a shape and ages, moves and removes them over time. Update passes the frame
 * time to Simulate, which first advances the live particles and then, while emitting_ is set,
 * works out how many are due by time, by burst and by distance moved; each of them is made by
 * EmitOne, which Emit also calls directly. Emission and particle life are separate: after Stop, or
 * at the end of a cycle that does not loop, the remaining particles still run out their lifetimes.
 * Play, Stop and Clear apply a private step to this system alone or to the systems found among the
 * children.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/core/Mathf.h"
#include "engine/core/SimMath.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

// Pairs each setting with a text name, so a new member of the module appears in the list only once
// it has a line here.
void ParticleSystem::MainModule::DescribeFields(FieldList<MainModule>& f) {
    f.Add("duration", &MainModule::duration);
    f.Add("loop", &MainModule::loop);
    f.Add("startDelay", &MainModule::startDelay);
    f.Add("startLifetime", &MainModule::startLifetime);
    f.Add("startSpeed", &MainModule::startSpeed);
    f.Add("startSize", &MainModule::startSize);
    f.Add("startColor", &MainModule::startColor);
    f.Add("gravityModifier", &MainModule::gravityModifier);
    f.Add("simulationSpace", &MainModule::simulationSpace);
    f.Add("scalingMode", &MainModule::scalingMode);
    f.Add("playOnAwake", &MainModule::playOnAwake);
    f.Add("maxParticles", &MainModule::maxParticles);
    f.Add("endSizeMultiplier", &MainModule::endSizeMultiplier);
    f.Add("endAlphaMultiplier", &MainModule::endAlphaMultiplier);
    f.Add("feedbackOnly", &MainModule::feedbackOnly);
}
void ParticleSystem::Burst::DescribeFields(FieldList<Burst>& f) {
    f.Add("time", &Burst::time);
    f.Add("count", &Burst::count);
}
void ParticleSystem::EmissionModule::DescribeFields(FieldList<EmissionModule>& f) {
    f.Add("enabled", &EmissionModule::enabled);
    f.Add("rateOverTime", &EmissionModule::rateOverTime);
    f.Add("rateOverDistance", &EmissionModule::rateOverDistance);
    f.Add("bursts", &EmissionModule::bursts);
}
void ParticleSystem::ShapeModule::DescribeFields(FieldList<ShapeModule>& f) {
    f.Add("kind", &ShapeModule::kind);
    f.Add("radius", &ShapeModule::radius);
    f.Add("angle", &ShapeModule::angle);
    f.Add("boxSize", &ShapeModule::boxSize);
}
// Only the settings are listed; running state such as the clock, the carries and the live
// particles is left out.
void ParticleSystem::DescribeFields(FieldList<ParticleSystem>& f) {
    f.Add("main", &ParticleSystem::main);
    f.Add("emission", &ParticleSystem::emission);
    f.Add("shape", &ParticleSystem::shape);
}

// The emitter's placement, worked out once and shared by a batch of particles. shapeScale
// stretches the spawn offset axis by axis, while sizeScale is one factor for particle size and,
// outside Shape mode, for speed.
struct EmitFrame {
    Vector3 origin;  // world position of the emitter for this particle
    Quaternion rotation;
    Vector3 shapeScale;
    float sizeScale;
};

namespace {
// An even z and an even angle spread directions evenly over the sphere, with s as the radius of
// the circle at that height: z = 0.6 gives s = 0.8. The max keeps rounding from putting a negative
// number under the root.
Vector3 RandomUnit(Random& r) {
    float z = r.Range(-1.0f, 1.0f);
    float a = r.Range(0.0f, 2 * Mathf::PI);
    float s = std::sqrt(std::max(0.0f, 1 - z * z));
    return {s * engine::SimMath::Cos(a), s * engine::SimMath::Sin(a), z};
}
float MaxAbs(Vector3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}
}  // namespace

// One number stands for a scale of three axes: the largest without its sign, so (-2, 1, 1) gives
// 2. In Shape mode size stays unscaled, though EmitOne still stretches the spawn offset by the
// local scale.
float ParticleSystem::sizeScale() const {
    switch (main.scalingMode) {
        case ScalingMode::Hierarchy:
            return MaxAbs(transform().lossyScale());
        case ScalingMode::Local:
            return MaxAbs(transform().localScale());
        case ScalingMode::Shape:
            return 1;
    }
    return 1;
}

Vector3 ParticleSystem::EmitterWorldPosition() const {
    return transform().position();
}

void ParticleSystem::Awake() {}

void ParticleSystem::OnEnable() {
    if (main.playOnAwake) DoPlay();
}

// Clearing emitting_ matters for the next enabling, because DoPlay returns early while it is set.
void ParticleSystem::OnDisable() {
    DoClear();
    playing_ = emitting_ = false;
}

void ParticleSystem::Update() {
    Simulate(context().time.deltaTime);
}

void ParticleSystem::ForEachSystem(bool withChildren, void (ParticleSystem::*fn)()) {
    if (!withChildren) {
        (this->*fn)();
        return;
    }
    for (auto* ps : sceneObject().GetComponentsInChildren<ParticleSystem>(true)) (ps->*fn)();
}

void ParticleSystem::Play(bool withChildren) {
    ForEachSystem(withChildren, &ParticleSystem::DoPlay);
}
void ParticleSystem::Stop(bool withChildren) {
    ForEachSystem(withChildren, &ParticleSystem::DoStop);
}
void ParticleSystem::Clear(bool withChildren) {
    ForEachSystem(withChildren, &ParticleSystem::DoClear);
}

// Does nothing while emission is running, so repeated calls do not restart the cycle. Otherwise
// the clock and carries start from zero and live particles stay. Forgetting the last position
// keeps a move made in between from counting as distance travelled.
void ParticleSystem::DoPlay() {
    if (!isActiveAndEnabled()) return;
    if (emitting_) return;
    playing_ = emitting_ = true;
    time_ = 0;
    emitCarry_ = distanceCarry_ = 0;
    nextBurst_ = 0;
    hasLastPosition_ = false;
}

// Live particles stay and Simulate goes on ageing them, so IsAlive can remain true after playing_
// is false.
void ParticleSystem::DoStop() {
    emitting_ = false;
    playing_ = false;
}

void ParticleSystem::DoClear() {
    particles_.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (emitting_ || !particles_.empty()) return true;
    if (!withChildren) return false;
    for (auto* ps : sceneObject().GetComponentsInChildren<ParticleSystem>(false))
        if (ps != this && (ps->emitting_ || !ps->particles_.empty())) return true;
    return false;
}

// Works whether or not the system is emitting and leaves its clock and carries alone. The frame is
// taken once, as the emitter does not move during the loop.
void ParticleSystem::Emit(int n) {
    const Transform& t = transform();
    EmitFrame f{t.position(), t.rotation(),
                main.scalingMode == ScalingMode::Hierarchy ? t.lossyScale() : t.localScale(), sizeScale()};
    for (int i = 0; i < n; ++i) EmitOne(f);
}

void ParticleSystem::EmitOne(const EmitFrame& f) {
    // At the limit the particle is dropped before any random number is drawn; it is not made up
    // for later.
    if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
    // Systems marked feedbackOnly draw from a generator of their own, so their particles do not
    // shift the sequence that other users of context().random see.
    Random& r = main.feedbackOnly ? context().effectsRandom : context().random;
    Vector3 pos, dir;
    switch (shape.kind) {
        case ShapeModule::Kind::Sphere: {
            dir = RandomUnit(r);
            // The cube root spreads points evenly through the volume: a value of 0.125 lands at
            // half the radius, and the inner ball of that size holds an eighth of the volume.
            pos = dir * (shape.radius * std::cbrt(r.value()));
            break;
        }
        case ShapeModule::Kind::Circle: {
            float a = r.Range(0.0f, 2 * Mathf::PI);
            // The square root does the same for an area: 0.25 lands at half the radius, which
            // encloses a quarter of the disc.
            float d = shape.radius * std::sqrt(r.value());
            dir = {engine::SimMath::Cos(a), 0, engine::SimMath::Sin(a)};
            pos = dir * d;
            break;
        }
        case ShapeModule::Kind::Cone: {
            float a = r.Range(0.0f, 2 * Mathf::PI);
            // The same k sets the distance from the axis and the tilt, so particles leave straight
            // along z at the centre and at the full angle on the rim. With angle 30 and k = 0.5
            // the tilt is 15 degrees.
            float k = std::sqrt(r.value());
            pos = Vector3{engine::SimMath::Cos(a), engine::SimMath::Sin(a), 0} * (shape.radius * k);
            float spread = shape.angle * Mathf::Deg2Rad * k;
            dir = {engine::SimMath::Sin(spread) * engine::SimMath::Cos(a),
                   engine::SimMath::Sin(spread) * engine::SimMath::Sin(a), engine::SimMath::Cos(spread)};
            break;
        }
        case ShapeModule::Kind::Box: {
            pos = {r.Range(-0.5f, 0.5f) * shape.boxSize.x, r.Range(-0.5f, 0.5f) * shape.boxSize.y,
                   r.Range(-0.5f, 0.5f) * shape.boxSize.z};
            dir = Vector3::forward();
            break;
        }
        case ShapeModule::Kind::Point:
            dir = RandomUnit(r);
            break;
    }
    pos = Vector3::Scale(pos, f.shapeScale);
    float speedScale = main.scalingMode == ScalingMode::Shape ? 1.0f : f.sizeScale;
    Particle p;
    p.velocity = dir * (main.startSpeed * speedScale);
    if (main.simulationSpace == SimulationSpace::World) {
        p.position = f.origin + f.rotation * pos;
        p.velocity = f.rotation * p.velocity;
    } else {
        // Local particles are kept relative to the emitter's position and rotation and move
        // with it; the emitter's own offset from its current position is folded in.
        p.position = Quaternion::Inverse(transform().rotation()) * (f.origin - transform().position()) + pos;
    }
    // Scale enters size and speed only at birth; scaling the emitter later does not change
    // particles already made.
    p.size = main.startSize * f.sizeScale;
    p.color = main.startColor;
    p.age = 0;
    // A zero or negative startLifetime becomes 1e-4, so lifetime is always positive.
    p.lifetime = std::max(main.startLifetime, 1e-4f);
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    // Nothing live and nothing to emit: nothing to advance (most systems, most frames).
    if (particles_.empty() && !emitting_) {
        playing_ = false;
        return;
    }
    if (dt < 0) dt = 0;
    // Age and move the live particles.
    if (!particles_.empty()) {
        Vector3 gravity = Vector3{0, -9.81f, 0} * main.gravityModifier;
        // Local particles store velocity in the emitter's axes, so world gravity is turned into
        // them; otherwise a tilted emitter would make its particles fall sideways.
        if (main.simulationSpace == SimulationSpace::Local)
            gravity = Quaternion::Inverse(transform().rotation()) * gravity;
        // Survivors are moved to the front in their old order. kept never passes the element being
        // read, so no unread particle is overwritten.
        size_t kept = 0;
        for (auto& p : particles_) {
            p.age += dt;
            if (p.age >= p.lifetime) continue;
            p.velocity += gravity * dt;
            p.position += p.velocity * dt;
            particles_[kept++] = p;
        }
        particles_.resize(kept);
    }

    if (emitting_) {
        float before = time_ - main.startDelay;
        time_ += dt;
        float now = time_ - main.startDelay;
        float duration = std::max(main.duration, 1e-3f);
        if (now >= 0) {
            // Only the part of the step after the delay counts: with startDelay 0.5, time_ 0.4 and
            // dt 0.2, before is -0.1 and now is 0.1, which leaves a span of 0.1. Without loop the
            // end is also cut at duration.
            float from = std::max(before, 0.0f);
            float to = now;
            if (!main.loop) to = std::min(to, duration);
            float span = std::max(0.0f, to - from);
            // Where the emitter is: the last place again while its world values are unchanged.
            const uint64_t stamp = transform().worldStamp();
            const Vector3 current =
                hasLastPosition_ && stamp == lastPositionStamp_ ? lastPosition_ : EmitterWorldPosition();
            // The emitter's frame is worked out only for a frame that emits.
            EmitFrame f{};
            bool framed = false;
            auto frame = [&]() -> const EmitFrame& {
                if (!framed) {
                    const Transform& t = transform();
                    f = {current, t.rotation(),
                         main.scalingMode == ScalingMode::Hierarchy ? t.lossyScale() : t.localScale(),
                         sizeScale()};
                    framed = true;
                }
                return f;
            };
            if (emission.enabled) {
                // The fraction is carried over, so low rates still emit at any frame rate: 10 per
                // second at 0.016 s adds 0.16 a frame, and the seventh frame reaches 1.12, emits
                // one and keeps 0.12.
                emitCarry_ += emission.rateOverTime * span;
                int n = static_cast<int>(emitCarry_);
                emitCarry_ -= n;
                for (int i = 0; i < n; ++i) EmitOne(frame());
                // Bursts within (from, to] of the current cycle.
                if (!emission.bursts.empty()) {
                    auto cycleOf = [&](float x) { return main.loop ? std::fmod(x, duration) : x; };
                    float c0 = cycleOf(from), c1 = cycleOf(to);
                    // A step over the cycle's end splits into a tail and a head. With duration 2,
                    // from 1.9 and to 2.1, c0 is 1.9 and c1 is 0.1, so bursts at 1.95 and 0 are
                    // due and one at 1 is not.
                    bool wrapped = main.loop && (to - from >= duration || c1 < c0);
                    for (auto& b : emission.bursts) {
                        bool due = wrapped ? (b.time > c0 || b.time <= c1) : (b.time > c0 && b.time <= c1);
                        // The interval leaves out its start, so a burst at time 0 would be missed
                        // in the first cycle without this.
                        if (from == 0 && b.time == 0) due = true;
                        if (due) {
                            for (int i = 0; i < b.count; ++i) EmitOne(frame());
                        }
                    }
                }
                // Over distance: spread the particles along the path moved this frame.
                if (emission.rateOverDistance > 0 && hasLastPosition_) {
                    // At 2 per unit, a move of 1.3 makes 2.6: two particles, at the middle and the
                    // end of the path, with 0.6 carried over.
                    float moved = Vector3::Distance(lastPosition_, current);
                    distanceCarry_ += moved * emission.rateOverDistance;
                    int m = static_cast<int>(distanceCarry_);
                    distanceCarry_ -= m;
                    for (int i = 0; i < m; ++i) {
                        // A copy, so that moving the origin does not alter the frame shared by the
                        // other particles of this step.
                        EmitFrame g = frame();
                        g.origin = Vector3::Lerp(lastPosition_, current, float(i + 1) / float(m));
                        EmitOne(g);
                    }
                }
            }
            // Recorded even while emission is disabled, so distance covered in that time is not
            // paid out when it is enabled again.
            lastPosition_ = current;
            lastPositionStamp_ = stamp;
            hasLastPosition_ = true;
            // Emission ends only after this step's share up to duration has been made.
            if (!main.loop && now >= duration) emitting_ = false;
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace engine
