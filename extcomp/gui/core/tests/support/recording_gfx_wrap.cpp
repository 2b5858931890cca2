/*
 * Stands in for a real graphics wrapper and draws nothing: drawing, image and font calls become
 * lines of text that a test can compare or parse. Questions about sizes are answered from values
 * the test has set. Refreshes and invalidations are only counted, though an invalid area is also
 * passed on to the base class.
 */
#include "extcomp/gui/core/tests/support/recording_gfx_wrap.h"

#include <initializer_list>

namespace {

// Writes the name and then each value after a space, such as "DrawLine 0 0 65536 0". Taking
// int64_t makes colour bytes print as numbers, and 16.16 coordinates stay unrounded.
std::string Join(const char* name, std::initializer_list<int64_t> values)
{
    std::string line = name;
    for (int64_t v : values)
        line += " " + std::to_string(v);
    return line;
}

} // namespace

RecordingGfxWrap::RecordingGfxWrap(int32_t width, int32_t height) : screenWidth(width), screenHeight(height) {}

bool RecordingGfxWrap::RefreshScreen()
{
    ++refreshes;
    return true;
}

bool RecordingGfxWrap::CreateScreen(int32_t width, int32_t height)
{
    screenWidth = width;
    screenHeight = height;
    return true;
}

void RecordingGfxWrap::SetForegroundColorRGB(uint8_t red, uint8_t green, uint8_t blue)
{
    Record(Join("Colour", {red, green, blue}));
}

void RecordingGfxWrap::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    Record(Join("DrawLine", {x1, y1, x2, y2}));
}

void RecordingGfxWrap::DrawRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    Record(Join("DrawRect", {x1, y1, x2, y2}));
}

void RecordingGfxWrap::FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    Record(Join("FillRect", {x1, y1, x2, y2}));
}

void RecordingGfxWrap::FillEllipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool filled)
{
    Record(Join("FillEllipse", {x1, y1, x2, y2, filled ? 1 : 0}));
}

void RecordingGfxWrap::DrawText(int32_t x, int32_t y, const CTextString& text)
{
    // The text goes last, so spaces in it do not shift the numbers.
    Record(Join("DrawText", {x, y}) + " " + text.GetData());
}

void RecordingGfxWrap::SetInvalidArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    ++invalidations;
    CGfxWrap::SetInvalidArea(x1, y1, x2, y2);
}

void RecordingGfxWrap::LoadImg(const CTextString& path, int32_t imageId)
{
    Record(Join("LoadImg", {imageId}) + " " + path.GetData());
}

void RecordingGfxWrap::UnloadImg(int32_t imageId)
{
    Record(Join("UnloadImg", {imageId}));
}

void RecordingGfxWrap::BlitImage(int32_t imageId, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
                                 int32_t sourceHeight, int32_t x, int32_t y, int32_t width, int32_t height,
                                 uint8_t alpha)
{
    Record(Join("BlitImage", {imageId, sourceX, sourceY, sourceWidth, sourceHeight, x, y, width, height, alpha}));
}

int32_t RecordingGfxWrap::GetImgWidth(int32_t imageId)
{
    auto it = images.find(imageId);
    // An image whose size was not set measures 0 instead of failing.
    return it == images.end() ? 0 : it->second.first;
}

int32_t RecordingGfxWrap::GetImgHeight(int32_t imageId)
{
    auto it = images.find(imageId);
    return it == images.end() ? 0 : it->second.second;
}

void RecordingGfxWrap::GetTextExtent(const CTextString& text, int32_t& width, int32_t& height)
{
    // A test's own measure function replaces the fixed character grid.
    if (measure) {
        measure(GetCurrentFont(), text, width, height);
        return;
    }
    // The product is formed before the shift: 3 characters of width 8 give 24 << 16 = 1572864.
    width = text.GetLength() * charWidth << 16;
    height = lineHeight << 16;
}

void RecordingGfxWrap::LoadFont(int32_t fontId)
{
    Record(Join("LoadFont", {fontId}));
}

void RecordingGfxWrap::UnloadFont(int32_t fontId)
{
    Record(Join("UnloadFont", {fontId}));
}
