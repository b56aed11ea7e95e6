#pragma once
// The loading screen: a full-window progress display that draws and presents a whole frame for
// the positions loaders report, since loading blocks the application's own loop: the first one,
// a full bar, and otherwise at most one every 50 ms (a frame costs about as much as loading an
// object, so one per report would double the load). It shows a
// background picture picked at random from the ".jpg" files of "Media/GUI/Loaders/" (none
// without one), a line of text and a 662 x 9 pixel bar near the bottom of the screen.
//
// Loaders ask for the range to spread their work over and get (step, cap): 5 to 90 per cent of
// a range from 0; positions above the cap are shown at the cap while it is on, so that the last
// steps are the creator's, which turns the cap off for them.
//
// The window is created over the whole client area, so its rectangle is the client's.

#include <cstdint>
#include <string>

#include "Engine/Texture.h"
#include "GUI/TextureProgressBar.h"

class ProgressBarMorph : public gui::TextureProgressBar {
public:
    static constexpr int kLoadingText = 2001;
    static constexpr int kWaitingText = 2002;
    static constexpr const wchar_t* kPictureFolder = L"Media/GUI/Loaders/";
    static constexpr const wchar_t* kFont = L"arial_20";
    static constexpr std::uint32_t kTextColor = 0x80C27F4E;
    static constexpr int kBarWidth = 662;
    static constexpr int kBarHeight = 9;
    static constexpr std::int64_t kPresentIntervalMs = 50;

    ProgressBarMorph();
    ~ProgressBarMorph() override;

    // The texts and textures, and a picture picked with the local generator (the synchronous
    // one stays untouched for network games).
    bool OnCreate() override;
    void Draw(float step) override;

    // The cap goes on at 90 per cent, the position to the minimum.
    void SetRange(double minimum, double maximum) override;
    // (step, cap), not the range.
    void GetRange(double& minimum, double& maximum) const override;
    void SetText(const std::wstring& text) override;
    // The position (held to the cap while it is on), drawn in a presented frame when one is due; true.
    bool SetPosition(double position) override;
    void Reset() override;
    void End(int result) override;

    void SetCapOn(bool on) { m_capOn = on; }
    bool IsCapOn() const { return m_capOn; }
    // While the other players load.
    void ShowWaitingText() { m_shownText = m_secondText; }

    // The filled share of the bar, 0 to 1.
    float GetFraction() const { return m_fraction; }
    const std::wstring& GetShownText() const { return m_shownText; }
    const render::TexturePtr& GetPicture() const { return m_picture; }
    // The positions reported and the frames presented since the screen was made.
    int GetReportCount() const { return m_reports; }
    int GetPresentCount() const { return m_presents; }

private:
    void PickPicture();
    // Whether this report presents a frame; the time of the last one that did.
    bool PresentDue();

    render::TexturePtr m_picture;
    render::TexturePtr m_loading;
    render::TexturePtr m_fill;
    render::TexturePtr m_back;
    float m_fraction = 0.0f;
    double m_step = 0.0;
    double m_cap = 0.0;
    bool m_capOn = true;
    bool m_presented = false;
    int m_reports = 0;
    int m_presents = 0;
    std::int64_t m_lastPresent = 0;
    std::wstring m_firstText;
    std::wstring m_secondText;
    std::wstring m_shownText;
};
