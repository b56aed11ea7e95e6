#include "Engine/sound/Listener.h"

#include "BaseComponents/Singleton.h"

namespace sound {

Listener& Listener::Instance() { return common::Singleton<Listener>::Instance(); }

}  // namespace sound
