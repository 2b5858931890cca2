/*
 * Finds an installed font file for a font description, opens it through FreeType and measures or
 * draws text as coverage values from 1 to 255. The family and style lead to a file through
 * fontconfig, and the file, face index and height lead to a SharedFace that several TextFont
 * objects may hold. Drawing splits the pen into whole pixels and a fraction, so that cached glyph
 * bitmaps can be moved instead of rendered again. Opening and closing faces goes under
 * g_libraryLock, while the use of an open face and its caches goes under that face's own lock.
 */
#include "platform/text_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace plat {

namespace {

// FreeType's library object is not safe for concurrent face creation; fontconfig's current
// configuration is loaded once.
std::mutex g_libraryLock;
// Created by the first OpenFace and used with g_libraryLock held.
FT_Library g_library = nullptr;

// The caller must hold g_libraryLock. After a failed start the pointer stays null, so the next
// call tries again.
FT_Library Library()
{
    if (g_library == nullptr && FT_Init_FreeType(&g_library) != 0)
        g_library = nullptr;
    return g_library;
}

// Compares byte by byte without regard to case. The casts to unsigned char are needed because
// tolower is undefined for negative values other than EOF.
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

// Returns an empty name when fontconfig cannot start, finds no match or offers another family. The
// index is set only together with a file name.
std::string LookUpFile(const std::string& family, const LogicalFont& font, int& index)
{
    // Built on the first call and destroyed at exit. FindFile calls this function under its lock,
    // so lookups run one at a time.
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
    // Both substitutions have to precede the match: they add the configured aliases and fill in
    // the properties left open, which FcFontMatch expects.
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
    // FcFontMatch gives the nearest font it has, which may be of a different family. A font can
    // carry several family names, so each is compared with the name asked for, not with the
    // pattern, which by now also holds aliases.
    for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
        if (SameFamily(family, reinterpret_cast<const char*>(name)))
            familyFound = true;
    }
    FcChar8* path = nullptr;
    if (familyFound && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        // The path points into the match, so it is copied before the match is destroyed.
        file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch)
            index = 0;
    }
    FcPatternDestroy(match);
    return file;
}

// fontconfig's answer depends only on the family, boldness and slant; asked once per style,
// since a lookup costs far more than drawing a label.
std::string FindFile(const std::string& family, const LogicalFont& font, int& index)
{
    struct Found {
        std::string file;
        int index = 0;
    };
    static std::mutex lock;
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static auto* found = new std::map<std::tuple<std::string, bool, bool>, Found>; // guarded by lock
    // Holds just what LookUpFile takes from the description, so weights 400 and 500 share one
    // entry. A new property in the pattern must be added here too, or styles would receive each
    // other's file.
    const auto key = std::make_tuple(family, font.weight >= 600, font.italic != 0);
    std::lock_guard<std::mutex> guard(lock);
    auto it = found->find(key);
    if (it == found->end()) {
        // An empty file name is stored as well: a family that was not found is not asked for again
        // while the process runs.
        Found answer;
        answer.file = LookUpFile(family, font, answer.index);
        it = found->emplace(key, std::move(answer)).first;
    }
    index = it->second.index;
    return it->second.file;
}

// The value is made unsigned first, so the shifts are well defined for negative numbers: -12 is
// written as F4 FF FF FF.
void PutLE32(uint8_t* out, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

void LogicalFont::SetFace(const std::wstring& face)
{
    // Clears the remains of a longer earlier name. Comparison covers the whole array, so leftovers
    // after the terminator would make equal fonts differ.
    faceName.fill(0);
    // Stops one place before the end, so the name keeps a terminating zero; longer names are cut.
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

// Lays the description out as a fixed record: five 32-bit numbers in bytes 0 to 19, eight single
// bytes from 20, and the name from 28 with two bytes a character, low byte first. Both comparison
// operators work on this record, so a field left out here would no longer tell fonts apart.
std::array<uint8_t, LogicalFont::kRecordSize> LogicalFont::Bytes() const
{
    std::array<uint8_t, kRecordSize> out{};
    PutLE32(&out[0], height);
    PutLE32(&out[4], width);
    PutLE32(&out[8], escapement);
    PutLE32(&out[12], orientation);
    PutLE32(&out[16], weight);
    const uint8_t bytes[8] = {italic,       underline,     strikeOut, charSet,
                              outPrecision, clipPrecision, quality,   pitchAndFamily};
    std::memcpy(&out[20], bytes, sizeof bytes);
    for (size_t i = 0; i < kFaceLength; ++i) {
        out[28 + 2 * i] = static_cast<uint8_t>(faceName[i] & 0xFF);
        out[29 + 2 * i] = static_cast<uint8_t>(faceName[i] >> 8);
    }
    return out;
}

// A consistent order for sorted containers, not a numeric one. The low byte comes first, so height
// 256 (00 01) sorts before height 1 (01 00).
bool operator<(const LogicalFont& a, const LogicalFont& b)
{
    return a.Bytes() < b.Bytes();
}
bool operator==(const LogicalFont& a, const LogicalFont& b)
{
    return a.Bytes() == b.Bytes();
}

std::string MapFaceName(const std::wstring& face)
{
    // These names go straight to the fallback family. The comparison is exact, so a different use
    // of capitals does not match here.
    if (face.empty() || face == L"Microsoft Sans Serif" || face == L"Tahoma" || face == L"Arial")
        return kFallbackFamily;
    std::string narrow;
    // Characters outside ASCII become question marks, one for each, so such a name is looked up in
    // this altered form.
    for (wchar_t c : face)
        narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return narrow;
}

namespace {

// One face opened at one size, shared by every font of that file, face index and height: a
// label font made anew each frame finds the face, its size instructions already run and the
// glyphs it drew before.
struct SharedFace {
    // The rendered coverage of one character at one turn and one sub-pixel position of the
    // pen (64ths of a pixel); other whole-pixel positions are the same bitmap moved.
    struct GlyphKey {
        // Two entries identify the turn, because Turn makes yy equal to xx and yx the negative of
        // xy.
        FT_Fixed xx = 0;
        FT_Fixed xy = 0;
        uint32_t character = 0;
        uint32_t fraction = 0; // x + 64 * y
        bool operator==(const GlyphKey& other) const
        {
            return xx == other.xx && xy == other.xy && character == other.character && fraction == other.fraction;
        }
    };
    struct GlyphHash {
        size_t operator()(const GlyphKey& k) const
        {
            // The fraction is at most 63 + 64 * 63 = 4095, so it fits in the twelve bits below the
            // shifted character and the two do not overlap.
            const uint64_t a = static_cast<uint64_t>(k.xx) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(k.xy);
            return std::hash<uint64_t>()(a * 31 + (uint64_t{k.character} << 12 | k.fraction));
        }
    };
    struct Glyph {
        bool loaded = false; // FreeType had the character: the pen moves
        bool gray = false;   // coverage to plot
        int32_t left = 0;    // bitmap_left
        int32_t top = 0;     // bitmap_top
        uint32_t width = 0;
        uint32_t rows = 0;
        std::vector<uint8_t> coverage; // rows x width
        // The columns and rows holding ink (coverage above 0), none when inkRight < inkLeft.
        int32_t inkLeft = 0, inkTop = 0, inkRight = -1, inkBottom = -1;
        // Comes from FreeType already turned, in 64ths of a pixel, so adding it moves the pen
        // along the slanted baseline.
        FT_Vector advance{};
    };
    // The last text's coverage, for the halo's eight copies and the text drawn over them.
    struct LastText {
        bool valid = false;
        FT_Fixed xx = 0, xy = 0;
        // The pen's fraction where the text started, not where it ended.
        FT_Vector pen{};
        std::wstring text;
        TextCoverage coverage; // left and top from the base pixel
    };
    struct Advance {
        // False is remembered too, so a character that failed to load is not tried again for each
        // measurement.
        bool loaded = false;
        FT_Pos x = 0;
    };
    // More glyphs than labels ever show: the cache starts anew rather than grow without end.
    static constexpr size_t kGlyphLimit = 8192;

    ~SharedFace()
    {
        // Closing a face changes the library object. The last reference must therefore not be
        // dropped while g_libraryLock is held: the mutex is not recursive, and the thread would
        // wait for itself.
        std::lock_guard<std::mutex> guard(g_libraryLock);
        if (face != nullptr)
            FT_Done_Face(face);
    }

    std::mutex lock; // guards face and both caches: fonts on different threads share them
    FT_Face face = nullptr;
    std::unordered_map<uint32_t, Advance> advances; // unturned, by character
    std::unordered_map<GlyphKey, Glyph, GlyphHash> glyphs;
    LastText last;
};

// The glyph at the pen under the face's lock. A call drawing a text clears a full cache
// before its first glyph (ClearIfFull), so the glyphs it looked up stay in place while it runs.
void ClearIfFull(SharedFace& shared)
{
    // Checked only before a text, so the text being drawn may take the cache past the limit: 8191
    // glyphs and 20 new ones make 8211, and the next text clears them.
    if (shared.glyphs.size() >= SharedFace::kGlyphLimit)
        shared.glyphs.clear();
}

// Gives a reference into the cache. Later insertions leave it valid, since an unordered_map does
// not move its elements when it grows; only clearing ends it. The caller must hold the face's lock
// and, when transformed comes back true, reset the face's transform afterwards.
const SharedFace::Glyph& GlyphAt(SharedFace& shared, FT_Matrix& matrix, wchar_t ch, const FT_Vector& pen,
                                 bool& transformed)
{
    // The glyph drawn with the pen's fraction only; its whole pixels move the bitmap.
    FT_Vector fraction{pen.x & 63, pen.y & 63};
    // The mask also works for negative pens: -10 & 63 is 54, and the drawing code's -10 >> 6 is
    // -1, which together give -64 + 54 = -10.
    const SharedFace::GlyphKey key{matrix.xx, matrix.xy, static_cast<uint32_t>(ch),
                                   static_cast<uint32_t>(fraction.x + 64 * fraction.y)};
    auto found = shared.glyphs.find(key);
    if (found != shared.glyphs.end())
        return found->second;
    FT_Face face = shared.face;
    SharedFace::Glyph glyph;
    FT_Set_Transform(face, &matrix, &fraction);
    transformed = true;
    // A character that fails to load still goes into the cache, with loaded false, and the drawing
    // loops then skip it without moving the pen.
    if (FT_Load_Char(face, static_cast<FT_ULong>(ch), FT_LOAD_RENDER) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.loaded = true;
        glyph.advance = slot->advance;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            glyph.gray = true;
            glyph.left = slot->bitmap_left;
            glyph.top = slot->bitmap_top;
            glyph.width = bitmap.width;
            glyph.rows = bitmap.rows;
            glyph.coverage.resize(static_cast<size_t>(bitmap.width) * bitmap.rows);
            // The ink box starts inverted, so the first inked pixel sets all four sides. A bitmap
            // without ink keeps inkRight at -1, below inkLeft.
            glyph.inkLeft = static_cast<int32_t>(bitmap.width);
            glyph.inkTop = static_cast<int32_t>(bitmap.rows);
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                // The pitch is the distance between rows in FreeType's buffer. It may include
                // padding and may be negative, hence the signed arithmetic; the copy is packed to
                // the exact width.
                const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
                std::memcpy(glyph.coverage.data() + static_cast<size_t>(row) * bitmap.width, line, bitmap.width);
                for (unsigned col = 0; col < bitmap.width; ++col) {
                    if (line[col] == 0)
                        continue;
                    glyph.inkLeft = std::min(glyph.inkLeft, static_cast<int32_t>(col));
                    glyph.inkRight = std::max(glyph.inkRight, static_cast<int32_t>(col));
                    glyph.inkTop = std::min(glyph.inkTop, static_cast<int32_t>(row));
                    glyph.inkBottom = std::max(glyph.inkBottom, static_cast<int32_t>(row));
                }
            }
        }
    }
    return shared.glyphs.emplace(key, std::move(glyph)).first->second;
}

struct FaceKey {
    std::string file;
    int index = 0;
    // The height as given, not the size worked out from it, so two heights that lead to the same
    // size still open two faces.
    int32_t height = 0; // the description's height, which with the face gives the size
    bool operator<(const FaceKey& other) const
    {
        return std::tie(file, index, height) < std::tie(other.file, other.index, other.height);
    }
};

// Faces kept beyond their last font, so a font made again finds its face; those no font
// holds are let go when the count passes this.
constexpr size_t kKeptFaces = 48;

// Guarded by g_libraryLock.
std::map<FaceKey, std::shared_ptr<SharedFace>>& Faces()
{
    // Never deleted, so faces still held by the map at exit are not closed after g_library or its
    // lock may be gone.
    static auto* faces = new std::map<FaceKey, std::shared_ptr<SharedFace>>;
    return *faces;
}

// Finds the shared face or opens and sizes a new one. Null means the file did not open or the size
// was refused; such failures are not stored, so the next call tries again.
std::shared_ptr<SharedFace> OpenFace(const std::string& file, int index, int32_t height)
{
    // Declared before the guard and so destroyed after it. In the other order the destructors of
    // the dropped faces would wait for a lock this thread still holds.
    std::vector<std::shared_ptr<SharedFace>> unused; // let go after the lock, which they take
    std::lock_guard<std::mutex> guard(g_libraryLock);
    auto& faces = Faces();
    const FaceKey key{file, index, height};
    if (const auto found = faces.find(key); found != faces.end())
        return found->second;
    FT_Library library = Library();
    FT_Face face = nullptr;
    if (library == nullptr || FT_New_Face(library, file.c_str(), index, &face) != 0)
        return nullptr;
    int64_t em = kDefaultCharacterHeight;
    // A negative height is the em size itself, and a positive one is the full cell from ascender
    // to descender. With 1000 units per em and a cell of 900 + 300 = 1200, height 20 gives (20000
    // + 600) / 1200 = 17. Widening before the negation keeps the lowest 32-bit value from
    // overflowing.
    if (height < 0) {
        em = -static_cast<int64_t>(height);
    } else if (height > 0) {
        const int64_t cell = static_cast<int64_t>(face->ascender) - face->descender;
        em = cell > 0 ? (static_cast<int64_t>(height) * face->units_per_EM + cell / 2) / cell : height;
    }
    // Keeps the size in a range FreeType can be given: a tiny cell height may round to 0, and a
    // huge one would ask for enormous bitmaps.
    em = std::clamp<int64_t>(em, 1, 4096);
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    if (faces.size() >= kKeptFaces) {
        for (auto it = faces.begin(); it != faces.end();) {
            // A count of one means that only the map holds the face. New references are copied
            // from the map under this same lock, so the count cannot rise in between. If fonts
            // hold all the faces, nothing is dropped and the map grows past the limit.
            if (it->second.use_count() == 1) {
                unused.push_back(std::move(it->second));
                it = faces.erase(it);
            } else {
                ++it;
            }
        }
    }
    auto shared = std::make_shared<SharedFace>();
    // From here on SharedFace owns the FreeType face and closes it; the error paths above had to
    // do so themselves.
    shared->face = face;
    faces.emplace(key, shared);
    return shared;
}

// Builds the rotation in FreeType's 16.16 format from tenths of a degree. A value of 900 is a
// quarter turn counter-clockwise: xx is 0, xy is -65536 and yx is 65536.
FT_Matrix Turn(int32_t escapement)
{
    const double angle = escapement / 10.0 * M_PI / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    FT_Matrix matrix;
    matrix.xx = static_cast<FT_Fixed>(std::lround(c * 65536.0));
    matrix.xy = static_cast<FT_Fixed>(std::lround(-s * 65536.0));
    matrix.yx = static_cast<FT_Fixed>(std::lround(s * 65536.0));
    matrix.yy = matrix.xx;
    return matrix;
}

// The baseline starts one ascent below the reference point, turned with the text: the whole
// pixel it starts in and the pen's start inside it (64ths, FreeType's y upwards).
void Origin(FT_Face face, int32_t escapement, int32_t x, int32_t y, int32_t& baseX, int32_t& baseY, FT_Vector& pen)
{
    const double angle = escapement / 10.0 * M_PI / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double ascent = static_cast<double>(face->size->metrics.ascender) / 64.0;
    // Without a turn this is x and y + ascent. At 900 it is x + ascent and y, since the ascent
    // then points sideways.
    const double ox = x + ascent * s;
    const double oy = y + ascent * c;
    // Rounding down, not towards zero, keeps the remainder from going negative left of or above
    // the origin, so the pen is measured from the same side everywhere.
    baseX = static_cast<int32_t>(std::floor(ox));
    baseY = static_cast<int32_t>(std::floor(oy));
    pen.x = static_cast<FT_Pos>(std::lround((ox - baseX) * 64.0));
    // Screen rows count downwards and FreeType's y upwards, so the sign turns. With y 10 and
    // ascent 11.25 the baseline is at 21.25: baseY is 21 and pen.y is -16.
    pen.y = static_cast<FT_Pos>(std::lround(-(oy - baseY) * 64.0));
}

} // namespace

// Holding a reference keeps the face open even after OpenFace has dropped it from its map.
struct TextFont::Impl {
    std::shared_ptr<SharedFace> shared;
};

TextFont::TextFont(std::unique_ptr<Impl> impl, int32_t escapement, std::string file)
    : impl_(std::move(impl)), escapement_(escapement), file_(std::move(file))
{}

// Defined here because destroying the unique_ptr needs the complete Impl, which only this source
// file has.
TextFont::~TextFont() = default;

// Null when no file of that very family is found or the face does not open. The escapement stays
// with the TextFont and is not part of the face's key, so fonts that differ only in their turn
// share one face and its caches.
std::unique_ptr<TextFont> TextFont::Open(const std::string& family, const LogicalFont& font)
{
    int index = 0;
    const std::string file = FindFile(family, font, index);
    if (file.empty())
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->shared = OpenFace(file, index, font.height);
    if (impl->shared == nullptr)
        return nullptr;
    return std::unique_ptr<TextFont>(new TextFont(std::move(impl), font.escapement, file));
}

std::unique_ptr<TextFont> TextFont::Create(const LogicalFont& font)
{
    // There is no automatic change to the fallback when the named family is not installed; the
    // result is then null, and CreateFallback is a separate call.
    return Open(MapFaceName(font.Face()), font);
}

std::unique_ptr<TextFont> TextFont::CreateFallback(const LogicalFont& font)
{
    return Open(kFallbackFamily, font);
}

int32_t TextFont::Ascent() const
{
    std::lock_guard<std::mutex> guard(impl_->shared->lock);
    // Metrics are in 64ths of a pixel, and adding 32 before the shift rounds to the nearest: 720,
    // or 11.25 pixels, gives 11.
    return static_cast<int32_t>((impl_->shared->face->size->metrics.ascender + 32) >> 6);
}

// Measures along the baseline as if the text were not turned, so the escapement does not change
// the result. Advances are cached by character; the glyph bitmaps are not touched.
TextExtent TextFont::Measure(const std::wstring& text) const
{
    SharedFace& shared = *impl_->shared;
    std::lock_guard<std::mutex> guard(shared.lock);
    FT_Face face = shared.face;
    bool transformed = false;
    int64_t advance = 0;
    for (wchar_t c : text) {
        const auto character = static_cast<uint32_t>(c);
        auto found = shared.advances.find(character);
        if (found == shared.advances.end()) {
            if (!transformed) {
                // Null arguments set the identity. The advances stored below must be unturned, and
                // FreeType applies the face's current transform to them.
                FT_Set_Transform(face, nullptr, nullptr);
                transformed = true;
            }
            SharedFace::Advance a;
            if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_DEFAULT) == 0) {
                a.loaded = true;
                a.x = face->glyph->advance.x;
            }
            found = shared.advances.emplace(character, a).first;
        }
        if (found->second.loaded)
            advance += found->second.x;
    }
    const FT_Size_Metrics& metrics = face->size->metrics;
    TextExtent extent;
    // Rounded once after the sum, so rounding errors do not add up over a long text. The descender
    // is negative below the baseline, so subtracting it in the next line adds to the height.
    extent.cx = static_cast<int32_t>((advance + 32) >> 6);
    extent.cy = static_cast<int32_t>((metrics.ascender - metrics.descender + 32) >> 6);
    return extent;
}

// Calls plot for each inked pixel of each glyph, so a pixel where two glyphs overlap is reported
// twice. The face's lock is held during these calls: plot must not use this font, or another
// sharing its face, or it would wait for itself.
void TextFont::Render(const std::wstring& text, int32_t x, int32_t y, const Plot& plot) const
{
    SharedFace& shared = *impl_->shared;
    std::lock_guard<std::mutex> guard(shared.lock);
    FT_Face face = shared.face;
    FT_Matrix matrix = Turn(escapement_);
    int32_t baseX = 0, baseY = 0;
    FT_Vector pen;
    Origin(face, escapement_, x, y, baseX, baseY, pen);
    ClearIfFull(shared);
    bool transformed = false;
    for (wchar_t ch : text) {
        const SharedFace::Glyph& glyph = GlyphAt(shared, matrix, ch, pen, transformed);
        if (!glyph.loaded)
            continue;
        if (glyph.gray) {
            // The cached bitmap was drawn for the pen's fraction only, so the whole pixels are
            // added here. The shift rounds down and so matches the mask in GlyphAt.
            const int32_t left = baseX + glyph.left + static_cast<int32_t>(pen.x >> 6);
            const int32_t top = baseY - glyph.top - static_cast<int32_t>(pen.y >> 6);
            for (uint32_t row = 0; row < glyph.rows; ++row) {
                const uint8_t* line = glyph.coverage.data() + static_cast<size_t>(row) * glyph.width;
                for (uint32_t col = 0; col < glyph.width; ++col) {
                    if (line[col] != 0)
                        plot(left + static_cast<int32_t>(col), top + static_cast<int32_t>(row), line[col]);
                }
            }
        }
        pen.x += glyph.advance.x;
        pen.y += glyph.advance.y;
    }
    // Needed only if a glyph was rendered; with all glyphs cached the face's transform was not
    // changed.
    if (transformed)
        FT_Set_Transform(face, nullptr, nullptr);
}

// Gives the whole text as one bitmap cropped to its ink, and false with zero width when there is
// none, as for spaces. A repeat of the last text skips the glyphs: drawn one pixel to the right it
// has the same pen fraction, so only baseX differs.
bool TextFont::RenderCoverage(const std::wstring& text, int32_t x, int32_t y, TextCoverage& out) const
{
    SharedFace& shared = *impl_->shared;
    std::lock_guard<std::mutex> guard(shared.lock);
    FT_Face face = shared.face;
    FT_Matrix matrix = Turn(escapement_);
    int32_t baseX = 0, baseY = 0;
    FT_Vector pen;
    Origin(face, escapement_, x, y, baseX, baseY, pen);
    // The loop below moves the pen, but the stored key needs the position it started from.
    const FT_Vector start = pen;
    SharedFace::LastText& last = shared.last;
    // The same text from the same pen fraction is the same coverage, moved by whole pixels.
    if (!(last.valid && last.xx == matrix.xx && last.xy == matrix.xy && last.pen.x == pen.x && last.pen.y == pen.y &&
          last.text == text)) {
        // Cleared before the rebuild, so that an exception on the way, such as a failed
        // allocation, does not leave a half-built bitmap marked as usable.
        last.valid = false;
        ClearIfFull(shared);
        bool transformed = false;
        struct Placed {
            // The pointers stay good until the bitmap is put together, because the cache was
            // cleared, if at all, before the first glyph.
            const SharedFace::Glyph* glyph;
            int32_t left, top; // from the base pixel
        };
        std::vector<Placed> placed;
        placed.reserve(text.size());
        int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
        for (wchar_t ch : text) {
            const SharedFace::Glyph& glyph = GlyphAt(shared, matrix, ch, pen, transformed);
            if (!glyph.loaded)
                continue;
            // Glyphs without ink still move the pen below but do not widen the box. If none has
            // ink, placed stays empty and the extreme start values are not used.
            if (glyph.gray && glyph.inkRight >= glyph.inkLeft) {
                const Placed p{&glyph, glyph.left + static_cast<int32_t>(pen.x >> 6),
                               -glyph.top - static_cast<int32_t>(pen.y >> 6)};
                placed.push_back(p);
                left = std::min(left, p.left + glyph.inkLeft);
                right = std::max(right, p.left + glyph.inkRight);
                top = std::min(top, p.top + glyph.inkTop);
                bottom = std::max(bottom, p.top + glyph.inkBottom);
            }
            pen.x += glyph.advance.x;
            pen.y += glyph.advance.y;
        }
        if (transformed)
            FT_Set_Transform(face, nullptr, nullptr);
        TextCoverage& c = last.coverage;
        c.values.clear();
        c.width = c.height = 0;
        c.left = c.top = 0;
        if (!placed.empty()) {
            c.left = left;
            c.top = top;
            // Both edges are inclusive: ink from column 3 to column 10 is 8 columns wide.
            c.width = static_cast<uint32_t>(right - left + 1);
            c.height = static_cast<uint32_t>(bottom - top + 1);
            c.values.assign(static_cast<size_t>(c.width) * c.height, 0);
            // Where glyphs overlap, the larger coverage counts.
            for (const Placed& p : placed) {
                const SharedFace::Glyph& g = *p.glyph;
                // Only the ink box is copied. The bounds above were taken from these same boxes,
                // so the target indexes stay inside the bitmap, whereas the glyph's blank margins
                // could lie outside it.
                for (int32_t row = g.inkTop; row <= g.inkBottom; ++row) {
                    const uint8_t* from = g.coverage.data() + static_cast<size_t>(row) * g.width;
                    uint8_t* to = c.values.data() + static_cast<size_t>(p.top + row - top) * c.width;
                    for (int32_t col = g.inkLeft; col <= g.inkRight; ++col) {
                        uint8_t& v = to[p.left + col - left];
                        v = std::max(v, from[col]);
                    }
                }
            }
        }
        last.valid = true;
        last.xx = matrix.xx;
        last.xy = matrix.xy;
        last.pen = start;
        last.text = text;
    }
    // The caller receives a copy, so changing it does not disturb the stored text.
    out.values = last.coverage.values;
    out.width = last.coverage.width;
    out.height = last.coverage.height;
    // The stored position is relative to the base pixel, and adding the base of this call moves
    // the bitmap to where it belongs.
    out.left = baseX + last.coverage.left;
    out.top = baseY + last.coverage.top;
    return out.width != 0;
}

// Renders each glyph afresh with FreeType and leaves the glyph cache and the last text alone. As
// in Render, plot runs under the face's lock.
void TextFont::RenderUncached(const std::wstring& text, int32_t x, int32_t y, const Plot& plot) const
{
    SharedFace& shared = *impl_->shared;
    std::lock_guard<std::mutex> guard(shared.lock);
    FT_Face face = shared.face;
    FT_Matrix matrix = Turn(escapement_);
    int32_t baseX = 0, baseY = 0;
    FT_Vector pen;
    Origin(face, escapement_, x, y, baseX, baseY, pen);
    for (wchar_t ch : text) {
        // The full pen goes into the transform, whole pixels included, so bitmap_left and
        // bitmap_top already contain them and only the base pixel is added below.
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
    // Puts the identity back, so the turn and the last pen position do not stay on a face that
    // other fonts share.
    FT_Set_Transform(face, nullptr, nullptr);
}

} // namespace plat
