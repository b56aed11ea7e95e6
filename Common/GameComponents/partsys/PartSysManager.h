#pragma once
// The process-wide owner of what particles need beyond the systems: the prototypes (one loaded
// system per file name, compared exactly), the emitters of every live copy, which it updates
// and draws each frame, and the pool of particle buffers they share. The mission preloads it at
// its start and clears it at its end; the game screen runs Update each frame and FillBuffers
// then DrawBuffers while it draws.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Engine/Texture.h"
#include "GameComponents/partsys/Emitter.h"
#include "GameComponents/partsys/PartBuffer.h"
#include "GameComponents/partsys/ParticleSystem.h"

namespace partsys {

// The event manager stands behind this: it tells whether a named event exists, which switches
// the creation log on. It registers itself with PartSysManager::SetEventPresence and clears the
// registration before it goes away.
class EventPresence {
public:
    virtual bool IsEventPresent(const std::wstring& name) const = 0;

protected:
    ~EventPresence() = default;
};

class PartSysManager {
public:
    static constexpr std::int32_t kPreloadedBuffers = 50;

    // Created on first use, destroyed at exit; "Dead Reference Detected" after that.
    static PartSysManager& Instance();

    PartSysManager() = default;
    // Releases the prototypes, the emitters and the buffers.
    ~PartSysManager();
    PartSysManager(const PartSysManager&) = delete;
    PartSysManager& operator=(const PartSysManager&) = delete;

    // A new copy of the prototype of that file (loaded now if it is not yet): registered and
    // started. File and archive errors pass to the caller and nothing is kept for the name.
    ParticleSystemPtr Create(const std::wstring& name);
    // Loads "Particles/" + name and files it under the name, replacing any earlier prototype.
    ParticleSystemPtr LoadPrototype(const std::wstring& name);
    // Fresh prototypes of every file of "Particles/" and 50 fresh buffers; a file that fails is
    // written to the log and skipped. The registered emitters stay.
    void Preload();
    void Clear();

    // The per-frame step of every registered emitter; dead ones leave the list (the last one
    // takes the place, so the order is not kept).
    void Update();
    void FillBuffers();
    // Flushes every buffer into the renderer's queue.
    void DrawBuffers();

    // A locked buffer of these settings with room for n more particles (n below 2048).
    PartBuffer* GetBuffer(const render::TexturePtr& texture, std::int32_t technique, std::int32_t planeType,
                          std::int32_t n);
    // The first buffer that accepts the settings and has room, else a new one at the end.
    PartBuffer* FindOrCreateBuffer(const render::TexturePtr& texture, std::int32_t technique,
                                   std::int32_t planeType, std::int32_t n);

    // Appends the emitters of a new copy, in order (the copy constructor of ParticleSystem).
    void AddEmitters(const std::vector<EmitterPtr>& emitters);
    // Null switches the creation log off.
    void SetEventPresence(const EventPresence* events) { m_events = events; }

    const std::map<std::wstring, ParticleSystemPtr>& GetPrototypes() const { return m_prototypes; }
    const std::vector<PartBufferPtr>& GetBuffers() const { return m_buffers; }
    const std::vector<EmitterPtr>& GetEmitters() const { return m_emitters; }

private:
    std::map<std::wstring, ParticleSystemPtr> m_prototypes;
    std::vector<PartBufferPtr> m_buffers;
    std::vector<EmitterPtr> m_emitters;
    const EventPresence* m_events = nullptr;
};

// PartSysManager::Instance().GetBuffer: what emitters write into.
PartBuffer* AcquirePartBuffer(const render::TexturePtr& texture, std::int32_t technique, std::int32_t planeType,
                              std::int32_t n);

}  // namespace partsys
