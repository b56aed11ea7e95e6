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
//   Loaders/loading.tga, progresbar.tga, progresbar_back.tga  the loading screen's banner and
//                      the filled and empty bar;
//   Loaders/*.jpg      two 4:3 scenes the loading screen picks from (stb_image_write).
// Each image is a function of (x, y) written as uncompressed 32-bit texels.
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
#include <vector>

#include "GUI/ControlsSkin.h"
#include "GUI/FieldsSkin.h"
#include "ToolSupport/MenuSkin.h"
#include "ToolSupport/SelectorSkin.h"
#include "ToolSupport/ToolOutput.h"

#include <stb/stb_image_write.h>

namespace {

using tools::Colour;
using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(std::uint8_t(value >> shift));
    }
}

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

    // A plain A8R8G8B8 surface with one level.
    void WriteDds(const std::filesystem::path& path) const {
        Bytes bytes = {'D', 'D', 'S', ' '};
        Put32(bytes, 124);
        Put32(bytes, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
        Put32(bytes, std::uint32_t(m_height));
        Put32(bytes, std::uint32_t(m_width));
        Put32(bytes, std::uint32_t(m_width * 4));
        Put32(bytes, 0);  // depth
        Put32(bytes, 0);  // mip levels
        for (int i = 0; i < 11; ++i) {
            Put32(bytes, 0);
        }
        Put32(bytes, 32);
        Put32(bytes, 0x40 | 0x1);  // RGB with alpha
        Put32(bytes, 0);
        Put32(bytes, 32);
        Put32(bytes, 0x00FF0000);
        Put32(bytes, 0x0000FF00);
        Put32(bytes, 0x000000FF);
        Put32(bytes, 0xFF000000);
        Put32(bytes, 0x1000);  // a texture
        for (int i = 0; i < 4; ++i) {
            Put32(bytes, 0);
        }
        tools::AppendBgra(bytes, m_pixels);
        std::filesystem::create_directories(path.parent_path());
        tools::WriteFile(path, bytes);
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
