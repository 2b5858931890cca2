#pragma once
// Map style files ("MPL" and a version digit): per object type id a line or area style, a
// point symbol, a font or a plain colour, and the map's background colour. CMapStyle lives for
// one load: the style painter reads it and turns its four tables into its own lookup sets.
// Colours are 0x00BBGGRR.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mapstyle/bitmap_context.h"

class IFile;
class eRGL_Screen;

// Error codes of the reader (component 8).
enum MapStyleFileError : int32_t {
    kMapStyleFileNotFound = 7,
    kMapStyleFileRead = 8,
    kMapStyleFileFormat = 10,
};

struct StyleElement {
    uint16_t id = 0xFFFF;
    int16_t aux1 = 0;
    uint16_t aux2 = 0xFFFF; // carried, not interpreted
    float scaleLimit = 0.0f;
    float detailScaleLimit = 0.0f;

    virtual ~StyleElement() = default;
    virtual void SetDefaults() { aux2 = 100; }
    virtual bool IsFont() const { return false; }
};

struct LineStyle : StyleElement {
    int16_t width = 0;
    uint32_t colour = 0;
    int16_t borderWidth = 0;
    uint32_t borderColour = 0;

    void SetDefaults() override
    {
        StyleElement::SetDefaults();
        width = 1;
    }
};

struct SymbolStyle : StyleElement {
    SymbolStyle();
    IBitmapContextFPtr image; // an empty context when the symbol has no picture
    IBitmapContextFPtr mask;  // A8 alpha, none when the symbol has none
};

struct FontStyle : StyleElement {
    std::wstring faceName;
    float size = 0.0f;
    uint8_t fontFlags = 0; // bit 0 bold, bit 1 italic, bit 2 carried
    uint16_t aux3 = 0;
    uint32_t textColour = 0;
    uint32_t outlineColour = 0xFFFFFF;
    uint8_t fontFieldA = 1; // carried
    uint8_t fontFieldB = 0; // carried

    void SetDefaults() override
    {
        StyleElement::SetDefaults();
        faceName = L"Arial";
        size = 1.0f;
    }
    bool IsFont() const override { return true; }
};

struct ColourStyle : StyleElement {
    uint32_t colour = 0;
};

// What an element's record reader needs besides the file.
struct StyleReadContext {
    IFile* file = nullptr;
    int32_t version = 0;
    eRGL_Screen* screen = nullptr; // symbol bitmaps are made on it; none: symbols get no pictures
};

template <class Element> class StyleTable {
public:
    bool Read(StyleReadContext& context);
    size_t Count() const { return elements.size(); }
    const Element& GetAt(size_t position) const { return *elements[position]; }
    // The element of the id, else the default element.
    const Element& GetById(uint32_t id) const;

    Element defaultElement;
    std::vector<std::shared_ptr<Element>> elements; // file order
    uint32_t minId = 0xFFFFFFFF;
    std::vector<int32_t> index; // per id from minId, -1 none

private:
    void BuildIndex();
};

class CMapStyle {
public:
    CMapStyle() = default;
    // Symbol pictures are made on the screen (none: symbols stay without pictures).
    explicit CMapStyle(eRGL_Screen* screen) : screen_(screen) {}
    virtual ~CMapStyle() = default;
    CMapStyle(const CMapStyle&) = delete;
    CMapStyle& operator=(const CMapStyle&) = delete;

    virtual void Reset();
    // The whole format from the file's position; false (with a component error) when the
    // file is damaged, leaving the style partly filled.
    bool Read(IFile& file);

    int32_t version = 0;
    StyleTable<LineStyle> lineStyles;
    StyleTable<SymbolStyle> symbols;
    StyleTable<FontStyle> fonts;
    StyleTable<ColourStyle> colours;
    uint32_t backgroundColour = 0xFFFFFF;

private:
    eRGL_Screen* screen_ = nullptr;
};

// Opens the path as a plain file, else as a member of the mounted archives, and reads it.
bool LoadMapStyle(CMapStyle& style, const std::wstring& path);

// The two opaque attachment blocks of the last style file read that had them; nothing
// interprets them.
struct MapStyleAttachments {
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
};
MapStyleAttachments GetMapStyleAttachments();
