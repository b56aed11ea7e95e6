// Draws the interface's own images into the GUI media folder:
//   line_patterns.dds  the line patterns of the batcher, 32 x 32 A8R8G8B8: pattern i is the band
//                      of texel rows 4i to 4i + 3 (all four alike), white where the line is
//                      drawn and clear where it is not, repeating every 32 pixels;
//   Skin/window.tga    the skin of a plain window, 64 x 64 with 8-texel insets: a bevelled
//                      frame around a flat middle band, its corners cut round and transparent;
//   Skin/controls.tga  the controls' flat-coloured areas (buttons, check looks, the scroll
//                      bar's arrows, thumb and track, the slider, a progress bar), laid out in
//                      ControlsSkin.h;
//   Skin/fields.tga    the text and list controls' flat-coloured areas (edit box frame, list box
//                      background and bar, drop button, selector field and drop-down), laid out
//                      in FieldsSkin.h;
//   Skin/selector.tga  the game selection dialog: its window frame, five title pictograms and
//                      the preview's default image, laid out in SelectorSkin.h;
//   Skin/menu.tga      the root screen: its backdrop (sky and horizon), the main page's banner
//                      and emblem, the picture page's frame and landscape, laid out in
//                      MenuSkin.h;
//   Skin/orders.tga    the orders panel: the backdrops of its open and closed forms and the
//                      five-frame strips of its nineteen buttons, laid out in OrdersSkin.h;
//   Skin/minimap.tga   the minimap: the backdrops of its open and closed forms and the strips
//                      of its five buttons, laid out in MinimapSkin.h;
//   b_point.dds        the minimap's objective pings, 32 pictures of a widening ring in a strip;
//   arrows.dds         the minimap's arrow to the tracked objective;
//   Skin/panels.tga    the unit panels: the statistics and behaviour backdrops, the bars' mask,
//                      the behaviour controls' looks and the tile frame's band, laid out in
//                      PanelsSkin.h;
//   damage_mask.dds    the damage diagrams' seven silhouettes, each texel's red channel the
//                      number of its mask region, laid out in DamageMaskSkin.h;
//   <set>/soldier_icons.dds, <set>/bonus.dds, <set>/cargo.dds  the game window's icons in each
//                      resource set: the soldiers in rows of five 32 (40 in "mainMenu_1280")
//                      texel frames with the 21-texel cells of the battlefield at the right
//                      edge, the bonuses in rows of five 48-texel frames, the cargo kinds in
//                      rows of 40 texels (normal and hovered frames, 40 wide, or 80 for a wide
//                      kind from x = 80);
//   Skin/strategic.tga the strategic map: the plate of its column of controls and the strips of
//                      its own buttons (start the aircraft, the briefing's speech), laid out in
//                      StrategicSkin.h;
//   <set>/pictos.dds   the strategic map's unit buttons: per kind of strategic object a row of
//                      three five-frame strips (own, of no player, enemy) of 24 (32 in
//                      "mainMenu_1280") texel frames, and the control groups' numbers of 16 (20)
//                      texels in a column at the right edge;
//   <set>/objectives.dds  the objectives' icons on the briefing picture: rows of 32-texel icons
//                      by icon id (a flag, a bridge, a tank, a truck), in each row a column pair
//                      per state (active, passive, disabled, completed, failed), the selected
//                      icon with a white ring beside the normal one;
//   Skin/result.tga    the mission results: the result dialog's frame with the banner behind
//                      its title, a player's row, the colour swatch's backing and the headings
//                      strip of the categories, laid out in ResultSkin.h;
//   Loaders/loading.tga, progresbar.tga, progresbar_back.tga  the loading screen's banner and
//                      the filled and empty bar;
//   Loaders/*.jpg      two 4:3 scenes the loading screen picks from (stb_image_write).
// Each image is a function of (x, y) written as uncompressed 32-bit texels; the DDS files hold
// their full chains of levels, so that the game loads them without reducing them each time.
//
// GuiSkinBuilder <GUI media folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "GUI/ControlsSkin.h"
#include "GUI/DamageMaskSkin.h"
#include "GUI/FieldsSkin.h"
#include "ToolSupport/DdsOutput.h"
#include "ToolSupport/MenuSkin.h"
#include "ToolSupport/MinimapSkin.h"
#include "ToolSupport/OrdersSkin.h"
#include "ToolSupport/PanelsSkin.h"
#include "ToolSupport/ResultSkin.h"
#include "ToolSupport/SelectorSkin.h"
#include "ToolSupport/StrategicSkin.h"
#include "ToolSupport/ToolOutput.h"

#include <stb/stb_image_write.h>

namespace {

using tools::Colour;
using Bytes = std::vector<std::uint8_t>;

class Image {
public:
    Image(int width, int height, const std::function<Colour(int, int)>& texel)
        : m_width(width), m_height(height) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                m_pixels.push_back(texel(x, y));
            }
        }
    }

    // Quality 90, without alpha.
    void WriteJpg(const std::filesystem::path& path) const {
        Bytes rgb;
        for (const Colour& c : m_pixels) {
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
        Bytes bytes;
        const auto append = [](void* context, void* data, int size) {
            auto* out = static_cast<Bytes*>(context);
            out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        };
        if (stbi_write_jpg_to_func(append, &bytes, m_width, m_height, 3, rgb.data(), 90) == 0) {
            throw std::runtime_error("cannot encode " + path.string());
        }
        std::filesystem::create_directories(path.parent_path());
        tools::WriteFile(path, bytes);
    }

    void WriteTga(const std::filesystem::path& path) const {
        std::filesystem::create_directories(path.parent_path());
        tools::WriteTga(path, m_width, m_height, m_pixels);
    }

    // An A8R8G8B8 texture with its full chain of levels: the game loads it without converting.
    void WriteDds(const std::filesystem::path& path) const {
        std::filesystem::create_directories(path.parent_path());
        tools::WriteArgbDds(path, m_width, m_height, m_pixels, tools::DdsLevels::FullChain);
    }

private:
    int m_width;
    int m_height;
    std::vector<Colour> m_pixels;
};

// ---- Line patterns ------------------------------------------------------------------------------

constexpr int kPatternWidth = 32;
constexpr int kPatterns = 8;

// Whether pattern `index` draws its pixel `x` (0 to 31).
bool PatternOn(int index, int x) {
    switch (index) {
    case 0:
        return true;                      // solid
    case 1:
        return x % 16 < 12;               // long dashes
    case 2:
        return x % 8 < 4;                 // dashes
    case 3:
        return x % 4 < 2;                 // short dashes
    case 4:
        return x % 2 == 0;                // dots
    case 5:
        return x < 18 || (x >= 22 && x < 26);  // dash and dot
    case 6:
        return x % 4 == 0;                // the grid: sparse dots
    default:
        return x < 16;                    // half on, half off
    }
}

Image LinePatterns() {
    return Image(kPatternWidth, 4 * kPatterns, [](int x, int y) {
        return PatternOn(y / 4, x) ? Colour{255, 255, 255, 255} : Colour{255, 255, 255, 0};
    });
}

// ---- Window skin --------------------------------------------------------------------------------

constexpr int kSkinSize = 64;
constexpr int kInset = 8;
constexpr double kCornerRadius = 7.0;

Colour Mix(Colour a, Colour b, double t) {
    const auto lerp = [t](std::uint8_t p, std::uint8_t q) { return std::uint8_t(std::lround(p + (q - p) * t)); };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

Colour WindowTexel(int x, int y) {
    // The corners: outside the quarter circles the texels are clear.
    const double cx = x < kCornerRadius ? kCornerRadius : x >= kSkinSize - kCornerRadius ? kSkinSize - kCornerRadius : x + 0.5;
    const double cy = y < kCornerRadius ? kCornerRadius : y >= kSkinSize - kCornerRadius ? kSkinSize - kCornerRadius : y + 0.5;
    if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) > kCornerRadius) {
        return {0, 0, 0, 0};
    }
    const int edge = std::min(std::min(x, y), std::min(kSkinSize - 1 - x, kSkinSize - 1 - y));
    const Colour outline{40, 34, 26, 255};
    const Colour light{176, 160, 124, 255};
    const Colour dark{96, 84, 62, 255};
    const Colour middle{128, 118, 96, 255};
    if (edge == 0) {
        return outline;
    }
    if (edge < kInset) {
        // The bevel: lit from the top left, from light at the outline to dark at the middle.
        const bool lit = x + y < kSkinSize - 1;
        return Mix(lit ? light : dark, middle, double(edge) / kInset);
    }
    // The middle band: a faint horizontal grain, so that tiling it shows.
    return Mix(middle, dark, (y % 4 == 0) ? 0.15 : 0.0);
}

Image WindowSkin() { return Image(kSkinSize, kSkinSize, WindowTexel); }

// ---- Controls -----------------------------------------------------------------------------------

// A square image of `size` texels drawn from a table of 0xAARRGGBB texels.
Image FlatSkin(int size, std::uint32_t (*texel)(int, int)) {
    return Image(size, size, [texel](int x, int y) {
        const std::uint32_t argb = texel(x, y);
        return Colour{std::uint8_t(argb >> 16), std::uint8_t(argb >> 8), std::uint8_t(argb), std::uint8_t(argb >> 24)};
    });
}

// ---- Game selection dialog -------------------------------------------------------------------

bool Inside(const tools::selector::Area& a, int x, int y) { return x >= a.Left && x < a.Right && y >= a.Top && y < a.Bottom; }

// Pictogram `index` at (x, y) of its 48 x 48 square: a light shape on a dark tile.
Colour TitleTexel(int index, int x, int y) {
    const Colour tile{52, 46, 36, 255};
    const Colour ink{226, 204, 150, 255};
    const int dx = x - 24;
    const int dy = y - 24;
    bool on = false;
    switch (index) {
    case 0:  // hosting: a mast with two waves
        on = (std::abs(dx) <= 2 && dy > -6 && dy < 18) || std::abs(std::hypot(dx, dy + 6) - 10) < 1.5 ||
             std::abs(std::hypot(dx, dy + 6) - 16) < 1.5;
        on = on && (dy < -6 ? true : std::abs(dx) <= 2);
        break;
    case 1:  // joining: an arrow into a box
        on = (std::abs(dy) <= 2 && dx > -18 && dx < 4) || (dx >= 4 && dx < 12 && std::abs(dy) <= 12 - dx + 4) ||
             ((dx == 14 || dx == 15) && std::abs(dy) < 16);
        break;
    case 2:  // loading: an arrow up out of a tray
        on = (std::abs(dx) <= 2 && dy > -4 && dy < 10) || (dy <= -4 && dy > -16 && std::abs(dx) <= dy + 16) ||
             (dy >= 14 && dy < 17 && std::abs(dx) < 16);
        break;
    case 3:  // saving: a disk
        on = std::abs(dx) < 16 && std::abs(dy) < 16 && !(dy < -6 && std::abs(dx + 2) < 8) && !(dy > 4 && std::abs(dx) < 10);
        break;
    default:  // choosing a game: a cross-hair
        on = std::abs(std::hypot(dx, dy) - 14) < 1.5 || (std::abs(dx) <= 1 && std::abs(dy) < 20) ||
             (std::abs(dy) <= 1 && std::abs(dx) < 20);
        break;
    }
    return on ? ink : tile;
}

// A map-like default preview: bands of green and ochre under a frame.
Colour PreviewTexel(int x, int y) {
    const tools::selector::Area& a = tools::selector::kPreview;
    if (x == a.Left || y == a.Top || x == a.Right - 1 || y == a.Bottom - 1) {
        return {40, 34, 26, 255};
    }
    const double wave = std::sin((x - a.Left) * 0.09) * 8 + std::cos((y - a.Top) * 0.13) * 6;
    return ((y - a.Top) + int(wave)) / 12 % 2 == 0 ? Colour{92, 116, 70, 255} : Colour{150, 134, 88, 255};
}

Colour SelectorTexel(int x, int y) {
    namespace s = tools::selector;
    if (Inside(s::kWindow, x, y)) {
        return WindowTexel(x - s::kWindow.Left, y - s::kWindow.Top);
    }
    for (int i = 0; i < 5; ++i) {
        if (Inside(s::kTitle(i), x, y)) {
            return TitleTexel(i, x - s::kTitle(i).Left, y - s::kTitle(i).Top);
        }
    }
    if (Inside(s::kPreview, x, y)) {
        return PreviewTexel(x, y);
    }
    return {0, 0, 0, 0};
}

// ---- Root screen --------------------------------------------------------------------------------

Colour MenuTexel(int x, int y) {
    namespace m = tools::menu;
    if (Inside(m::kBackdrop, x, y)) {
        const int horizon = 84;
        if (y < horizon) {
            return Mix(Colour{38, 58, 96, 255}, Colour{206, 178, 132, 255}, double(y) / horizon);
        }
        return Mix(Colour{58, 64, 40, 255}, Colour{20, 22, 16, 255}, double(y - horizon) / (128 - horizon));
    }
    if (Inside(m::kBanner, x, y)) {
        const int edge = std::min(std::min(x - m::kBanner.Left, y - m::kBanner.Top),
                                  std::min(m::kBanner.Right - 1 - x, m::kBanner.Bottom - 1 - y));
        return edge < 3 ? Colour{196, 160, 84, 255} : Mix(Colour{96, 28, 22, 230}, Colour{56, 16, 12, 230}, (y - m::kBanner.Top) / 48.0);
    }
    if (Inside(m::kEmblem, x, y)) {
        // A gold star on a clear ground.
        const double dx = x + 0.5 - (m::kEmblem.Left + 24), dy = y + 0.5 - (m::kEmblem.Top + 24);
        const double angle = std::atan2(dy, dx), radius = std::hypot(dx, dy);
        const double reach = 10 + 12 * std::pow(std::abs(std::cos(angle * 2.5)), 6);
        return radius < reach ? Colour{232, 196, 92, 255} : Colour{0, 0, 0, 0};
    }
    if (Inside(m::kFrame, x, y)) {
        const int edge = std::min(std::min(x - m::kFrame.Left, y - m::kFrame.Top),
                                  std::min(m::kFrame.Right - 1 - x, m::kFrame.Bottom - 1 - y));
        return edge < 6 ? Mix(Colour{176, 160, 124, 255}, Colour{96, 84, 62, 255}, edge / 6.0) : Colour{0, 0, 0, 0};
    }
    if (Inside(m::kScene, x, y)) {
        const int sx = x - m::kScene.Left, sy = y - m::kScene.Top;
        const double hills = 70 + std::sin(sx * 0.05) * 12 + std::sin(sx * 0.013 + 1) * 8;
        if (sy < hills) {
            return Mix(Colour{110, 146, 196, 255}, Colour{236, 226, 204, 255}, sy / hills * 0.7);
        }
        return Mix(Colour{76, 104, 52, 255}, Colour{36, 44, 26, 255}, ((sx / 20 + sy / 12) % 2) * 0.2 + (sy - hills) / 120.0);
    }
    return {0, 0, 0, 0};
}

// ---- Orders panel -------------------------------------------------------------------------------

// A panel backdrop of w x h texels: a dark bevelled plate.
Colour PlateTexel(int x, int y, int w, int h) {
    const int edge = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
    if (edge == 0) {
        return {24, 26, 18, 255};
    }
    if (edge < 4) {
        return Mix(Colour{150, 140, 100, 255}, Colour{70, 68, 50, 255}, edge / 4.0);
    }
    return Mix(Colour{62, 64, 46, 235}, Colour{44, 46, 32, 235}, double(y) / h);
}

// Whether pictogram `p` covers (dx, dy), the offsets of a texel's centre from its frame's middle.
bool PictogramOn(int p, double dx, double dy) {
    namespace o = tools::orders;
    const double r = std::hypot(dx, dy);
    const auto ring = [r](double radius) { return std::abs(r - radius) < 1.5; };
    const auto box = [dx, dy](double x0, double y0, double x1, double y1) { return dx >= x0 && dx < x1 && dy >= y0 && dy < y1; };
    switch (p) {
    case o::Move:  // an arrow to the right
        return box(-10, -2, 2, 2) || (dx >= 2 && dx < 11 && std::abs(dy) <= 11 - dx);
    case o::Fire:  // a cross-hair
        return ring(8) || (std::abs(dx) < 1 && std::abs(dy) < 12) || (std::abs(dy) < 1 && std::abs(dx) < 12);
    case o::Assault:  // two chevrons
        return std::abs(std::abs(dy) - (dx + 8)) < 2 && dx > -9 && dx < 2 ? true
               : std::abs(std::abs(dy) - (dx)) < 2 && dx > -1 && dx < 10;
    case o::GroundAttack:  // a cross-hair over the ground
        return ring(6) || box(-12, 9, 12, 11) || (std::abs(dx) < 1 && dy > -10 && dy < 8);
    case o::Rotate:  // a turning arc with its head
        return (ring(9) && !(dx > 0 && dy < 0)) || box(-1, -13, 5, -6);
    case o::Mines:  // a mine with its spikes
        return r < 6 || (std::abs(dx) < 1 && std::abs(dy) < 10) || (std::abs(dy) < 1 && std::abs(dx) < 10);
    case o::Refuel:  // a drop
        return r < 7 && dy > -3 ? true : dy <= -3 && dy > -12 && std::abs(dx) <= (dy + 12) * 0.6;
    case o::Supply:  // a crate with its strap
        return box(-9, -7, 9, 8) && !(box(-7, -5, -1, 6) || box(1, -5, 7, 6));
    case o::Heal:  // a cross
        return box(-3, -10, 3, 10) || box(-10, -3, 10, 3);
    case o::Repair:  // a wrench
        return (std::abs(dx - dy) < 2.5 && dx > -6 && dx < 9) || (std::hypot(dx + 7, dy + 7) < 5 && std::hypot(dx + 9, dy + 9) > 2.5);
    case o::Binoculars:  // two lenses
        return std::hypot(dx + 5, dy) < 5 || std::hypot(dx - 5, dy) < 5 || box(-2, -5, 2, -2);
    case o::Stop:  // a square
        return box(-8, -8, 8, 8);
    case o::SearchMines:  // a magnifier
        return std::abs(std::hypot(dx + 2, dy + 2) - 6) < 1.5 || (std::abs(dx - dy) < 2 && dx > 3 && dx < 11);
    case o::Unload:  // an arrow down onto the ground
        return box(-2, -11, 2, 0) || (dy >= 0 && dy < 7 && std::abs(dx) <= 7 - dy) || box(-11, 9, 11, 11);
    case o::Scatter:  // a group spreading out
        return r < 3 || std::hypot(std::abs(dx) - 8, std::abs(dy) - 8) < 3;
    case o::Menu:  // three bars
        return box(-9, -8, 9, -5) || box(-9, -2, 9, 1) || box(-9, 4, 9, 7);
    case o::Pause:  // two bars
        return box(-7, -9, -2, 9) || box(2, -9, 7, 9);
    case o::Hide:  // down
        return dy >= -6 && dy < 6 && std::abs(dx) <= (6 - dy) * 0.8;
    default:  // up, the show button
        return dy > -6 && dy <= 6 && std::abs(dx) <= (dy + 6) * 0.8;
    }
}

// Frame `frame` of a button strip at (x, y) of its 32 x 32 square: a bevelled tile with the
// pictogram that `covers` (the offsets of a texel's centre from the frame's middle) in `ink`.
template <class Covers>
Colour ButtonTexel(const Covers& covers, Colour ink, int frame, int x, int y) {
    const bool pressed = frame == 2 || frame == 3;
    const bool lit = frame == 1 || frame == 3;
    const int edge = std::min(std::min(x, y), std::min(31 - x, 31 - y));
    Colour tile = pressed ? Colour{70, 58, 34, 255} : Colour{92, 92, 66, 255};
    if (lit) {
        tile = Mix(tile, Colour{200, 190, 140, 255}, 0.25);
    }
    if (edge < 2) {
        const bool top = x + y < 31;
        return (top != pressed) ? Colour{170, 160, 118, 255} : Colour{30, 28, 20, 255};
    }
    const double shift = pressed ? 1.0 : 0.0;
    if (covers(x + 0.5 - 16 - shift, y + 0.5 - 16 - shift)) {
        return frame == 4 ? Colour{120, 120, 112, 255} : ink;
    }
    return frame == 4 ? Colour{72, 72, 64, 255} : tile;
}

constexpr Colour kInk{236, 218, 160, 255};

// A panel's skin: its plates, then the five-frame strips of its buttons, clear elsewhere.
// `button` gives the texel (u, v) of frame `frame` of pictogram p.
template <class Strip, class Button>
Colour PanelSkinTexel(std::initializer_list<tools::selector::Area> plates, int pictograms, Strip strip,
                      const Button& button, int frameSize, int x, int y) {
    for (const tools::selector::Area& plate : plates) {
        if (Inside(plate, x, y)) {
            return PlateTexel(x - plate.Left, y - plate.Top, plate.Right - plate.Left, plate.Bottom - plate.Top);
        }
    }
    for (int p = 0; p < pictograms; ++p) {
        const tools::selector::Area area = strip(p);
        if (Inside(area, x, y)) {
            const int u = x - area.Left;
            return button(p, u / frameSize, u % frameSize, y - area.Top);
        }
    }
    return {0, 0, 0, 0};
}

Colour OrdersTexel(int x, int y) {
    namespace o = tools::orders;
    const auto button = [](int p, int frame, int u, int v) {
        const Colour ink = p == o::Heal ? Colour{210, 40, 30, 255} : kInk;
        return ButtonTexel([p](double dx, double dy) { return PictogramOn(p, dx, dy); }, ink, frame, u, v);
    };
    return PanelSkinTexel({o::kBackdrop, o::kClosedBackdrop}, o::PictogramCount, o::kStrip, button, o::kFrame, x, y);
}

// ---- Minimap ------------------------------------------------------------------------------------

// Whether minimap pictogram `p` covers (dx, dy), as PictogramOn.
bool MinimapPictogramOn(int p, double dx, double dy) {
    namespace m = tools::minimap;
    const double r = std::hypot(dx, dy);
    const auto frame = [dx, dy](double half) {
        const double d = std::max(std::abs(dx), std::abs(dy));
        return d < half && d >= half - 2;
    };
    switch (p) {
    case m::Hide: return PictogramOn(tools::orders::Hide, dx, dy);
    case m::Show: return PictogramOn(tools::orders::Show, dx, dy);
    case m::StrategicMap:  // a map folded in three
        return frame(10) || (std::abs(std::abs(dx) - 3.5) < 1 && std::abs(dy) < 10);
    case m::LocalView:  // a ring around the camera's point, pointing north
        return std::abs(r - 8) < 1.5 || r < 2.5 || (std::abs(dx) < 1 && dy < -8 && dy > -12);
    default:  // the whole map, with its grid
        return frame(10) || (std::abs(dx) < 1 && std::abs(dy) < 10) || (std::abs(dy) < 1 && std::abs(dx) < 10);
    }
}

Colour MinimapTexel(int x, int y) {
    namespace m = tools::minimap;
    const auto button = [](int p, int frame, int u, int v) {
        return ButtonTexel([p](double dx, double dy) { return MinimapPictogramOn(p, dx, dy); }, kInk, frame, u, v);
    };
    return PanelSkinTexel({m::kBackdrop, m::kClosedBackdrop}, m::PictogramCount, m::kStrip, button, m::kFrame, x, y);
}

// Picture p of the objective pings: a ring that widens and fades.
Colour PingTexel(int x, int y) {
    namespace m = tools::minimap;
    const int picture = x / m::kPingSize;
    const double half = m::kPingSize / 2.0;
    const double r = std::hypot(x % m::kPingSize + 0.5 - half, y + 0.5 - half);
    const double radius = 2.0 + (half - 3.0) * picture / (m::kPingPictures - 1);
    const double cover = std::clamp(1.5 - std::abs(r - radius), 0.0, 1.0);
    const double fade = 1.0 - 0.8 * picture / (m::kPingPictures - 1);
    return {255, 224, 64, std::uint8_t(std::lround(255 * cover * fade))};
}

// The arrow: solid inside the triangle from the middle to the bottom corners.
Colour ArrowTexel(int x, int y) {
    namespace m = tools::minimap;
    const double half = m::kArrowSize / 2.0;
    const double dx = std::abs(x + 0.5 - half);
    const double dy = y + 0.5 - half;
    return dy >= 0 && dx <= dy ? Colour{255, 176, 32, 255} : Colour{0, 0, 0, 0};
}

// ---- Unit panels --------------------------------------------------------------------------------

// The statistics plate has a dark trough under each bar and under the tooltip line.
Colour StatisticsTexel(int x, int y) {
    namespace p = tools::panels;
    for (int i = 0; i < 5; ++i) {
        const p::Area bar = p::kBar(i);
        if (x >= bar.Left - 1 && x < bar.Right + 1 && y >= bar.Top - 1 && y < bar.Bottom + 1) {
            return {20, 22, 16, 255};
        }
    }
    if (Inside(p::kToolTip, x, y)) {
        return {36, 38, 28, 235};
    }
    return PlateTexel(x, y, p::kStatistics.Right - p::kStatistics.Left, p::kStatistics.Bottom - p::kStatistics.Top);
}

// Whether behaviour look `look` covers (dx, dy) from its frame's middle.
bool LookOn(int look, double dx, double dy) {
    namespace p = tools::panels;
    const double r = std::hypot(dx, dy);
    const auto box = [dx, dy](double x0, double y0, double x1, double y1) { return dx >= x0 && dx < x1 && dy >= y0 && dy < y1; };
    // A standing, crouching or lying figure: a head and a body.
    const auto figure = [&](double height) {
        return std::hypot(dx, dy + height / 2 + 3) < 3 || box(-2, -height / 2, 2, height / 2);
    };
    switch (look) {
    case p::MoveFreely:  // an arrow on
        return box(-10, -2, 2, 2) || (dx >= 2 && dx < 11 && std::abs(dy) <= 11 - dx);
    case p::StandStill:  // a bar across the way
        return box(-10, -2, 2, 2) || box(4, -10, 8, 10);
    case p::FireFreely:  // a cross-hair
        return std::abs(r - 8) < 1.5 || (std::abs(dx) < 1 && std::abs(dy) < 12) || (std::abs(dy) < 1 && std::abs(dx) < 12);
    case p::HoldFire:  // a cross-hair struck through
        return std::abs(r - 8) < 1.5 || std::abs(dx + dy) < 1.5;
    case p::Stand:
        return figure(16);
    case p::Crouch:
        return figure(8);
    case p::Prone:
        return std::hypot(dx + 10, dy - 4) < 3 || box(-7, 2, 10, 6);
    case p::StyleNormal:  // one line of march
        return box(-10, -1, 10, 1);
    case p::StyleSpecial:  // a column
        return box(-10, -5, 10, -3) || box(-10, -1, 10, 1) || box(-10, 3, 10, 5);
    default:
        return false;
    }
}

Colour LookTexel(int look, int frame, int x, int y) {
    const int edge = std::min(std::min(x, y), std::min(31 - x, 31 - y));
    if (edge < 2) {
        return frame == 2 ? Colour{60, 60, 54, 255} : Colour{150, 140, 100, 255};
    }
    if (LookOn(look, x + 0.5 - 16, y + 0.5 - 16)) {
        return frame == 2 ? Colour{120, 120, 112, 255} : Colour{236, 218, 160, 255};
    }
    const Colour tile{70, 72, 52, 255};
    return frame == 1 ? Mix(tile, Colour{200, 190, 140, 255}, 0.25) : frame == 2 ? Colour{72, 72, 64, 255} : tile;
}

// The tile band repeats every kTilePeriod texels, so that any width of it reads as one frame.
Colour TileTexel(int x, int y) {
    namespace p = tools::panels;
    const int h = p::kTile.Bottom - p::kTile.Top;
    const int u = x % p::kTilePeriod;
    if (y == 0 || y == h - 1) {
        return {24, 26, 18, 255};
    }
    if (y < 4 || y >= h - 4) {
        return Mix(Colour{150, 140, 100, 255}, Colour{70, 68, 50, 255}, std::min(y, h - 1 - y) / 4.0);
    }
    // Rivets between panels of plate.
    if (u == 0) {
        return {40, 42, 30, 255};
    }
    if (std::hypot(u - 16 + 0.5, (y - h / 2) + 0.5) < 2.5) {
        return {120, 114, 84, 255};
    }
    return Mix(Colour{62, 64, 46, 255}, Colour{44, 46, 32, 255}, double(y) / h);
}

Colour PanelsTexel(int x, int y) {
    namespace p = tools::panels;
    if (Inside(p::kStatistics, x, y)) {
        return StatisticsTexel(x - p::kStatistics.Left, y - p::kStatistics.Top);
    }
    if (Inside(p::kBehaviour, x, y)) {
        return PlateTexel(x - p::kBehaviour.Left, y - p::kBehaviour.Top, p::kBehaviour.Right - p::kBehaviour.Left,
                          p::kBehaviour.Bottom - p::kBehaviour.Top);
    }
    if (Inside(p::kBarMask, x, y)) {
        // Rounded ends: the corner texels are clear.
        const int u = x - p::kBarMask.Left, v = y - p::kBarMask.Top;
        const bool corner = (u == 0 || u == p::kBarWidth - 1) && (v == 0 || v == p::kBarHeight - 1);
        return corner ? Colour{255, 255, 255, 0} : Mix(Colour{255, 255, 255, 255}, Colour{150, 150, 150, 255}, v / 8.0);
    }
    for (int look = 0; look < p::LookCount; ++look) {
        const p::Area strip = p::kLook(look);
        if (Inside(strip, x, y)) {
            const int u = x - strip.Left;
            return LookTexel(look, u / p::kLookFrame, u % p::kLookFrame, y - strip.Top);
        }
    }
    if (Inside(p::kTile, x, y)) {
        return TileTexel(x - p::kTile.Left, y - p::kTile.Top);
    }
    return {0, 0, 0, 0};
}

// A soldier of kind `kind` at (dx, dy) from the middle of a square of side `size`: a head and a
// body, and the kind's mark (rifle, grenade, cross, binoculars, spade, helmet).
bool SoldierOn(int kind, double dx, double dy, double size) {
    const double k = size / 32.0;
    dx /= k;
    dy /= k;
    if (std::hypot(dx, dy + 7) < 4 || (dy > -3 && dy < 12 && std::abs(dx) <= 4 + (dy + 3) * 0.2)) {
        return true;
    }
    switch (kind) {
    case 0: return std::abs(dx - 8) < 1 && dy > -12 && dy < 10;
    case 1: return std::hypot(dx - 9, dy - 2) < 3;
    case 2: return (std::abs(dx - 9) < 1.2 && std::abs(dy + 8) < 4) || (std::abs(dy + 8) < 1.2 && std::abs(dx - 9) < 4);
    case 3: return std::hypot(dx - 7, dy + 9) < 2.5 || std::hypot(dx - 12, dy + 9) < 2.5;
    case 4: return (std::abs(dx - 9) < 1 && dy > -8 && dy < 6) || (std::abs(dx - 9) < 3 && dy >= 6 && dy < 10);
    default: return dy < -9 && std::hypot(dx, dy + 8) < 6;
    }
}

// Frame `frame` of a five-frame icon of side `size`, its pictogram drawn by `on`.
template <class On>
Colour IconTexel(int frame, int x, int y, int size, const On& on) {
    const bool pressed = frame == 2 || frame == 3;
    const bool lit = frame == 1 || frame == 3;
    const int edge = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
    if (edge < 1) {
        return (x + y < size - 1) != pressed ? Colour{200, 196, 170, 255} : Colour{30, 28, 20, 255};
    }
    if (on(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0)) {
        return frame == 4 ? Colour{110, 110, 104, 255} : Colour{236, 226, 190, 255};
    }
    Colour tile = pressed ? Colour{64, 70, 48, 255} : Colour{84, 92, 64, 255};
    if (lit) {
        tile = Mix(tile, Colour{200, 190, 140, 255}, 0.25);
    }
    return frame == 4 ? Colour{70, 70, 64, 255} : tile;
}

Image SoldierIcons(int size) {
    namespace p = tools::panels;
    return Image(p::kIconsWidth, p::kIconsHeight, [size](int x, int y) {
        const int column = p::kIconsWidth - p::kCell;
        if (x >= column) {
            const int kind = y / p::kCell;
            if (kind >= p::kSoldierKinds) {
                return Colour{0, 0, 0, 0};
            }
            const double dx = x - column + 0.5 - p::kCell / 2.0, dy = y % p::kCell + 0.5 - p::kCell / 2.0;
            return SoldierOn(kind, dx, dy, p::kCell) ? Colour{236, 226, 190, 255} : Colour{40, 44, 30, 160};
        }
        const int kind = y / size;
        if (kind >= p::kSoldierKinds || x >= 5 * size) {
            return Colour{0, 0, 0, 0};
        }
        return IconTexel(x / size, x % size, y % size, size,
                         [kind, size](double dx, double dy) { return SoldierOn(kind, dx, dy, size); });
    });
}

// The bonuses' pictograms: artillery, air strike, reinforcements, supplies, repair, a scout
// plane and the script's own (a star).
bool BonusOn(int kind, double dx, double dy) {
    const double r = std::hypot(dx, dy);
    const auto box = [dx, dy](double x0, double y0, double x1, double y1) { return dx >= x0 && dx < x1 && dy >= y0 && dy < y1; };
    switch (kind) {
    case 0: return std::abs(r - 12) < 2 || r < 3;
    case 1: return box(-16, -2, 16, 2) || box(-2, -12, 2, 14) || box(-8, 10, 8, 13);
    case 2: return std::hypot(dx + 8, dy + 6) < 5 || std::hypot(dx - 8, dy + 6) < 5 || box(-14, 2, 14, 14);
    case 3: return box(-14, -10, 14, 12) && !(box(-11, -7, -2, 9) || box(2, -7, 11, 9));
    case 4: return (std::abs(dx - dy) < 3 && dx > -8 && dx < 13) || (std::hypot(dx + 10, dy + 10) < 7 && std::hypot(dx + 13, dy + 13) > 4);
    case 5: return std::hypot(dx + 6, dy) < 6 || std::hypot(dx - 6, dy) < 6;
    default: {
        const double angle = std::atan2(dy, dx);
        return r < 7 + 9 * std::pow(std::abs(std::cos(angle * 2.5)), 6);
    }
    }
}

Image BonusIcons() {
    namespace p = tools::panels;
    return Image(p::kBonusWidth, p::kBonusHeight, [](int x, int y) {
        const int kind = y / p::kBonus;
        if (kind >= p::kBonusKinds || x >= 5 * p::kBonus) {
            return Colour{0, 0, 0, 0};
        }
        return IconTexel(x / p::kBonus, x % p::kBonus, y % p::kBonus, p::kBonus,
                         [kind](double dx, double dy) { return BonusOn(kind, dx, dy); });
    });
}

// A cargo kind at (dx, dy) from the middle of its 40-texel icon: the six soldiers of the
// battlefield's icons, a bomber (four engines), a fighter, a vehicle and a gun.
bool CargoOn(int kind, double dx, double dy) {
    namespace s = tools::strategic;
    const auto plane = [dx, dy](double span, int engines) {
        const bool body = std::abs(dx) < 2.5 && dy > -14 && dy < 14;
        const bool wings = std::abs(dy + 2) < 3 && std::abs(dx) < span;
        const bool tail = std::abs(dy - 11) < 2 && std::abs(dx) < span * 0.4;
        bool engine = false;
        for (int e = 0; e < engines; ++e) {
            const double ex = span * (0.35 + 0.3 * (e / 2)) * (e % 2 == 0 ? 1 : -1);
            engine = engine || std::hypot(dx - ex, dy + 5) < 2.5;
        }
        return body || wings || tail || engine;
    };
    if (kind < s::SoldierKinds) {
        return SoldierOn(kind, dx, dy, 40);
    }
    switch (kind) {
    case s::Bomber: return plane(16, 4);
    case s::Fighter: return plane(11, 0);
    case s::Vehicle: return (dx > -15 && dx < 15 && dy > -5 && dy < 7) || std::hypot(std::abs(dx) - 9, dy - 10) < 4;
    default: return (std::abs(dx + dy * 1.5) < 2.5 && dx > -15 && dx < 12) || std::hypot(dx + 5, dy - 8) < 6;
    }
}

// The wide kind of row 0, a train's wagon, at (dx, dy) from the middle of its 80 x 40 icon.
bool WagonOn(double dx, double dy) {
    return (std::abs(dx) < 34 && dy > -10 && dy < 8) || std::hypot(std::abs(dx) - 22, dy - 11) < 4;
}

Image CargoIcons() {
    namespace s = tools::strategic;
    return Image(s::kCargoWidth, s::kCargoHeight, [](int x, int y) {
        const int row = y / s::kCargoIcon;
        const int v = y % s::kCargoIcon;
        const bool hover = (x >= s::kCargoIcon && x < 2 * s::kCargoIcon) || x >= 4 * s::kCargoIcon;
        if (x < 2 * s::kCargoIcon) {
            if (row >= s::CargoIconCount) {
                return Colour{0, 0, 0, 0};
            }
            return IconTexel(hover ? 1 : 0, x % s::kCargoIcon, v, s::kCargoIcon,
                             [row](double dx, double dy) { return CargoOn(row, dx, dy); });
        }
        // The wide kinds: only row 0, a wagon.
        if (row != 0 || x >= 6 * s::kCargoIcon) {
            return Colour{0, 0, 0, 0};
        }
        const int u = (x - 2 * s::kCargoIcon) % (2 * s::kCargoIcon);
        const double dx = u + 0.5 - s::kCargoIcon, dy = v + 0.5 - s::kCargoIcon / 2.0;
        const int edge = std::min(std::min(u, v), std::min(2 * s::kCargoIcon - 1 - u, s::kCargoIcon - 1 - v));
        if (edge < 1) {
            return Colour{200, 196, 170, 255};
        }
        if (WagonOn(dx, dy)) {
            return Colour{236, 226, 190, 255};
        }
        return hover ? Colour{116, 120, 86, 255} : Colour{84, 92, 64, 255};
    });
}

// ---- Strategic map ------------------------------------------------------------------------------

// A unit button's pictogram at (dx, dy) from the middle of a frame of side `size`: an airfield's
// runway and tower, a harbour's quay and crane, a ship, a submarine and a locomotive.
bool UnitPictogramOn(int kind, double dx, double dy, double size) {
    const double k = size / 24.0;
    dx /= k;
    dy /= k;
    namespace s = tools::strategic;
    switch (kind) {
    case s::Airfield: return (std::abs(dy - 4) < 2 && std::abs(dx) < 9) || (std::abs(dx + 5) < 2 && dy > -7 && dy < 4);
    case s::Harbour: return (dy > 3 && dy < 7 && std::abs(dx) < 9) || (std::abs(dx - 3) < 1.2 && dy > -8 && dy < 4) ||
                            (std::abs(dy + 7) < 1.2 && dx > -3 && dx < 4);
    case s::Ship: return (dy > 0 && dy < 5 && std::abs(dx) < 9 - (dy - 0) * 0.6) || (dy > -4 && dy <= 0 && std::abs(dx) < 3);
    case s::Submarine: return (std::abs(dy - 1) < 2.5 && std::abs(dx) < 9) || (dy > -4 && dy < 0 && std::abs(dx + 1) < 2);
    default: return (dy > -2 && dy < 4 && std::abs(dx) < 8) || (dy > -6 && dy <= -2 && dx > 2 && dx < 7) ||
                    std::hypot(std::abs(dx) - 5, dy - 6) < 2;
    }
}

// The digit's 3 x 5 cells, row by row from the top, bit 2 the left column.
constexpr int kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
                                {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// The group's number in a ring, in a square of side g.
Colour GroupTexel(int group, int x, int y, int g) {
    const double half = g / 2.0;
    const double r = std::hypot(x + 0.5 - half, y + 0.5 - half);
    const double cell = g / 8.0;
    const int cx = static_cast<int>(std::floor((x + 0.5 - half) / cell + 1.5));
    const int cy = static_cast<int>(std::floor((y + 0.5 - half) / cell + 2.5));
    if (cx >= 0 && cx < 3 && cy >= 0 && cy < 5 && ((kDigits[group][cy] >> (2 - cx)) & 1) != 0) {
        return {255, 255, 255, 255};
    }
    if (r < half - 0.5) {
        return r > half - 2.0 ? Colour{236, 226, 190, 255} : Colour{0, 96, 0, 220};
    }
    return {0, 0, 0, 0};
}

Image Pictograms(int size, int group) {
    namespace s = tools::strategic;
    return Image(s::kPictosWidth, s::kPictosHeight, [size, group](int x, int y) {
        if (x >= s::kPictosWidth - group) {
            const int g = y / group;
            return g < s::kGroupCount ? GroupTexel(g, x - (s::kPictosWidth - group), y % group, group)
                                      : Colour{0, 0, 0, 0};
        }
        const int kind = y / size;
        if (kind >= s::UnitPictogramCount || x >= 15 * size) {
            return Colour{0, 0, 0, 0};
        }
        // The three strips: own (green), of no player (grey), enemy (red).
        static constexpr Colour inks[3] = {{120, 230, 120, 255}, {220, 220, 200, 255}, {240, 110, 90, 255}};
        const int strip = x / (5 * size);
        const int frame = (x / size) % 5;
        const Colour ink = inks[strip];
        const Colour icon = IconTexel(frame, x % size, y % size, size,
                                      [kind, size](double dx, double dy) { return UnitPictogramOn(kind, dx, dy, size); });
        // The pictogram in the strip's ink, the tile as IconTexel gives it.
        const bool on = UnitPictogramOn(kind, x % size + 0.5 - size / 2.0, y % size + 0.5 - size / 2.0, size);
        return on && frame != 4 ? ink : icon;
    });
}

// The objectives' icons: kObjectiveRows icons of 32 texels a row, five states of two columns.
constexpr int kObjectiveIcon = 32;
constexpr int kObjectiveRows = 4;
constexpr int kObjectiveStates = 5;

// Whether icon `row` covers (dx, dy) from the icon's middle.
bool ObjectiveIconOn(int row, double dx, double dy) {
    switch (row) {
    case 0:  // a flag on its pole
        return (dx > -9 && dx < -7 && std::abs(dy) < 12) || (dx >= -7 && dx < 9 && dy > -12 && dy < -1 - (dx + 7) * 0.2);
    case 1:  // a bridge: the deck over an arch
        return (std::abs(dy + 2) < 2 && std::abs(dx) < 13) ||
               (std::abs(std::hypot(dx, dy - 10) - 10) < 2 && dy < 8 && std::abs(dx) < 12);
    case 2:  // a tank: hull, turret and gun
        return (std::abs(dx) < 12 && dy > 2 && dy < 9) || (std::hypot(dx, dy) < 5 && dy <= 2) ||
               (dx > 0 && dx < 13 && std::abs(dy + 1) < 1.5);
    default:  // a truck: the cab, the box and two wheels
        return (dx > -12 && dx < 4 && dy > -7 && dy < 5) || (dx >= 4 && dx < 11 && dy > -2 && dy < 5) ||
               std::hypot(dx + 7, dy - 7) < 3 || std::hypot(dx - 6, dy - 7) < 3;
    }
}

Image ObjectiveIcons() {
    static constexpr Colour inks[kObjectiveStates] = {
        {250, 220, 90, 255}, {170, 170, 170, 255}, {90, 90, 90, 255}, {110, 220, 110, 255}, {230, 90, 80, 255}};
    return Image(kObjectiveStates * 2 * kObjectiveIcon, kObjectiveRows * kObjectiveIcon, [](int x, int y) {
        const int state = x / (2 * kObjectiveIcon);
        const bool selected = (x / kObjectiveIcon) % 2 == 1;
        const double dx = x % kObjectiveIcon + 0.5 - kObjectiveIcon / 2.0;
        const double dy = y % kObjectiveIcon + 0.5 - kObjectiveIcon / 2.0;
        if (ObjectiveIconOn(y / kObjectiveIcon, dx, dy)) {
            return inks[state];
        }
        const double r = std::hypot(dx, dy);
        if (selected && r > 13.5 && r < 15.5) {
            return Colour{255, 255, 255, 255};
        }
        // A dark disc behind the icon keeps it readable on any picture.
        return r < 15.5 ? Colour{20, 20, 20, 150} : Colour{0, 0, 0, 0};
    });
}

// Whether the skin's pictogram `p` covers (dx, dy): a plane taking off, a loudspeaker.
bool StrategicPictogramOn(int p, double dx, double dy) {
    if (p == tools::strategic::StartPlanes) {
        const double x = dx * 0.8 + dy * 0.6, y = -dx * 0.6 + dy * 0.8;
        return (std::abs(y) < 2 && std::abs(x) < 11) || (std::abs(x + 1) < 2.5 && std::abs(y) < 10) ||
               (std::abs(x - 9) < 2 && std::abs(y) < 5);
    }
    const double r = std::hypot(dx - 1, dy);
    return (dx > -9 && dx < -4 && std::abs(dy) < 3.5) || (dx >= -4 && dx < 0 && std::abs(dy) < 3.5 + (dx + 4) * 1.5) ||
           (dx > 2 && std::abs(r - 6) < 1.2 && std::abs(dy) < 5) || (dx > 2 && std::abs(r - 10) < 1.2 && std::abs(dy) < 8);
}

Colour StrategicTexel(int x, int y) {
    namespace s = tools::strategic;
    const auto button = [](int p, int frame, int u, int v) {
        return ButtonTexel([p](double dx, double dy) { return StrategicPictogramOn(p, dx, dy); }, kInk, frame, u, v);
    };
    return PanelSkinTexel({s::kColumn}, s::PictogramCount, s::kStrip, button, s::kFrame, x, y);
}

// ---- Mission results ----------------------------------------------------------------------------

// Whether category `c`'s heading pictogram covers (dx, dy) from its cell's middle: a soldier, a
// ship, a tank, a gun, a plane, a truck, a flag, a star.
bool CategoryOn(int c, double dx, double dy) {
    const auto box = [dx, dy](double x0, double y0, double x1, double y1) { return dx >= x0 && dx < x1 && dy >= y0 && dy < y1; };
    switch (c) {
    case 0:
        return std::hypot(dx, dy + 5) < 2.5 || box(-2, -2, 2, 7);
    case 1:
        return (dy >= 1 && dy < 5 && std::abs(dx) < 10 - (dy - 1)) || box(-3, -4, 3, 1) || box(-1, -8, 1, -4);
    case 2:
        return box(-9, 1, 9, 6) || box(-5, -3, 4, 1) || box(4, -2, 11, 0);
    case 3:
        return std::hypot(dx + 3, dy - 3) < 3.5 || (std::abs((dx + 3) * 0.5 + (dy - 3)) < 1.2 && dx > -3 && dx < 9);
    case 4:
        return box(-9, -1, 9, 1) || box(-2, -7, 1, 7) || box(-9, -4, -7, 1);
    case 5:
        return box(-9, -4, 3, 4) || box(3, -1, 9, 4) || std::hypot(dx + 5, dy - 5) < 2 || std::hypot(dx + 5 - 10, dy - 5) < 2;
    case 6:
        return box(-6, -8, -4, 8) || (dx >= -4 && dx < 7 && dy >= -8 && dy < -1 && dx < 7 - std::abs(dy + 4.5));
    default: {
        const double angle = std::atan2(dy, dx), radius = std::hypot(dx, dy);
        return radius < 3 + 5 * std::pow(std::abs(std::cos(angle * 2.5 + 1.57)), 4);
    }
    }
}

Colour ResultTexel(int x, int y) {
    namespace r = tools::result;
    const Colour gold{212, 176, 92, 255};
    if (Inside(r::kFrame, x, y)) {
        const int w = r::kFrame.Right - r::kFrame.Left, h = r::kFrame.Bottom - r::kFrame.Top;
        const int edge = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
        if (edge == 0) {
            return {40, 34, 26, 255};
        }
        if (edge < 4) {
            return Mix(Colour{176, 160, 124, 255}, Colour{96, 84, 62, 255}, edge / 4.0);
        }
        // The banner: a dark red band between gold rules behind the title and the headings.
        if (y >= 6 && y < r::kInsetTop - 2) {
            if (y < 8 || y >= r::kInsetTop - 4) {
                return gold;
            }
            return Mix(Colour{112, 30, 24, 245}, Colour{60, 16, 12, 245}, double(y - 8) / (r::kInsetTop - 12));
        }
        return Mix(Colour{74, 70, 54, 240}, Colour{52, 50, 38, 240}, (y % 4 == 0) ? 0.3 : 0.0);
    }
    if (Inside(r::kRow, x, y)) {
        const int v = y - r::kRow.Top;
        if (v == r::kRowHeight - 1) {
            return {30, 28, 20, 255};
        }
        // The destroyed line a shade lighter than the lost one.
        return v < r::kRowHeight / 2 ? Colour{66, 68, 50, 235} : Colour{56, 58, 42, 235};
    }
    if (Inside(r::kSwatchBacking, x, y)) {
        const int u = x - r::kSwatchBacking.Left, v = y - r::kSwatchBacking.Top;
        return (u / 7 + v / 7) % 2 == 0 ? Colour{90, 90, 90, 255} : Colour{150, 150, 150, 255};
    }
    if (Inside(r::kPlayerHeading, x, y)) {
        return Mix(Colour{36, 38, 28, 255}, Colour{24, 26, 18, 255}, double(y - r::kPlayerHeading.Top) / r::kStripHeight);
    }
    if (Inside(r::kCategoryHeadings, x, y)) {
        const int u = x - r::kCategoryHeadings.Left, v = y - r::kCategoryHeadings.Top;
        const int category = u / r::kColumn;
        // Each pictogram over the right end of its column, where the counts end.
        const double dx = (u % r::kColumn) + 0.5 - (r::kColumn - 16), dy = v + 0.5 - r::kStripHeight / 2.0;
        if (CategoryOn(category, dx, dy)) {
            return gold;
        }
        return Mix(Colour{36, 38, 28, 255}, Colour{24, 26, 18, 255}, double(v) / r::kStripHeight);
    }
    return {0, 0, 0, 0};
}

// ---- Damage diagrams -----------------------------------------------------------------------------

// The region of texel (x, y) of damage picture `picture` (0 outside the silhouette). The regions
// follow the objects' damage zones: a unit's damage parts in their order (a tank's turret first,
// a truck's front then back, a gun's barrel), a house's zones in the model's order (basement,
// interior, wall 1, wall 2, corner, roof).
int DamageRegion(int picture, int x, int y) {
    const double px = x + 0.5, py = y + 0.5;
    const auto box = [px, py](double x0, double y0, double x1, double y1) { return px >= x0 && px < x1 && py >= y0 && py < y1; };
    const auto disc = [px, py](double cx, double cy, double r) { return std::hypot(px - cx, py - cy) < r; };
    switch (picture) {
    case 0:  // tank from above, front up: turret, hull, tracks
        if (disc(26, 42, 11) || box(24, 2, 28, 32)) return 1;
        if (box(2, 6, 11, 70)) return 3;
        if (box(41, 6, 50, 70)) return 4;
        return box(11, 9, 41, 68) ? 2 : 0;
    case 1:  // truck from the side, front right: cab, bed, wheels
        if (disc(18, 64, 9) || disc(40, 64, 9) || disc(66, 64, 9)) return 3;
        if (box(56, 16, 76, 58) || box(56, 34, 80, 58)) return 1;
        return box(4, 24, 56, 58) ? 2 : 0;
    case 2: {  // field gun from the side: barrel and shield, wheel and trail
        if (box(4, 18, 50, 24) || box(40, 8, 48, 40)) return 1;
        const double along = ((px - 44) * 22 + (py - 44) * 12) / (22.0 * 22 + 12 * 12);
        const double off = std::abs((px - 44) * 12 - (py - 44) * 22) / std::hypot(22.0, 12.0);
        return disc(44, 44, 12) || (along >= 0 && along <= 1 && off < 2.5) ? 2 : 0;
    }
    case 3:  // soldier standing
        return disc(20.5, 9, 7) || box(12, 16, 29, 48) || box(12, 48, 19, 76) || box(22, 48, 29, 76) ||
                       box(6, 18, 12, 44) || box(29, 18, 35, 44)
                   ? 1
                   : 0;
    case 4:  // soldier prone, from above, head up
        return disc(20.5, 10, 6) || box(12, 16, 29, 50) || box(13, 50, 19, 76) || box(22, 50, 28, 76) ||
                       box(6, 2, 11, 30) || box(30, 2, 35, 30)
                   ? 1
                   : 0;
    case 5:  // house plan: wall 2 at the top, wall 1 and its corner at the bottom
        if (py < 5) return 4;
        if (py >= 59) return px < 25 ? 3 : 5;
        if (px < 4 || px >= 26) return 6;
        return box(10, 24, 20, 40) ? 1 : 2;
    default: {  // ship from above, bow up: bow, middle, stern
        const double half = py < 20 ? 12.0 * py / 20.0 : 12.0;
        if (std::abs(px - 13) >= half || py >= 68) return 0;
        return py < 20 ? 1 : (py < 50 ? 2 : 3);
    }
    }
}

Image DamageMask() {
    namespace s = gui::skin;
    return Image(s::kDamageMaskSize, s::kDamageMaskSize, [](int x, int y) {
        for (std::size_t i = 0; i < s::kDamagePictures.size(); ++i) {
            const s::DamagePicture& p = s::kDamagePictures[i];
            if (x >= p.Left && x < p.Left + p.Width && y >= p.Top && y < p.Top + p.Height) {
                const int region = DamageRegion(int(i), x - p.Left, y - p.Top);
                return region > 0 ? Colour{std::uint8_t(region), 0, 0, 255} : Colour{0, 0, 0, 0};
            }
        }
        return Colour{0, 0, 0, 0};
    });
}

// ---- Loading screen -----------------------------------------------------------------------------

// A 4:3 landscape: a sky graded to the horizon over fields, its colours by `scene`.
Image Scene(int scene) {
    static constexpr Colour skies[] = {{120, 150, 190, 255}, {196, 150, 110, 255}};
    static constexpr Colour grounds[] = {{84, 104, 60, 255}, {110, 92, 64, 255}};
    return Image(320, 240, [scene](int x, int y) {
        const double horizon = 150 + std::sin(x * 0.03 + scene) * 10;
        if (y < horizon) {
            return Mix(skies[scene], Colour{235, 230, 220, 255}, y / horizon * 0.6);
        }
        return Mix(grounds[scene], Colour{40, 36, 28, 255}, ((x / 24 + y / 16) % 2) * 0.25 + (y - horizon) / 200.0);
    });
}

// Horizontal shading of a bar, light at the top.
Image Bar(Colour colour) {
    return Image(64, 8, [colour](int, int y) { return Mix(colour, Colour{0, 0, 0, 255}, y / 12.0); });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: GuiSkinBuilder <GUI media folder>\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        LinePatterns().WriteDds(folder / "line_patterns.dds");
        WindowSkin().WriteTga(folder / "Skin" / "window.tga");
        FlatSkin(gui::skin::kControlsSize, gui::skin::ControlsTexel).WriteTga(folder / "Skin" / "controls.tga");
        FlatSkin(gui::skin::kFieldsSize, gui::skin::FieldsTexel).WriteTga(folder / "Skin" / "fields.tga");
        Image(tools::selector::kSize, tools::selector::kSize, SelectorTexel).WriteTga(folder / "Skin" / "selector.tga");
        Image(tools::menu::kSize, tools::menu::kSize, MenuTexel).WriteTga(folder / "Skin" / "menu.tga");
        Image(tools::orders::kSize, tools::orders::kSize, OrdersTexel).WriteTga(folder / "Skin" / "orders.tga");
        namespace m = tools::minimap;
        Image(m::kWidth, m::kHeight, MinimapTexel).WriteTga(folder / "Skin" / "minimap.tga");
        Image(m::kPingPictures * m::kPingSize, m::kPingSize, PingTexel).WriteDds(folder / "b_point.dds");
        Image(m::kArrowSize, m::kArrowSize, ArrowTexel).WriteDds(folder / "arrows.dds");
        Image(tools::panels::kWidth, tools::panels::kHeight, PanelsTexel).WriteTga(folder / "Skin" / "panels.tga");
        Image(tools::strategic::kWidth, tools::strategic::kHeight, StrategicTexel)
            .WriteTga(folder / "Skin" / "strategic.tga");
        Image(tools::result::kWidth, tools::result::kHeight, ResultTexel).WriteTga(folder / "Skin" / "result.tga");
        DamageMask().WriteDds(folder / "damage_mask.dds");
        for (const auto& [set, icon] : {std::pair{"mainMenu", 32}, std::pair{"mainMenu_1280", 40}}) {
            SoldierIcons(icon).WriteDds(folder / set / "soldier_icons.dds");
            BonusIcons().WriteDds(folder / set / "bonus.dds");
            CargoIcons().WriteDds(folder / set / "cargo.dds");
            ObjectiveIcons().WriteDds(folder / set / "objectives.dds");
        }
        Pictograms(24, 16).WriteDds(folder / "mainMenu" / "pictos.dds");
        Pictograms(32, 20).WriteDds(folder / "mainMenu_1280" / "pictos.dds");
        const std::filesystem::path loaders = folder / "Loaders";
        Image(256, 64, [](int x, int y) {
            return Mix(Colour{52, 46, 36, 255}, Colour{194, 127, 78, 255}, (x % 64 < 32) == (y < 32) ? 0.2 : 0.6);
        }).WriteTga(loaders / "loading.tga");
        Bar(Colour{194, 127, 78, 255}).WriteTga(loaders / "progresbar.tga");
        Bar(Colour{60, 52, 40, 255}).WriteTga(loaders / "progresbar_back.tga");
        Scene(0).WriteJpg(loaders / "river.jpg");
        Scene(1).WriteJpg(loaders / "dusk.jpg");
    } catch (const std::exception& e) {
        std::cerr << "GuiSkinBuilder: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
