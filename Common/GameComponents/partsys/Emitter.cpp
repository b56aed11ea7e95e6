#include "GameComponents/partsys/Emitter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/math/Truncate.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/partsys/PartBuffer.h"
#include "GameComponents/partsys/PartSysManager.h"
#include "GameComponents/partsys/ParticleSystem.h"

namespace partsys {
namespace {

constexpr float kLog2E = 1.44269504f;

bool IsZero(const math::vec3& v) {
    return std::fabs(v.x) <= math::Epsilon && std::fabs(v.y) <= math::Epsilon && std::fabs(v.z) <= math::Epsilon;
}

// 255 at or above 1, 0 at or below 0 (NaN included), else rounded: the value is clamped before
// it is converted, so the conversion is defined whatever the curve gave.
inline std::uint32_t Channel(float c) {
    const float x = std::min(std::max(0.0f, c * 255.0f + 0.5f), 255.0f);
    return static_cast<std::uint32_t>(x);
}

std::uint32_t PackColor(const math::color4& c) {
    return Channel(c.a) << 24 | Channel(c.r) << 16 | Channel(c.g) << 8 | Channel(c.b);
}

// The particle's centre at age a.
inline math::vec3 PositionAt(const Particle& p, float a) {
    const float decay = std::exp2(-a / p.DragTime * kLog2E);
    return p.Position + p.Drift * a - p.Offset * (1.0f - decay);
}

math::RandomNG& LocalRandom() {
    return math::RandomNG::Local();
}

}  // namespace

Emitter::Emitter(const std::wstring& name) : Name(name), m_texture(new render::Texture()) {
    UpdateAxes();
}

Emitter::Emitter(const Emitter& other)
    : common::basic_counted(other),
      TextureName(other.TextureName),
      Technique(other.Technique),
      Name(other.Name),
      Type(other.Type),
      Form(other.Form),
      Size(other.Size),
      Center(other.Center),
      Orientation(other.Orientation),
      Direction(other.Direction),
      MaxParticles(other.MaxParticles),
      Life(other.Life),
      EmitStart(other.EmitStart),
      EmitSpeed(other.EmitSpeed),
      EmitSpread(other.EmitSpread),
      EmitDeviation(other.EmitDeviation),
      GravityInfluence(other.GravityInfluence),
      Deceleration(std::max(other.Deceleration, math::Epsilon)),
      ParticleLife(other.ParticleLife),
      ParticleLifeSpread(other.ParticleLifeSpread),
      ParticleSpeed(other.ParticleSpeed),
      ParticleSpeedSpread(other.ParticleSpeedSpread),
      ParticleMass(other.ParticleMass),
      ParticleMassSpread(other.ParticleMassSpread),
      ParticleSize(other.ParticleSize),
      ParticleSizeSpread(other.ParticleSizeSpread),
      SizeFunc(other.SizeFunc),
      ColorFunc(other.ColorFunc),
      ImageFunc(other.ImageFunc),
      EmitFunc(other.EmitFunc),
      StartAngle(other.StartAngle),
      StartAngleSpread(other.StartAngleSpread),
      RotateSpeed(other.RotateSpeed),
      RotateSpeedSpread(other.RotateSpeedSpread),
      FixedImage(other.FixedImage),
      TextureType(other.TextureType),
      ImageId(other.ImageId),
      PlaneType(other.PlaneType),
      Loop(other.Loop),
      RandomDirection(other.RandomDirection),
      m_texture(other.m_texture),
      m_inverseDeceleration(1.0f / Deceleration),
      m_owner(other.m_owner),
      m_orientationRight(other.m_orientationRight),
      m_orientationForward(other.m_orientationForward),
      m_directionRight(other.m_directionRight),
      m_directionForward(other.m_directionForward) {}

Emitter::~Emitter() = default;

EmitterPtr Emitter::Clone() const {
    return EmitterPtr(new Emitter(*this));
}

float Emitter::Now() const {
    return managers::TimeManager::Instance().GetTime();
}

void Emitter::UpdateAxes() {
    math::mat4x4 r;
    r.SetRotationBetween(math::vec3(0.0f, 1.0f, 0.0f), Orientation);
    m_orientationRight = math::vec3(r.m[0][0], r.m[0][1], r.m[0][2]);
    m_orientationForward = math::vec3(r.m[2][0], r.m[2][1], r.m[2][2]);
    r.SetRotationBetween(math::vec3(0.0f, 1.0f, 0.0f), Direction);
    m_directionRight = math::vec3(r.m[0][0], r.m[0][1], r.m[0][2]);
    m_directionForward = math::vec3(r.m[2][0], r.m[2][1], r.m[2][2]);
}

void Emitter::Start() {
    const float now = Now();
    m_startTime = m_lastUpdate = now + EmitStart;
    m_emitting = true;
    const std::int32_t capacity = std::max(MaxParticles, 0);
    if (capacity != m_capacity) {
        m_pool.reset();
        if (capacity > 0) {
            m_pool = std::make_unique<Particle[]>(static_cast<std::size_t>(capacity));
        }
        m_capacity = capacity;
        m_live = 0;
    }
    Deceleration = std::max(Deceleration, math::Epsilon);
    m_inverseDeceleration = 1.0f / Deceleration;
    // The period wraps with fmod and normalises ages by division.
    Life = std::max(Life, math::Epsilon);
}

void Emitter::StartIfIdle() {
    if (!m_emitting) {
        Start();
    }
}

bool Emitter::Update() {
    if (m_dead) {
        return false;
    }
    if (!m_enabled) {
        return m_alive;
    }
    const float now = Now();
    RemoveExpired(now);
    if (Loop && now >= m_startTime + Life) {
        m_startTime = now - std::fmod(now - m_startTime, Life);
    }
    if (m_emitting) {
        Emit(now);
    }
    m_lastUpdate = now;
    m_alive = m_live > 0 || m_startTime + Life > now;
    return m_alive;
}

bool Emitter::UpdateForManager() {
    Update();
    return m_dead;
}

void Emitter::RemoveExpired(float now) {
    Particle* pool = m_pool.get();
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < m_live; ++i) {
        if (!(pool[i].Life < now - pool[i].BirthTime)) {
            if (kept != i) {
                pool[kept] = pool[i];
            }
            ++kept;
        }
    }
    m_live = kept;
}

void Emitter::Emit(float now) {
    if (!m_alive || !m_enabled) {
        return;
    }
    if (m_startTime > now || now > m_startTime + ParticleLife + Life) {
        return;
    }
    float dt = now - m_lastUpdate;
    if (dt > ParticleLife) {
        // A long pause leaves no more than one particle life of backlog, born inside it.
        m_lastUpdate = std::max(now - ParticleLife, m_startTime);
        dt = now - m_lastUpdate;
    }
    const float u0 = (m_lastUpdate - m_startTime) / Life;
    const float u1 = (now - m_startTime) / Life;
    m_accumulator += EmitFunc.Integral(u0, u1) * EmitSpeed * Life;
    if (!(m_accumulator >= 1.0f)) {
        return;
    }
    std::int32_t n = math::TruncateToInt32(std::floor(m_accumulator));
    m_accumulator -= static_cast<float>(n);
    n = std::min(n, m_capacity - m_live);
    if (n > 0) {
        Spawn(n, dt / static_cast<float>(n));
    }
}

void Emitter::Spawn(std::int32_t n, float step) {
    const math::mat4x4& m = m_owner ? m_owner->Transform : math::mat4x4::Identity;
    float t = m_lastUpdate;
    for (std::int32_t i = 0; i < n && m_live < m_capacity; ++i) {
        InitParticle(m_pool[static_cast<std::size_t>(m_live++)], t, m);
        t += step;
    }
}

void Emitter::InitParticle(Particle& p, float birth, const math::mat4x4& m) {
    if (TextureType != 0) {
        const std::int32_t k = ImageId < 0 ? LocalRandom().Next(4) : ImageId;
        p.Image = k < INT32_MAX ? k + 1 : k;
    } else {
        p.Image = 0;
    }
    p.Size = ParticleSize + math::RandomSymmetric(ParticleSizeSpread);
    p.BirthTime = birth;
    const float mass = ParticleMass + math::RandomSymmetric(ParticleMassSpread);
    // exp(-a / tau) and the drag terms need a positive time constant.
    p.DragTime = std::max(mass * m_inverseDeceleration, math::Epsilon);
    p.Angle = StartAngle + math::RandomSymmetric(StartAngleSpread);
    p.Spin = RotateSpeed + math::RandomSymmetric(RotateSpeedSpread);
    p.Life = ParticleLife + math::RandomSymmetric(ParticleLifeSpread);
    p.Drift = kGravity * p.DragTime * GravityInfluence;
    const math::vec3 position = SpawnPosition();
    SpawnVelocity(p, position, m);
    p.Position = math::TransformCoord(position, m);
    if (RandomDirection && math::RandomUnit() - 0.5f < 0.0f) {
        p.Spin = -p.Spin;
    }
}

math::vec3 Emitter::SpawnPosition() {
    math::RandomNG& random = LocalRandom();
    switch (Form) {
    case Line:
        return Center + Orientation * random.RandomSymmetric(Size);
    case Circle:
    case Disc: {
        const float forward = random.RandomSymmetric(1.0f);
        const float right = random.RandomSymmetric(1.0f);
        const math::vec3 w = math::Normalize(m_orientationForward * forward + m_orientationRight * right);
        return Center + w * (Form == Circle ? Size : random.RandomSymmetric(Size));
    }
    case SphereSurface:
    case SphereVolume: {
        math::vec3 w;
        w.z = random.RandomSymmetric(1.0f);
        w.y = random.RandomSymmetric(1.0f);
        w.x = random.RandomSymmetric(1.0f);
        w.Normalize();
        return Center + w * (Form == SphereSurface ? Size : random.RandomSymmetric(Size));
    }
    default:  // Point, and forms no file should hold
        return Center;
    }
}

void Emitter::SpawnVelocity(Particle& p, const math::vec3& position, const math::mat4x4& m) {
    math::RandomNG& random = LocalRandom();
    math::vec3 d;
    if (Type == Directional) {
        if (IsZero(Direction)) {
            d = math::vec3();
        } else if (std::fabs(EmitSpread) < 0.001f && std::fabs(EmitDeviation) < 0.001f) {
            d = Direction;
        } else {
            const float angle = EmitDeviation + EmitSpread * static_cast<float>(random.Next(32767)) / 32767.0f;
            const math::vec3 q = position - Center;
            const float h = -math::Dot(Direction, q);
            math::vec3 r;
            if (std::fabs(h) > 0.99f || IsZero(q)) {
                const float phi = math::TwoPi * static_cast<float>(random.Next(32767)) / 32767.0f;
                r = m_directionRight * std::cos(phi) + m_directionForward * std::sin(phi);
            } else {
                // The part of q across the axis: particles lean away from it.
                r = math::Normalize(q + Direction * h);
            }
            d = Direction * std::cos(angle) + r * std::sin(angle);
        }
    } else if (Type == Random) {
        d.x = static_cast<float>(random.Next(32767)) * 2.0f / 32767.0f - 1.0f;
        d.y = static_cast<float>(random.Next(32767)) * 2.0f / 32767.0f - 1.0f;
        d.z = static_cast<float>(random.Next(32767)) * 2.0f / 32767.0f - 1.0f;
        d.Normalize();
    }
    const float speed = ParticleSpeed + math::RandomSymmetric(ParticleSpeedSpread);
    const math::vec3 v = math::TransformNormal(d * speed, m);
    p.Offset = kGravity * (GravityInfluence * p.DragTime * p.DragTime) - v * p.DragTime;
}

void Emitter::FillBuffer() {
    if (!m_alive || !m_enabled || m_live == 0) {
        return;
    }
    const float now = Now();
    const Particle* p = m_pool.get();
    for (std::int32_t left = m_live; left > 0;) {
        const std::int32_t n = std::min(left, kFillChunk);
        PartBuffer* buffer = AcquirePartBuffer(m_texture, Technique, PlaneType, n);
        for (std::int32_t i = 0; i < n; ++i) {
            WriteParticle(*buffer, now, p[i]);
        }
        p += n;
        left -= n;
    }
}

bool Emitter::WriteParticle(PartBuffer& buffer, float now, const Particle& p) const {
    if (!(p.Life > 0.0f)) {
        return false;
    }
    const float a = now - p.BirthTime;
    const float u = a / p.Life;
    if (u < 0.0f || u > 1.0f) {
        return false;
    }
    // The curves are LinearFuncs: called without the virtual dispatch, once per particle.
    using FloatCurve = math::LinearFunc<float>;
    float image;
    if (FixedImage) {
        image = static_cast<float>(p.Image);
    } else if (TextureType == 2) {
        image = ImageFunc.FloatCurve::Evaluate(u) * 16.0f + 5.0f;
    } else {
        image = ImageFunc.FloatCurve::Evaluate(u) * 4.0f + 1.0f;
    }
    const math::color4 color = ColorFunc.math::LinearFunc<math::color4>::Evaluate(u);
    return buffer.AddParticle(PositionAt(p, a), SizeFunc.FloatCurve::Evaluate(u) * p.Size, p.Spin * a + p.Angle,
                              image, PackColor(color));
}

}  // namespace partsys
