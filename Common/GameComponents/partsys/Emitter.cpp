#include "GameComponents/partsys/Emitter.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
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

// 2^x for x <= 0 within a unit or two in the last place, in four lanes: a polynomial in the
// fraction left by rounding x, scaled through the exponent bits. x is held in [-126, 0] (NaN at
// -126) so that the scale is a normal float; smaller values change nothing of 1 - 2^x.
inline __m128 Exp2NonPositive(__m128 x) {
    // maxps gives its second operand for NaN.
    const __m128 held = _mm_min_ps(_mm_max_ps(x, _mm_set1_ps(-126.0f)), _mm_setzero_ps());
    // Truncating x - 0.5 rounds x <= 0 whatever the rounding mode.
    const __m128i n = _mm_cvttps_epi32(_mm_sub_ps(held, _mm_set1_ps(0.5f)));
    const __m128 f = _mm_sub_ps(held, _mm_cvtepi32_ps(n));  // in [-0.5, 0.5]
    __m128 p = _mm_set1_ps(1.54614449e-4f);
    p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(1.3400428e-3f));
    p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(9.61805694e-3f));
    p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(5.55032715e-2f));
    p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(0.240226507f));
    p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(0.693147182f));
    p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(1.0f));
    return _mm_mul_ps(p, _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(n, _mm_set1_epi32(127)), 23)));
}

// The colour word 0xAARRGGBB in every lane: each channel 255 at or above 1, 0 at or below 0
// (NaN included), else truncated from c * 255 + 0.5; it is clamped before it is converted, so the
// conversion is defined whatever the curve gave.
inline __m128 PackColor(__m128 rgba) {
    __m128 x = _mm_add_ps(_mm_mul_ps(rgba, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f));
    x = _mm_min_ps(_mm_max_ps(x, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    const __m128i bgra = _mm_cvttps_epi32(_mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 0, 1, 2)));
    const __m128i halves = _mm_packs_epi32(bgra, bgra);
    return _mm_castsi128_ps(_mm_packus_epi16(halves, halves));
}

// What every particle of one fill shares.
struct QuadSetup {
    float Now = 0.0f;
    math::LinearPieces<float>::Table Size;
    math::LinearPieces<math::color4>::Table Color;
    math::LinearPieces<float>::Table Image;  // with FixedImage, unused
    float ImageScale = 0.0f;
    float ImageOffset = 0.0f;
    bool FixedImage = true;
};

QuadSetup LayOut(const Emitter& e, float now, math::LinearPieces<float>& size,
                 math::LinearPieces<math::color4>& color, math::LinearPieces<float>& image) {
    size.Build(e.SizeFunc);
    color.Build(e.ColorFunc);
    QuadSetup setup;
    setup.Now = now;
    setup.Size = size.GetTable();
    setup.Color = color.GetTable();
    setup.FixedImage = e.FixedImage;
    if (!e.FixedImage) {
        image.Build(e.ImageFunc);
        setup.Image = image.GetTable();
        setup.ImageScale = e.TextureType == 2 ? 16.0f : 4.0f;
        setup.ImageOffset = e.TextureType == 2 ? 5.0f : 1.0f;
    }
    return setup;
}

// Particles are written in blocks: first what depends on the age alone, for four particles at
// a time, so that their long chains of arithmetic run side by side; then the quads one by one.
constexpr std::int32_t kBlock = 64;

struct BlockTerms {
    alignas(16) float Age[kBlock];
    alignas(16) float U[kBlock];       // the age over the life
    alignas(16) float Toward[kBlock];  // 1 - e^(-a / DragTime), how far the drift has taken over
    alignas(16) float Angle[kBlock];
    alignas(16) std::int32_t Advance[kBlock];  // vertices to move on by: 4 when drawn, else 0
    alignas(16) std::int32_t ColorPiece[kBlock];
    alignas(16) std::int32_t SizePiece[kBlock];
    alignas(16) std::int32_t ImagePiece[kBlock];
};

inline void Store(std::int32_t* to, __m128i v) {
    _mm_store_si128(reinterpret_cast<__m128i*>(to), v);
}

// Writes the quads of n particles (at most kBlock) from `out` on and returns where the next one
// goes. Each particle's quad is written whether or not it is drawn; only a drawn one moves past
// it, so nothing branches on the particles' data.
template <bool kFixedImage>
PartVertex* WriteBlock(const QuadSetup& shared, const Particle* p, std::int32_t n, PartVertex* out) {
    const QuadSetup s = shared;  // a local: the vertex stores might alias anything behind a reference
    BlockTerms t;
    const Particle& last = p[n - 1];
    for (std::int32_t i = 0; i < n; i += 4) {
        // The lanes past the last particle repeat it; they are not written.
        const Particle& p0 = p[i];
        const Particle& p1 = i + 1 < n ? p[i + 1] : last;
        const Particle& p2 = i + 2 < n ? p[i + 2] : last;
        const Particle& p3 = i + 3 < n ? p[i + 3] : last;
        __m128 birth = _mm_loadu_ps(&p0.BirthTime);  // then Life, Angle, Spin
        __m128 life = _mm_loadu_ps(&p1.BirthTime);
        __m128 angle = _mm_loadu_ps(&p2.BirthTime);
        __m128 spin = _mm_loadu_ps(&p3.BirthTime);
        _MM_TRANSPOSE4_PS(birth, life, angle, spin);
        const __m128 drag = _mm_setr_ps(p0.DragTime, p1.DragTime, p2.DragTime, p3.DragTime);
        const __m128 a = _mm_sub_ps(_mm_set1_ps(s.Now), birth);
        const __m128 u = _mm_div_ps(a, life);
        const __m128 drawn = _mm_and_ps(
            _mm_and_ps(_mm_cmpgt_ps(life, _mm_setzero_ps()), _mm_cmpge_ps(u, _mm_setzero_ps())),
            _mm_cmple_ps(u, _mm_set1_ps(1.0f)));
        const __m128 minusA = _mm_xor_ps(a, _mm_set1_ps(-0.0f));
        const __m128 decay = Exp2NonPositive(_mm_mul_ps(_mm_div_ps(minusA, drag), _mm_set1_ps(kLog2E)));
        _mm_store_ps(t.Age + i, a);
        _mm_store_ps(t.U + i, u);
        _mm_store_ps(t.Toward + i, _mm_sub_ps(_mm_set1_ps(1.0f), decay));
        _mm_store_ps(t.Angle + i, _mm_add_ps(_mm_mul_ps(spin, a), angle));
        Store(t.Advance + i, _mm_and_si128(_mm_castps_si128(drawn), _mm_set1_epi32(4)));
        Store(t.ColorPiece + i, s.Color.PiecesAt(u));
        Store(t.SizePiece + i, s.Size.PiecesAt(u));
        if constexpr (!kFixedImage) {
            Store(t.ImagePiece + i, s.Image.PiecesAt(u));
        }
    }
    const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    for (std::int32_t i = 0; i < n; ++i) {
        const Particle& q = p[i];
        // The centre is Position + Drift * a - Offset * (1 - e^(-a / DragTime)), from four lanes
        // of the record each; the last lane of Offset holds Image, cleared so that no denormal
        // enters.
        const __m128 position = _mm_loadu_ps(&q.Position.x);
        const __m128 drift = _mm_loadu_ps(&q.Drift.x);
        const __m128 offset = _mm_and_ps(_mm_loadu_ps(&q.Offset.x), xyz);
        const __m128 centre = _mm_sub_ps(_mm_add_ps(position, _mm_mul_ps(drift, _mm_set1_ps(t.Age[i]))),
                                         _mm_mul_ps(offset, _mm_set1_ps(t.Toward[i])));
        const float u = t.U[i];
        const auto& color = s.Color.Pieces[t.ColorPiece[i]];
        const __m128 rgba = _mm_add_ps(_mm_loadu_ps(&color.Value.r),
                                       _mm_mul_ps(_mm_loadu_ps(&color.Slope.r), _mm_set1_ps(u - color.From)));
        const __m128 packed = PackColor(rgba);
        const __m128 zColor = _mm_unpackhi_ps(centre, packed);  // (z, colour, ., colour)
        const __m128 centreColor = _mm_shuffle_ps(centre, zColor, _MM_SHUFFLE(1, 0, 1, 0));
        float image;
        if constexpr (kFixedImage) {
            image = static_cast<float>(q.Image);
        } else {
            const auto& piece = s.Image.Pieces[t.ImagePiece[i]];
            image = (piece.Value + piece.Slope * (u - piece.From)) * s.ImageScale + s.ImageOffset;
        }
        const auto& size = s.Size.Pieces[t.SizePiece[i]];
        const float scaled = (size.Value + size.Slope * (u - size.From)) * q.Size;
        WriteQuadVertices(out, centreColor, _mm_setr_ps(0.0f, image, scaled, t.Angle[i]));
        out += t.Advance[i];
    }
    return out;
}

// Up to n particles into the buffer, as many as it has room for; returns how many are drawn.
std::int32_t WriteInto(PartBuffer& buffer, const QuadSetup& setup, const Particle* particles, std::int32_t n) {
    n = std::min(n, buffer.GetRoom());
    PartVertex* const first = buffer.GetVertexCursor();
    PartVertex* out = first;
    for (std::int32_t i = 0; i < n; i += kBlock) {
        const std::int32_t m = std::min(n - i, kBlock);
        out = setup.FixedImage ? WriteBlock<true>(setup, particles + i, m, out)
                               : WriteBlock<false>(setup, particles + i, m, out);
    }
    const auto drawn = static_cast<std::int32_t>((out - first) / 4);
    buffer.Commit(drawn);
    return drawn;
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
    const QuadSetup setup = LayOut(*this, Now(), m_sizePieces, m_colorPieces, m_imagePieces);
    const Particle* p = m_pool.get();
    for (std::int32_t left = m_live; left > 0;) {
        const std::int32_t n = std::min(left, kFillChunk);
        WriteInto(*AcquirePartBuffer(m_texture, Technique, PlaneType, n), setup, p, n);
        p += n;
        left -= n;
    }
}

bool Emitter::WriteParticle(PartBuffer& buffer, float now, const Particle& p) const {
    math::LinearPieces<float> size;
    math::LinearPieces<math::color4> color;
    math::LinearPieces<float> image;
    return WriteInto(buffer, LayOut(*this, now, size, color, image), &p, 1) == 1;
}

}  // namespace partsys
