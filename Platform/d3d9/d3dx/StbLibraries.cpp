// The one translation unit that holds the stb implementations.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_DXT_IMPLEMENTATION
#include "Platform/d3d9/d3dx/StbLibraries.h"
