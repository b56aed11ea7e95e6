#include "GameCommon/NetGameAdapter.h"

#include "BaseComponents/Singleton.h"

NetGameAdapter& NetGameAdapter::Instance() { return common::Singleton<NetGameAdapter>::Instance(); }
