#include "ToolSupport/DdsOutput.h"
#include "../GuiSkinBuilder/Skin.h"
#include "Common/GameComponents/map/GameMap.h"
