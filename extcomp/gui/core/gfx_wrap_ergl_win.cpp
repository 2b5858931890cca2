/*
 * Draws text into a platform window's 16-bit pixels and presents what changed. The library's
 * screen is created over the same pixels, so shapes and text share one buffer. SetFont loads a
 * face on first use and keeps its leading; DrawText then has the face deliver glyph coverage pixel
 * by pixel, clips it and blends the current colour in. RefreshScreen shows the invalid area but
 * leaves resetting it to the main loop. Positions and extents are 16.16 fixed point, while faces
 * and the window work in whole pixels.
 */
#include "extcomp/gui/core/gfx_wrap_ergl_win.h"

#include <algorithm>
#include <string>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/gui/core/gui_trace.h"
#include "platform/text_font.h"
#include "platform/window.h"

namespace {

constexpr int32_t kMaxFontSize = 72;
constexpr size_t kFaceChars = 31;

// Returns the reported error for the caller to throw; Report drops it, so work goes on.
CGUIException Fail(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}
void Report(const CTextString& text)
{
    CGUITrace::ReportError("ERROR: ", text);
}

// Rounds down, not towards zero: 0x18000 (1.5) gives 1, but -0x8000 (-0.5) gives -1.
int32_t Whole(int32_t fixed)
{
    return fixed >> 16;
}

CGfxWrapeRGLwin* g_instance = nullptr;

// Widens the 5-6-5 channels to 0-255, mixes by coverage and cuts them back. White over black at
// coverage 128 gives 128 per channel, stored as 16, 32, 16, which is 0x8410. Coverage 255 replaces
// the pixel.
uint16_t Blend(uint16_t under, uint32_t rgb, uint8_t coverage)
{
    const auto mix = [coverage](uint32_t a, uint32_t b) {
        return (a * (255u - coverage) + b * coverage + 127u) / 255u;
    };
    const uint32_t r = mix(((under >> 11) & 0x1F) * 255u / 31u, (rgb >> 16) & 0xFF);
    const uint32_t g = mix(((under >> 5) & 0x3F) * 255u / 63u, (rgb >> 8) & 0xFF);
    const uint32_t b = mix((under & 0x1F) * 255u / 31u, rgb & 0xFF);
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

} // namespace

CGfxWrapeRGLwin::CGfxWrapeRGLwin(plat::Window& window) : m_window(window) {}

CGfxWrapeRGLwin::~CGfxWrapeRGLwin()
{
    for (int32_t id = kFirstFontId; id <= kLastFontId; ++id)
        UnloadFont(id);
}

bool CGfxWrapeRGLwin::CreateInstance(plat::Window& window)
{
    // A current wrapper of another class refuses the creation too, not just an earlier one of this
    // class.
    if (g_instance || CurrentGfxWrap)
        return false;
    g_instance = new CGfxWrapeRGLwin(window);
    CGfxWrap::SetCurrent(g_instance);
    return true;
}

void CGfxWrapeRGLwin::DeleteInstance()
{
    if (!g_instance)
        return;
    // Cleared before the delete, so the current pointer does not dangle; another wrapper made
    // current meanwhile stays.
    if (CurrentGfxWrap == g_instance)
        CGfxWrap::SetCurrent(nullptr);
    delete g_instance;
    g_instance = nullptr;
}

bool CGfxWrapeRGLwin::CreateScreen(int32_t /*width*/, int32_t /*height*/)
{
    const int32_t width = m_window.Width(), height = m_window.Height();
    eRGL_Screen* screen = nullptr;
    if (m_library) {
        // Done before the draw lock is taken, because m_screen changes under the image lock and
        // that lock comes first. The guard's scope ends before AdoptScreen for the same reason.
        DestroyScreen();
        eRGL_DrawGuard draw(eRGL_DrawLock());
        void* memory = m_window.Pixels();
        screen = m_library->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, static_cast<uint32_t>(width),
                                         static_cast<uint32_t>(height), 1, &memory, true);
    }
    // Without a library instance no screen was made either, so that case throws here as well.
    if (!screen)
        throw Fail("CGfxWrapeRGLwin::CreateScreen: Could not create eRGL screen.\n");
    return AdoptScreen(screen, width, height);
}

bool CGfxWrapeRGLwin::RefreshScreen()
{
    if (!m_invalidArea.IsValid())
        return false;
    // Another thread may present too (start animation): the draw lock keeps frames whole.
    eRGL_DrawGuard draw(eRGL_DrawLock());
    // The screen is unlocked only while its pixels are presented; the result returned is that of
    // locking it again.
    UnlockScreen();
    const int32_t x = std::max(Whole(m_invalidArea.x1), 0);
    const int32_t y = std::max(Whole(m_invalidArea.y1), 0);
    // Clamped on the right and bottom too: the area may reach past the screen.
    const int32_t x2 = std::min(Whole(m_invalidArea.x2), m_window.Width());
    const int32_t y2 = std::min(Whole(m_invalidArea.y2), m_window.Height());
    m_window.Present(x, y, x2 - x, y2 - y);
    return LockScreen();
}

void CGfxWrapeRGLwin::SetForegroundColorRGB(uint8_t red, uint8_t green, uint8_t blue)
{
    CGfxWrapeRGL::SetForegroundColorRGB(red, green, blue);
    // The base class colours the library's drawing; text bypasses the library and needs its own
    // copy. Red 255, green 128, blue 0 gives 0xFF8000.
    m_colour = (static_cast<uint32_t>(red) << 16) | (static_cast<uint32_t>(green) << 8) | blue;
}

void CGfxWrapeRGLwin::SetCliprect(const CNavRect& rect)
{
    // The library's clip is the text's clip too; an invalid one is empty (nothing drawn).
    CGfxWrapeRGL::SetCliprect(rect);
}

const plat::TextFont* CGfxWrapeRGLwin::GetSystemFont(int32_t fontId) const
{
    // This check lets callers pass any id; null means out of range or not loaded.
    if (fontId < kFirstFontId || fontId > kLastFontId)
        return nullptr;
    return m_faces[fontId + 1].get();
}

const plat::TextFont* CGfxWrapeRGLwin::CurrentFace() const
{
    return GetSystemFont(m_currentFont);
}

void CGfxWrapeRGLwin::SetFont(int32_t fontId)
{
    CGfxWrap::SetFont(fontId);
    if (!GetSystemFont(fontId)) {
        const FontRecord* font = Font(fontId, "CGfxWrapeRGLwin::SetFont: Invalid font ID ");
        if (!font)
            throw Fail("CGfxWrapeRGLwin::SetFont: Font " + CTextString(fontId) + " not registered.\n");
        try {
            LoadFont(fontId);
        } catch (...) {
            throw Fail("CGfxWrapeRGLwin::SetFont Could not load font " + CTextString(fontId) + " '" +
                       CTextString(font->path.c_str(), 0, CTextString::kUtf8) + "'.\n");
        }
    }
    // Used without a null check, so the base SetFont above must have made fontId the current font.
    const plat::TextFont* face = CurrentFace();
    int32_t width = 0, height = 0;
    Measure(*face, L"I", width, height);
    // What a line's height has beyond the character size: height 19 at size 16 leaves 3.
    // GetTextOffsetY uses it.
    m_internalLeading = std::max(height - m_fonts[fontId + 1]->size, 0);
}

void CGfxWrapeRGLwin::LoadFont(int32_t fontId)
{
    const FontRecord* font = Font(fontId, "CGfxWrapeRGLwin::LoadFont: Invalid font ID ");
    if (!font || GetSystemFont(fontId))
        return;
    const CTextString path(font->path.c_str(), 0, CTextString::kUtf8);
    if (font->size > kMaxFontSize || font->size < 0)
        throw Fail("CGfxWrapeRGLwin::LoadFont: Font " + CTextString(fontId) + " '" + path + "': Size " +
                   CTextString(font->size) + " out of range.\n");
    plat::LogicalFont logical;
    logical.height = -font->size; // a character height, not a cell height
    logical.weight = (font->style & kBold) ? 700 : 400;
    logical.italic = (font->style & kItalic) ? 1 : 0;
    logical.underline = (font->style & kUnderline) ? 1 : 0;
    logical.charSet = 1;
    logical.quality = 5; // antialiased
    // The record's path serves as the face name; an overlong one is cut and reported, but loading
    // continues.
    std::wstring face = ToWString(path);
    if (face.size() > kFaceChars) {
        face.resize(kFaceChars);
        Report("CGfxWrapeRGLwin::LoadFont: Truncated to " + CTextString(face.c_str()) + "\n");
    }
    logical.SetFace(face);
    std::unique_ptr<plat::TextFont> made = plat::TextFont::Create(logical);
    if (!made)
        made = plat::TextFont::CreateFallback(logical);
    if (!made)
        throw Fail("CGfxWrapeRGLwin::LoadFont: CreateFont failed for font " + CTextString(fontId) + " '" + path +
                   "'.\n");
    // Stored last, so a failed load leaves the slot empty and the next SetFont tries again.
    m_faces[fontId + 1] = std::move(made);
}

void CGfxWrapeRGLwin::UnloadFont(int32_t fontId)
{
    if (GetSystemFont(fontId))
        m_faces[fontId + 1].reset();
}

// Takes the widest line and the sum of the line heights. "ab\nc" is measured as "ab" and "c";
// empty text or a trailing newline still counts an empty line.
void CGfxWrapeRGLwin::Measure(const plat::TextFont& face, const std::wstring& text, int32_t& width,
                              int32_t& height) const
{
    width = 0;
    height = 0;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(L'\n', start);
        const plat::TextExtent line = face.Measure(text.substr(start, end == std::wstring::npos ? end : end - start));
        width = std::max(width, line.cx);
        height += line.cy;
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
}

void CGfxWrapeRGLwin::GetTextExtent(const CTextString& text, int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
    const plat::TextFont* face = CurrentFace();
    if (!face)
        return;
    const std::wstring wide = ToWString(text);
    int32_t w = 0, h = 0;
    // Empty text is measured as "I" so that it has a line's height, while its width stays 0.
    Measure(*face, wide.empty() ? std::wstring(L"I") : wide, w, h);
    width = wide.empty() ? 0 : w << 16;
    height = h > 0 ? h << 16 : GetFontSize(m_currentFont) << 16;
}

// Moves text up by the whole leading for 0, half for 1, and not at all otherwise. A leading of 3
// gives -196608 or -98304, that is 3 or 1.5 pixels.
int32_t CGfxWrapeRGLwin::GetTextOffsetY(int32_t alignment)
{
    if (alignment == 0)
        return -(m_internalLeading << 16);
    if (alignment == 1)
        return -((m_internalLeading << 16) / 2);
    return 0;
}

void CGfxWrapeRGLwin::DrawText(int32_t x, int32_t y, const CTextString& text)
{
    const plat::TextFont* face = CurrentFace();
    if (m_currentFont == 0 || !face || !m_screen || m_clipEmpty || !m_clipRect.IsValid())
        return;
    const std::wstring wide = ToWString(text);
    if (wide.empty())
        return;
    // The clip is cut to the screen, with right and bottom exclusive. Plot tests every pixel
    // against it, which keeps writes inside the buffer.
    const int32_t cx1 = std::max(Whole(m_clipRect.x1), 0), cy1 = std::max(Whole(m_clipRect.y1), 0);
    const int32_t cx2 = std::min(Whole(m_clipRect.x2), m_screenWidth);
    const int32_t cy2 = std::min(Whole(m_clipRect.y2), m_screenHeight);
    uint16_t* pixels = m_window.Pixels();
    const int32_t pitch = m_window.Width();
    const uint32_t colour = m_colour;
    const auto plot = [&](int32_t px, int32_t py, uint8_t coverage) {
        if (px < cx1 || px >= cx2 || py < cy1 || py >= cy2 || coverage == 0)
            return;
        uint16_t& at = pixels[static_cast<size_t>(py) * static_cast<size_t>(pitch) + static_cast<size_t>(px)];
        at = Blend(at, colour, coverage);
    };
    const bool underline = (m_fonts[m_currentFont + 1]->style & kUnderline) != 0;
    // Text writes the pixels without going through the library, so it must take the draw lock
    // itself.
    eRGL_DrawGuard draw(eRGL_DrawLock());
    int32_t top = Whole(y);
    size_t start = 0;
    for (;;) {
        const size_t end = wide.find(L'\n', start);
        const std::wstring line = wide.substr(start, end == std::wstring::npos ? end : end - start);
        face->Render(line, Whole(x), top, plot); // characters as they are: '&' is drawn
        const plat::TextExtent extent = face->Measure(line);
        if (underline) {
            // One row below the baseline, drawn through plot so that the underline is clipped like
            // the glyphs.
            const int32_t row = top + face->Ascent() + 1;
            for (int32_t px = Whole(x); px < Whole(x) + extent.cx; ++px)
                plot(px, row, 255);
        }
        top += extent.cy;
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
}
