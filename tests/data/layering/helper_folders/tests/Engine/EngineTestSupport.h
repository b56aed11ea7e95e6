#pragma once
#include "support/TempDir.h"
#include "GUI/GuiTestSupport.h"
