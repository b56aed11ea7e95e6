#pragma once
// A positional sound of several parts (intro, loop, tail) queued as one buffer each on a
// single source. While the loop part plays alone in the queue, OpenAL repeats it; ending the
// loop queues the parts after it, at once (cut) or after the running pass.

#include <vector>

#include "Engine/sound/Sample3D.h"

namespace sound {

class MultiSample3D : public Sample3D {
public:
    // Ends the loop and queues the tail after the pass that plays.
    static constexpr int EndAfterPass = -1;
    // Cuts the loop and plays the tail at once.
    static constexpr int EndNow = -2;

    ~MultiSample3D() override;

    // One buffer per stream and a source; nothing queued yet.
    void CreateSource(const StreamList& streams) override;
    // The resumption of a deferred sound: it queues and loops only its loop part.
    void Init(const StreamList& streams) override;
    void Release() override;
    // Only stored: AL_LOOPING follows the part queue.
    void SetLooping(bool looping) override;
    void SetLoopPart(int part) override;
    void UpdateQueue() override;

    const std::vector<ALuint>& GetPartBuffers() const { return m_parts; }
    int GetPlayedParts() const { return m_playedParts; }
    int GetLoopPart() const { return m_loopPart; }

private:
    void Queue(int first, int last);

    std::vector<ALuint> m_parts;
    int m_playedParts = 0;
    int m_loopPart = -1;
};

}  // namespace sound
