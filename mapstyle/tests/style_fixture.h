#pragma once
// Style files written with our own writer into a fresh device root.
#include <string>

#include "base/component_error.h"
#include "base/tests/file_test_root.h"
#include "tools/mplwriter/mpl_writer.h"

class StyleFileTest : public FileTestRoot {
protected:
    // Writes the bytes as host file name under the root; returns its device path.
    std::wstring Put(const std::string& name, const mplwriter::Bytes& bytes)
    {
        WriteHost(name, std::string(bytes.begin(), bytes.end()));
        return L"\\" + std::wstring(name.begin(), name.end());
    }
    static int32_t LastCode()
    {
        const ComponentError* error = GetLastComponentError();
        return error ? error->GetCode() : -1;
    }
    static int32_t LastSeverity()
    {
        const ComponentError* error = GetLastComponentError();
        return error ? error->GetSeverity() : -1;
    }
};

// A line style, symbol, font and colour of the ids given, of the version.
inline mplwriter::Style SmallStyle(int version)
{
    mplwriter::Style style;
    style.version = version;
    mplwriter::Line line;
    line.id = 1070;
    line.width = 3;
    line.colour = 0x00FF00;
    line.borderWidth = 1;
    line.borderColour = 0x101010;
    line.scaleLimit = 300.0f;
    line.detailScaleLimit = 120.0f;
    style.lines.elements = {line};
    mplwriter::Symbol symbol;
    symbol.id = 11;
    symbol.scaleLimit = 50.0f;
    symbol.detailScaleLimit = 20.0f;
    style.symbols.elements = {symbol};
    mplwriter::Font font;
    font.id = 1070;
    font.faceName = L"Tahoma";
    font.size = -12.0f;
    font.flags = 0x0203; // bold, italic, field A 2
    font.textColour = 0x202020;
    font.outlineColour = 0xEEEEEE;
    style.fonts.elements = {font};
    mplwriter::Colour colour;
    colour.id = 21;
    colour.colour = 0x336699;
    colour.extra = true;
    colour.scaleLimit = 900.0f;
    style.colours.elements = {colour};
    style.background = 0x00E0F0;
    return style;
}
