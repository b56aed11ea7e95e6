/*
 * Takes play-time decals from creation to a patch leaf. A caller creates a decal and queues it
 * with its leaf; ProcessQueue or FileVisibleDecals later cuts it and files it in LeafDecals, which
 * AppendLeafDecals hands to the render cache. Pending and LeafDecals hold plain pointers to decals
 * owned elsewhere, and decals point into Descs, so a decal must leave both before it is destroyed
 * and its description must outlive it.
 */
#include "GameComponents/map/DecalContainer.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "BaseComponents/Exception.h"
#include "BaseComponents/FileName.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapRenderCache.h"
#include "Platform/win32/Time.h"

namespace map {

namespace {

const common::SourceLocation& GetDescSource() {
    static const common::SourceLocation where(std::wstring(L"Common/GameComponents/DecalContainer"), 278);
    return where;
}

// The name is later appended to a folder path, so L"a/b.dcd" fails and L"b.dcd" passes. An
// embedded null is refused too, since a null-terminated reading of the name would stop there.
bool IsDescName(std::wstring_view name) {
    return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"/\\:") == std::wstring_view::npos &&
           name.find(L'\0') == std::wstring_view::npos;
}

bool LeafInView(GameMap& map, std::int32_t leaf) {
    return leaf >= 0 && leaf < map.PatchTree.LeafCount() && map.PatchTree.GetLeaf(leaf).ViewCount != 0;
}

std::int64_t Counter() {
    win32::LARGE_INTEGER value{};
    win32::QueryPerformanceCounter(&value);
    return value.QuadPart;
}

}  // namespace

DecalContainer::DecalContainer() : Cursor(Pending.end()) {}

DecalContainer::~DecalContainer() { Clear(); }

void DecalContainer::LoadDescs() {
    const poly::PolyContext vfs = poly::GetVFS();
    if (!vfs.DirExists(poly::PolyPath(L"Decals"))) {
        return;
    }
    const poly::PolyContext folder = vfs.GetContext(poly::PolyPath(L"Decals"), false);
    for (auto it = folder.EnumEntries(), end = poly::PolyContext::EnumEnd(); it != end; ++it) {
        if (it->isFolder || !common::HasExtension(it->name, L".dcd") || Descs.count(it->name) != 0) {
            continue;
        }
        DecalDesc desc;
        try {
            desc.Load(it->name);
        } catch (const std::exception&) {
            continue;
        }
        Descs.emplace(it->name, std::move(desc));
    }
}

// std::map does not move its entries when others are added, so the returned reference, which
// placed decals keep as a pointer, holds until Descs is cleared.
const DecalDesc& DecalContainer::GetDesc(const std::wstring& name) {
    const auto found = Descs.find(name);
    if (found != Descs.end()) {
        return found->second;
    }
    if (IsDescName(name)) {
        DecalDesc desc;
        try {
            desc.Load(name);
            return Descs.emplace(name, std::move(desc)).first->second;
        } catch (const std::exception&) {
        }
    }
    throw common::failure(GetDescSource(), L"Invalid decal desc %s") % name;
}

Decal* DecalContainer::CreateDecal(const std::wstring& name, const math::vec3& position, float size,
                                   float rotation) {
    const DecalDesc& desc = GetDesc(name);
    // Appending keeps GameDecals oldest first, which RetireOldGameDecals relies on. GetDesc has
    // run by now, so a refused name adds nothing.
    GameDecals.push_back(std::make_unique<Decal>(&desc, position, size, rotation));
    return GameDecals.back().get();
}

void DecalContainer::QueueDecal(Decal* decal, std::int32_t leaf, bool urgent) {
    if (urgent) {
        // Inserting before Cursor puts an urgent entry behind earlier urgent ones and ahead of the
        // rest: with N1, N2 waiting and Cursor on N1, queuing U1 and then U2 gives U1, U2, N1, N2.
        Pending.insert(Cursor, Entry{decal, leaf});
        return;
    }
    const auto added = Pending.insert(Pending.end(), Entry{decal, leaf});
    if (Cursor == Pending.end()) {
        Cursor = added;
    }
}

void DecalContainer::RetireOldGameDecals(GameMap& map) {
    if (GameDecals.size() <= MaxGameDecals) {
        return;
    }
    // With 66 decals and a limit of 64, the two at the front go.
    const std::size_t retired = GameDecals.size() - MaxGameDecals;
    std::vector<const Decal*> old;
    old.reserve(retired);
    for (std::size_t i = 0; i < retired; ++i) {
        old.push_back(GameDecals[i].get());
    }
    std::sort(old.begin(), old.end());
    bool filed = false;
    for (auto it = Pending.begin(); it != Pending.end();) {
        if (std::binary_search(old.begin(), old.end(), it->Item)) {
            // Cursor steps off the entry first, because erasing a list node invalidates the
            // iterators to it.
            if (Cursor == it) {
                ++Cursor;
            }
            it = Pending.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [leaf, decals] : LeafDecals) {
        for (const Decal* decal : decals) {
            // This has to be found out before RemoveFromLeaves runs. Decals that were still queued
            // are on no leaf and do not mark the render cache dirty.
            filed = filed || std::binary_search(old.begin(), old.end(), decal);
        }
    }
    RemoveFromLeaves(old);
    GameDecals.erase(GameDecals.begin(), GameDecals.begin() + static_cast<std::ptrdiff_t>(retired));
    if (filed) {
        map.Flags |= GameMap::RenderCacheDirty;
    }
}

void DecalContainer::AddToLeaf(Decal* decal, std::int32_t leaf) { LeafDecals[leaf].PushBack(decal); }

void DecalContainer::AppendLeafDecals(std::int32_t leaf, MapRenderCache& cache) const {
    const auto found = LeafDecals.find(leaf);
    if (found != LeafDecals.end()) {
        cache.SortDecals(found->second);
    }
}

void DecalContainer::FileVisibleDecals(GameMap& map) {
    for (auto it = Pending.begin(); it != Pending.end();) {
        if (LeafInView(map, it->Leaf)) {
            map.CutDecal(*it->Item);
            AddToLeaf(it->Item, it->Leaf);
            it = Pending.erase(it);
        } else {
            ++it;
        }
    }
    // The loop may have erased the entry Cursor stood on, so it is set anew. On an empty queue
    // begin equals end, which keeps its meaning.
    Cursor = Pending.begin();
}

void DecalContainer::ProcessQueue(GameMap& map, MapRenderCache* cache) {
    if (Suspended) {
        return;
    }
    win32::LARGE_INTEGER frequency{};
    win32::QueryPerformanceFrequency(&frequency);
    const std::int64_t start = Counter();
    if (Pending.empty()) {
        return;
    }
    bool added = false;
    auto it = Pending.begin();
    for (;;) {
        const Entry entry = *it;
        map.CutDecal(*entry.Item);
        AddToLeaf(entry.Item, entry.Leaf);
        const bool inView = LeafInView(map, entry.Leaf);
        if (inView && cache != nullptr) {
            cache->AddDecal(*entry.Item);
            added = true;
        }
        if (Cursor == it) {
            ++Cursor;
        }
        it = Pending.erase(it);
        if (!inView && added) {
            break;
        }
        const double elapsed = static_cast<double>(Counter() - start) / static_cast<double>(frequency.QuadPart);
        if (elapsed > TimeBudget || it == Pending.end()) {
            break;
        }
    }
    // The flag is set only with a non-null cache, so the pointer needs no test here.
    if (added) {
        cache->UnlockDecals();
    }
}

void DecalContainer::RemoveFromLeaves(std::vector<const Decal*> decals) {
    std::sort(decals.begin(), decals.end());
    for (auto& [leaf, filed] : LeafDecals) {
        std::size_t kept = 0;
        for (Decal* decal : filed) {
            if (!std::binary_search(decals.begin(), decals.end(), decal)) {
                // Kept decals close up in order: A, B, C, D without B becomes A, C, D, D with kept
                // at 3, and one PopBack leaves A, C, D. Writing never runs ahead of reading.
                filed[kept++] = decal;
            }
        }
        while (filed.Size() > kept) {
            filed.PopBack();
        }
    }
}

void DecalContainer::Clear() {
    LeafDecals.clear();
    Pending.clear();
    Cursor = Pending.end();
    // The decals go before the descriptions they point at.
    std::vector<std::unique_ptr<Decal>>().swap(MapDecals);
    // Swapping with an empty temporary destroys the decals and releases the vector's storage by
    // the end of the statement.
    std::vector<std::unique_ptr<Decal>>().swap(GameDecals);
    Descs.clear();
    Suspended = true;
}

}  // namespace map
