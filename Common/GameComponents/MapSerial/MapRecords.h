#pragma once
// The archive records of the map file ("map.dat": "Parameters" and "Map") and of the map-level
// records a relief patch carries (height map, terrain map, layers), with their class versions.
// Each record has one routine for both directions; readers take every older version, writers
// write the current one, and a newer version than these is refused. The bodies are compiled once,
// in MapRecords.cpp, for the XML and binary archives the game uses.

#include <boost/serialization/version.hpp>

#include "GameComponents/map/Cell.h"
#include "GameComponents/map/DistanceModifier.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/GameSplineContainer.h"
#include "GameComponents/map/GridMap.h"
#include "GameComponents/map/HeightMap.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/MapLeaf.h"
#include "GameComponents/map/QuadTree.h"
#include "GameComponents/map/TerrainLayer.h"
#include "GameComponents/map/TerrainLayerContainer.h"
#include "GameComponents/map/TerrainMap.h"
#include "Engine/WaterDesc.h"

namespace map {
// The path grid's member types share their names with its members.
using GridCells = class GridMap::Grid;
using SightMap = struct GridMap::VMData;
}  // namespace map

BOOST_CLASS_VERSION(map::GameMap, 5)
BOOST_CLASS_VERSION(map::TerrainLayer, 1)
BOOST_CLASS_VERSION(map::DistanceModifier, 1)
BOOST_CLASS_VERSION(map::GridMap, 3)
BOOST_CLASS_VERSION(map::GridCells, 2)
BOOST_CLASS_VERSION(map::Cell, 4)
BOOST_CLASS_VERSION(map::HeightMap, 2)
BOOST_CLASS_VERSION(map::HeightMap::WaterVariance, 2)
BOOST_CLASS_VERSION(map::TerrainMap, 4)

namespace map {

// "Parameters" holds MapInfo, whose one field "MapInfoData" holds the parameters. Reading
// MapInfo derives its values (Recompute), so parameters it refuses fail the read.
template <class Archive>
void serialize(Archive& archive, MapInfoData& data, unsigned int version);
template <class Archive>
void serialize(Archive& archive, MapInfo& info, unsigned int version);

// The map record. Reading older versions: below 4 PatchTypes is emptied (the loader fills it),
// below 5 the path grid is dropped and the NoPathGrid flag set; "Paths" clears the flag.
template <class Archive>
void serialize(Archive& archive, GameMap& gameMap, unsigned int version);

template <class Archive>
void serialize(Archive& archive, TerrainMap::BlendParams& params, unsigned int version);
// Reading rebuilds the id index; reading a layer rebuilds its texture matrix.
template <class Archive>
void serialize(Archive& archive, TerrainLayerContainer& layers, unsigned int version);
template <class Archive>
void serialize(Archive& archive, TerrainLayer& layer, unsigned int version);
template <class Archive>
void serialize(Archive& archive, DistanceModifier& distance, unsigned int version);

// The path grid. Reading a grid below version 3 builds the sight map from the cells. Patches of
// cells must hold 0, 1 or PatchSize x PatchSize cells, and the sight map Size x Size.
template <class Archive>
void serialize(Archive& archive, GridMap& grid, unsigned int version);
template <class Archive>
void serialize(Archive& archive, GridCells& grid, unsigned int version);
template <class Archive>
void serialize(Archive& archive, SightMap& data, unsigned int version);
// Versions below 4 kept metres and fractions: they become centimetres and percent, truncated.
template <class Archive>
void serialize(Archive& archive, Cell& cell, unsigned int version);

template <class Archive>
void serialize(Archive& archive, HeightMap& heights, unsigned int version);
template <class Archive>
void serialize(Archive& archive, HeightMap::WaterVariance& water, unsigned int version);
// Reading upgrades older versions' textures and rebuilds the draw passes.
template <class Archive>
void serialize(Archive& archive, TerrainMap& terrainMap, unsigned int version);

// The mission's splines: each spline "Id" and "Points"; the container "GameSplines" in Id order.
// Reading replaces the container's content; a repeated Id keeps the spline read first.
template <class Archive>
void serialize(Archive& archive, GameSpline& spline, unsigned int version);
template <class Archive>
void serialize(Archive& archive, GameSplineContainer& splines, unsigned int version);

}  // namespace map

namespace quadtree {

// "Boxes": the vertical centre and half-size of each leaf in leaf order. Reading sets as many
// leaves as both the tree and the record have.
template <class Archive>
void serialize(Archive& archive, QuadTree<map::MapLeaf>& tree, unsigned int version);

}  // namespace quadtree

namespace render {

// "Gradient", "Bump", "Reflection", "BumpSpeeds", "BumpScales".
template <class Archive>
void serialize(Archive& archive, WaterDesc& water, unsigned int version);

}  // namespace render
