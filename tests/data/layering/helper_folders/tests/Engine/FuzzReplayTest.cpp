#include "EngineTestSupport.h"
#include "fuzz/Readers.h"
