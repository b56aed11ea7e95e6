#pragma once
// What every scripted holder of the game (the mission, a player, an objective, a group, a
// scripted object) shares: its script's request to close the state once the running call has
// returned ("ReleaseLua", or a hook stopped by the instruction limit), and what came of calling
// one of its script's hooks.

namespace scripts {

class ScriptHolder {
public:
    bool IsReleaseRequested() const { return m_releaseRequested; }
    void RequestRelease() { m_releaseRequested = true; }
    void ClearReleaseRequest() { m_releaseRequested = false; }

protected:
    ScriptHolder() = default;
    ~ScriptHolder() = default;

private:
    bool m_releaseRequested = false;
};

// No such function, it ran (its errors went to "_ALERT"), or the instruction limit stopped it.
enum class HookResult { Missing, Called, Stopped };

}  // namespace scripts
