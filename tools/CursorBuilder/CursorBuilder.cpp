// Draws the cursor images of the game's cursor descriptions as 32-bit TGA files: shapes made
// of polygons, filled in a colour and outlined in black; animated cursors are a strip of
// frames side by side.
//
// CursorBuilder <output folder>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <stdexcept>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Point {
    double x;
    double y;
};
using Polygon = std::vector<Point>;

struct Colour {
    std::uint8_t r, g, b, a;
};

class Image {
public:
    Image(int width, int height) : m_width(width), m_height(height), m_pixels(std::size_t(width * height)) {}

    // Fills every pixel whose centre lies inside one of the polygons (each by the even-odd
    // rule) of the frame at `originX`, then outlines the filled area in black.
    void Draw(const std::vector<Polygon>& shape, int originX, int size, Colour fill) {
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

    void WriteTga(const std::filesystem::path& path) const {
        std::vector<std::uint8_t> bytes(18, 0);
        bytes[2] = 2;  // uncompressed true colour
        bytes[12] = std::uint8_t(m_width);
        bytes[13] = std::uint8_t(m_width >> 8);
        bytes[14] = std::uint8_t(m_height);
        bytes[15] = std::uint8_t(m_height >> 8);
        bytes[16] = 32;
        bytes[17] = 0x28;  // 8 alpha bits, rows from the top
        for (const Colour& c : m_pixels) {
            bytes.insert(bytes.end(), {c.b, c.g, c.r, c.a});
        }
        std::filesystem::path temporary = path;
        temporary += ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            if (!out.flush()) {
                throw std::runtime_error("cannot write " + temporary.string());
            }
        }
        std::filesystem::rename(temporary, path);
    }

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

Polygon Transformed(const Polygon& polygon, double angle, Point centre) {
    Polygon out;
    for (const Point& p : polygon) {
        const double dx = p.x - centre.x;
        const double dy = p.y - centre.y;
        out.push_back({centre.x + dx * std::cos(angle) - dy * std::sin(angle),
                       centre.y + dx * std::sin(angle) + dy * std::cos(angle)});
    }
    return out;
}

// The pointer: its tip at (1, 1), the hot spot of the descriptions.
const Polygon kArrow = {{1, 1}, {1, 24}, {7, 18}, {11, 27}, {15, 25}, {11, 17}, {19, 17}};

// One arm of the four-way move cursor, pointing up from the centre (16, 16).
const Polygon kMoveArm = {{16, 1}, {22, 8}, {18, 8}, {18, 15}, {14, 15}, {14, 8}, {10, 8}};

std::vector<Polygon> Move() {
    std::vector<Polygon> arms;
    for (int quarter = 0; quarter < 4; ++quarter) {
        arms.push_back(Transformed(kMoveArm, quarter * kPi / 2, {16, 16}));
    }
    arms.push_back({{14, 14}, {18, 14}, {18, 18}, {14, 18}});
    return arms;
}

// A ring of `radius` around (16, 16) with four ticks; the ring shrinks over the frames.
std::vector<Polygon> Aim(double radius) {
    auto circle = [](double r) {
        Polygon p;
        for (int i = 0; i < 40; ++i) {
            p.push_back({16 + r * std::cos(i * 2 * kPi / 40), 16 + r * std::sin(i * 2 * kPi / 40)});
        }
        return p;
    };
    // One polygon of both loops: the even-odd rule leaves the inside open.
    Polygon ring = circle(radius);
    const Polygon inner = circle(radius - 3);
    ring.push_back(ring.front());
    ring.insert(ring.end(), inner.rbegin(), inner.rend());
    ring.push_back(inner.back());
    std::vector<Polygon> shape{ring};
    const Polygon tick = {{15, 1}, {17, 1}, {17, 9}, {15, 9}};
    for (int quarter = 0; quarter < 4; ++quarter) {
        shape.push_back(Transformed(tick, quarter * kPi / 2, {16, 16}));
    }
    return shape;
}

// Two curved arrows around the centre.
std::vector<Polygon> Rotate() {
    std::vector<Polygon> shape;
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

void Still(const std::filesystem::path& folder, const std::string& name,
           const std::vector<Polygon>& shape, Colour fill) {
    Image image(32, 32);
    image.Draw(shape, 0, 32, fill);
    image.WriteTga(folder / (name + ".tga"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: CursorBuilder <output folder>\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        Still(folder, "standart", {kArrow}, {255, 255, 255, 255});
        Still(folder, "standart_red", {kArrow}, {220, 40, 30, 255});
        Still(folder, "move", Move(), {255, 255, 255, 255});
        Still(folder, "cam_rotate", Rotate(), {250, 210, 60, 255});
        constexpr int kAimFrames = 8;
        Image aim(32 * kAimFrames, 32);
        for (int frame = 0; frame < kAimFrames; ++frame) {
            aim.Draw(Aim(14 - frame % 4), frame * 32, 32, {230, 30, 30, 255});
        }
        aim.WriteTga(folder / "aim_active.tga");
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "CursorBuilder: " << e.what() << "\n";
        return 1;
    }
}
