/*
 * Shows loading progress by rendering frames from inside the loader's own calls. SetRange starts a
 * run, and each SetPosition turns a position into m_fraction, the share that Draw uses for the
 * bar. PresentDue then decides whether that report is worth a frame; if so, the window manager
 * renders the interface and the frame is presented. OnCreate has to run before drawing, as it
 * loads the texts and textures.
 */
#include "Game/Interface/ProgressBarMorph.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/FileName.h"
#include "BaseComponents/StringTable.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/KeptTextures.h"
#include "Engine/Renderer.h"
#include "GUI/InterfaceScale.h"
#include "GUI/WindowManager.h"
#include "Platform/win32/Time.h"

ProgressBarMorph::ProgressBarMorph() = default;

ProgressBarMorph::~ProgressBarMorph() { Destroy(); }

bool ProgressBarMorph::OnCreate() {
    common::StringTable& strings = common::StringTable::Instance();
    m_firstText = strings.GetString(kLoadingText);
    m_secondText = strings.GetString(kWaitingText);
    m_shownText = m_firstText;
    m_loading = render::LoadKeptTexture(L"GUI/Loaders/loading.tga");
    m_fill = render::LoadKeptTexture(L"GUI/Loaders/progresbar.tga");
    m_back = render::LoadKeptTexture(L"GUI/Loaders/progresbar_back.tga");
    PickPicture();
    return gui::TextureProgressBar::OnCreate();
}

// The picture is cleared first, so a missing folder, whose exception is swallowed here, or one
// without a matching file leaves it null and Draw skips it. Subfolders are passed over even when
// their names end in the extension.
void ProgressBarMorph::PickPicture() {
    m_picture = nullptr;
    std::vector<std::wstring> names;
    try {
        const poly::PolyContext folder = poly::GetVFS().GetContext(poly::PolyPath(kPictureFolder), false);
        for (auto entry = folder.EnumEntries(); entry != poly::PolyContext::EnumEnd(); ++entry) {
            if (!entry->isFolder && common::HasExtension(entry->name, L".jpg")) {
                names.push_back(entry->name);
            }
        }
    } catch (const common::path_not_found_error&) {
    }
    // Without a picture the screen is black behind the bar.
    if (!names.empty()) {
        const int index = math::RandomNG::Local().Next(static_cast<std::int32_t>(names.size()));
        m_picture = render::LoadKeptTexture(std::wstring(kPictureFolder) + names[index]);
    }
}

// The layers are kept apart by depth: picture at 1.0, bar background at 0.1, fill at 0.0, the
// nearest.
void ProgressBarMorph::Draw(float step) {
    gui::QuadBatcher& batcher = gui::WindowManager::Instance().GetQuadBatcher();
    const gui::Rect& window = GetScreenRect();
    if (m_picture) {
        gui::Rect picture = window;
        const float width = window.Width();
        const float height = window.Height();
        // On a window wider than 4:3 the picture keeps that shape and is centred: 1920 x 1080
        // keeps 1440 pixels, from 240 to 1680. On other windows it is stretched over the whole
        // area.
        if (width / height > 4.0f / 3.0f) {
            const float kept = height * 4.0f / 3.0f;
            picture.Left = window.Left + (width - kept) * 0.5f;
            picture.Right = picture.Left + kept;
        }
        batcher.AddTexturedRect(picture, 1.0f, m_picture, gui::Point(0, 0), gui::Point(1, 1));
    }

    const int bottom = static_cast<int>(window.Bottom);
    // Half the width serves as the centre, which holds because the window starts at the client's
    // left edge. At 1024 pixels the bar starts at 512 - 331 = 181.
    const int cx = static_cast<int>(window.Right - window.Left) / 2;
    const float left = static_cast<float>(cx - kBarWidth / 2);
    if (render::g_renderer) {
        // An interface scale below 1 lifts the text further from the bottom. With a bottom of 768,
        // scale 1 gives 768 - 69 = 699 and scale 0.5 gives 768 - 138 = 630.
        const double k = gui::InterfaceScale < 1.0f ? 1.0 / gui::InterfaceScale : 1.0;
        const float y = static_cast<float>(bottom - static_cast<int>(std::trunc(bottom * k * 0.09)));
        render::g_renderer->DrawText(m_shownText, kFont, math::vec3(left, y, gui::WindowManager::Instance().TextDepth(GetDepth(step))), kTextColor);
    }

    const float y = static_cast<float>(bottom - static_cast<int>(std::trunc(bottom * 0.05)));
    batcher.AddTexturedRect(gui::Rect(left, y, left + kBarWidth, y + kBarHeight), 0.1f, m_back, gui::Point(0, 0),
                            gui::Point(1, 1));
    // The fill is cut, not stretched.
    const float filled = std::trunc(m_fraction * kBarWidth);
    batcher.AddTexturedRect(gui::Rect(left, y, left + filled, y + kBarHeight), 0.0f, m_fill, gui::Point(0, 0),
                            gui::Point(m_fraction, 1));
}

// For 0 to 100 the step is 5 and the cap 90. Clearing m_presented makes the first report of the
// new range show at once, whatever the time since the last frame.
void ProgressBarMorph::SetRange(double minimum, double maximum) {
    gui::TextureProgressBar::SetRange(minimum, maximum);
    m_capOn = true;
    m_step = (maximum - minimum) * 0.05;
    m_cap = maximum - 2.0 * m_step;
    m_value = m_minimum;
    m_fraction = 0.0f;
    m_presented = false;
}

void ProgressBarMorph::GetRange(double& minimum, double& maximum) const {
    minimum = m_step;
    maximum = m_cap;
}

void ProgressBarMorph::SetText(const std::wstring& text) { gui::TextureProgressBar::SetText(text); }

bool ProgressBarMorph::SetPosition(double position) {
    const double used = m_capOn ? std::min(position, m_cap) : position;
    // Measured from the minimum and held to the bar: an empty range shows nothing.
    const double width = static_cast<double>(m_maximum) - m_minimum;
    const double share = width > 0.0 ? (used - m_minimum) / width : 0.0;
    // NaN would pass through the clamp, so a share that is not finite empties the bar instead.
    m_fraction = std::isfinite(share) ? static_cast<float>(std::clamp(share, 0.0, 1.0)) : 0.0f;
    m_value = static_cast<float>(m_minimum + m_fraction * width);
    ++m_reports;

    // A report that is not due has still moved the bar; the next presented frame shows it.
    if (!PresentDue()) {
        return true;
    }
    render::Renderer* renderer = render::g_renderer;
    if (!renderer || !renderer->CheckDevice()) {
        return true;
    }
    renderer->ClearView(render::Renderer::ClearColor | render::Renderer::ClearDepth | render::Renderer::ClearStencil,
                        render::ColorValue{0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0);
    renderer->BeginFrame();
    gui::WindowManager::Instance().Render();
    renderer->RenderFrame();
    renderer->Present();
    ++m_presents;
    return true;
}

bool ProgressBarMorph::PresentDue() {
    win32::LARGE_INTEGER now{};
    win32::LARGE_INTEGER frequency{};
    win32::QueryPerformanceCounter(&now);
    win32::QueryPerformanceFrequency(&frequency);
    // The interval is in counter ticks: at 10,000,000 per second, 50 ms are 500,000. Multiplying
    // before dividing keeps the fraction of a second that integer division would drop.
    const std::int64_t interval = frequency.QuadPart * kPresentIntervalMs / 1000;
    // The first report, a full bar and one report in each interval show; the rest only move the bar.
    const bool due = !m_presented || m_fraction >= 1.0f || now.QuadPart - m_lastPresent >= interval;
    if (due) {
        m_presented = true;
        m_lastPresent = now.QuadPart;
    }
    return due;
}

// Only the bar goes back; the range, the cap and the time of the last frame stay.
void ProgressBarMorph::Reset() {
    m_value = m_minimum;
    m_fraction = 0.0f;
}

void ProgressBarMorph::End(int /*result*/) {}
