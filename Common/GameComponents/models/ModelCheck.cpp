/*
 * Walks a freshly read model and throws at the first index or range that later code could not
 * follow. The bone tree comes first: repeated links are taken out, then the ids are walked and
 * counted, and the proven BoneCount serves as the bound for frames, palettes, locators and
 * animation tracks. Within a subset the mesh, frame and palette numbers are checked before they
 * are used to index anything. Apart from the links taken out, the model is left unchanged.
 */
#include "GameComponents/models/ModelCheck.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "GameComponents/models/Model.h"

namespace models {
namespace {

constexpr const wchar_t* kSource = L"Common/GameComponents/ModelCheck";

// The rule text is joined to the prefix before an argument is fed in, so the name fills the first
// placeholder and the arguments a caller chains on with % fill the rest in order.
common::failure Broken(const std::wstring& name, int line, const std::wstring& rule) {
    common::failure failure(common::SourceLocation(std::wstring(kSource), line), L"Model %s: " + rule);
    failure % name;
    return failure;
}

// Both arguments are 64-bit, so ids and container sizes compare without wrapping. A count of 0
// refuses every value, which is how an index into an empty list fails.
bool Within(std::int64_t value, std::int64_t count) {
    return value >= 0 && value < count;
}

// Indices (or vertices) a subset's primitives take, without the 32-bit overflow of huge counts.
std::int64_t IndexSpan(std::int32_t type, std::int64_t primitives) {
    // Without this a line strip of no primitives would count one index, and an empty subset at the
    // very end of its mesh would be refused.
    if (primitives <= 0) {
        return 0;
    }
    // Ten primitives take 11 indices as a line strip, 20 as a line list and 30 as a triangle list.
    switch (type) {
    case geometry::PrimitiveLineStrip:
        return primitives + 1;
    case geometry::PrimitiveLineList:
        return primitives * 2;
    case geometry::PrimitiveTriangleList:
        return primitives * 3;
    default:
        return primitives;
    }
}

// Takes out every child link to a bone met before (or to no bone); true when there was one.
bool UnlinkRepeatedBones(Bone* root) {
    if (!root) {
        return false;
    }
    bool repeated = false;
    // The root is marked as seen from the start, so a link from a descendant back to it counts as
    // a repeat.
    std::set<const Bone*> seen{root};
    std::vector<Bone*> pending{root};
    while (!pending.empty()) {
        Bone* bone = pending.back();
        pending.pop_back();
        for (auto child = bone->Childs.begin(); child != bone->Childs.end();) {
            // The insertion fails when the bone was met before. Null links go the same way,
            // because the id walk that follows reads each child without a test.
            if (!*child || !seen.insert(*child).second) {
                repeated = true;
                // Erasing yields the next link, so the iterator moves on here without an
                // increment.
                child = bone->Childs.erase(child);
            } else {
                pending.push_back(*child++);
            }
        }
    }
    return repeated;
}

// Walks the tree with its own stack instead of recursion, so a deep tree cannot exhaust the call
// stack. `next` is both the id due and the number of bones met so far.
void CheckBoneIds(const Model& model, const std::wstring& name) {
    std::int32_t next = 0;
    std::vector<const Bone*> pending;
    if (model.RootBone) {
        pending.push_back(model.RootBone);
    }
    while (!pending.empty()) {
        const Bone* bone = pending.back();
        pending.pop_back();
        if (bone->Id != next) {
            throw Broken(name, __LINE__, L"bone \"%s\" has id %i where %i is due (pre-order from 0)") % bone->Name %
                bone->Id % next;
        }
        ++next;
        // Children are pushed last to first so that the first is popped first. For a root with
        // children A and B, where A has a child C, the ids due are root 0, A 1, C 2, B 3.
        for (auto child = bone->Childs.rbegin(); child != bone->Childs.rend(); ++child) {
            pending.push_back(*child);
        }
    }
    // Catches a count that disagrees with a well-numbered tree. A model without a root bone passes
    // only with BoneCount 0.
    if (next != model.BoneCount) {
        throw Broken(name, __LINE__, L"%i bones in the tree, BoneCount %i") % next % model.BoneCount;
    }
}

void CheckSubset(const Model& model, const std::wstring& name, std::int32_t index, const Subset& subset) {
    const std::int64_t frames = static_cast<std::int64_t>(model.Frames.size());
    if (!Within(subset.MeshId, static_cast<std::int64_t>(model.Meshes.size()))) {
        throw Broken(name, __LINE__, L"subset %i draws mesh %i of %i") % index % subset.MeshId %
            static_cast<std::int32_t>(model.Meshes.size());
    }
    // The sum is made in 64 bits: a start of 2147483647 with a count of 1 would overflow 32 bits
    // and could slip under the limit.
    if (subset.StartFrame < 0 || subset.FrameCount < 0 ||
        std::int64_t(subset.StartFrame) + subset.FrameCount > frames) {
        throw Broken(name, __LINE__, L"subset %i draws %i frames from frame %i of %i") % index %
            subset.FrameCount % subset.StartFrame % static_cast<std::int32_t>(frames);
    }
    // ModelEffectInstance::Bind cuts frames and palette bones to its fixed arrays, so a longer
    // list would lose its tail at drawing without a word.
    if (subset.FrameCount > Model::kMaxSubsetFrames) {
        throw Broken(name, __LINE__, L"subset %i draws %i frames, more than %i") % index % subset.FrameCount %
            Model::kMaxSubsetFrames;
    }
    const std::int64_t palette = static_cast<std::int64_t>(subset.BonePalette.size());
    if (palette > Model::kMaxPaletteBones) {
        throw Broken(name, __LINE__, L"subset %i has %i palette bones, more than %i") % index %
            static_cast<std::int32_t>(palette) % Model::kMaxPaletteBones;
    }
    for (const std::int32_t bone : subset.BonePalette) {
        if (!Within(bone, model.BoneCount)) {
            throw Broken(name, __LINE__, L"subset %i has bone %i in its palette, of %i") % index % bone %
                model.BoneCount;
        }
    }
    for (std::int32_t f = subset.StartFrame; f < subset.StartFrame + subset.FrameCount; ++f) {
        const std::int32_t slot = model.Frames[static_cast<std::size_t>(f)].BonePaletteId;
        // A subset that draws at least one frame therefore needs a palette of at least one bone.
        if (!Within(slot, palette)) {
            throw Broken(name, __LINE__, L"frame %i names palette place %i of subset %i, which has %i") % f % slot %
                index % static_cast<std::int32_t>(palette);
        }
    }
    const render::Mesh& mesh = model.Meshes[static_cast<std::size_t>(subset.MeshId)];
    const geometry::MeshSubset& range = subset.GeometryMeshSubset;
    const std::int64_t vertices = mesh.Vertices.GetCount();
    // For a mesh without indices the primitives run straight over the vertices, so the vertex
    // count becomes the limit for StartIndex too.
    const std::int64_t indices = mesh.Indices.GetCount() > 0 ? mesh.Indices.GetCount() : vertices;
    // Ranges may end exactly at the limit. With 300 indices, a triangle list from index 270 fits
    // 10 triangles (270 + 30 = 300), while 11 reach 303 and fail.
    if (range.StartVertex < 0 || range.VertexCount < 0 || std::int64_t(range.StartVertex) + range.VertexCount > vertices ||
        range.StartIndex < 0 || range.PrimitiveCount < 0 ||
        range.StartIndex + IndexSpan(range.Type, range.PrimitiveCount) > indices) {
        throw Broken(name, __LINE__, L"subset %i reaches outside mesh %i") % index % subset.MeshId;
    }
}

// Playback indexes the bones by each track's target and interpolates key times.
void CheckAnimation(const Model& model, const std::wstring& name) {
    for (const AnimationSet& set : model.Animation.Tracks) {
        // NaN compares false with every number, so the sign test alone would let it through. A
        // duration of exactly 0 is accepted.
        if (!std::isfinite(set.TrackTime) || set.TrackTime < 0.0f) {
            throw Broken(name, __LINE__, L"animation set \"%s\" lasts %g seconds") % set.Name % set.TrackTime;
        }
        for (const AnimationTrack& track : set.Sets) {
            if (!Within(track.Target, model.BoneCount)) {
                throw Broken(name, __LINE__, L"animation set \"%s\" drives bone %i, of %i") % set.Name %
                    track.Target % model.BoneCount;
            }
            for (const AnimationKey& key : track.Keys) {
                if (!std::isfinite(key.Time)) {
                    throw Broken(name, __LINE__, L"animation set \"%s\" has a key at time %g") % set.Name %
                        key.Time;
                }
            }
        }
    }
}

}  // namespace

void CheckModel(Model& model) {
    CheckModel(model, model.ModelName);
}

void CheckModel(Model& model, const std::wstring& name) {
    // Must come before every other check: a throw from one of them would leave a doubly linked
    // bone in the model to be deleted twice.
    if (UnlinkRepeatedBones(model.RootBone)) {
        throw Broken(name, __LINE__, L"the bone tree reaches a bone twice");
    }
    CheckBoneIds(model, name);
    const std::int64_t frames = static_cast<std::int64_t>(model.Frames.size());
    for (std::size_t i = 0; i < model.Frames.size(); ++i) {
        if (!Within(model.Frames[i].BoneId, model.BoneCount)) {
            throw Broken(name, __LINE__, L"frame %i is carried by bone %i, of %i") % static_cast<std::int32_t>(i) %
                model.Frames[i].BoneId % model.BoneCount;
        }
    }
    for (std::size_t i = 0; i < model.Subsets.size(); ++i) {
        CheckSubset(model, name, static_cast<std::int32_t>(i), model.Subsets[i]);
    }
    for (const FrameGroup& group : model.Groups) {
        for (const std::int32_t frame : group.SubFrames) {
            if (!Within(frame, frames)) {
                throw Broken(name, __LINE__, L"group \"%s\" lists frame %i, of %i") % group.Name % frame %
                    static_cast<std::int32_t>(frames);
            }
        }
    }
    for (const Locator& locator : model.Locators) {
        // -1 is accepted besides the bone ids; other negative values are refused.
        if (locator.ParentBone != -1 && !Within(locator.ParentBone, model.BoneCount)) {
            throw Broken(name, __LINE__, L"locator \"%s\" hangs on bone %i, of %i") % locator.Name %
                locator.ParentBone % model.BoneCount;
        }
    }
    CheckAnimation(model, name);
}

}  // namespace models
