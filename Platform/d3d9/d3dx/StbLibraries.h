#pragma once
// stb_image, stb_image_write and stb_dxt (Debian's libstb-dev) as the image code uses them:
// memory only (the writer keeps its file functions: its HDR writer needs them), and images beyond the largest texture refused before they are decoded.

#define STBI_NO_STDIO
// Only the formats the game reads; each is checked against its declared size before decoding.
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_HDR
#define STBI_ONLY_PNM
#define STBI_MAX_DIMENSIONS 16384
#define STBI_FAILURE_USERMSG

#include <cstring>  // stb_dxt uses memcpy without including it

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wtype-limits"
#include <stb/stb_dxt.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop
