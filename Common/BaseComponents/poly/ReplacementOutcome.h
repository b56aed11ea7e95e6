#pragma once
// What a file replacement keeps of its course: the first failure met, and whether it has ended
// (committed or discarded), which happens once.

#include <cerrno>

namespace poly {

class ReplacementOutcome {
public:
    // The first failure is the one reported; a failure without a code is EIO.
    void Failed(int error) {
        if (m_error == 0) {
            m_error = error != 0 ? error : EIO;
        }
    }
    int Error() const { return m_error; }
    // True the first time only.
    bool End() {
        const bool first = !m_ended;
        m_ended = true;
        return first;
    }

private:
    int m_error = 0;
    bool m_ended = false;
};

}  // namespace poly
