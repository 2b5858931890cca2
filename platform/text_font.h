#pragma once
// Scalable text through FreeType, faces found through fontconfig: the platform's logical
// font record, fonts made from it (height rules, weight, italics, escapement), unrotated text
// extents and glyph coverage of rotated text. Nothing here draws; callers blend the coverage
// into their own surfaces.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// The platform's logical font record for wide-character faces.
struct LogicalFont {
    static constexpr size_t kRecordSize = 92;
    static constexpr size_t kFaceLength = 32;

    int32_t height = 0;     // negative: character height; positive: cell height; 0: the default
    int32_t width = 0;      // not used: characters keep their own proportions
    int32_t escapement = 0; // tenths of a degree, counter-clockwise
    int32_t orientation = 0;
    int32_t weight = 0; // 400 normal, 700 bold
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    std::array<char16_t, kFaceLength> faceName{}; // NUL-padded UTF-16

    // Sets the face from wide text, cut to 31 characters and NUL-terminated.
    void SetFace(const std::wstring& face);
    std::wstring Face() const;
    // The record's 92 bytes, little-endian; descriptions compare by these.
    std::array<uint8_t, kRecordSize> Bytes() const;
};

bool operator<(const LogicalFont& a, const LogicalFont& b);
bool operator==(const LogicalFont& a, const LogicalFont& b);

struct TextExtent {
    int32_t cx = 0;
    int32_t cy = 0;
};

// The character height in pixels that a height of 0 gives.
constexpr int32_t kDefaultCharacterHeight = 12;
// The family every font falls back to; fonts-dejavu-core provides it.
constexpr const char* kFallbackFamily = "DejaVu Sans";

// The family that a face name of the device is drawn with here ("Microsoft Sans Serif",
// "Tahoma", "Arial" and an empty face: DejaVu Sans); other names are asked of fontconfig as
// they are.
std::string MapFaceName(const std::wstring& face);

// The coverage of a whole text: width x height values, row by row, with its top-left pixel at
// (left, top); where glyphs overlap the larger value counts. The rectangle is the smallest
// holding every pixel of some coverage.
struct TextCoverage {
    int32_t left = 0;
    int32_t top = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> values;
};

class TextFont {
public:
    // Coverage 1-255 of one pixel, in the caller's pixel coordinates.
    using Plot = std::function<void(int32_t x, int32_t y, uint8_t coverage)>;

    // Heights are pixels of the target (the caller has scaled them to its resolution).
    // None when fontconfig knows no file for the face or FreeType cannot open it.
    static std::unique_ptr<TextFont> Create(const LogicalFont& font);
    // The pinned fallback family at the description's height; none only when even that
    // face cannot be opened.
    static std::unique_ptr<TextFont> CreateFallback(const LogicalFont& font);
    ~TextFont();
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

    // Unrotated: the sum of the advances and the cell height (ascent plus descent).
    TextExtent Measure(const std::wstring& text) const;
    // The text with its cell's top-left corner at (x, y), turned counter-clockwise by the
    // escapement about that point.
    // Glyphs come from a cache shared by the fonts of one face and size.
    void Render(const std::wstring& text, int32_t x, int32_t y, const Plot& plot) const;
    // The text's coverage as Render plots it, in one bitmap; false (and empty) without any.
    bool RenderCoverage(const std::wstring& text, int32_t x, int32_t y, TextCoverage& out) const;
    // The same coverage straight from FreeType, every glyph rendered where it lies: the
    // reference the cache must equal.
    void RenderUncached(const std::wstring& text, int32_t x, int32_t y, const Plot& plot) const;

    int32_t Escapement() const { return escapement_; }
    // The file the face was opened from.
    const std::string& File() const { return file_; }
    int32_t Ascent() const;

private:
    struct Impl;
    explicit TextFont(std::unique_ptr<Impl> impl, int32_t escapement, std::string file);
    static std::unique_ptr<TextFont> Open(const std::string& family, const LogicalFont& font);

    std::unique_ptr<Impl> impl_;
    int32_t escapement_;
    std::string file_;
};

} // namespace plat
