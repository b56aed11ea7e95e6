#pragma once
// A renderer's own object for a texture. Each renderer implements it (the device-less renderer
// in memory, the Direct3D renderer over device textures) and may add operations after GetData.

#include <cstdint>
#include <string>

#include "BaseComponents/Counted.h"
#include "BaseComponents/poly/PolyBuf.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/BasicManagedResource.h"
#include "Engine/LockedLevel.h"
#include "Engine/TextureData.h"
#include "Engine/TextureDesc.h"

namespace render {

class _TextureImpl : public common::basic_counted, public virtual BasicManagedResource {
public:
    ~_TextureImpl() override = default;
    virtual void Lock(LockedLevel& out, std::int32_t mode, const TextureLayer& layer) = 0;
    // The rectangle [left, right) x [top, bottom); Data points at texel (left, top).
    virtual void LockRect(LockedLevel& out, std::int32_t mode, std::int32_t left,
                          std::int32_t top, std::int32_t right, std::int32_t bottom,
                          const TextureLayer& layer) = 0;
    virtual void Unlock(const LockedLevel& record) = 0;
    virtual void Create(const TextureDesc& description) = 0;
    // Makes the texture from a whole texture file in memory; returns the bytes it keeps.
    virtual std::size_t CreateFromImage(const poly::PolyBuf& image) = 0;
    virtual void Save(const std::wstring& fileName, std::int32_t imageFormat,
                      poly::PolyContext context) = 0;
    // Sends pending CPU changes to the device; force sends every level.
    virtual void Update(bool force) = 0;
    virtual void Dump() const;
    virtual TextureDesc GetDescription() const = 0;
    // Level 0's width and height as GetDescription gives them, in registers rather than through
    // a whole description in memory: the interface asks for them for every textured rectangle.
    struct Extent {
        std::int32_t Width = 0;
        std::int32_t Height = 0;
    };
    virtual Extent GetExtent() const {
        const TextureDesc description = GetDescription();
        return Extent{description.Width, description.Height};
    }
    virtual TextureDataPtr GetData() const = 0;

    // Unnamed unless a renderer says otherwise.
    std::wstring GetName() const override { return std::wstring(); }
    bool IsNamed() const override { return false; }

    // Moves with every lock for writing and every making of the texels that the implementation
    // tells of: a texture whose revision stayed the same holds the same texels.
    std::uint64_t GetContentRevision() const { return m_contentRevision; }

protected:
    void NoteContentChange() { ++m_contentRevision; }
    void NoteLock(std::int32_t mode) {
        if (mode != LockRead) {
            NoteContentChange();
        }
    }

private:
    std::uint64_t m_contentRevision = 0;
};

using TextureImplPtr = common::counted_ptr<_TextureImpl>;

}  // namespace render
