#pragma once
// One source of particles of a particle system: a pool of particles of a fixed capacity whose
// live ones occupy its front, the settings loaded from the system's file (the public fields,
// named by their file keys), and the state of its emission period. A particle is written once,
// at birth; the per-frame work is to drop the expired ones, to spawn what the emission curve
// asks for since the last frame, and to write every live particle into a particle buffer.
//
// Spawning draws from the local generator and the runtime-library helpers, never from the
// synchronous one: peers may see different particles without falling out of step.

#include <cstdint>
#include <memory>
#include <string>

#include "BaseComponents/Counted.h"
#include "BaseComponents/math/Color.h"
#include "BaseComponents/math/LinearFunc.h"
#include "BaseComponents/math/LinearPieces.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/Texture.h"
#include "GameComponents/partsys/Particle.h"

namespace partsys {

class ParticleSystem;
class PartBuffer;

enum EmitterType : std::int32_t { Directional = 0, Random = 1 };
enum EmitterForm : std::int32_t { Point = 0, Line = 1, Circle = 2, Disc = 3, SphereSurface = 4, SphereVolume = 5 };
enum PlaneType : std::int32_t { Billboard = 0, Horizontal = 1, Vertical = 2 };

class Emitter;
using EmitterPtr = common::counted_ptr<Emitter>;

class Emitter : public common::basic_counted {
public:
    // The world's up axis is +Y.
    static constexpr math::vec3 kGravity{0.0f, -9.81f, 0.0f};
    // A file may ask for no more particles than this per emitter.
    static constexpr std::int32_t kMaxParticles = 65536;
    // Live particles are written in chunks of this many, so that each fits an empty buffer.
    static constexpr std::int32_t kFillChunk = 2047;

    explicit Emitter(const std::wstring& name = L"Emitter");
    // Every setting, the curves, the axes and the owner; an empty pool and a fresh state.
    Emitter(const Emitter& other);
    ~Emitter() override;
    Emitter& operator=(const Emitter&) = delete;

    virtual EmitterPtr Clone() const;

    // A new emission period from now + EmitStart. The pool is made again only when
    // MaxParticles changed, so live particles survive a restart.
    void Start();
    // Start unless the emitter is emitting.
    void StartIfIdle();
    void StopEmission() { m_emitting = false; }
    // Emits again in the period it was in.
    void ResumeEmission() { m_emitting = true; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // Its system is gone: the manager drops it at its next update.
    void MarkDead() { m_dead = true; }
    void SetOwner(ParticleSystem* owner) { m_owner = owner; }

    // The per-frame step at the game time: returns whether the emitter is alive (particles
    // left, or emission time left).
    bool Update();
    // Update, then whether the emitter is dead.
    bool UpdateForManager();
    // Writes the live particles into particle buffers of its texture, technique and plane type.
    void FillBuffer();

    // The steps of Update, at time `now`.
    void RemoveExpired(float now);
    void Emit(float now);
    // n particles born `step` apart from the last update time.
    void Spawn(std::int32_t n, float step);
    void InitParticle(Particle& p, float birth, const math::mat4x4& m);
    // Emitter space.
    math::vec3 SpawnPosition();
    // Sets the particle's Offset from its flight, which starts from `position` (emitter space).
    void SpawnVelocity(Particle& p, const math::vec3& position, const math::mat4x4& m);
    // False when the particle is not drawn (outside its life) or the buffer is full.
    bool WriteParticle(PartBuffer& buffer, float now, const Particle& p) const;
    // The axes perpendicular to Orientation and Direction, from the rotations that take the Y
    // axis to each.
    void UpdateAxes();

    bool IsAlive() const { return m_alive; }
    bool IsEmitting() const { return m_emitting; }
    bool IsEnabled() const { return m_enabled; }
    bool IsDead() const { return m_dead; }
    ParticleSystem* GetOwner() const { return m_owner; }
    const render::TexturePtr& GetTexture() const { return m_texture; }
    void SetTexture(render::TexturePtr texture) { m_texture = std::move(texture); }
    const Particle* GetParticles() const { return m_pool.get(); }
    std::int32_t GetLiveCount() const { return m_live; }
    std::int32_t GetCapacity() const { return m_capacity; }
    float GetStartTime() const { return m_startTime; }
    float GetLastUpdateTime() const { return m_lastUpdate; }
    float GetAccumulator() const { return m_accumulator; }
    float GetInverseDeceleration() const { return m_inverseDeceleration; }
    const math::vec3& GetOrientationRight() const { return m_orientationRight; }
    const math::vec3& GetOrientationForward() const { return m_orientationForward; }
    const math::vec3& GetDirectionRight() const { return m_directionRight; }
    const math::vec3& GetDirectionForward() const { return m_directionForward; }

    // Writes version 6 and reads every version since 0 (ParticleSystemArchive.cpp).
    template <class Archive>
    void serialize(Archive& ar, unsigned int version);

    std::wstring TextureName;  // "Texture": the atlas, a path of the file system
    std::int32_t Technique = 0;
    std::wstring Name;
    std::int32_t Type = Directional;
    std::int32_t Form = Point;
    float Size = 1.0f;  // radius or half length of the spawn form
    math::vec3 Center;
    math::vec3 Orientation{0.0f, 1.0f, 0.0f};  // axis of the spawn form
    math::vec3 Direction{0.0f, 1.0f, 0.0f};
    std::int32_t MaxParticles = 1024;
    float Life = 1.0f;  // the emission period
    float EmitStart = 0.0f;
    float EmitSpeed = 5.0f;      // particles per second at EmitFunc 1
    float EmitSpread = 0.0f;     // radians
    float EmitDeviation = 0.0f;  // radians
    float GravityInfluence = 0.0f;
    float Deceleration = 1.0f;
    float ParticleLife = 1.0f;
    float ParticleLifeSpread = 0.0f;
    float ParticleSpeed = 1.0f;
    float ParticleSpeedSpread = 0.0f;
    float ParticleMass = 1.0f;
    float ParticleMassSpread = 0.0f;
    float ParticleSize = 1.0f;
    float ParticleSizeSpread = 0.0f;
    math::LinearFunc<float> SizeFunc{1.0f, 1.0f};
    math::LinearFunc<math::color4> ColorFunc{math::color4(1, 1, 1, 1), math::color4(1, 1, 1, 1)};
    math::LinearFunc<float> ImageFunc{0.0f, 0.0f};
    math::LinearFunc<float> EmitFunc{1.0f, 1.0f};
    float StartAngle = 0.0f;
    float StartAngleSpread = 0.0f;
    float RotateSpeed = 0.0f;
    float RotateSpeedSpread = 0.0f;
    bool FixedImage = true;
    std::int32_t TextureType = 0;  // 0 a plain texture, 1 a 2 x 2 atlas, 2 a 4 x 4 atlas
    std::int32_t ImageId = 0;      // negative: one of four at random
    std::int32_t PlaneType = Billboard;
    bool Loop = true;
    bool RandomDirection = true;

private:
    float Now() const;

    std::unique_ptr<Particle[]> m_pool;
    std::int32_t m_capacity = 0;
    std::int32_t m_live = 0;
    render::TexturePtr m_texture;
    float m_inverseDeceleration = 1.0f;
    float m_lastUpdate = 0.0f;
    float m_startTime = 0.0f;
    float m_accumulator = 0.0f;
    ParticleSystem* m_owner = nullptr;
    bool m_emitting = true;
    bool m_enabled = true;
    bool m_alive = true;
    bool m_dead = false;
    math::vec3 m_orientationRight{1.0f, 0.0f, 0.0f};
    math::vec3 m_orientationForward{0.0f, 0.0f, 1.0f};
    math::vec3 m_directionRight{1.0f, 0.0f, 0.0f};
    math::vec3 m_directionForward{0.0f, 0.0f, 1.0f};
    // The drawing curves laid out for evaluation, anew at each fill: the curves are public.
    math::LinearPieces<float> m_sizePieces;
    math::LinearPieces<math::color4> m_colorPieces;
    math::LinearPieces<float> m_imagePieces;
};

}  // namespace partsys
