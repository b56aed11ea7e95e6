// Text drawn by the Direct3D renderer with the built Default font on the headless device, read
// back and compared: layouts that must draw alike draw the same pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "D3DRendererFixture.h"
#include "Engine/d3dRenderer/d3dTextDrawImpl.h"
#include "Engine/font/Font.h"

namespace {

using namespace d3d9;
using render::Rect;
using render::d3dRender::ComPtr;
using render::d3dRender::d3dTextDrawImpl;
using test::DeviceCall;

// Frames are flat arrays of rows: index 1290 is the pixel x = 1290 % 256 = 10, y = 1290 / 256 = 5.
constexpr int kWidth = 256, kHeight = 128;
constexpr std::uint32_t kBlack = 0xFF000000u;

class TextDrawTest : public enginetest::D3DRendererTest {
protected:
    void SetUp() override {
        Start(nullptr, enginetest::TestMode(42, kWidth, kHeight));
        font = &renderer->GetFontCache().GetFont(L"Default");
        drawer = dynamic_cast<d3dTextDrawImpl*>(renderer->GetTextDraw());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // drawer without checking it.
        ASSERT_NE(drawer, nullptr);
        ASSERT_TRUE(drawer->HasBuffer());
        lineHeight = font->LineHeight();
        ASSERT_GT(lineHeight, 4.0f);
    }

    // The frame drawn by `draw` between the drawer's Begin and End, as 0xAARRGGBB rows.
    std::vector<std::uint32_t> Frame(const std::function<void(d3dTextDrawImpl&)>& draw) {
        // Clears to opaque black, the value of kBlack, so that the lit pixels are those the drawer
        // changed.
        renderer->ClearView(render::Renderer::ClearColor, render::ColorValue{0, 0, 0, 1}, 1.0f, 0);
        device->BeginScene();
        drawer->Begin(*font);
        draw(*drawer);
        // Quads still waiting in the batch are drawn now, which has to happen before the scene
        // ends and the pixels are read.
        drawer->End();
        device->EndScene();
        return BackBufferPixels();
    }

    static int Lit(const std::vector<std::uint32_t>& pixels) {
        int lit = 0;
        for (std::uint32_t p : pixels)
            lit += p != kBlack;
        return lit;
    }

    // The pixels that differ, at most a few of them named.
    static std::string Differences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        std::string text;
        int count = 0;
        // The count goes up only for a differing pixel, and the first five are named. Equal frames
        // give an empty string, so comparing with "" prints the places on failure. Both frames
        // must have the same size, since the index runs over the first one.
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i] && ++count <= 5)
                text += " (" + std::to_string(i % kWidth) + "," + std::to_string(i / kWidth) + ")";
        return count ? std::to_string(count) + " pixels differ:" + text : std::string();
    }

    // Only what lies inside the rectangle.
    static std::vector<std::uint32_t> Inside(std::vector<std::uint32_t> pixels, const Rect& clip) {
        // Right and bottom are exclusive: Rect{0, 0, 10, 10} keeps columns and rows 0 to 9. The
        // pixels are a copy, so the caller's frame stays whole.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (x < clip.Left || x >= clip.Right || y < clip.Top || y >= clip.Bottom)
                    pixels[std::size_t(y) * kWidth + x] = kBlack;
        return pixels;
    }

    float Advance(const std::wstring& text) const {
        // Adds up the glyph widths with no extra spacing, which gives the x offset at which the
        // glyph after the text has to start.
        float width = 0;
        for (wchar_t c : text)
            width += font->GlyphWidth(c);
        return width;
    }

    const render::Font* font = nullptr;
    d3dTextDrawImpl* drawer = nullptr;
    float lineHeight = 0;
};

TEST_F(TextDrawTest, LinesTabsAndDefaultGlyphsDrawWhereTheirPartsWouldDrawAlone) {
    const math::vec3 at(10, 20, 0);
    const std::uint32_t white = 0xFFFFFFFF;
    const auto text = Frame([&](d3dTextDrawImpl& d) { d.DrawText(L"Ab", at, white); });
    // Two empty frames would compare equal, so the text is first shown to leave pixels at all.
    EXPECT_GT(Lit(text), 20);

    // Each case draws one picture twice: in a single call, and as separate calls at positions
    // worked out from the font's metrics. Equal pixels show that the drawer moves its pen by the
    // same amounts.
    struct Case {
        const char* what;
        std::function<void(d3dTextDrawImpl&)> together, apart;
    } cases[] = {
        {"a line feed starts a line below at the same x",
         [&](d3dTextDrawImpl& d) { d.DrawText(L"Ab\nXy", at, white); },
         [&](d3dTextDrawImpl& d) {
             d.DrawText(L"Ab", at, white);
             d.DrawText(L"Xy", math::vec3(at.x, at.y + lineHeight, 0), white);
         }},
        {"a tab advances four spaces and draws nothing",
         [&](d3dTextDrawImpl& d) { d.DrawText(L"A\tb", at, white); },
         [&](d3dTextDrawImpl& d) {
             d.DrawText(L"A", at, white);
             // The tab counts as four spaces, so the b starts after the width of the A and four
             // space widths.
             d.DrawText(L"b", math::vec3(at.x + Advance(L"A    "), at.y, 0), white);
         }},
        {"a space advances and draws nothing",
         [&](d3dTextDrawImpl& d) { d.DrawText(L"A b", at, white); },
         [&](d3dTextDrawImpl& d) {
             d.DrawText(L"A", at, white);
             d.DrawText(L"b", math::vec3(at.x + Advance(L"A "), at.y, 0), white);
         }},
        {"a character beyond 16 bits is the default glyph",
         [&](d3dTextDrawImpl& d) { d.DrawText(L"\U0001F600", at, white); },
         [&](d3dTextDrawImpl& d) { d.DrawText(std::wstring(1, wchar_t(0xFFFF)), at, white); }},
    };
    // Index 0 is the default glyph. This confirms that 0xFFFF has no glyph of its own, so the last
    // case can use it to draw the default one.
    ASSERT_EQ(font->GlyphIndex(wchar_t(0xFFFF)), 0u);
    for (const Case& c : cases) {
        const auto together = Frame(c.together);
        const auto apart = Frame(c.apart);
        EXPECT_GT(Lit(together), 0) << c.what;
        EXPECT_EQ(Differences(together, apart), "") << c.what;
    }

    // A carriage return is a glyph of its own: it draws and advances.
    const auto withReturn = Frame([&](d3dTextDrawImpl& d) { d.DrawText(L"\rA", at, white); });
    const auto returnAlone = Frame([&](d3dTextDrawImpl& d) {
        d.DrawText(L"\r", at, white);
        d.DrawText(L"A", math::vec3(at.x + font->GlyphWidth(L'\r'), at.y, 0), white);
    });
    // The return has to add pixels of its own; the comparison below would also hold for an
    // invisible glyph that merely advances.
    EXPECT_GT(Lit(withReturn), Lit(Frame([&](d3dTextDrawImpl& d) { d.DrawText(L"A", at, white); })));
    EXPECT_EQ(Differences(withReturn, returnAlone), "");
}

TEST_F(TextDrawTest, ALineWrappedToAWidthDrawsAsItsTwoPartsOnSeparateLines) {
    const math::vec3 at(6, 10, 0);
    // Too narrow for the second word: it moves to a line of its own, the space stays behind.
    std::wstring wrapped;
    int height = 0;
    // The width has room for "Wax Pi", one glyph less than the whole text, so the break falls at
    // the space and the height becomes two lines.
    renderer->FitText(wrapped, L"Wax Pig", L"Default", int(Advance(L"Wax Pi")), &height, L'\n');
    ASSERT_EQ(wrapped, L"Wax \nPig");
    EXPECT_EQ(height, int(2 * lineHeight));
    const auto together = Frame([&](d3dTextDrawImpl& d) { d.DrawText(wrapped, at, 0xFFFFFFFF); });
    const auto apart = Frame([&](d3dTextDrawImpl& d) {
        d.DrawText(L"Wax ", at, 0xFFFFFFFF);
        d.DrawText(L"Pig", math::vec3(at.x, at.y + lineHeight, 0), 0xFFFFFFFF);
    });
    // Lit pixels below the first line prove that the second word really moved down, and was not
    // lost in both frames.
    EXPECT_GT(Lit(Inside(together, Rect{0, int(at.y + lineHeight), kWidth, kHeight})), 10);
    EXPECT_EQ(Differences(together, apart), "");
}

TEST_F(TextDrawTest, TheColourTintsTheGlyphs) {
    const auto white = Frame([&](d3dTextDrawImpl& d) { d.DrawText(L"M", math::vec3(5, 5, 0), 0xFFFFFFFF); });
    const auto red = Frame([&](d3dTextDrawImpl& d) { d.DrawText(L"M", math::vec3(5, 5, 0), 0xFFFF0000); });
    // Red multiplies each glyph pixel: alpha and red stay, green and blue become 0, so 0xFF808080
    // turns into 0xFF800000.
    for (std::size_t i = 0; i < white.size(); ++i)
        ASSERT_EQ(red[i], white[i] & 0xFFFF0000u) << i;
    EXPECT_GT(Lit(white), 10);
}

TEST_F(TextDrawTest, ClippedTextIsTheUnclippedTextCutToTheRectangle) {
    const math::vec3 at(20, 30, 0);
    const std::wstring text = L"Wax\nPig";
    const auto whole = Frame([&](d3dTextDrawImpl& d) { d.DrawText(text, at, 0xFFFFFFFF); });
    const int lineTop = 30, lineBottom = int(30 + lineHeight);
    // The x at which the first glyph's advance ends. The cases place their edges around it, to cut
    // through the W or leave it out.
    const int wEnd = int(at.x + font->GlyphWidth(L'W'));
    struct Case {
        const char* what;
        Rect clip;
    } cases[] = {
        {"the second line below the rectangle", {0, 0, kWidth, lineBottom}},
        {"a glyph cut through at the right edge", {0, 0, wEnd - 3, kHeight}},
        {"the first glyph left of the rectangle, the rest inside", {wEnd, 0, kWidth, kHeight}},
        {"a band through both lines", {0, lineTop + 4, kWidth, lineBottom + 5}},
        {"a small window", {wEnd - 4, lineTop + 3, wEnd + 6, lineBottom + 2}},
    };
    for (const Case& c : cases) {
        const auto clipped =
            Frame([&](d3dTextDrawImpl& d) { d.DrawTextClipped(text, at, c.clip, 0xFFFFFFFF); });
        EXPECT_GT(Lit(clipped), 0) << c.what;
        // The expected frame is the whole text blackened outside the rectangle, so clipping must
        // neither shift nor stretch what remains of a cut glyph.
        EXPECT_EQ(Differences(clipped, Inside(whole, c.clip)), "") << c.what;
    }
    // Nothing at all when the rectangle misses the text.
    EXPECT_EQ(Lit(Frame([&](d3dTextDrawImpl& d) {
                  // The text starts at (20, 30), beyond the rectangle's far corner at (10, 10).
                  d.DrawTextClipped(text, at, Rect{0, 0, 10, 10}, 0xFFFFFFFF);
              })),
              0);
}

TEST_F(TextDrawTest, The300thQuadFlushesTheBatchAndTheRestFollowInTheSameRun) {
    // 300 glyphs on six lines, then one more on the seventh.
    std::wstring text;
    // Six lines of 50 dots make 300 quads; the line feeds take none.
    for (int line = 0; line < 6; ++line)
        text += std::wstring(50, L'.') + L"\n";
    text += L"Q";
    const math::vec3 at(0, 0, 0);
    // Reading the log empties it, so the draws counted below are those of the next frame.
    Calls();
    const auto all = Frame([&](d3dTextDrawImpl& d) {
        d.DrawText(text, at, 0xFFFFFFFF);
        // Checked before End: the full batch has already gone out and only the Q is waiting.
        EXPECT_EQ(d.GetPendingQuads(), 1);
    });
    std::vector<DeviceCall> draws;
    for (DeviceCall& call : Calls())
        if (call.method == "DrawPrimitive")
            draws.push_back(call);
    // A quad is two triangles, so the full batch of 300 draws 600 and the single Q draws 2.
    EXPECT_EQ(draws, (std::vector<DeviceCall>{{"DrawPrimitive", {D3DPT_TRIANGLELIST, 0, 600}},
                                               {"DrawPrimitive", {D3DPT_TRIANGLELIST, 0, 2}}}));
    const auto q = Frame([&](d3dTextDrawImpl& d) { d.DrawText(L"Q", math::vec3(0, 6 * lineHeight, 0), 0xFFFFFFFF); });
    // The pixels below the sixth line: their centres lie below its bottom edge, half a pixel up.
    const int seventh = int(std::ceil(6 * lineHeight - 0.5f));
    EXPECT_EQ(Differences(Inside(all, Rect{0, seventh, kWidth, kHeight}), q), "");

    // An empty text draws nothing.
    Calls();
    Frame([&](d3dTextDrawImpl& d) { d.DrawText(L"", at, 0xFFFFFFFF); });
    for (const DeviceCall& call : Calls())
        EXPECT_NE(call.method, "DrawPrimitive");
}

TEST_F(TextDrawTest, TheFrameDrawsQueuedTextsAndTheBufferFollowsTheDevice) {
    // These calls only queue the texts; they are drawn by RenderFrame, after the view has been
    // cleared.
    renderer->DrawText(L"Hi", L"Default", math::vec3(4, 4, 0), 0xFFFFFFFF);
    renderer->DrawTextInRect(L"Hi", L"Default", math::vec3(4, 60, 0), Rect{0, 0, 10, kHeight}, 0xFFFFFFFF);
    renderer->ClearView(render::Renderer::ClearColor, render::ColorValue{0, 0, 0, 1}, 1.0f, 0);
    renderer->RenderFrame();
    const auto frame = BackBufferPixels();
    const auto expected = Frame([&](d3dTextDrawImpl& d) {
        d.DrawText(L"Hi", math::vec3(4, 4, 0), 0xFFFFFFFF);
        d.DrawTextClipped(L"Hi", math::vec3(4, 60, 0), Rect{0, 0, 10, kHeight}, 0xFFFFFFFF);
    });
    EXPECT_GT(Lit(frame), 0);
    EXPECT_EQ(Differences(frame, expected), "");

    renderer->OnDeviceLost();
    EXPECT_FALSE(drawer->HasBuffer());
    ASSERT_TRUE(renderer->OnDeviceReset());
    EXPECT_TRUE(drawer->HasBuffer());
    // Only the first text is drawn after the reset, so the expected frame is cut to rows 0 to 49,
    // which drops the clipped text at y = 60.
    EXPECT_EQ(Differences(Frame([&](d3dTextDrawImpl& d) { d.DrawText(L"Hi", math::vec3(4, 4, 0), 0xFFFFFFFF); }),
                          Inside(expected, Rect{0, 0, kWidth, 50})),
              "");
}

}  // namespace
