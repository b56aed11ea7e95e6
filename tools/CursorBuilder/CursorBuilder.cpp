// Draws the game's cursors: for each one the image of its cursor description as a 32-bit TGA
// file (animated cursors as a strip of frames side by side) and the system cursor as an
// animated cursor file (.ani: RIFF "ACON" with its "anih" header, "rate" and "seq " tables when
// animated, and one .cur image per frame). Shapes are made of polygons, filled in a colour and
// outlined in black; a cursor may stack several such layers. Besides, the order marks' textures
// (A8R8G8B8 DDS): a ring round a dot in four sizes, as a 2 x 2 sheet of pictures; and the game
// window's compass rose (compass.tga).
//
// CursorBuilder <output folder>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <stdexcept>
#include <vector>

#include "ToolSupport/DdsOutput.h"
#include "ToolSupport/ToolOutput.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSize = 32;

struct Point {
    double x;
    double y;
};
using Polygon = std::vector<Point>;
using Shape = std::vector<Polygon>;

using tools::Colour;

// One filled and outlined shape; a frame is drawn layer after layer.
struct Layer {
    Shape shape;
    Colour fill;
};
using Frame = std::vector<Layer>;

using Bytes = std::vector<std::uint8_t>;

using tools::WriteFile;

class Image {
public:
    Image(int width, int height) : m_width(width), m_height(height), m_pixels(std::size_t(width * height)) {}

    // Fills every pixel whose centre lies inside one of the polygons (each by the even-odd
    // rule) of the frame at `originX`, then outlines the filled area in black.
    void Draw(const Shape& shape, int originX, int size, Colour fill) {
        std::vector<bool> inside(std::size_t(size * size));
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const Point p{x + 0.5, y + 0.5};
                bool in = false;
                for (const Polygon& polygon : shape) {
                    in = in || Contains(polygon, p);
                }
                inside[std::size_t(y * size + x)] = in;
            }
        }
        auto at = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < size && y < size && inside[std::size_t(y * size + x)];
        };
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (!at(x, y)) {
                    continue;
                }
                const bool edge = !at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1);
                m_pixels[std::size_t(y * m_width + originX + x)] = edge ? Colour{0, 0, 0, 255} : fill;
            }
        }
    }

    void Draw(const Frame& frame, int originX, int size) {
        for (const Layer& layer : frame) {
            Draw(layer.shape, originX, size, layer.fill);
        }
    }

    Colour At(int x, int y) const { return m_pixels[std::size_t(y * m_width + x)]; }
    void Set(int x, int y, Colour c) { m_pixels[std::size_t(y * m_width + x)] = c; }

    void WriteTga(const std::filesystem::path& path) const { tools::WriteTga(path, m_width, m_height, m_pixels); }
    void WriteDds(const std::filesystem::path& path) const { tools::WriteArgbDds(path, m_width, m_height, m_pixels); }

private:
    static bool Contains(const Polygon& polygon, Point p) {
        bool in = false;
        for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
            const Point& a = polygon[i];
            const Point& b = polygon[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
                in = !in;
            }
        }
        return in;
    }

    int m_width;
    int m_height;
    std::vector<Colour> m_pixels;
};

// The polygon turned by `angle` (clockwise on screen) about `pivot`, then moved so that the
// pivot lands on `to`.
Polygon Moved(const Polygon& polygon, double angle, Point pivot, Point to) {
    Polygon out;
    for (const Point& p : polygon) {
        const double dx = p.x - pivot.x;
        const double dy = p.y - pivot.y;
        out.push_back({to.x + dx * std::cos(angle) - dy * std::sin(angle),
                       to.y + dx * std::sin(angle) + dy * std::cos(angle)});
    }
    return out;
}

Polygon Transformed(const Polygon& polygon, double angle, Point centre) {
    return Moved(polygon, angle, centre, centre);
}

Shape Moved(const Shape& shape, double angle, Point pivot, Point to) {
    Shape out;
    for (const Polygon& polygon : shape) {
        out.push_back(Moved(polygon, angle, pivot, to));
    }
    return out;
}

// The polygon in its four quarter turns about (16, 16).
Shape FourWays(const Polygon& polygon) {
    Shape shape;
    for (int quarter = 0; quarter < 4; ++quarter) {
        shape.push_back(Transformed(polygon, quarter * kPi / 2, {16, 16}));
    }
    return shape;
}

Polygon Box(double left, double top, double right, double bottom) {
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

Polygon Circle(Point centre, double radius) {
    Polygon p;
    for (int i = 0; i < 40; ++i) {
        p.push_back({centre.x + radius * std::cos(i * 2 * kPi / 40), centre.y + radius * std::sin(i * 2 * kPi / 40)});
    }
    return p;
}

// One polygon of both loops: the even-odd rule leaves the inside open.
Polygon Ring(Point centre, double outer, double inner) {
    Polygon ring = Circle(centre, outer);
    const Polygon hole = Circle(centre, inner);
    ring.push_back(ring.front());
    ring.insert(ring.end(), hole.rbegin(), hole.rend());
    ring.push_back(hole.back());
    return ring;
}

const Colour kWhite{255, 255, 255, 255};

// The pointer: its tip at (1, 1), the hot spot of the descriptions.
const Polygon kArrow = {{1, 1}, {1, 24}, {7, 18}, {11, 27}, {15, 25}, {11, 17}, {19, 17}};

// One arm of the four-way move cursor, pointing up from the centre (16, 16).
const Polygon kMoveArm = {{16, 1}, {22, 8}, {18, 8}, {18, 15}, {14, 15}, {14, 8}, {10, 8}};

Shape Move() {
    Shape arms = FourWays(kMoveArm);
    arms.push_back(Box(14, 14, 18, 18));
    return arms;
}

// The scrolling arrow of the screen's edges, pointing up with its tip at (16, 1).
const Polygon kScrollArrow = {{16, 1}, {27, 12}, {20, 12}, {20, 22}, {12, 22}, {12, 12}, {5, 12}};

// The scrolling arrow turned by `eighths` of a full turn clockwise from up, its tip just past the
// hot spot's pixel so that the pixel itself is the arrow's point.
Shape ScrollArrow(int eighths, int hotX, int hotY) {
    const double angle = eighths * kPi / 4;
    const Point tip{hotX + 0.5 + std::sin(angle), hotY + 0.5 - std::cos(angle)};
    return {Moved(kScrollArrow, angle, {16, 1}, tip)};
}

// A ring of `radius` around (16, 16) with four ticks; the ring shrinks over the frames.
Shape Aim(double radius) {
    Shape shape = FourWays(Box(15, 1, 17, 9));
    shape.push_back(Ring({16, 16}, radius, radius - 3));
    return shape;
}

// Four corner brackets closing on a small cross: the target held.
Shape AimLock() {
    Shape shape = FourWays({{3, 3}, {12, 3}, {12, 6}, {6, 6}, {6, 12}, {3, 12}});
    shape.push_back(Box(15, 11, 17, 21));
    shape.push_back(Box(11, 15, 21, 17));
    return shape;
}

// Two curved arrows around the centre.
Shape Rotate() {
    Shape shape;
    for (int half = 0; half < 2; ++half) {
        Polygon arc;
        const double from = half * kPi + 0.3;
        const double to = from + kPi - 0.9;
        for (int i = 0; i <= 12; ++i) {
            const double t = from + (to - from) * i / 12;
            arc.push_back({16 + 12 * std::cos(t), 16 + 12 * std::sin(t)});
        }
        for (int i = 12; i >= 0; --i) {
            const double t = from + (to - from) * i / 12;
            arc.push_back({16 + 8 * std::cos(t), 16 + 8 * std::sin(t)});
        }
        shape.push_back(arc);
        const Point tip{16 + 10 * std::cos(to + 0.5), 16 + 10 * std::sin(to + 0.5)};
        shape.push_back({{16 + 15 * std::cos(to), 16 + 15 * std::sin(to)},
                         {16 + 5 * std::cos(to), 16 + 5 * std::sin(to)},
                         tip});
    }
    return shape;
}

// Two crossed swords, each a layer of its own so that the upper one keeps its outline.
Frame Assault() {
    // A sword along +x, crossing the other at the origin, which is the hot spot.
    const Shape blade = {{{-8, -2}, {6, -2}, {10, 0}, {6, 2}, {-8, 2}}};
    const Shape hilt = {Box(-10, -5.5, -8, 5.5), Box(-15, -1.5, -10, 1.5), Box(-17, -2.5, -15, 2.5)};
    const Colour steel{225, 225, 235, 255};
    const Colour leather{200, 50, 35, 255};
    Frame frame;
    for (const double angle : {-kPi / 4, -3 * kPi / 4}) {
        frame.push_back({Moved(blade, angle, {0, 0}, {16, 16}), steel});
        frame.push_back({Moved(hilt, angle, {0, 0}, {16, 16}), leather});
    }
    return frame;
}

// A target of two rings round a dot.
Shape RangedAttack() {
    return {Ring({16, 16}, 14, 11), Ring({16, 16}, 8, 5), Circle({16, 16}, 2.5)};
}

// A hook on its shaft, hung from an eye.
Shape Hook() {
    Polygon bend;
    for (int i = 0; i <= 16; ++i) {
        const double t = kPi * i / 16;
        bend.push_back({16 + 8 * std::cos(t), 19 + 8 * std::sin(t)});
    }
    for (int i = 16; i >= 0; --i) {
        const double t = kPi * i / 16;
        bend.push_back({16 + 4 * std::cos(t), 19 + 4 * std::sin(t)});
    }
    return {bend, Box(20, 6, 24, 19.5), {{8, 19.5}, {12, 19.5}, {10, 10}}, Ring({22, 4}, 3.5, 1.5)};
}

// A soldier beside an arrow: down into the vehicle, or up out of it.
Shape Soldiers(bool load) {
    Shape shape = {Circle({10, 8}, 4), {{3, 28}, {3, 17}, {6, 14}, {14, 14}, {17, 17}, {17, 28}}};
    const Polygon down = {{23, 6}, {27, 6}, {27, 18}, {31, 18}, {25, 26}, {19, 18}, {23, 18}};
    shape.push_back(load ? down : Transformed(down, kPi, {25, 16}));
    return shape;
}

// A drop of fuel.
Shape Fuel() { return {Circle({16, 20}, 9), {{16, 2}, {23.5, 15}, {8.5, 15}}}; }

// Three cartridges: brass cases under copper points.
Frame Bullets() {
    Shape cases;
    Shape points;
    for (const double x : {5.0, 13.0, 21.0}) {
        cases.push_back(Box(x, 14, x + 6, 28));
        points.push_back({{x, 14.5}, {x, 10}, {x + 3, 4}, {x + 6, 10}, {x + 6, 14.5}});
    }
    return {{cases, {225, 185, 80, 255}}, {points, {205, 115, 60, 255}}};
}

// A red cross on a white disc.
Frame Health() {
    return {{{Circle({16, 16}, 14.5)}, kWhite}, {{Box(13, 6, 19, 26), Box(6, 13, 26, 19)}, {220, 30, 30, 255}}};
}

// A spanner across the cursor, its open jaw to the upper right.
Shape Repair() {
    // The jaw: a disc round (9, 0) open to +x by a slot, then the handle along -x.
    const double open = std::asin(2.5 / 6);
    Polygon jaw;
    for (int i = 0; i <= 32; ++i) {
        const double t = open + (2 * kPi - 2 * open) * i / 32;
        jaw.push_back({9 + 6 * std::cos(t), 6 * std::sin(t)});
    }
    jaw.push_back({10, -2.5});
    jaw.push_back({10, 2.5});
    const Shape spanner = {jaw, Box(-13, -2.5, 4, 2.5), Circle({-13, 0}, 3.5)};
    return Moved(spanner, -kPi / 4, {0, 0}, {16, 16});
}

// Binoculars: two barrels joined by a bridge, with their lenses.
Frame FieldGlasses() {
    const Shape body = {Box(4, 7, 13, 22), Box(19, 7, 28, 22), Box(12, 11, 20, 17), Circle({8.5, 22}, 6.5),
                        Circle({23.5, 22}, 6.5)};
    const Shape lenses = {Circle({8.5, 22}, 3.5), Circle({23.5, 22}, 3.5)};
    return {{body, {110, 140, 90, 255}}, {lenses, {170, 210, 250, 255}}};
}

struct Cursor {
    std::string name;  // of the image and of the animated cursor file
    int hotX;
    int hotY;
    std::vector<Frame> frames;
    // The frame of each animation step, shown for `rate` sixtieths of a second; a still
    // cursor has none.
    std::vector<std::uint32_t> steps;
    std::uint32_t rate = 0;
};

Cursor Still(std::string name, int hotX, int hotY, Frame frame) {
    return {std::move(name), hotX, hotY, {std::move(frame)}, {}, 0};
}

Cursor Still(std::string name, int hotX, int hotY, Shape shape, Colour fill) {
    return Still(std::move(name), hotX, hotY, Frame{{std::move(shape), fill}});
}

std::vector<Cursor> Cursors() {
    const Colour scroll{255, 230, 140, 255};
    std::vector<Cursor> cursors = {
        Still("standart", 1, 1, {kArrow}, kWhite),
        Still("standart_red", 1, 1, {kArrow}, {220, 40, 30, 255}),
        Still("arrow_up", 16, 1, ScrollArrow(0, 16, 1), scroll),
        Still("arrow_right_up", 30, 1, ScrollArrow(1, 30, 1), scroll),
        Still("arrow_right", 30, 16, ScrollArrow(2, 30, 16), scroll),
        Still("arrow_right_down", 30, 30, ScrollArrow(3, 30, 30), scroll),
        Still("arrow_down", 16, 30, ScrollArrow(4, 16, 30), scroll),
        Still("arrow_left_down", 1, 30, ScrollArrow(5, 1, 30), scroll),
        Still("arrow_left", 1, 16, ScrollArrow(6, 1, 16), scroll),
        Still("arrow_left_up", 1, 1, ScrollArrow(7, 1, 1), scroll),
        Still("move", 16, 16, Move(), kWhite),
        Still("assault", 16, 16, Assault()),
        Still("ranged_attak", 16, 16, RangedAttack(), {255, 150, 30, 255}),
        Still("cam_rotate", 16, 16, Rotate(), {250, 210, 60, 255}),
        Still("aim_lock", 16, 16, AimLock(), {230, 30, 30, 255}),
        Still("hook", 16, 16, Hook(), {205, 205, 215, 255}),
        Still("load_soldiers", 16, 16, Soldiers(true), {120, 220, 100, 255}),
        Still("unload_soldiers", 16, 16, Soldiers(false), {245, 160, 60, 255}),
        Still("fuel", 16, 16, Fuel(), {240, 170, 30, 255}),
        Still("bullets", 16, 16, Bullets()),
        Still("health", 16, 16, Health()),
        Still("repair", 16, 16, Repair(), {150, 190, 235, 255}),
        Still("field_glasses", 16, 16, FieldGlasses()),
    };
    // The aiming ring pulses through four sizes, twice in its eight steps; 5/60 s a step is the
    // nearest to the 0.08 s a frame of its description.
    Cursor aim{"aim_active", 16, 16, {}, {0, 1, 2, 3, 0, 1, 2, 3}, 5};
    for (int size = 0; size < 4; ++size) {
        aim.frames.push_back({{Aim(14 - size), {230, 30, 30, 255}}});
    }
    cursors.push_back(std::move(aim));
    return cursors;
}

void Put16(Bytes& out, unsigned value) {
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

void Put32(Bytes& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void PutTag(Bytes& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(std::uint8_t(tag[i]));
    }
}

Bytes Chunk(const char* tag, const Bytes& body) {
    Bytes out;
    PutTag(out, tag);
    Put32(out, std::uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1) {
        out.push_back(0);
    }
    return out;
}

// A one-image .cur file of the frame: a bottom-up 32-bit bitmap with its alpha, then the AND
// mask with the see-through pixels set.
Bytes CursorFileOf(const Frame& frame, int hotX, int hotY) {
    Image image(kSize, kSize);
    image.Draw(frame, 0, kSize);
    Bytes dib;
    constexpr std::uint32_t kMaskStride = (kSize + 31) / 32 * 4;
    for (const std::uint32_t value : {40u, std::uint32_t(kSize), std::uint32_t(2 * kSize)}) {
        Put32(dib, value);
    }
    Put16(dib, 1);
    Put16(dib, 32);
    Put32(dib, 0);
    Put32(dib, kSize * kSize * 4 + kMaskStride * kSize);
    for (int i = 0; i < 4; ++i) {
        Put32(dib, 0);
    }
    for (int y = kSize - 1; y >= 0; --y) {
        for (int x = 0; x < kSize; ++x) {
            const Colour c = image.At(x, y);
            dib.insert(dib.end(), {c.b, c.g, c.r, c.a});
        }
    }
    for (int y = kSize - 1; y >= 0; --y) {
        Bytes row(kMaskStride, 0);
        for (int x = 0; x < kSize; ++x) {
            if (image.At(x, y).a == 0) {
                row[std::size_t(x / 8)] |= std::uint8_t(0x80 >> (x % 8));
            }
        }
        dib.insert(dib.end(), row.begin(), row.end());
    }
    Bytes file;
    Put16(file, 0);
    Put16(file, 2);  // a cursor
    Put16(file, 1);  // of one image
    file.insert(file.end(), {std::uint8_t(kSize), std::uint8_t(kSize), 0, 0});
    Put16(file, unsigned(hotX));
    Put16(file, unsigned(hotY));
    Put32(file, std::uint32_t(dib.size()));
    Put32(file, 22);  // the image follows the directory
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

Bytes AnimatedCursorFileOf(const Cursor& cursor) {
    constexpr std::uint32_t kIconFrames = 0x1;
    constexpr std::uint32_t kSequence = 0x2;
    const bool animated = !cursor.steps.empty();
    const std::uint32_t frames = std::uint32_t(cursor.frames.size());
    const std::uint32_t steps = animated ? std::uint32_t(cursor.steps.size()) : frames;
    Bytes header;
    for (const std::uint32_t value :
         {36u, frames, steps, 0u, 0u, 0u, 0u, cursor.rate, kIconFrames | (animated ? kSequence : 0u)}) {
        Put32(header, value);
    }
    Bytes body;
    PutTag(body, "ACON");
    const Bytes anih = Chunk("anih", header);
    body.insert(body.end(), anih.begin(), anih.end());
    if (animated) {
        Bytes rates;
        Bytes sequence;
        for (const std::uint32_t step : cursor.steps) {
            Put32(rates, cursor.rate);
            Put32(sequence, step);
        }
        for (const Bytes& chunk : {Chunk("rate", rates), Chunk("seq ", sequence)}) {
            body.insert(body.end(), chunk.begin(), chunk.end());
        }
    }
    Bytes list;
    PutTag(list, "fram");
    for (const Frame& frame : cursor.frames) {
        const Bytes icon = Chunk("icon", CursorFileOf(frame, cursor.hotX, cursor.hotY));
        list.insert(list.end(), icon.begin(), icon.end());
    }
    const Bytes fram = Chunk("LIST", list);
    body.insert(body.end(), fram.begin(), fram.end());
    return Chunk("RIFF", body);
}

// The image of the cursor's description: one cell per animation step.
void WriteImage(const std::filesystem::path& folder, const Cursor& cursor) {
    std::vector<std::uint32_t> cells = cursor.steps;
    if (cells.empty()) {
        cells.push_back(0);
    }
    Image image(kSize * int(cells.size()), kSize);
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
        image.Draw(cursor.frames.at(cells[cell]), int(cell) * kSize, kSize);
    }
    image.WriteTga(folder / (cursor.name + ".tga"));
}

// An order mark's sheet: picture p (left to right, top to bottom) is a ring that narrows by p
// steps round a dot; the marks pulse through 0, 1, 2, 3, 2, 1, 0.
void WriteMarkSheet(const std::filesystem::path& path, Colour fill) {
    Image sheet(2 * kSize, 2 * kSize);
    for (int p = 0; p < 4; ++p) {
        const double outer = 14.5 - 2.0 * p;
        Image picture(kSize, kSize);
        picture.Draw({Ring({16, 16}, outer, outer - 3.5), Circle({16, 16}, 3)}, 0, kSize, fill);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                sheet.Set((p % 2) * kSize + x, (p / 2) * kSize + y, picture.At(x, y));
            }
        }
    }
    sheet.WriteDds(path);
}

// The game window's compass, 64 x 64: a ring round a four-pointed rose whose north point (up,
// towards the top edge) is red, the other three white.
void WriteCompass(const std::filesystem::path& path) {
    constexpr int kCompass = 64;
    const Point c{32, 32};
    const Polygon point = {{32, 3}, {37, 27}, {32, 32}, {27, 27}};
    Image image(kCompass, kCompass);
    image.Draw({Ring(c, 31, 27)}, 0, kCompass, Colour{180, 176, 160, 255});
    Shape others;
    for (int quarter = 1; quarter < 4; ++quarter) {
        others.push_back(Transformed(point, quarter * kPi / 2, c));
    }
    image.Draw(others, 0, kCompass, kWhite);
    image.Draw({point}, 0, kCompass, Colour{220, 30, 30, 255});
    image.WriteTga(path);
}

struct MarkSheet {
    const char* file;
    Colour fill;
};

const MarkSheet kMarkSheets[] = {{"circle_green.dds", {60, 230, 60, 255}},
                                 {"circle_red.dds", {235, 40, 30, 255}},
                                 {"circle_yellow.dds", {245, 220, 40, 255}}};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: CursorBuilder <output folder>\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        for (const Cursor& cursor : Cursors()) {
            WriteImage(folder, cursor);
            WriteFile(folder / (cursor.name + ".ani"), AnimatedCursorFileOf(cursor));
        }
        for (const MarkSheet& sheet : kMarkSheets) {
            WriteMarkSheet(folder / sheet.file, sheet.fill);
        }
        WriteCompass(folder / "compass.tga");
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "CursorBuilder: " << e.what() << "\n";
        return 1;
    }
}
