#include "platform/text_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace plat {

namespace {

// FreeType's library object is not safe for concurrent face creation; fontconfig's current
// configuration is loaded once.
std::mutex g_libraryLock;
FT_Library g_library = nullptr;

FT_Library Library()
{
    if (g_library == nullptr && FT_Init_FreeType(&g_library) != 0)
        g_library = nullptr;
    return g_library;
}

bool SameFamily(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The file and face index of the family, or an empty name when fontconfig offers only a
// substitute of another family.
// fontconfig's configuration is let go at exit, or its loading shows as a leak.
struct FontconfigUser {
    bool ok = FcInit() != FcFalse;
    ~FontconfigUser()
    {
        if (ok)
            FcFini();
    }
};

std::string FindFile(const std::string& family, const LogicalFont& font, int& index)
{
    static FontconfigUser fontconfig;
    if (!fontconfig.ok)
        return {};
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return {};
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, font.weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, font.italic != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return {};
    std::string file;
    bool familyFound = false;
    FcChar8* name = nullptr;
    for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
        if (SameFamily(family, reinterpret_cast<const char*>(name)))
            familyFound = true;
    }
    FcChar8* path = nullptr;
    if (familyFound && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch)
            index = 0;
    }
    FcPatternDestroy(match);
    return file;
}

void PutLE32(uint8_t* out, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

void LogicalFont::SetFace(const std::wstring& face)
{
    faceName.fill(0);
    for (size_t i = 0; i < face.size() && i + 1 < kFaceLength; ++i)
        faceName[i] = static_cast<char16_t>(face[i]);
}

std::wstring LogicalFont::Face() const
{
    std::wstring face;
    for (char16_t c : faceName) {
        if (c == 0)
            break;
        face.push_back(static_cast<wchar_t>(c));
    }
    return face;
}

std::array<uint8_t, LogicalFont::kRecordSize> LogicalFont::Bytes() const
{
    std::array<uint8_t, kRecordSize> out{};
    PutLE32(&out[0], height);
    PutLE32(&out[4], width);
    PutLE32(&out[8], escapement);
    PutLE32(&out[12], orientation);
    PutLE32(&out[16], weight);
    const uint8_t bytes[8] = {italic, underline, strikeOut, charSet, outPrecision, clipPrecision, quality,
                              pitchAndFamily};
    std::memcpy(&out[20], bytes, sizeof bytes);
    for (size_t i = 0; i < kFaceLength; ++i) {
        out[28 + 2 * i] = static_cast<uint8_t>(faceName[i] & 0xFF);
        out[29 + 2 * i] = static_cast<uint8_t>(faceName[i] >> 8);
    }
    return out;
}

bool operator<(const LogicalFont& a, const LogicalFont& b) { return a.Bytes() < b.Bytes(); }
bool operator==(const LogicalFont& a, const LogicalFont& b) { return a.Bytes() == b.Bytes(); }

std::string MapFaceName(const std::wstring& face)
{
    if (face.empty() || face == L"Microsoft Sans Serif" || face == L"Tahoma" || face == L"Arial")
        return kFallbackFamily;
    std::string narrow;
    for (wchar_t c : face)
        narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return narrow;
}

struct TextFont::Impl {
    FT_Face face = nullptr;
    ~Impl()
    {
        std::lock_guard<std::mutex> guard(g_libraryLock);
        if (face != nullptr)
            FT_Done_Face(face);
    }
};

TextFont::TextFont(std::unique_ptr<Impl> impl, int32_t escapement, std::string file)
    : impl_(std::move(impl)), escapement_(escapement), file_(std::move(file))
{
}

TextFont::~TextFont() = default;

std::unique_ptr<TextFont> TextFont::Open(const std::string& family, const LogicalFont& font)
{
    int index = 0;
    const std::string file = FindFile(family, font, index);
    if (file.empty())
        return nullptr;
    auto impl = std::make_unique<Impl>();
    {
        std::lock_guard<std::mutex> guard(g_libraryLock);
        FT_Library library = Library();
        if (library == nullptr || FT_New_Face(library, file.c_str(), index, &impl->face) != 0) {
            impl->face = nullptr;
            return nullptr;
        }
    }
    FT_Face face = impl->face;
    int64_t em = kDefaultCharacterHeight;
    if (font.height < 0) {
        em = -static_cast<int64_t>(font.height);
    } else if (font.height > 0) {
        const int64_t cell = static_cast<int64_t>(face->ascender) - face->descender;
        em = cell > 0 ? (static_cast<int64_t>(font.height) * face->units_per_EM + cell / 2) / cell : font.height;
    }
    em = std::clamp<int64_t>(em, 1, 4096);
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0)
        return nullptr;
    return std::unique_ptr<TextFont>(new TextFont(std::move(impl), font.escapement, file));
}

std::unique_ptr<TextFont> TextFont::Create(const LogicalFont& font)
{
    return Open(MapFaceName(font.Face()), font);
}

std::unique_ptr<TextFont> TextFont::CreateFallback(const LogicalFont& font) { return Open(kFallbackFamily, font); }

int32_t TextFont::Ascent() const { return static_cast<int32_t>((impl_->face->size->metrics.ascender + 32) >> 6); }

TextExtent TextFont::Measure(const std::wstring& text) const
{
    FT_Face face = impl_->face;
    FT_Set_Transform(face, nullptr, nullptr);
    int64_t advance = 0;
    for (wchar_t c : text) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_DEFAULT) == 0)
            advance += face->glyph->advance.x;
    }
    const FT_Size_Metrics& metrics = face->size->metrics;
    TextExtent extent;
    extent.cx = static_cast<int32_t>((advance + 32) >> 6);
    extent.cy = static_cast<int32_t>((metrics.ascender - metrics.descender + 32) >> 6);
    return extent;
}

void TextFont::Render(const std::wstring& text, int32_t x, int32_t y, const Plot& plot) const
{
    FT_Face face = impl_->face;
    const double angle = escapement_ / 10.0 * M_PI / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    FT_Matrix matrix;
    matrix.xx = static_cast<FT_Fixed>(std::lround(c * 65536.0));
    matrix.xy = static_cast<FT_Fixed>(std::lround(-s * 65536.0));
    matrix.yx = static_cast<FT_Fixed>(std::lround(s * 65536.0));
    matrix.yy = matrix.xx;
    // The baseline starts one ascent below the reference point, turned with the text.
    const double ascent = static_cast<double>(face->size->metrics.ascender) / 64.0;
    const double ox = x + ascent * s;
    const double oy = y + ascent * c;
    const auto baseX = static_cast<int32_t>(std::floor(ox));
    const auto baseY = static_cast<int32_t>(std::floor(oy));
    FT_Vector pen;
    pen.x = static_cast<FT_Pos>(std::lround((ox - baseX) * 64.0));
    pen.y = static_cast<FT_Pos>(std::lround(-(oy - baseY) * 64.0));
    for (wchar_t ch : text) {
        FT_Set_Transform(face, &matrix, &pen);
        if (FT_Load_Char(face, static_cast<FT_ULong>(ch), FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            const int32_t left = baseX + slot->bitmap_left;
            const int32_t top = baseY - slot->bitmap_top;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
                for (unsigned col = 0; col < bitmap.width; ++col) {
                    if (line[col] != 0)
                        plot(left + static_cast<int32_t>(col), top + static_cast<int32_t>(row), line[col]);
                }
            }
        }
        pen.x += slot->advance.x;
        pen.y += slot->advance.y;
    }
    FT_Set_Transform(face, nullptr, nullptr);
}

} // namespace plat
