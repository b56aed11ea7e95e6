#include "support/TempDir.h"
#include "Engine/EngineTestSupport.h"
