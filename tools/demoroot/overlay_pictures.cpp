#include "tools/demoroot/overlay_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <system_error>
#include <vector>

#include "tools/imagewriter/image_writers.h"
#include "tools/tmcwriter/tmc_writer.h"

namespace demoroot {
namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;
constexpr int kHeadings = 24; // one picture every 15 degrees

struct Point {
    double x, y;
};

// RGBA samples of a picture of size x size, transparent where no polygon covers a pixel's
// centre; a pixel within one pixel of a polygon's edge takes the outline colour.
class Canvas {
public:
    explicit Canvas(uint32_t size) : size_(size), rgba_(size_t(size) * size * 4, 0) {}

    void Fill(const std::vector<Point>& polygon, const uint8_t fill[3], const uint8_t outline[3])
    {
        for (uint32_t y = 0; y < size_; ++y) {
            for (uint32_t x = 0; x < size_; ++x) {
                const Point p{x + 0.5, y + 0.5};
                if (!Inside(polygon, p))
                    continue;
                const uint8_t* colour = EdgeDistance(polygon, p) < 1.2 ? outline : fill;
                uint16_t* at = &rgba_[(size_t(y) * size_ + x) * 4];
                at[0] = colour[0];
                at[1] = colour[1];
                at[2] = colour[2];
                at[3] = 255;
            }
        }
    }

    std::vector<uint8_t> Png() const
    {
        PngSpec spec;
        spec.width = size_;
        spec.height = size_;
        spec.colourType = 6;
        spec.samples = rgba_;
        return WritePng(spec);
    }

private:
    static bool Inside(const std::vector<Point>& polygon, const Point& p)
    {
        bool in = false;
        for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
            const Point& a = polygon[i];
            const Point& b = polygon[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                in = !in;
        }
        return in;
    }
    static double EdgeDistance(const std::vector<Point>& polygon, const Point& p)
    {
        double best = 1e9;
        for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
            const Point& a = polygon[j];
            const Point& b = polygon[i];
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double length = dx * dx + dy * dy;
            double t = length > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0;
            t = t < 0 ? 0 : t > 1 ? 1 : t;
            best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
        }
        return best;
    }

    uint32_t size_;
    std::vector<uint16_t> rgba_;
};

// The car's colours: a red arrow with a dark outline, seen on the day and the night map.
constexpr uint8_t kArrowFill[3] = {0xE0, 0x10, 0x10};
constexpr uint8_t kArrowOutline[3] = {0x40, 0x00, 0x00};
constexpr uint8_t kFlagFill[3] = {0x10, 0xA0, 0x20};
constexpr uint8_t kFlagSide[3] = {0xF0, 0xB0, 0x00};
constexpr uint8_t kPole[3] = {0x20, 0x20, 0x20};

// The arrow of a heading, degrees clockwise from up (north on a north-up map), on a picture of
// that size: its tip ahead of the centre, its notch behind.
std::vector<Point> Arrow(uint32_t size, double heading, double flatten)
{
    const double s = size / 24.0;
    const Point shape[] = {{0, -11}, {8, 9}, {0, 4}, {-8, 9}};
    const double a = heading * kPi / 180.0;
    std::vector<Point> out;
    for (const Point& p : shape) {
        const double y = p.y * flatten;
        out.push_back({size / 2.0 + s * (p.x * std::cos(a) - y * std::sin(a)),
                       size / 2.0 + s * (p.x * std::sin(a) + y * std::cos(a))});
    }
    return out;
}

bool Write(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (bytes.empty() || !out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool WriteFolder(const fs::path& folder, uint32_t size, std::string& error)
{
    std::error_code made;
    fs::create_directories(folder, made);
    if (made) {
        error = "cannot make " + folder.string() + ": " + made.message();
        return false;
    }
    for (int i = 0; i < kHeadings; ++i) {
        Canvas arrow(size);
        arrow.Fill(Arrow(size, i * 360.0 / kHeadings, 1.0), kArrowFill, kArrowOutline);
        if (!Write(folder / ("arrow2d_" + std::to_string(i) + ".png"), arrow.Png(), error))
            return false;
    }
    // The perspective map always runs in the direction of travel: one arrow, laid flat.
    Canvas flat(size);
    flat.Fill(Arrow(size, 0.0, 0.6), kArrowFill, kArrowOutline);
    if (!Write(folder / "arrow3d.png", flat.Png(), error))
        return false;
    // The flags stand with their pole's foot at the picture's lower left corner.
    const double s = size / 24.0;
    const std::vector<Point> pole = {{1 * s, 1 * s}, {3 * s, 1 * s}, {3 * s, 23 * s}, {1 * s, 23 * s}};
    const std::vector<Point> cloth = {{3 * s, 1 * s}, {22 * s, 6 * s}, {3 * s, 12 * s}};
    const struct {
        const char* name;
        const uint8_t* colour;
    } flags[] = {{"flag.png", kFlagFill}, {"flag_left.png", kFlagSide}, {"flag_right.png", kFlagSide}};
    for (const auto& flag : flags) {
        Canvas picture(size);
        picture.Fill(pole, kPole, kPole);
        picture.Fill(cloth, flag.colour, kPole);
        if (!Write(folder / flag.name, picture.Png(), error))
            return false;
    }
    return true;
}

// A regular polygon of n corners round a centre, the first corner straight up.
std::vector<Point> Round(double cx, double cy, double radius, int corners = 48)
{
    std::vector<Point> out;
    for (int i = 0; i < corners; ++i) {
        const double a = 2 * kPi * i / corners;
        out.push_back({cx + radius * std::sin(a), cy - radius * std::cos(a)});
    }
    return out;
}

std::vector<Point> Box(double x1, double y1, double x2, double y2)
{
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

constexpr uint8_t kSignRed[3] = {0xD0, 0x10, 0x18};
constexpr uint8_t kSignWhite[3] = {0xFF, 0xFF, 0xFF};
constexpr uint8_t kSignBlack[3] = {0x20, 0x20, 0x20};
constexpr uint32_t kSignSize = 32;

// A warning triangle: red rim, white field.
void Triangle(Canvas& sign)
{
    const double s = kSignSize;
    sign.Fill({{s / 2, 1}, {s - 1, s - 3}, {1, s - 3}}, kSignRed, kSignRed);
    sign.Fill({{s / 2, 7.5}, {s - 6.5, s - 6}, {6.5, s - 6}}, kSignWhite, kSignWhite);
}

// What each update class shows: queues (three cars one behind the other), closures (no entry for
// vehicles), roadworks (a digger's heap and spade), other dangers (an exclamation mark).
Canvas SignOf(uint8_t updateClass)
{
    Canvas sign(kSignSize);
    const double c = kSignSize / 2.0;
    switch (updateClass) {
    case 1:
        Triangle(sign);
        // Seen from behind, the nearer the wider.
        for (int i = 0; i < 3; ++i)
            sign.Fill(Box(c - 3 - i, 12.5 + i * 4, c + 3 + i, 15 + i * 4.5), kSignBlack, kSignBlack);
        break;
    case 5:
        sign.Fill(Round(c, c, c - 1), kSignRed, kSignRed);
        sign.Fill(Round(c, c, c - 5), kSignWhite, kSignWhite);
        break;
    case 11:
        Triangle(sign);
        sign.Fill({{9, 25}, {15, 18}, {21, 25}}, kSignBlack, kSignBlack);
        sign.Fill({{17, 13}, {19, 12}, {23, 21}, {21, 22}}, kSignBlack, kSignBlack);
        break;
    default:
        Triangle(sign);
        sign.Fill(Box(c - 1.5, 12, c + 1.5, 20), kSignBlack, kSignBlack);
        sign.Fill(Box(c - 1.5, 22, c + 1.5, 25), kSignBlack, kSignBlack);
        break;
    }
    return sign;
}

} // namespace

bool WriteTrafficSignPictures(const fs::path& folder, std::string& error)
{
    std::error_code made;
    fs::create_directories(folder, made);
    if (made) {
        error = "cannot make " + folder.string() + ": " + made.message();
        return false;
    }
    std::vector<uint8_t> classes;
    for (const tmcwriter::EventRow& row : tmcwriter::StandardEvents())
        if (std::find(classes.begin(), classes.end(), row.updateClass) == classes.end())
            classes.push_back(row.updateClass);
    for (const uint8_t updateClass : classes)
        if (!Write(folder / (std::to_string(updateClass) + ".png"), SignOf(updateClass).Png(), error))
            return false;
    return true;
}

bool WriteOverlayPictures(const fs::path& settingsData, std::string& error)
{
    // The small screen's pictures at its size; the large screen's scaled by its short side.
    return WriteFolder(settingsData / "WQVGA", 24, error) && WriteFolder(settingsData / "WVGA", 40, error);
}

} // namespace demoroot
