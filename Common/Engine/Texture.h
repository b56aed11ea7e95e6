#pragma once
// The counted handle through which every picture is held: the texture's content (its data) and
// the object the active renderer made for it (its implementation, null until realized).

#include <cstdint>
#include <string>

#include "BaseComponents/Counted.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/TextureData.h"
#include "Engine/TextureDesc.h"
#include "Engine/TextureImpl.h"

namespace boost::serialization {
class access;
}

namespace render {

class Texture : public common::basic_counted {
public:
    // Shares the default data; no implementation.
    Texture();
    // A texture loaded from the file `name` through the process-wide file system. An empty name
    // shares the default data; a non-null reserved argument leaves the handle without data.
    explicit Texture(const std::wstring& name, const void* reserved = nullptr);
    // The same through `context`; the flags word must be 0.
    Texture(const std::wstring& name, poly::PolyContext context, std::uint32_t flags);
    // Static, dynamic or render-target data by the description's Usage.
    explicit Texture(const TextureDesc& description);
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // The implementation with an added reference; null when there is none.
    TextureImplPtr GetImpl() const { return Impl; }
    TextureDataPtr GetData() const { return Data; }

    // Attaches the global renderer's implementation (see the source for the rules); a
    // TextureError passes to the caller.
    void Realize(poly::PolyContext context, bool force);
    void Realize(bool force);
    // Realize(false) when there is no implementation; a TextureError only clears it.
    void RealizeIfNeeded();

    TextureDataPtr Data;
    TextureImplPtr Impl;

private:
    void RealizeCatching(poly::PolyContext context);

    // The data object read from an archive, kept while the handle lives (see its archive form).
    TextureDataPtr m_loadedData;

    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

using TexturePtr = common::counted_ptr<Texture>;

// Two handles show the same texture when they are one object (both null included) or share
// their texture data.
bool IsSameEffectType(const TexturePtr& a, const TexturePtr& b);

class PassKey;
// Writes the texture into a pass's key: the handle, its data and its implementation, each held,
// and the revision of the implementation's texels (every write reaches them through its locks).
// False for a render target, whose content the key cannot tell.
bool AddTextureToKey(PassKey& key, const TexturePtr& texture);

}  // namespace render
