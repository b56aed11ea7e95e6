/*
 * Joins a texture's content to the object the active renderer makes for it. The constructors
 * choose the kind of data and realize it at once; a TextureError is swallowed there and leaves a
 * handle without implementation, which RealizeIfNeeded can try again later. Realizing may also
 * swap the handle's data for the data its implementation carries. Separately, a cache tied to one
 * renderer keeps loaded file textures alive, and AddTextureToKey records what a pass depends on.
 */
#include "Engine/Texture.h"

#include <utility>
#include <vector>

#include "Engine/KeptTextures.h"
#include "Engine/PassKey.h"
#include "Engine/Renderer.h"
#include "Engine/TextureError.h"

namespace render {

Texture::Texture() : Data(DefaultTextureData()) {}

Texture::Texture(const std::wstring& name, const void* reserved) {
    if (name.empty()) {
        Data = DefaultTextureData();
        return;
    }
    if (reserved) {
        return;  // a misuse: the handle stays without data
    }
    Data = new _StaticTextureData(name);
    RealizeCatching(poly::GetVFS());
}

Texture::Texture(const std::wstring& name, poly::PolyContext context, std::uint32_t flags) {
    if (name.empty()) {
        Data = DefaultTextureData();
        return;
    }
    if (flags != 0) {
        return;
    }
    Data = new _StaticTextureData(name);
    RealizeCatching(std::move(context));
}

Texture::Texture(const TextureDesc& description) {
    switch (description.Usage) {
    case UsageStatic:
        Data = new _StaticTextureData(description);
        break;
    case UsageDynamic:
        Data = new _DynamicTextureData(description);
        break;
    case UsageRenderTarget:
    case UsageShadowMap:
        Data = new _RenderTargetData(description);
        break;
    default:
        return;  // an unknown usage: no data
    }
    RealizeCatching(poly::GetVFS());
}

Texture::~Texture() {
    // The implementation is let go while this handle still holds the data it was made for.
    Impl.reset();
    Data.reset();
    m_loadedData.reset();
}

void Texture::RealizeCatching(poly::PolyContext context) {
    try {
        Realize(std::move(context), true);
    } catch (const TextureError&) {
        // When the renderer throws, the assignment in Realize never happens, so an earlier
        // implementation would otherwise stay.
        Impl.reset();
    }
}

void Texture::Realize(poly::PolyContext context, bool force) {
    // Without force an existing implementation is kept. Without a global renderer the handle
    // simply stays unrealized.
    if ((Impl && !force) || !Data || !g_renderer) {
        return;
    }
    if (Data->IsStatic()) {
        // A name decides first: a file texture is loaded even though its own description is the
        // default proxy. A nameless one is created from its description, and a proxy gives nothing
        // to create.
        if (!Data->GetName().empty()) {
            Impl = g_renderer->LoadTexture(Data->GetName(), Data, std::move(context));
        } else if (Data->GetDescription().Type != TextureProxy) {
            Impl = g_renderer->CreateTexture(Data->GetDescription(), Data);
        }
    } else if (Data->IsDynamic()) {
        if (Data->GetDescription().Type != TextureProxy) {
            Impl = g_renderer->CreateTexture(Data->GetDescription(), Data);
        }
    } else if (Data->IsRenderTarget() || Data->IsShadowMap()) {
        Impl = g_renderer->CreateTexture(Data->GetDescription(), Data);
    }
    if (Impl) {
        // From here on the handle holds the implementation's data object, so handles whose
        // implementations return the same one compare equal in IsSameEffectType.
        if (TextureDataPtr shared = Impl->GetData()) {
            Data = std::move(shared);
        }
    }
}

void Texture::Realize(bool force) {
    Realize(poly::GetVFS(), force);
}

void Texture::RealizeIfNeeded() {
    if (Impl) {
        return;
    }
    try {
        Realize(false);
    } catch (const TextureError&) {
        Impl.reset();
    }
}

bool IsSameEffectType(const TexturePtr& a, const TexturePtr& b) {
    return a == b || (a && b && a->Data && a->Data == b->Data);
}

namespace {

struct KeptTextures {
    const Renderer* owner = nullptr;
    // By the file's full path, so that two names of one file share a handle and a folder
    // mounted elsewhere does not hand out another's picture.
    std::vector<std::pair<std::wstring, TexturePtr>> textures;
};

// Never destroyed: a renderer still alive when the process ends keeps its textures with it.
KeptTextures& Kept() {
    static KeptTextures* const kept = new KeptTextures;
    return *kept;
}

}  // namespace

TexturePtr LoadKeptTexture(const std::wstring& name) {
    KeptTextures& kept = Kept();
    // Kept handles carry implementations of one renderer, so a change of the global renderer, also
    // to null, empties the cache before any lookup.
    if (kept.owner != g_renderer) {
        kept.textures.clear();
        kept.owner = g_renderer;
    }
    if (!g_renderer || name.empty()) {
        return TexturePtr(new Texture(name));
    }
    std::wstring file;
    try {
        file = poly::GetVFS().GetFilePath(poly::PolyPath(name));
    } catch (...) {
        // A name the file system cannot place: the texture reports it as it loads.
        return TexturePtr(new Texture(name));
    }
    for (const auto& [path, texture] : kept.textures) {
        if (path == file) {
            return texture;
        }
    }
    TexturePtr texture(new Texture(name));
    // Only a realized texture is kept; after a failed load the next call tries the file again.
    if (texture->GetImpl()) {
        kept.textures.emplace_back(std::move(file), texture);
    }
    return texture;
}

void ReleaseKeptTextures(const Renderer* renderer) {
    KeptTextures& kept = Kept();
    // A renderer that is not the current owner must not empty the cache of another.
    if (kept.owner == renderer) {
        kept.textures.clear();
        kept.owner = nullptr;
    }
}

bool AddTextureToKey(PassKey& key, const TexturePtr& texture) {
    key.AddHeld(texture.get());
    if (!texture) {
        return true;
    }
    key.AddHeld(texture->Data.get());
    key.AddHeld(texture->Impl.get());
    if (texture->Impl) {
        // Texels can change while all three pointers stay the same; the revision tells such states
        // apart.
        key.Add(texture->Impl->GetContentRevision());
    }
    return !texture->Data || !texture->Data->IsRenderTarget();
}

}  // namespace render
