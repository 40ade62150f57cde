// Particle effects: a small CPU simulation stepped with game time; the backend draws each particle as a quad.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/live_list.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace pg {

// A value picked at random in [min, max] for each particle; a single number means no spread.
struct FloatRange {
    float min = 0, max = 0;
    constexpr FloatRange() = default;
    constexpr FloatRange(float v) : min(v), max(v) {}  // NOLINT: implicit by design
    constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 10;
};

// Where particles start and which way they fly. Sphere: any direction; Circle: in the local xy
// plane (flat effects for 2D screens); Cone: within coneAngle of the local +y axis.
enum class ParticleShape { Sphere, Circle, Cone };
// Local: particles move with the effect's object; World: once emitted they stay where they are.
enum class ParticleSpace { Local, World };

struct ParticleSettings {
    float duration = 1;  // seconds of emission per cycle
    bool loop = false;
    bool playOnEnable = false;
    Color startColor = Color::white();
    FloatRange startSize{1};
    FloatRange startSpeed{5};
    FloatRange startLifetime{1};
    float emissionRate = 10;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;
    Vec3 gravity{0, 0, 0};  // world units per second squared, world axes
    ParticleShape shape = ParticleShape::Sphere;
    float shapeRadius = 0;  // particles start this far out at most
    float coneAngle = 25;   // degrees, Cone only
    ParticleSpace space = ParticleSpace::Local;
    Color endTint{1, 1, 1, 1};  // colour multiplier a particle reaches at the end of its life
    float endSize = 1;          // size multiplier at the end of its life
    bool useUnscaledTime = false;
};

struct Particle {
    Vec3 position;  // in the effect's local space or in the world, as the settings say
    Vec3 velocity;
    Color color;
    float size = 1;
    float age = 0;
    float lifetime = 1;
    Color startColor;
    float startSize = 1;
};

class ParticleSystem : public Renderer, public LiveEntry {
public:
    ParticleSystem() = default;
    ~ParticleSystem() override;

    ParticleSettings& settings() { return settings_; }
    const ParticleSettings& settings() const { return settings_; }
    Color startColor() const { return settings_.startColor; }
    void setStartColor(Color c) { settings_.startColor = c; }

    // Starts a cycle from its beginning (also when already playing); live particles stay.
    void play();
    // Ends emission; live particles fade out on their own unless cleared.
    void stop(bool clearParticles = false);
    void clear() { particles_.clear(); }
    // From play() until stop(), or until a non-looping cycle has ended and its last particle died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Seconds into the current cycle.
    float time() const { return time_; }

    // Emits count particles now, whether playing or not.
    void emit(int count);
    // One step of dt seconds (the engine calls this every frame while the effect is enabled).
    void simulate(float dt);

    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    bool worldSpace() const { return settings_.space == ParticleSpace::World; }

    // What each quad is drawn with; null: the backend's plain round particle.
    const std::shared_ptr<Material>& material() const { return material_; }
    void setMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

    void setRandomSeed(std::uint64_t seed) { random_.seed(seed); }

    // World bounds of the live particles (an empty box at the object when there are none).
    Bounds bounds() const override;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void spawn();
    void advanceEmission(float dt);

    ParticleSettings settings_;
    std::vector<Particle> particles_;
    std::shared_ptr<Material> material_;
    Random random_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float rateCarry_ = 0;
};

}  // namespace pg
