#pragma once
// Textures the renderer keeps for as long as it keeps its device: the pictures of screens that
// are made again and again (the loading screen at every mission start, the game window with its
// marks and map), read and uploaded once and handed to the next screen that asks for the file.

#include <string>

#include "Engine/Texture.h"

namespace render {

class Renderer;

// The texture of the file `name` read through the process-wide file system, as
// TexturePtr(new Texture(name)) makes it. One the global renderer made is kept until that
// renderer goes or makes another device, and the same file asked for again gets the same handle;
// a texture that could not be made is not kept, so a later ask tries the file again.
TexturePtr LoadKeptTexture(const std::wstring& name);
// Lets go of the textures kept for `renderer` (it calls this before its device goes).
void ReleaseKeptTextures(const Renderer* renderer);

}  // namespace render
