#pragma once
// A button that keeps notifying while it is held: notification 0 at the press, again three
// intervals later and then every interval while it stays the hover window (the held button keeps
// the capture, so that is until the release, wherever the mouse goes). The arrows of scroll bars
// and selector lists; their interval is 0.2 s.

#include "GUI/ButtonBase.h"

namespace gui {

class RepeatButton : public ButtonBase {
public:
    explicit RepeatButton(float interval) : m_interval(interval) {}

    GUI_DECLARE_MESSAGE_MAP();

    // While pressed, entering notifies and starts the repeats again; leaving stops them.
    void SetHover(bool hover) override;
    void OnTimer(const Message& message) override;
    void OnPress() override;
    void OnClick() override;
    void OnPressCancelled(const Point& p) override;

    float GetInterval() const { return m_interval; }
    void SetInterval(float interval) { m_interval = interval; }

private:
    void StartRepeat(float delay);
    void StopRepeat();

    int m_timer = 0;
    float m_interval;
};

}  // namespace gui
