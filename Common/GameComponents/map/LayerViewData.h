#pragma once
// The terrain layers' share of a view: nothing the layers keep per view yet, so updating it
// after a preparation changes nothing.

namespace map {

class GameMap;
class MapCamera;

struct LayerViewData {
    void Update(GameMap& /*map*/, const MapCamera& /*camera*/) {}
};

}  // namespace map
