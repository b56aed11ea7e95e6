/*
 * Keeps the prototypes, live emitters and shared buffers, and runs the particles' frame. Create
 * copies a prototype, and the copy's constructor registers its emitters here through AddEmitters.
 * Each frame Update steps the emitters and drops the dead ones, FillBuffers lets the rest write,
 * and DrawBuffers flushes the pool. Buffers are reused from frame to frame, because a flushed one
 * is empty and takes new settings.
 */
#include "GameComponents/partsys/PartSysManager.h"

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/Singleton.h"
#include "BaseComponents/poly/PolyContext.h"

namespace partsys {

PartSysManager& PartSysManager::Instance() {
    return common::Singleton<PartSysManager>::Instance();
}

PartSysManager::~PartSysManager() {
    Clear();
}

ParticleSystemPtr PartSysManager::Create(const std::wstring& name) {
    if (m_events && m_events->IsEventPresent(L"log.particles.Create")) {
        debug::LogFormatLine(common::format(L"Create PartSys(%s)") % name);
    }
    const auto found = m_prototypes.find(name);
    const ParticleSystemPtr prototype = found != m_prototypes.end() ? found->second : LoadPrototype(name);
    // This copy registers and starts its emitters; the prototype, made by the load constructor,
    // does neither.
    return ParticleSystemPtr(new ParticleSystem(*prototype));
}

ParticleSystemPtr PartSysManager::LoadPrototype(const std::wstring& name) {
    // The load runs before the map is touched, so one that throws leaves an earlier prototype in
    // place.
    ParticleSystemPtr prototype(new ParticleSystem(name));
    m_prototypes[name] = prototype;
    return prototype;
}

void PartSysManager::Preload() {
    m_prototypes.clear();
    m_buffers.clear();
    for (std::int32_t i = 0; i < kPreloadedBuffers; ++i) {
        m_buffers.push_back(PartBufferPtr(new PartBuffer()));
    }
    poly::PolyContext folder;
    try {
        folder = poly::GetVFS().GetContext(poly::PolyPath(L"Particles"));
    } catch (const common::io_error&) {
        // No particle files to make: a mission loads without them, its systems are made on
        // first use (and a missing one is told then).
    }
    // The context is still the default one when opening the folder threw.
    if (!folder) {
        return;
    }
    for (poly::PolyContext::Enumerate it = folder.EnumEntries(), end = poly::PolyContext::EnumEnd(); it != end;
         ++it) {
        if (it->isFolder || m_prototypes.count(it->name) != 0) {
            continue;
        }
        // Caught for each file, so that one bad file does not end the loop.
        try {
            m_prototypes[it->name] = ParticleSystemPtr(new ParticleSystem(it->name));
        } catch (const std::exception& e) {
            debug::LogFormatLine(common::format(L"Particle system %s not loaded: %s") % it->name %
                                 common::ToWide(e.what()));
        }
    }
}

void PartSysManager::Clear() {
    m_prototypes.clear();
    m_emitters.clear();
    m_buffers.clear();
}

void PartSysManager::Update() {
    // After a removal the index stays, because the former last emitter now stands there and has
    // not been updated yet. With A, B, C and B dead, C moves to place 1 and is stepped next.
    for (std::size_t i = 0; i < m_emitters.size();) {
        if (m_emitters[i]->UpdateForManager()) {
            m_emitters[i] = std::move(m_emitters.back());
            m_emitters.pop_back();
        } else {
            ++i;
        }
    }
}

void PartSysManager::FillBuffers() {
    for (const EmitterPtr& emitter : m_emitters) {
        emitter->FillBuffer();
    }
}

void PartSysManager::DrawBuffers() {
    for (const PartBufferPtr& buffer : m_buffers) {
        buffer->Flush();
    }
}

PartBuffer* PartSysManager::GetBuffer(const render::TexturePtr& texture, std::int32_t technique,
                                      std::int32_t planeType, std::int32_t n) {
    PartBuffer* buffer = FindOrCreateBuffer(texture, technique, planeType, n);
    // Lock does nothing on a locked buffer, so emitters with equal settings append to the same one
    // instead of discarding each other's quads.
    buffer->Lock();
    return buffer;
}

PartBuffer* PartSysManager::FindOrCreateBuffer(const render::TexturePtr& texture, std::int32_t technique,
                                               std::int32_t planeType, std::int32_t n) {
    for (const PartBufferPtr& buffer : m_buffers) {
        // Accepts runs first and gives an empty buffer these settings. The room test is strict:
        // with 2000 quads in, n = 47 fits (2047), while n = 48 (2048) moves on to another buffer.
        if (buffer->Accepts(texture, technique, planeType) && buffer->GetCount() + n < PartBuffer::kCapacity) {
            return buffer.get();
        }
    }
    // The pool grows on demand and shrinks only in Preload and Clear. Growth moves the counted
    // pointers and not the buffers, so a returned raw pointer holds at least until one of those
    // two runs.
    m_buffers.push_back(PartBufferPtr(new PartBuffer(texture, technique, planeType)));
    return m_buffers.back().get();
}

void PartSysManager::AddEmitters(const std::vector<EmitterPtr>& emitters) {
    // Inserting may move the list's storage, so this must not run inside the loop of FillBuffers,
    // which holds iterators into it.
    m_emitters.insert(m_emitters.end(), emitters.begin(), emitters.end());
}

PartBuffer* AcquirePartBuffer(const render::TexturePtr& texture, std::int32_t technique, std::int32_t planeType,
                              std::int32_t n) {
    return PartSysManager::Instance().GetBuffer(texture, technique, planeType, n);
}

}  // namespace partsys
