#include "Network/Network.h"

#include "BaseComponents/Singleton.h"

namespace network {

Network& Network::Instance() { return common::Singleton<Network>::Instance(); }

void Network::InitSession() {}

void Network::Close() { IsNetworkGame = false; }

void Network::SaveReplay(const std::wstring& /*fileName*/) {}

void Network::LoadReplay(const std::wstring& /*fileName*/) {}

}  // namespace network
