#pragma once
// The device-independent content of a texture: the plain base (no content), static data (a file
// name or a description), dynamic data (every level kept in memory, lockable) and render-target
// data (a description and the viewport to draw into it with).

#include <string>
#include <vector>

#include "BaseComponents/Counted.h"
#include "Engine/LockedLevel.h"
#include "Engine/TextureDesc.h"
#include "Engine/TextureMipLevelData.h"
#include "Engine/Viewport.h"

namespace boost::serialization {
class access;
}

namespace render {

class _TextureData : public common::basic_counted {
public:
    ~_TextureData() override = default;
    // The file the texture is loaded from; empty but for static data.
    virtual const std::wstring& GetName() const;
    virtual TextureDesc GetDescription() const;
    virtual bool IsStatic() const { return false; }
    virtual bool IsDynamic() const { return false; }
    virtual bool IsRenderTarget() const { return false; }
    virtual bool IsShadowMap() const { return false; }
    virtual void Dump() const;

    static const std::wstring& EmptyName();

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

using TextureDataPtr = common::counted_ptr<_TextureData>;

// The one shared data object of textures without content (an empty name, the default
// description), made on first use and kept for the whole run.
const TextureDataPtr& DefaultTextureData();

class _StaticTextureData : public _TextureData {
public:
    _StaticTextureData() = default;
    // A file texture: the description stays the default (a proxy).
    explicit _StaticTextureData(std::wstring name) : Name(std::move(name)) {}
    explicit _StaticTextureData(const TextureDesc& description) : Description(description) {}

    const std::wstring& GetName() const override { return Name; }
    TextureDesc GetDescription() const override { return Description; }
    bool IsStatic() const override { return true; }
    void Dump() const override;

    std::wstring Name;
    TextureDesc Description;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

class _DynamicTextureData : public _TextureData {
public:
    _DynamicTextureData() = default;
    explicit _DynamicTextureData(const TextureDesc& description) { SetDescription(description); }

    TextureDesc GetDescription() const override { return Description; }
    bool IsDynamic() const override { return true; }
    void Dump() const override;

    // Drops every level and builds the levels of the description's type; afterwards
    // Description.MipLevels holds the number built (0 for a proxy or an unknown type).
    void SetDescription(const TextureDesc& description);

    // Lock protocol on the CPU surfaces; a conflicting lock throws TextureError code 8, a layer
    // or mode that names no surface, or a rectangle not inside the level, code 3.
    void Lock(LockedLevel& out, std::int32_t mode, const TextureLayer& layer);
    void LockRect(LockedLevel& out, std::int32_t mode, std::int32_t left, std::int32_t top,
                  std::int32_t right, std::int32_t bottom, const TextureLayer& layer);
    // The record's Modified reaches the surface while it is locked; then one lock is dropped.
    void Unlock(const LockedLevel& record);

    TextureDesc Description;
    std::vector<TextureMipLevelData> Levels;

private:
    TextureMipLevelData::SurfaceData& Surface(const TextureLayer& layer);
    // rect: left, top, right, bottom; null for the whole level.
    void LockSurface(LockedLevel& out, std::int32_t mode, const TextureLayer& layer, const std::int32_t* rect);

    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

class _RenderTargetData : public _TextureData {
public:
    explicit _RenderTargetData(const TextureDesc& description);

    TextureDesc GetDescription() const override { return Description; }
    bool IsRenderTarget() const override { return true; }
    bool IsShadowMap() const override { return Description.Usage == UsageShadowMap; }
    void Dump() const override;

    TextureDesc Description;
    Viewport ViewportRecord;
};

}  // namespace render
