/*
 * Draws pictures from a table of text recipes and turns them, with the dialog sources, into the
 * members of the interface's pack: PNG files, compiled dialogs and a compiled image list for each
 * block. Generate drives the work: it parses the recipes, compiles the dialogs first to learn
 * which pictures the start folder shares, then draws the rest at each block's size. Render looks a
 * recipe's function up by name and lets it draw on a Canvas in native coordinates, so a recipe
 * never deals with the block's scale. Failures travel up as a reason string, to which Generate
 * adds the file and line.
 */
#include "tools/uiart/ui_art.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <system_error>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "platform/text_font.h"
#include "tools/dialogc/dialog_compiler.h"
#include "tools/imagewriter/image_writers.h"

namespace uiart {

namespace fs = std::filesystem;

// One pixel with alpha below 0xFF makes the whole picture count as transparent. EncodePng and
// DecodedSize both ask this, so the channels written and the size listed agree.
bool Picture::Opaque() const
{
    return std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) == 0xFF; });
}

// Render uses this to refuse a picture on which nothing solid was drawn; pixels that are only
// partly covered do not count.
bool Picture::AnyOpaque() const
{
    return std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) == 0xFF; });
}

namespace {

// A picture being drawn: an RGB32 colour bitmap and a second RGB32 bitmap as its alpha plane
// (the library's A8 bitmaps take fills only, no polygons or lines), drawn alike in white, so
// every shape is opaque where it lies and the rest stays transparent. Coordinates
// are the recipe's native pixels; the canvas scales them to the block's.
class Canvas {
public:
    // The two axes scale independently: a 60 x 40 recipe drawn at 120 x 60 gets the factors 2 and
    // 1.5. Each early return leaves m_ready false and keeps what was created so far for the
    // destructor, so Ready() must be asked before anything is drawn.
    Canvas(uint32_t width, uint32_t height, double nativeWidth, double nativeHeight)
        : m_width(width), m_height(height), m_sx(width / nativeWidth), m_sy(height / nativeHeight)
    {
        m_instance = eRGL_GetInstance();
        if (!m_instance)
            return;
        void* none = nullptr;
        // The screen is here only to create the two bitmaps; nothing is drawn on it, so its 16 x
        // 16 has no bearing on the picture's size.
        m_screen = m_instance->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, 16, 16, 1, &none, false);
        if (!m_screen)
            return;
        m_colour = m_screen->CreateBitmap(eRGL_FORMAT_RGB32, width, height, false, nullptr);
        m_alpha = m_screen->CreateBitmap(eRGL_FORMAT_RGB32, width, height, false, nullptr);
        if (!m_colour || !m_alpha)
            return;
        // ColourAt and PlaneAt go straight through the bitmaps' pixels pointer, so both are locked
        // before any drawing. Clearing the alpha plane to 0 then makes every pixel start out
        // transparent.
        m_colour->Lock();
        m_alpha->Lock();
        m_colour->Clear(0);
        m_alpha->Clear(0);
        m_ready = true;
    }
    // Releases in the reverse order of creation. The null checks cover a constructor that stopped
    // halfway, and the instance is given back only if it was obtained.
    ~Canvas()
    {
        if (m_colour)
            m_colour->Release();
        if (m_alpha)
            m_alpha->Release();
        if (m_screen)
            m_screen->Release();
        if (m_instance)
            eRGL_ReleaseInstance();
    }
    // The canvas owns its bitmaps through raw pointers; a copy would release them a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool Ready() const { return m_ready; }
    // For measures that belong to neither axis, such as a stroke's width or a text's height. With
    // factors 2 and 1.5 it gives 1.5, so a text 10 units high becomes 15 pixels and still fits the
    // tighter axis.
    double Scale() const { return std::min(m_sx, m_sy); }

    void Rect(double x, double y, double w, double h, uint32_t rgb)
    {
        Polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, rgb);
    }

    // Takes native units, scales each axis and passes 16.16 fixed point on: x = 10.5 at factor 2
    // is 21 pixels, or 1376256. Both planes get the same points, which keeps a shape's colour and
    // its alpha congruent.
    void Polygon(const std::vector<std::pair<double, double>>& points, uint32_t rgb)
    {
        std::vector<eRGL_Vec2> fixed;
        for (const auto& [x, y] : points)
            fixed.push_back({Fix(x * m_sx), Fix(y * m_sy)});
        std::vector<eRGL_Vec2> copy = fixed; // the fill may move the points
        m_colour->DrawPolygon(fixed.data(), static_cast<uint32_t>(fixed.size()), m_colour->ColorFromRGB(rgb), 0);
        m_alpha->DrawPolygon(copy.data(), static_cast<uint32_t>(copy.size()), kOpaque, 0);
    }

    void Line(double x0, double y0, double x1, double y1, double width, uint32_t rgb)
    {
        const eRGL_Vec2 from{Fix(x0 * m_sx), Fix(y0 * m_sy)}, to{Fix(x1 * m_sx), Fix(y1 * m_sy)};
        // Strokes keep at least one pixel of width, so a thin line does not vanish when the block
        // is smaller than the recipe.
        const int32_t w = Fix(std::max(1.0, width * Scale()));
        m_colour->DrawLine(from, to, m_colour->ColorFromRGB(rgb), 0, w, 0);
        m_alpha->DrawLine(from, to, kOpaque, 0, w, 0);
    }

    // A disc as a polygon, so the edge scales with the picture on both axes.
    void Ellipse(double cx, double cy, double rx, double ry, uint32_t rgb)
    {
        std::vector<std::pair<double, double>> points;
        // 48 corners lie 7.5 degrees apart. Polygon scales x and y separately, so a circle in
        // native units becomes an ellipse where the block's factors differ.
        constexpr int kSteps = 48;
        for (int i = 0; i < kSteps; ++i) {
            const double a = 2 * M_PI * i / kSteps;
            points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
        }
        Polygon(points, rgb);
    }

    // Text centred on (cx, cy) with a character height in native pixels; false when no face.
    // A text wider than maxWidth (picture units, 0 for any width) is drawn smaller to fit it.
    bool Text(const std::wstring& text, double height, bool bold, double cx, double cy, uint32_t rgb,
              double maxWidth = 0)
    {
        plat::LogicalFont font;
        // A negative height asks for the character height instead of the cell height, as in
        // Windows' LOGFONT. The floor of 1 matters because 0 would there mean a default size, not
        // a tiny one.
        font.height = -std::max<int32_t>(1, static_cast<int32_t>(std::lround(height * Scale())));
        font.weight = bold ? 700 : 400;
        font.SetFace(L"DejaVu Sans");
        std::unique_ptr<plat::TextFont> face = plat::TextFont::Create(font);
        if (!face)
            face = plat::TextFont::CreateFallback(font);
        if (!face)
            return false;
        plat::TextExtent extent = face->Measure(text);
        const double widest = maxWidth * m_sx;
        // The extent is in pixels and maxWidth in native units, hence the scaling of the limit
        // first. Height -40 with a text 200 wide and room for 150 gives -40 * 150 / 200 = -30.
        // Heights are negative here, so min with -1 is what keeps at least one pixel.
        if (maxWidth > 0 && extent.cx > widest) {
            font.height = std::min(-1, static_cast<int32_t>(std::lround(font.height * widest / extent.cx)));
            std::unique_ptr<plat::TextFont> smaller = plat::TextFont::Create(font);
            if (!smaller)
                smaller = plat::TextFont::CreateFallback(font);
            if (!smaller)
                return false;
            face = std::move(smaller);
            // Measured again because the centring below needs the extent of the face that is
            // really drawn.
            extent = face->Measure(text);
        }
        const int32_t x = static_cast<int32_t>(std::lround(cx * m_sx - extent.cx / 2.0));
        const int32_t y = static_cast<int32_t>(std::lround(cy * m_sy - extent.cy / 2.0));
        face->Render(text, x, y, [&](int32_t px, int32_t py, uint8_t coverage) { Blend(px, py, coverage, rgb); });
        return true;
    }

    // Joins the two planes into 0xAARRGGBB pixels. The colour bitmap's own top byte is masked
    // away, since only the alpha plane knows what was drawn. The result is a copy and outlives the
    // canvas.
    Picture Take() const
    {
        Picture p;
        p.width = m_width;
        p.height = m_height;
        p.pixels.resize(size_t{m_width} * m_height);
        for (uint32_t y = 0; y < m_height; ++y)
            for (uint32_t x = 0; x < m_width; ++x)
                p.pixels[size_t{y} * m_width + x] = (uint32_t{AlphaAt(x, y)} << 24) | (ColourAt(x, y) & 0xFFFFFF);
        return p;
    }

private:
    // White fills all three channels of the alpha plane with 0xFF, so the low byte that AlphaAt
    // reads means fully opaque.
    static constexpr uint32_t kOpaque = 0xFFFFFF;
    // 16.16 fixed point: 1.5 becomes 98304. The result fits 32 bits only for magnitudes below
    // 32768 pixels; ParseRecipes holds native sizes to 2048, which leaves room for the block's
    // factor.
    static int32_t Fix(double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); }

    uint32_t& ColourAt(uint32_t x, uint32_t y) const
    {
        // The pitch counts bytes, so the row is found on a byte pointer before the cast to pixels.
        // Indexing by y * width instead would go wrong as soon as rows are padded.
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(m_colour->pixels) + size_t{y} * m_colour->pitch)[x];
    }
    // The plane's blue channel, the low byte of its 0x00RRGGBB pixel.
    uint32_t& PlaneAt(uint32_t x, uint32_t y) const
    {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(m_alpha->pixels) + size_t{y} * m_alpha->pitch)[x];
    }
    uint8_t AlphaAt(uint32_t x, uint32_t y) const { return static_cast<uint8_t>(PlaneAt(x, y) & 0xFF); }

    // Coverage over what lies there: straight colour mixed by the coverage's share of the
    // result's alpha.
    void Blend(int32_t x, int32_t y, uint8_t coverage, uint32_t rgb)
    {
        // Text is centred without regard to the edges, so glyph pixels may fall outside the
        // picture; they are dropped here.
        if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= m_width || static_cast<uint32_t>(y) >= m_height)
            return;
        const uint8_t a = AlphaAt(x, y);
        uint32_t& c = ColourAt(x, y);
        // Coverage 128 over an empty pixel: below is 0, so the text's colour is stored undimmed
        // and alpha becomes 128. Over an opaque pixel the two shares add up to 1: the colours mix
        // about half and half and alpha stays 255, so a text never makes holes in its plate.
        const double top = coverage / 255.0, below = a / 255.0 * (1 - top);
        const double out = top + below;
        uint32_t mixed = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const double v = (((rgb >> shift) & 0xFF) * top + ((c >> shift) & 0xFF) * below) / out;
            mixed |= static_cast<uint32_t>(std::lround(v)) << shift;
        }
        c = mixed;
        const uint32_t alpha = static_cast<uint32_t>(std::lround(out * 255));
        // Spread over all three channels, so that the plane stays grey like the shapes drawn in
        // white: alpha 0x80 is stored as 0x808080.
        PlaneAt(x, y) = alpha * 0x010101;
    }

    uint32_t m_width, m_height;
    double m_sx, m_sy;
    eRGL_Instance* m_instance = nullptr;
    eRGL_Screen* m_screen = nullptr;
    eRGL_Bitmap* m_colour = nullptr;
    eRGL_Bitmap* m_alpha = nullptr;
    bool m_ready = false;
};

// What a recipe function gets for one drawing. It holds references to the recipe and to the
// caller's reason string, so it must not outlive the Render call that builds it. The const methods
// still write the reason through that reference.
struct Args {
    const Recipe& recipe;
    double w, h; // native size
    std::string& why;

    size_t Count() const { return recipe.parameters.size(); }
    // Must come before Colour and Number, which index the parameters without a check of their own;
    // the recipes rely on && for that order. More than n parameters pass, which is how Disc gets
    // its optional dot and the text recipes their further words.
    bool Need(size_t n) const
    {
        if (Count() >= n)
            return true;
        why = "recipe " + recipe.name + " takes " + std::to_string(n) + " parameters";
        return false;
    }
    bool Colour(size_t i, uint32_t& rgb) const
    {
        const std::string& t = recipe.parameters[i];
        char* end = nullptr;
        const unsigned long v = t.size() == 6 ? std::strtoul(t.c_str(), &end, 16) : 0;
        // For any other length strtoul is skipped and end stays null, so the size test has to
        // stand before *end. The caller's colour is written only on success.
        if (t.size() != 6 || *end) {
            why = "'" + t + "' is no colour RRGGBB";
            return false;
        }
        rgb = static_cast<uint32_t>(v);
        return true;
    }
    bool Number(size_t i, int lo, int hi, int& n) const
    {
        const std::string& t = recipe.parameters[i];
        char* end = nullptr;
        const long v = std::strtol(t.c_str(), &end, 10);
        // Both bounds are inclusive and the whole text must be a number, so '12px' fails at the
        // 'p'. A value too large for long comes back from strtol as its limit and fails the range
        // test.
        if (t.empty() || *end || v < lo || v > hi) {
            why = "'" + t + "' is no number from " + std::to_string(lo) + " to " + std::to_string(hi);
            return false;
        }
        n = static_cast<int>(v);
        return true;
    }
    // The parameters from i on, joined by blanks, as wide text (ASCII and Latin-1 by UTF-8).
    std::wstring TextFrom(size_t i) const
    {
        std::string joined;
        for (size_t k = i; k < Count(); ++k)
            joined += (k > i ? " " : "") + recipe.parameters[k];
        std::wstring out;
        for (size_t k = 0; k < joined.size(); ++k) {
            const unsigned char c = static_cast<unsigned char>(joined[k]);
            // Two-byte sequences: C3 A4 gives (3 << 6) | 0x24 = 0xE4. The branch below takes three
            // bytes: E2 82 AC gives 0x20AC. The length tests keep a sequence cut off at the end
            // from being read past it; its bytes, like those of four-byte sequences, come out as
            // one character each.
            if (c >= 0xC0 && c < 0xE0 && k + 1 < joined.size()) {
                out += static_cast<wchar_t>(((c & 0x1F) << 6) | (joined[++k] & 0x3F));
            } else if (c >= 0xE0 && c < 0xF0 && k + 2 < joined.size()) {
                out +=
                    static_cast<wchar_t>(((c & 0x0F) << 12) | ((joined[k + 1] & 0x3F) << 6) | (joined[k + 2] & 0x3F));
                k += 2;
            } else {
                out += static_cast<wchar_t>(c);
            }
        }
        return out;
    }
};

using Points = std::vector<std::pair<double, double>>;

// A rectangle with its corners cut, the look of every button.
Points Chamfered(double x, double y, double w, double h, double r)
{
    // Eight corners, clockwise from the left end of the top edge; r is the length cut from both
    // sides at each corner. It should not exceed half the shorter side, or neighbouring cuts
    // cross.
    return {{x + r, y},         {x + w - r, y}, {x + w, y + r}, {x + w, y + h - r},
            {x + w - r, y + h}, {x + r, y + h}, {x, y + h - r}, {x, y + r}};
}

// The border is a full plate and the fill a smaller one laid over it, so the order of the two
// matters. The inner chamfer of r - b / 2 keeps the slanted border about as thick as the straight
// one: with b = 3 it is 1.5 * 3 / 1.414, about 3.2.
void Panel(Canvas& c, double w, double h, uint32_t fill, uint32_t border, double r, double b)
{
    c.Polygon(Chamfered(0, 0, w, h, r), border);
    c.Polygon(Chamfered(b, b, w - 2 * b, h - 2 * b, std::max(0.5, r - b / 2)), fill);
}

void Panel(Canvas& c, double w, double h, uint32_t fill, uint32_t border)
{
    // A button's proportions: 48 x 48 gets a chamfer of 8 and a border of 3. The floors of 1 keep
    // both visible on tiny pictures.
    Panel(c, w, h, fill, border, std::max(1.0, std::min(w, h) / 6), std::max(1.0, std::min(w, h) / 16));
}

bool Fill(Canvas& c, const Args& a)
{
    uint32_t rgb = 0;
    if (!a.Need(1) || !a.Colour(0, rgb))
        return false;
    c.Rect(0, 0, a.w, a.h, rgb);
    return true;
}

bool PanelRecipe(Canvas& c, const Args& a)
{
    uint32_t fill = 0, border = 0;
    if (!a.Need(2) || !a.Colour(0, fill) || !a.Colour(1, border))
        return false;
    Panel(c, a.w, a.h, fill, border);
    return true;
}

// A popup's frame: a thin border and a small chamfer. A button's proportions would give a
// popup a border and corners that cut the title at its top left.
bool PopupRecipe(Canvas& c, const Args& a)
{
    uint32_t fill = 0, border = 0;
    if (!a.Need(2) || !a.Colour(0, fill) || !a.Colour(1, border))
        return false;
    // A 300 x 180 popup gets a chamfer of 6 and a border of 3, where the button's rule would give
    // 30 and 11.25.
    Panel(c, a.w, a.h, fill, border, std::max(1.0, std::min(a.w, a.h) / 30), std::max(1.0, std::min(a.w, a.h) / 60));
    return true;
}

// A border and nothing inside: the page frame, which also serves as the unchecked box.
bool Frame(Canvas& c, const Args& a)
{
    uint32_t border = 0;
    if (!a.Need(1) || !a.Colour(0, border))
        return false;
    // Built from four bars, since the canvas can only add opaque shapes: a smaller plate laid over
    // a larger one would leave the inside filled instead of transparent.
    const double t = std::max(1.0, std::min(a.w, a.h) / 16);
    c.Rect(0, 0, a.w, t, border);
    c.Rect(0, a.h - t, a.w, t, border);
    c.Rect(0, 0, t, a.h, border);
    c.Rect(a.w - t, 0, t, a.h, border);
    return true;
}

bool Label(Canvas& c, const Args& a)
{
    uint32_t fill = 0, ink = 0;
    if (!a.Need(3) || !a.Colour(0, fill) || !a.Colour(1, ink))
        return false;
    // The border shares the text's colour. The text starts at half the height, but at no more than
    // 0.45 of the width, and Canvas::Text then shrinks it if it is still wider than 0.9 of the
    // picture.
    Panel(c, a.w, a.h, fill, ink);
    // A word too long for the picture (the maker's name on its picture) is drawn smaller.
    if (!c.Text(a.TextFrom(2), std::min(a.h * 0.5, a.w * 0.45), true, a.w / 2, a.h / 2, ink, a.w * 0.9)) {
        a.why = "no face for the text";
        return false;
    }
    return true;
}

// Scroll arrows: a triangle, two for a page, a bar before it for the first or last; on a
// button of their own, or ("none") as an icon over another button's state image.
bool Arrow(Canvas& c, const Args& a)
{
    uint32_t fill = 0, ink = 0;
    // The parameters are kind, fill and ink. 'none' is no colour and would fail in Colour, so that
    // case is let past before the fill is parsed.
    if (!a.Need(3) || (a.recipe.parameters[1] != "none" && !a.Colour(1, fill)) || !a.Colour(2, ink))
        return false;
    const std::string& kind = a.recipe.parameters[0];
    static const std::set<std::string> kinds = {"up", "down", "left", "right", "pageup", "pagedown", "first", "last"};
    // The last branch below draws an upward arrow for whatever it does not recognise, so a
    // misspelt kind has to be stopped here.
    if (!kinds.count(kind)) {
        a.why = "arrow '" + kind + "' is none of up, down, left, right, pageup, pagedown, first, last";
        return false;
    }
    if (a.recipe.parameters[1] != "none")
        Panel(c, a.w, a.h, fill, ink);
    const bool down = kind == "down" || kind == "pagedown" || kind == "last";
    const double w = a.w, h = a.h, cx = w / 2;
    // A triangle pointing up (or down) with its tip at y.
    auto tip = [&](double y, bool pointsDown) {
        // y grows downwards, so an upward triangle has its base at y + d, below the tip.
        const double d = h * 0.22, half = w * 0.25;
        const double base = pointsDown ? y - d : y + d;
        c.Polygon({{cx, y}, {cx + half, base}, {cx - half, base}}, ink);
    };
    if (kind == "left" || kind == "right") {
        const double d = w * 0.22, half = h * 0.25, x = kind == "left" ? w * 0.3 : w * 0.7;
        const double base = kind == "left" ? x + d : x - d;
        c.Polygon({{x, h / 2}, {base, h / 2 + half}, {base, h / 2 - half}}, ink);
    } else if (kind == "pageup" || kind == "pagedown") {
        // Each triangle is 0.22 of the height. Pointing down, the tips at 0.5 and 0.72 give spans
        // of 0.28 to 0.5 and 0.5 to 0.72; pointing up, the tips at 0.28 and 0.5 cover the same two
        // spans. The pair therefore touches without overlapping and stays centred.
        tip(down ? h * 0.5 : h * 0.28, down);
        tip(down ? h * 0.72 : h * 0.5, down);
    } else {
        // For 'first' the bar spans 0.24 to 0.30 of the height, just above the tip at 0.35; for
        // 'last' it spans 0.70 to 0.76, just below the tip at 0.65.
        tip(down ? h * 0.65 : h * 0.35, down);
        if (kind == "first" || kind == "last")
            c.Rect(w * 0.25, down ? h * 0.7 : h * 0.24, w * 0.5, h * 0.06, ink);
    }
    return true;
}

bool Disc(Canvas& c, const Args& a)
{
    uint32_t fill = 0, border = 0;
    if (!a.Need(2) || !a.Colour(0, fill) || !a.Colour(1, border))
        return false;
    const double rx = a.w / 2, ry = a.h / 2, b = std::max(1.0, std::min(a.w, a.h) / 10);
    c.Ellipse(rx, ry, rx, ry, border);
    c.Ellipse(rx, ry, rx - b, ry - b, fill);
    uint32_t dot = 0;
    // The dot is optional, but a third parameter that is no colour still fails the recipe. On a 20
    // x 20 picture the border disc has radius 10, the fill 8 and the dot 4, each covering the one
    // before.
    if (a.Count() >= 3) {
        if (!a.Colour(2, dot))
            return false;
        c.Ellipse(rx, ry, rx * 0.4, ry * 0.4, dot);
    }
    return true;
}

// A disc with a sign on it: the message box icons and the status symbols.
bool Badge(Canvas& c, const Args& a)
{
    uint32_t fill = 0, ink = 0;
    if (!a.Need(3) || !a.Colour(0, fill) || !a.Colour(1, ink))
        return false;
    c.Ellipse(a.w / 2, a.h / 2, a.w / 2, a.h / 2, fill);
    if (!c.Text(a.TextFrom(2), std::min(a.w, a.h) * 0.55, true, a.w / 2, a.h / 2, ink)) {
        a.why = "no face for the text";
        return false;
    }
    return true;
}

bool Warning(Canvas& c, const Args& a)
{
    uint32_t fill = 0, border = 0;
    if (!a.Need(3) || !a.Colour(0, fill) || !a.Colour(1, border))
        return false;
    const double w = a.w, h = a.h, b = std::max(1.5, std::min(w, h) / 9);
    c.Polygon({{w / 2, 0}, {w, h}, {0, h}}, border);
    // The inset is larger than b at the tip and the lower corners, because the sides slant. At 45
    // x 45, b is 5 and the inner corners are (22.5, 10), (36.5, 40) and (8.5, 40).
    c.Polygon({{w / 2, b * 2}, {w - b * 1.7, h - b}, {b * 1.7, h - b}}, fill);
    if (!c.Text(a.TextFrom(2), h * 0.4, true, w / 2, h * 0.64, 0x000000)) {
        a.why = "no face for the text";
        return false;
    }
    return true;
}

// Level 0 to 4 of four cells; "charging" fills them green, "external" (on external power)
// grey.
bool Battery(Canvas& c, const Args& a)
{
    if (!a.Need(1))
        return false;
    // Stays 4 for 'charging' and 'external', which therefore fill all the cells; only other words
    // are read as a level. Level 0 leaves the case empty, and level 1 turns the cell red.
    int level = 4;
    const bool charging = a.recipe.parameters[0] == "charging", external = a.recipe.parameters[0] == "external";
    if (!charging && !external && !a.Number(0, 0, 4, level))
        return false;
    const double w = a.w, h = a.h, cap = w * 0.08, t = std::max(1.0, h / 10);
    c.Rect(0, 0, w - cap, h, 0x202020);
    c.Rect(w - cap, h * 0.3, cap, h * 0.4, 0x202020);
    c.Rect(t, t, w - cap - 2 * t, h - 2 * t, 0xF0F0F0);
    // At 100 x 40 the cap is 8 and t is 4, so a cell takes 21. Each is drawn 17 wide, from x = 6,
    // 27, 48 and 69, which leaves gaps of 4.
    const double cell = (w - cap - 2 * t) / 4;
    const uint32_t colour = charging ? 0x20B020 : external ? 0x808080 : level <= 1 ? 0xD02020 : 0x2060D0;
    for (int i = 0; i < level; ++i)
        c.Rect(t + i * cell + t / 2, 2 * t, cell - t, h - 4 * t, colour);
    return true;
}

// One bar of the reception display, rising from the bottom to the given share of the height
// (percent); the display lays the bars side by side, lit or dark.
bool Bar(Canvas& c, const Args& a)
{
    int percent = 0;
    uint32_t colour = 0;
    // The percentage starts at 1: a bar of height 0 would leave the picture empty, and Render
    // refuses that.
    if (!a.Need(2) || !a.Number(0, 1, 100, percent) || !a.Colour(1, colour))
        return false;
    const double bar = a.h * percent / 100;
    c.Rect(a.w * 0.2, a.h - bar, a.w * 0.6, bar, colour);
    return true;
}

bool Check(Canvas& c, const Args& a)
{
    uint32_t ink = 0;
    if (!a.Need(1) || !a.Colour(0, ink))
        return false;
    const double w = a.w, h = a.h, t = std::min(w, h) * 0.16;
    c.Line(w * 0.15, h * 0.55, w * 0.42, h * 0.8, t, ink);
    c.Line(w * 0.42, h * 0.8, w * 0.85, h * 0.2, t, ink);
    return true;
}

bool Cross(Canvas& c, const Args& a)
{
    uint32_t ink = 0;
    if (!a.Need(1) || !a.Colour(0, ink))
        return false;
    const double w = a.w, h = a.h, t = std::min(w, h) * 0.14;
    c.Line(w * 0.2, h * 0.2, w * 0.8, h * 0.8, t, ink);
    c.Line(w * 0.8, h * 0.2, w * 0.2, h * 0.8, t, ink);
    return true;
}

// A flag: three bands and the country's code in a plain box across them.
bool Flag(Canvas& c, const Args& a)
{
    uint32_t bands[3] = {};
    if (!a.Need(4) || !a.Colour(0, bands[0]) || !a.Colour(1, bands[1]) || !a.Colour(2, bands[2]))
        return false;
    const double w = a.w, h = a.h;
    // The first two bands run half a unit into the next one, so rounding at the thirds leaves no
    // transparent seam; the next band then covers the overlap. The last band has nothing below it
    // and ends at the edge.
    for (int i = 0; i < 3; ++i)
        c.Rect(0, h * i / 3, w, h / 3 + (i < 2 ? 0.5 : 0), bands[i]);
    c.Rect(w * 0.15, h * 0.25, w * 0.7, h * 0.5, 0xFFFFFF);
    if (!c.Text(a.TextFrom(3), h * 0.4, true, w / 2, h / 2, 0x000000)) {
        a.why = "no face for the text";
        return false;
    }
    return true;
}

// Speed sign background: a white plate with a coloured ring in its top part (or border, where
// the ring does not fit); from the given row down the plate stays plain white, since the code
// writes the speed text there.
bool SpeedSign(Canvas& c, const Args& a)
{
    uint32_t ring = 0;
    int row = 0;
    if (!a.Need(2) || !a.Colour(0, ring) || !a.Number(1, 1, static_cast<int>(a.h) - 1, row))
        return false;
    const double w = a.w, h = a.h, t = std::max(1.0, w / 17);
    // With w = 34, t is 2; for row 40, top is 28 and r is min(13, 12) = 12. The ring then spans 4
    // to 28 and stays clear of the text. For row 16, top is 4 and r is 0, so no ring is drawn and
    // a border of 3 carries its colour.
    const double top = row - 6 * t; // the ring ends above the text area
    const double r = std::min((w - 4 * t) / 2, top / 2 - t);
    // Without room for the ring, the border takes its colour.
    const bool ringFits = r > 2 * t;
    c.Polygon(Chamfered(0, 0, w, h, w / 6), ringFits ? 0x303030 : ring);
    const double b = ringFits ? t : 1.5 * t;
    c.Polygon(Chamfered(b, b, w - 2 * b, h - 2 * b, w / 6 - b / 2), 0xFFFFFF);
    if (ringFits) {
        c.Ellipse(w / 2, t + r + t, r, r, ring);
        c.Ellipse(w / 2, t + r + t, r - 1.5 * t, r - 1.5 * t, 0xFFFFFF);
    }
    return true;
}

bool House(Canvas& c, const Args& a)
{
    uint32_t fill = 0, ink = 0;
    if (!a.Need(2) || !a.Colour(0, fill) || !a.Colour(1, ink))
        return false;
    Panel(c, a.w, a.h, fill, ink);
    const double w = a.w, h = a.h;
    c.Polygon({{w / 2, h * 0.2}, {w * 0.8, h * 0.48}, {w * 0.2, h * 0.48}}, ink);
    c.Rect(w * 0.3, h * 0.48, w * 0.4, h * 0.32, ink);
    return true;
}

// An animation frame: n dots on a ring, dot k lit.
bool Spinner(Canvas& c, const Args& a)
{
    int n = 0, k = 0;
    uint32_t lit = 0;
    // The dot's upper limit comes from the count, so n has to be parsed before k; && keeps that
    // order.
    if (!a.Need(3) || !a.Number(0, 2, 16, n) || !a.Number(1, 0, n - 1, k) || !a.Colour(2, lit))
        return false;
    const double cx = a.w / 2, cy = a.h / 2, r = std::min(a.w, a.h) * 0.36, dot = std::min(a.w, a.h) * 0.1;
    for (int i = 0; i < n; ++i) {
        // The quarter turn back puts dot 0 at the top. As y grows downwards, rising numbers run
        // clockwise: with n = 8, dot 2 is at the right.
        const double angle = 2 * M_PI * i / n - M_PI / 2;
        c.Ellipse(cx + r * std::cos(angle), cy + r * std::sin(angle), dot, dot, i == k ? lit : 0xB0B0B0);
    }
    return true;
}

// A sign alone on a transparent ground: icons drawn over a button's state image.
bool Glyph(Canvas& c, const Args& a)
{
    uint32_t ink = 0;
    if (!a.Need(2) || !a.Colour(0, ink))
        return false;
    if (!c.Text(a.TextFrom(1), std::min(a.h * 0.8, a.w * 0.8), true, a.w / 2, a.h / 2, ink)) {
        a.why = "no face for the text";
        return false;
    }
    return true;
}

// A white plate with a coloured border and a sign above a dark band, in which the code
// writes a text in white (the alcohol limit).
bool Plate(Canvas& c, const Args& a)
{
    uint32_t border = 0;
    int band = 0;
    if (!a.Need(3) || !a.Colour(0, border) || !a.Number(1, 1, static_cast<int>(a.h) - 1, band))
        return false;
    const double w = a.w, h = a.h, t = std::max(1.0, w / 14);
    c.Polygon(Chamfered(0, 0, w, h, w / 6), border);
    c.Polygon(Chamfered(t, t, w - 2 * t, h - 2 * t, w / 6 - t / 2), 0xFFFFFF);
    // The band reaches from its row down to the border. At 42 x 56 with row 40, t is 3: the band
    // covers 40 to 53, and the sign is 25.9 high, centred at 21.5 in the white part above.
    c.Rect(t, band, w - 2 * t, h - band - t, 0x303030);
    if (!c.Text(a.TextFrom(2), (band - t) * 0.7, true, w / 2, (band + t) / 2, 0x000000)) {
        a.why = "no face for the text";
        return false;
    }
    return true;
}

using RecipeFunction = bool (*)(Canvas&, const Args&);

// The names the table's fourth column may use. ParseRecipes checks against this map and Render
// draws from it, so a new drawing function becomes usable by its entry here alone.
const std::map<std::string, RecipeFunction>& Recipes()
{
    static const std::map<std::string, RecipeFunction> recipes = {
        {"fill", Fill},       {"panel", PanelRecipe}, {"popup", PopupRecipe},
        {"frame", Frame},     {"label", Label},       {"arrow", Arrow},
        {"disc", Disc},       {"badge", Badge},       {"warning", Warning},
        {"battery", Battery}, {"bar", Bar},           {"check", Check},
        {"cross", Cross},     {"flag", Flag},         {"speedsign", SpeedSign},
        {"house", House},     {"spinner", Spinner},   {"glyph", Glyph},
        {"plate", Plate},
    };
    return recipes;
}

// There is no quoting: a comma always ends a field, so no parameter can contain one. Empty fields
// are kept, and 'a,,b' gives three, which lets the caller's count of 5 catch misplaced commas.
std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    for (char ch : line) {
        if (ch == ',') {
            fields.push_back(field);
            field.clear();
        } else {
            field += ch;
        }
    }
    fields.push_back(field);
    return fields;
}

bool ToInt(const std::string& text, int32_t& value)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // Trailing characters make the whole text invalid, and value is left as it was on failure. The
    // explicit range matters where long has 64 bits and strtol accepts more than an int32_t holds.
    if (text.empty() || *end || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

} // namespace

bool ParseRecipes(const std::string& text, const uires::Tables& tables, std::vector<Recipe>& recipes,
                  uires::Error& error)
{
    recipes.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool header = true;
    std::map<int32_t, int> byId;
    // number counts every line read, comments and blank ones included, so the error points at the
    // line an editor shows.
    auto fail = [&](const std::string& reason) {
        error = {kRecipesFile, number, reason};
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // Sources are read in binary, so CRLF files keep their carriage returns. A blank line
        // would otherwise hold one character and fail the field count.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> fields = SplitFields(line);
        if (fields.size() != 5)
            return fail(std::to_string(fields.size()) + " fields where the table has 5");
        // The first line that is neither blank nor a comment is taken as the header. Its column
        // names are not compared, but it too needs five fields.
        if (header) {
            header = false;
            continue;
        }
        Recipe r;
        r.line = number;
        r.symbol = fields[0];
        r.name = fields[3];
        const auto image = tables.images.find(r.symbol);
        if (image == tables.images.end())
            return fail("unknown image symbol '" + r.symbol + "'");
        r.id = image->second;
        if (!ToInt(fields[1], r.width) || !ToInt(fields[2], r.height) || r.width <= 0 || r.height <= 0 ||
            r.width > 2048 || r.height > 2048)
            return fail("size " + fields[1] + " x " + fields[2] + " is not from 1 to 2048 on both sides");
        // Only the name is checked at this point; whether the parameters suit the recipe shows
        // when it is drawn.
        if (!Recipes().count(r.name))
            return fail("unknown recipe '" + r.name + "'");
        std::istringstream words(fields[4]);
        for (std::string w; words >> w;)
            r.parameters.push_back(w);
        // Keyed by id and not by symbol, so two symbols sharing an id collide as well. emplace
        // keeps the earlier entry, which is why at->second is the line of the first recipe.
        const auto [at, added] = byId.emplace(r.id, number);
        if (!added)
            return fail("image " + r.symbol + " has a recipe on line " + std::to_string(at->second) + " already");
        recipes.push_back(std::move(r));
    }
    if (header)
        return fail("no header row");
    return true;
}

bool Render(const Recipe& recipe, uint32_t width, uint32_t height, Picture& picture, std::string& why)
{
    const auto it = Recipes().find(recipe.name);
    if (it == Recipes().end()) {
        why = "unknown recipe '" + recipe.name + "'";
        return false;
    }
    Canvas canvas(width, height, recipe.width, recipe.height);
    if (!canvas.Ready()) {
        why = "the graphics library made no bitmap of " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    // The recipe works in its native size whatever the canvas measures, and writes its failure
    // straight into the caller's why.
    const Args args{recipe, static_cast<double>(recipe.width), static_cast<double>(recipe.height), why};
    if (!it->second(canvas, args))
        return false;
    picture = canvas.Take();
    if (!picture.AnyOpaque()) {
        why = "the picture has no opaque pixel";
        return false;
    }
    return true;
}

void SizeInBlock(const Recipe& recipe, const uires::Block& block, uint32_t& width, uint32_t& height)
{
    // The stored size is the layout factor over the image factor. A recipe 48 wide with factors
    // 1.5 and 1 is drawn 72 wide; with 1.5 and 1.5 it stays 48. The image factors are divisors and
    // must not be zero. Rounding never goes below one pixel.
    const double fx = std::strtod(block.scaleX.c_str(), nullptr) / std::strtod(block.imageScaleX.c_str(), nullptr);
    const double fy = std::strtod(block.scaleY.c_str(), nullptr) / std::strtod(block.imageScaleY.c_str(), nullptr);
    width = static_cast<uint32_t>(std::max(1L, std::lround(recipe.width * fx)));
    height = static_cast<uint32_t>(std::max(1L, std::lround(recipe.height * fy)));
}

std::vector<uint8_t> EncodePng(const Picture& picture)
{
    PngSpec spec;
    spec.width = picture.width;
    spec.height = picture.height;
    const bool alpha = !picture.Opaque();
    // PNG colour type 6 is RGBA and 2 is RGB. Leaving alpha out loses nothing, since type 2 is
    // chosen only when every pixel's alpha is 0xFF. The sample count per pixel has to match the
    // type.
    spec.colourType = alpha ? 6 : 2;
    spec.samples.reserve(picture.pixels.size() * (alpha ? 4 : 3));
    for (uint32_t p : picture.pixels) {
        spec.samples.push_back((p >> 16) & 0xFF);
        spec.samples.push_back((p >> 8) & 0xFF);
        spec.samples.push_back(p & 0xFF);
        if (alpha)
            spec.samples.push_back(p >> 24);
    }
    return WritePng(spec);
}

uint32_t DecodedSize(const Picture& picture)
{
    // Four bytes a pixel, or five when any pixel is not opaque: 10 x 10 gives 400 or 500. Generate
    // writes this as the Size of the image list's entry.
    return picture.width * picture.height * (picture.Opaque() ? 4 : 5);
}

std::string PicturePath(const std::string& symbol, const uires::Block* block)
{
    // A null block stands for the start folder. Generate compares these strings with the file
    // names written in the start dialogs, so a change of the scheme has to reach those sources
    // too.
    return (block ? block->Folder() : std::string(uires::kStartDialogFolder)) + kPictureFolder + symbol + ".png";
}

bool ReadSources(const fs::path& dataFolder, std::string& recipes, Sources& dialogs, uires::Error& error)
{
    auto read = [](const fs::path& path, std::string& text) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        std::stringstream s;
        s << in.rdbuf();
        text = s.str();
        return true;
    };
    if (!read(dataFolder / kRecipesFile, recipes)) {
        error = {kRecipesFile, 0, "cannot be read from " + dataFolder.string()};
        return false;
    }
    dialogs.clear();
    std::error_code ec;
    const fs::path folder = dataFolder / kDialogSources;
    // A data folder without dialog sources is valid and gives an empty set, whereas a missing
    // recipe file is an error.
    if (!fs::exists(folder, ec))
        return true;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml")
            continue;
        std::string text;
        if (!read(entry.path(), text)) {
            error = {kDialogSources + entry.path().filename().string(), 0, "cannot be read"};
            return false;
        }
        dialogs[entry.path().filename().string()] = text;
    }
    // If the folder could not be opened, the loop above ran over nothing, so without this test the
    // failure would look like an empty folder.
    if (ec) {
        error = {kDialogSources, 0, "cannot be listed"};
        return false;
    }
    return true;
}

namespace {

// The image symbols a source names ("@IMG_..." wherever a number stands).
std::set<std::string> ImagesNamed(const std::string& source, const uires::Tables& tables)
{
    std::set<std::string> named;
    for (size_t at = source.find('@'); at != std::string::npos; at = source.find('@', at + 1)) {
        size_t end = at + 1;
        while (end < source.size() && (std::isalnum(static_cast<unsigned char>(source[end])) || source[end] == '_'))
            ++end;
        const std::string symbol = source.substr(at + 1, end - at - 1);
        // Names that are no image symbol are passed over without an error, including the empty
        // name after a lone '@'.
        if (tables.images.count(symbol))
            named.insert(symbol);
    }
    return named;
}

// The name of a source's root element, past the declaration and comments.
std::string RootElement(const std::string& source)
{
    size_t at = 0;
    while ((at = source.find('<', at)) != std::string::npos) {
        if (source.compare(at, 4, "<!--") == 0) {
            // Jumps to the comment's end, so that a '<' inside it is not taken for the root. An
            // unclosed comment gives an empty name.
            at = source.find("-->", at);
            if (at == std::string::npos)
                return {};
            continue;
        }
        if (source.compare(at, 2, "<?") == 0) {
            // One step past this '<' is enough, as the next search finds the following one. For a
            // declaration, a comment and then '<Button ID=', the result is 'Button'.
            ++at;
            continue;
        }
        size_t end = at + 1;
        while (end < source.size() && (std::isalnum(static_cast<unsigned char>(source[end])) || source[end] == '_'))
            ++end;
        return source.substr(at + 1, end - at - 1);
    }
    return {};
}

// The file names a source gives its pictures (FrameFile, BackgroundImageFile).
std::vector<std::string> FilesNamed(const std::string& source)
{
    std::vector<std::string> files;
    for (const char* key : {"FrameFile=", "BackgroundImageFile="}) {
        const std::string k = key;
        for (size_t at = source.find(k); at != std::string::npos; at = source.find(k, at + 1)) {
            const size_t open = at + k.size();
            // The value must open with a quote right after the '='. The same kind of quote closes
            // it, so the other kind may occur inside. Empty values are left out below, as they
            // name no picture.
            if (open >= source.size() || (source[open] != '"' && source[open] != '\''))
                continue;
            const size_t end = source.find(source[open], open + 1);
            if (end == std::string::npos)
                break;
            if (end > open + 1)
                files.push_back(source.substr(open + 1, end - open - 1));
        }
    }
    return files;
}

} // namespace

bool Generate(const uires::Tables& tables, const std::string& recipeText, const Sources& dialogs,
              std::vector<guipack::Member>& members, uires::Error& error)
{
    members.clear();
    std::vector<Recipe> recipes;
    if (!ParseRecipes(recipeText, tables, recipes, error))
        return false;
    // Points into recipes, which must not grow or be reordered from here on.
    std::map<std::string, const Recipe*> bySymbol;
    for (const Recipe& r : recipes)
        bySymbol[r.symbol] = &r;

    dialogc::Schema schema;
    std::string why;
    if (!schema.AddFile(dialogc::DefaultSchemaPath(), why)) {
        error = {"schema", 0, why};
        return false;
    }

    // Dialogs first: their pictures decide which recipes are drawn once for the start folder.
    std::set<std::string> shared;
    for (const auto& [file, source] : dialogs) {
        const std::string where = kDialogSources + file;
        const uires::Dialog* dialog = nullptr;
        for (const uires::Dialog& d : tables.dialogs)
            if (fs::path(d.file).stem().string() == fs::path(file).stem().string())
                dialog = &d;
        if (!dialog) {
            // A template file (the key sets' button) lies beside the dialogs under its own name.
            const dialogc::ClassRecord* record = schema.Find(RootElement(source));
            // A source with no row in the dialog table is accepted only if the schema calls its
            // root a template; anything else is taken for a misnamed dialog.
            if (!record || record->kind != "template") {
                error = {where, 0, "no dialog of symbols/dialogs.csv has this file name"};
                return false;
            }
            const dialogc::Result r = dialogc::Compile(source, schema, &tables.symbols);
            if (r.bytes.empty()) {
                error = {where, 0, r.error};
                return false;
            }
            for (const std::string& symbol : ImagesNamed(source, tables)) {
                if (!bySymbol.count(symbol)) {
                    error = {where, 0, "image " + symbol + " has no recipe in " + kRecipesFile};
                    return false;
                }
            }
            members.push_back({uires::kDialogFolder + fs::path(file).stem().string() + kTemplateExtension, r.bytes});
            continue;
        }
        const std::set<std::string> images = ImagesNamed(source, tables);
        for (const std::string& symbol : images) {
            // An id without a recipe gets at most an empty path in the image lists, so a dialog
            // naming one would show no picture; it is refused here instead.
            if (!bySymbol.count(symbol)) {
                error = {where, 0, "image " + symbol + " has no recipe in " + kRecipesFile};
                return false;
            }
        }
        const bool start = dialog->folder != "dialog";
        if (start) {
            // Start dialogs load before any image list: every picture needs its own file, the
            // one the lists give its id later.
            std::set<std::string> expected;
            for (const std::string& symbol : images)
                expected.insert(PicturePath(symbol, nullptr));
            for (const std::string& f : FilesNamed(source)) {
                if (!expected.count(f)) {
                    error = {where, 0,
                             "picture file '" + f + "' is none of " + uires::kStartDialogFolder + kPictureFolder +
                                 "<image symbol>.png of the images it names"};
                    return false;
                }
                // What is left in expected afterwards are pictures without a file field. Erasing
                // also means a second field naming the same file fails the test above, so each
                // picture is named exactly once.
                expected.erase(f);
            }
            if (!expected.empty()) {
                error = {where, 0, "picture " + *expected.begin() + " is named by no file field"};
                return false;
            }
            shared.insert(images.begin(), images.end());
        }
        const dialogc::Result r = dialogc::Compile(source, schema, &tables.symbols);
        if (r.bytes.empty()) {
            error = {where, 0, r.error};
            return false;
        }
        // 'start' goes only to the start folder and 'dialog' only to the dialog folder; any other
        // value puts the same bytes in both.
        if (dialog->folder != "dialog")
            members.push_back({uires::kStartDialogFolder + dialog->file, r.bytes});
        if (dialog->folder != "start")
            members.push_back({uires::kDialogFolder + dialog->file, r.bytes});
    }

    std::map<std::string, uint32_t> sharedSizes;
    for (const std::string& symbol : shared) {
        // The symbol is sure to be found, as the dialog loop refused images without a recipe;
        // operator[] would otherwise add a null pointer. The picture is drawn at the recipe's own
        // size, since this one file serves every block.
        const Recipe& r = *bySymbol[symbol];
        Picture p;
        if (!Render(r, r.width, r.height, p, why)) {
            error = {kRecipesFile, r.line, why};
            return false;
        }
        members.push_back({PicturePath(symbol, nullptr), EncodePng(p)});
        sharedSizes[symbol] = DecodedSize(p);
    }

    // Without recipes there is no id range, and first and last would keep their starting limits,
    // so the result is the dialogs alone with no image list.
    if (recipes.empty())
        return true;
    int32_t first = INT32_MAX, last = INT32_MIN;
    for (const Recipe& r : recipes) {
        first = std::min(first, r.id);
        last = std::max(last, r.id);
    }
    // The dynamic ids are registered at run time; a list across them would clear them.
    if (last >= uires::kFirstDynamicImage) {
        // last was taken from these recipes, so the search always finds one and high is not null
        // when its line is reported.
        const Recipe* high = nullptr;
        for (const Recipe& r : recipes)
            if (r.id == last)
                high = &r;
        error = {kRecipesFile, high->line, "image id " + std::to_string(last) + " lies at or above the dynamic ids"};
        return false;
    }
    std::map<int32_t, const Recipe*> byId;
    for (const Recipe& r : recipes)
        byId[r.id] = &r;

    for (const uires::Block& block : tables.blocks) {
        std::string list = "<ImageList FirstID=\"" + std::to_string(first) + "\" Unused=\"0\">\n";
        // Entries carry no id of their own and count up from FirstID, so every id in the range
        // needs one. With recipes for 870 and 872 only, 871 gets an empty entry; leaving it out
        // would move 872's picture to 871.
        for (int32_t id = first; id <= last; ++id) {
            const auto it = byId.find(id);
            if (it == byId.end()) {
                list += "<Image Path=\"\" Preload=\"false\" Size=\"0\" Name=\"\"/>\n";
                continue;
            }
            const Recipe& r = *it->second;
            std::string path;
            uint32_t size = 0;
            // Start pictures are neither drawn nor added again: each block's list points to the
            // one file in the start folder, the same path the start dialogs name.
            if (shared.count(r.symbol)) {
                path = PicturePath(r.symbol, nullptr);
                size = sharedSizes[r.symbol];
            } else {
                uint32_t w = 0, h = 0;
                SizeInBlock(r, block, w, h);
                Picture p;
                if (!Render(r, w, h, p, why)) {
                    // The block is named because the same recipe can succeed at one size and fail
                    // at another.
                    error = {kRecipesFile, r.line, why + " (block " + block.resolution + ")"};
                    return false;
                }
                path = PicturePath(r.symbol, &block);
                size = DecodedSize(p);
                members.push_back({path, EncodePng(p)});
            }
            list += "<Image Path=\"" + path + "\" Preload=\"false\" Size=\"" + std::to_string(size) + "\" Name=\"" +
                    r.symbol + "\"/>\n";
        }
        list += "</ImageList>\n";
        const dialogc::Result r = dialogc::Compile(list, schema, &tables.symbols);
        if (r.bytes.empty()) {
            error = {block.Folder() + kImageListName, 0, r.error};
            return false;
        }
        members.push_back({block.Folder() + kImageListName, r.bytes});
    }
    return true;
}

bool WriteFolder(const fs::path& folder, const std::vector<guipack::Member>& members, std::string& error)
{
    std::error_code ec;
    // Everything is written to a sibling first, so a failed write leaves the existing folder
    // untouched. What an interrupted run left under this name is removed before, or stale files
    // would end up in the result.
    const fs::path temporary = folder.string() + ".tmp";
    fs::remove_all(temporary, ec);
    for (const guipack::Member& m : members) {
        const fs::path path = temporary / m.name;
        fs::create_directories(path.parent_path(), ec);
        if (!guipack::WriteHostFile(path, m.data)) {
            fs::remove_all(temporary, ec);
            error = "cannot write " + path.string();
            return false;
        }
    }
    // With no members the loop created nothing, and the rename below would have no source.
    fs::create_directories(temporary, ec);
    const fs::path old = folder.string() + ".old";
    fs::remove_all(old, ec);
    // The old folder is moved aside because a rename does not replace a directory that has
    // contents. It is deleted only once the new one is in place.
    if (fs::exists(folder))
        fs::rename(folder, old, ec);
    fs::rename(temporary, folder, ec);
    // ec holds the outcome of the last rename alone, since each call resets it. On failure the old
    // folder is moved back, so the caller keeps the previous contents.
    if (ec) {
        if (fs::exists(old))
            fs::rename(old, folder, ec);
        error = "cannot replace " + folder.string();
        return false;
    }
    fs::remove_all(old, ec);
    return true;
}

} // namespace uiart
