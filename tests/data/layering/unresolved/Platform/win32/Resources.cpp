#include "Platform/win32/BuildInfo.h"
/* an old include:
#include "Engine/Renderer.h"
*/
#include "Platform/win32/Missing.h"
#include "../../../outside.h"
