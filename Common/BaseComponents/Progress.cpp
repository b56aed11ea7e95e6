/*
 * Passes the progress reports of a load on to the installed display, and gives fixed answers when
 * there is none.
 */
#include "BaseComponents/Progress.h"

namespace common {

void BasicProgress::SetRange(double, double) {}

void BasicProgress::GetRange(double& min, double& max) const {
    min = 0.0;
    max = 100.0;
}

void BasicProgress::SetText(const std::wstring&) {}

bool BasicProgress::SetPosition(double) { return false; }

void BasicProgress::Reset() {}

void BasicProgress::End(int) {}

CurrentProgress& CurrentProgress::Instance() { return Singleton<CurrentProgress>::Instance(); }

// m_previous takes the old display before Set replaces it, so nested scopes must end in reverse
// order.
CurrentProgress::Scope::Scope(BasicProgress* display) : m_previous(Instance().Get()) {
    Instance().Set(display);
}

CurrentProgress::Scope::~Scope() { Instance().Set(m_previous); }

void CurrentProgress::GetRange(double& min, double& max) const {
    if (m_current != nullptr) {
        m_current->GetRange(min, max);
    } else {
        min = 0.0;
        max = 100.0;
    }
}

void CurrentProgress::SetText(const std::wstring& text) {
    if (m_current != nullptr) {
        m_current->SetText(text);
    }
}

// A bare BasicProgress installed here gives false, no display at all gives true.
bool CurrentProgress::SetPosition(double position) {
    return m_current != nullptr ? m_current->SetPosition(position) : true;
}

}  // namespace common
