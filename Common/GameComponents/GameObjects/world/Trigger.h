#pragma once
// A trigger: an invisible map object that carries its desc's script and nothing else. It draws
// nothing (its bounds in the editor), and its kind keeps it out of every blast.

#include <cstdint>
#include <string>

#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/descs/TriggerDesc.h"

namespace objects {

struct TriggerState : GameObjectState {};
struct TriggerSaveState : GameObjectSaveState {};

class Trigger final
    : public GameObjectLeaf<Trigger, GameObject, TriggerState, TriggerSaveState, TriggerDesc, TypeTrigger> {
    using Leaf = GameObjectLeaf<Trigger, GameObject, TriggerState, TriggerSaveState, TriggerDesc, TypeTrigger>;

public:
    // The colour of its bounds in the editor.
    static constexpr std::uint32_t EditorColour = 0xFFFFFFFFu;

    Trigger() = default;
    Trigger(const std::wstring& descName, std::int32_t id, const Transformation& placement);

    // Makes the trigger and its save record known to the archives.
    static void ExportArchive();

    void Render() override {}
    void RenderShadow() override {}
    void RenderEditor() override { RenderBounds(EditorColour); }

    // "Leaf" alone.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
