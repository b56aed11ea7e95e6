#pragma once
// Shared pieces of the terrain and ground-effect tests: the names of the ground's effect files,
// a device-less renderer that records them, small map parameters (patches of 16 units with 16
// terrain texels a side) and a layer container with layers 0 to 9.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/DirLight.h"
#include "Engine/NamedEffectRecording.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/TerrainLayerContainer.h"

namespace maptest {

using Calls = std::vector<std::string>;

inline const enginetest::EffectNames kTerrainNames = {
    {L"TechLayerBlend", L"TechShadowGen", L"TechLayerBlend1", L"TechLayerBlend2", L"TechLayerBlendPlainTint",
     L"TechLayerBlend1PlainTint", L"TechLayerBlend2PlainTint", L"TechLayerSolid", L"TechLayerSolidPlainTint",
     L"TechLayerBlendCut", L"TechLayerBlend1Cut", L"TechLayerBlend2Cut", L"TechLayerBlendPlainTintCut",
     L"TechLayerBlend1PlainTintCut", L"TechLayerBlend2PlainTintCut"},
    {L"InvMapSize", L"WarFogTexture", L"matViewProj", L"matLightViewProj", L"matShadowTexProj", L"vLayers",
     L"vLightDir", L"cLightDiffuse", L"cLightAmbient", L"vParams", L"tDiffuseMap", L"tBlendMap", L"tShadowMap",
     L"matLayer0", L"matLayer1", L"matLayer2", L"tLayerTex0", L"tLayerTex1", L"tLayerTex2", L"tColorMap", L"vTint"}};
inline const enginetest::EffectNames kDecalNames = {
    {L"TechDrawSimple", L"TechDrawBump"},
    {L"InvMapSize", L"WarFogTexture", L"matViewProj", L"matLightViewProj", L"matShadowTexProj", L"vLightDir",
     L"cLightDiffuse", L"cLightAmbient", L"tShadowMap", L"tBaseTexture", L"tBumpTexture", L"vEyePos"}};
inline const enginetest::EffectNames kSplineNames = {
    {L"TechDefault"},
    {L"InvMapSize", L"WarFogTexture", L"matViewProj", L"matLightViewProj", L"matShadowTexProj", L"vLightDir",
     L"cLightDiffuse", L"cLightAmbient", L"tShadowMap", L"tBaseTexture"}};

// Patches of 16 units with 16 texels a side, of which 14 cover the patch.
inline void UseSmallPatches() {
    map::MapInfo& info = map::MapInfo::Instance();
    info.MapSize = 64.0f;
    info.PatchSize = 16.0f;
    info.TerrainDetail = 1.0f;
    info.Recompute();
}

class GroundFixture : public testing::Test {
protected:
    GroundFixture() {
        renderer.files[L"Effects/terrain"] = kTerrainNames;
        renderer.files[L"Effects/decals"] = kDecalNames;
        renderer.files[L"Effects/splines"] = kSplineNames;
        render::g_renderer = &renderer;
        UseSmallPatches();
        for (int id = 0; id < 10; ++id) {
            map::TerrainLayer layer;
            layer.LayerId = id;
            layer.Name = L"Layer " + std::to_wstring(id);
            layers.Layers.push_back(layer);
        }
        layers.RebuildIndex();
    }
    ~GroundFixture() override { render::g_renderer = nullptr; }

    enginetest::NamedEffectRenderer renderer;
    map::TerrainLayerContainer layers;
};

}  // namespace maptest
