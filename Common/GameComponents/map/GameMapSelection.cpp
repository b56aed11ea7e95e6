// The local player's selection: a set in id order whose members carry ObjectSelected, so that
// drawing can mark them without looking the set up. It is local state, never part of a turn.

#include "GameComponents/map/GameMap.h"

namespace map {

MapObjectPtr GameMap::GetFirstSelected() const {
    return Selection.Empty() ? GetNullObject() : Selection[0];
}

void GameMap::SetSelectedFlags(bool on) {
    for (const MapObjectPtr& object : Selection) {
        object->SetFlags(ObjectSelected, on);
    }
}

void GameMap::Select(const MapObjectPtr& object, std::int32_t mode) {
    switch (mode) {
        case 0:
            SelectOnly(object);
            break;
        case 1:
            ToggleSelection(object);
            break;
        case 2:
            Selection.Insert(object);
            SetSelectedFlags(true);
            break;
        case 3:
            object->SetFlags(ObjectSelected, false);
            Selection.Erase(object);
            break;
        default:
            break;
    }
}

void GameMap::SelectOnly(const MapObjectPtr& object) {
    ClearSelection();
    object->SetFlags(ObjectSelected, true);
    Selection.Insert(object);
}

void GameMap::ToggleSelection(const MapObjectPtr& object) {
    const bool selected = (object->GetFlags() & ObjectSelected) == 0;
    object->SetFlags(ObjectSelected, selected);
    if (selected) {
        Selection.Insert(object);
    } else {
        Selection.Erase(object);
    }
}

void GameMap::ClearSelection() {
    SetSelectedFlags(false);
    Selection.Clear();
}

void GameMap::AddToSelection(const std::vector<MapObjectPtr>& objects) {
    for (const MapObjectPtr& object : objects) {
        Selection.Insert(object);
    }
    SetSelectedFlags(true);
}

void GameMap::SetSelection(const std::vector<MapObjectPtr>& objects) {
    ClearSelection();
    AddToSelection(objects);
}

}  // namespace map
