// Particle emission, motion and ageing.
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/render/render_registry.h"

namespace pg {

namespace {
// Runs a particle effect on the CPU. update() hands the frame time to simulate(), which moves,
// ages and removes the living particles first and then lets advanceEmission() add new ones, so a
// newborn is not moved in the step that made it. New particles come through emit(), which keeps to
// maxParticles, and spawn(). In a non-looping effect emitting_ ends with the cycle while playing_
// lasts until no particle is left. Random draws come from the system's own random_, so their order
// is part of what a seed reproduces.
float pick(Random& r, FloatRange v) { return v.max > v.min ? r.range(v.min, v.max) : v.min; }

Color tint(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

ParticleSystem::~ParticleSystem() { RenderRegistry::instance().remove(this); }

// A seed given with setRandomSeed() before this runs is replaced here.
void ParticleSystem::awake() {
    // Seeded from the object id: the same scene gives the same effects, and the game's own
    // random sequence is left alone.
    random_.seed(0x9E3779B97F4A7C15ull * (gameObject().id() + 1));
}

void ParticleSystem::onEnable() {
    RenderRegistry::instance().add(this);
    if (settings_.playOnEnable) play();
}

void ParticleSystem::onDisable() {
    RenderRegistry::instance().remove(this);
    // Clears as well, so enabling the effect again starts without old particles.
    stop(true);
}

void ParticleSystem::update() {
    // Particles left after stop() still need stepping, so the update is skipped only when none
    // remain either.
    if (!playing_ && particles_.empty()) return;
    const Time& t = Engine::current().time();
    simulate(settings_.useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void ParticleSystem::play() {
    playing_ = true;
    emitting_ = true;
    // Back at zero, bursts at the start of the cycle fire again, and no fraction of a particle
    // carries over from the last run.
    time_ = 0;
    rateCarry_ = 0;
}

void ParticleSystem::stop(bool clearParticles) {
    playing_ = false;
    emitting_ = false;
    if (clearParticles) particles_.clear();
}

void ParticleSystem::emit(int count) {
    // The limit is tested before each particle: with 995 alive and a maximum of 1000, emit(10)
    // adds five.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < settings_.maxParticles; ++i) spawn();
}

void ParticleSystem::spawn() {
    Vec3 dir;
    Vec3 offset;
    const float radius = std::max(settings_.shapeRadius, 0.0f);
    switch (settings_.shape) {
        case ParticleShape::Sphere: {
            // An even z and an even angle spread directions evenly over the sphere. The max()
            // below keeps rounding from giving sqrt a negative number.
            const float z = random_.range(-1.0f, 1.0f);
            const float a = random_.range(0.0f, 2 * kPi);
            const float s = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = {s * std::cos(a), s * std::sin(a), z};
            offset = dir * (radius * random_.value());
            break;
        }
        case ParticleShape::Circle: {
            const float a = random_.range(0.0f, 2 * kPi);
            dir = {std::cos(a), std::sin(a), 0};
            offset = dir * (radius * random_.value());
            break;
        }
        case ParticleShape::Cone: {
            // The angle is measured from the +y axis, so 25 degrees makes a cone 50 degrees wide.
            const float theta = std::clamp(settings_.coneAngle, 0.0f, 180.0f) * kDeg2Rad * random_.value();
            const float a = random_.range(0.0f, 2 * kPi);
            dir = {std::sin(theta) * std::cos(a), std::cos(theta), std::sin(theta) * std::sin(a)};
            // The square root spreads starts evenly over the disc's area; without it they would
            // crowd the centre. A draw of 0.25 gives half the radius.
            const float r = radius * std::sqrt(random_.value());
            const float b = random_.range(0.0f, 2 * kPi);
            offset = {r * std::cos(b), 0, r * std::sin(b)};
            break;
        }
    }
    Particle p;
    p.position = offset;
    p.velocity = dir * pick(random_, settings_.startSpeed);
    // World particles take the object's placement once, at birth. Velocity is only rotated, so the
    // object's scale does not change its speed.
    if (settings_.space == ParticleSpace::World) {
        p.position = transform().transformPoint(offset);
        p.velocity = transform().rotation() * p.velocity;
    }
    // Keeps the division by lifetime in simulate() away from zero.
    p.lifetime = std::max(pick(random_, settings_.startLifetime), 1e-4f);
    p.startSize = pick(random_, settings_.startSize);
    p.size = p.startSize;
    p.startColor = settings_.startColor;
    p.color = p.startColor;
    // All the room the effect may need, at its first particle: a bigger burst later allocates nothing.
    if (particles_.capacity() == 0) particles_.reserve(static_cast<std::size_t>(std::clamp(settings_.maxParticles, 1, 4096)));
    particles_.push_back(p);
}

void ParticleSystem::advanceEmission(float dt) {
    const float duration = std::max(settings_.duration, 1e-3f);
    float remaining = dt;
    // A long frame can cover several looping cycles; more than a few only repeats the same picture.
    for (int guard = 0; remaining > 0 && emitting_ && guard < 64; ++guard) {
        // Each step stops at the cycle's end. With a looping duration of 1, time 0.9 and dt 0.3,
        // it runs 0.1, wraps to 0, then runs 0.2.
        const float step = std::min(remaining, duration - time_);
        const float t0 = time_, t1 = time_ + step;
        const bool cycleEnds = t1 >= duration;
        // The end of a step is left out so that a burst on the border between two steps fires
        // once; the last step of a cycle includes it, or a burst at exactly the duration would be
        // lost.
        for (const ParticleBurst& b : settings_.bursts)
            if (b.time >= t0 && (b.time < t1 || (cycleEnds && b.time <= duration))) emit(b.count);
        if (settings_.emissionRate > 0) {
            // Fractions are saved between steps: at 10 per second and steps of 0.016 s each adds
            // 0.16, so the seventh reaches 1.12, emits one and keeps 0.12.
            rateCarry_ += settings_.emissionRate * step;
            const float whole = std::floor(rateCarry_);
            rateCarry_ -= whole;
            // Capped before the cast, as converting a float too large for int is undefined.
            emit(static_cast<int>(std::min(whole, 1e6f)));
        }
        time_ = t1;
        remaining -= step;
        if (cycleEnds) {
            if (settings_.loop) {
                time_ = 0;
            } else {
                time_ = duration;
                emitting_ = false;
            }
        }
    }
}

void ParticleSystem::simulate(float dt) {
    // Written as a negation so that NaN is turned away too.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    Vec3 g = settings_.gravity;
    // Gravity is given in world axes, so local particles need it turned back by the object's
    // rotation to fall the same way.
    if (settings_.space == ParticleSpace::Local) g = transform().rotation().inverse() * g;
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position: from rest, with gravity -10 and dt 0.1, a particle
        // reaches -1 and moves -0.1 in the same step.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        const float k = std::min(p.age / p.lifetime, 1.0f);
        // Colour and size are worked out from the starting values, so changes do not compound:
        // start size 2 and endSize 0 give 1 at half life.
        p.color = tint(p.startColor, Color::lerp(Color::white(), settings_.endTint, k));
        p.size = p.startSize * mathf::lerpUnclamped(1.0f, settings_.endSize, k);
    }
    // The dead go before emission, which frees their places under maxParticles for this step's
    // newcomers.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (emitting_) advanceEmission(dt);
    if (playing_ && !emitting_ && !settings_.loop && particles_.empty()) playing_ = false;
}

Bounds ParticleSystem::bounds() const {
    const Mat4& m = transform().localToWorldMatrix();
    if (particles_.empty()) return {m.multiplyPoint({}), {}};
    Bounds b;
    bool first = true;
    for (const Particle& p : particles_) {
        const Vec3 w = worldSpace() ? p.position : m.multiplyPoint(p.position);
        const Vec3 half{p.size * 0.5f, p.size * 0.5f, p.size * 0.5f};
        // The first particle sets the box, so the world origin is not drawn into it.
        if (first) {
            b = {w, half};
            first = false;
        } else {
            b.encapsulate(w - half);
            b.encapsulate(w + half);
        }
    }
    return b;
}

}  // namespace pg
