#include "mapstyle/map_style.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/ifile.h"
#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "mapstyle/bitmap_context.h"
#include "mapstyle/buffered_file.h"
#include "mapstyle/tests/style_fixture.h"

namespace {

using mplwriter::Bytes;

class MapStyleTest : public StyleFileTest {
protected:
    void SetUp() override
    {
        StyleFileTest::SetUp();
        // Symbols are made on the screen of a context, as the painter's are.
        screenContext_ = CreateIBitmapContext(32, 32);
        ASSERT_TRUE(screenContext_);
    }
    void TearDown() override
    {
        screenContext_.Reset();
        StyleFileTest::TearDown();
    }
    bool Load(CMapStyle& style, const Bytes& bytes) { return LoadMapStyle(style, Put("style.mpl", bytes)); }
    CMapStyle MakeStyle() { return CMapStyle(screenContext_->GetSurface()); }

    IBitmapContextFPtr screenContext_;
};

TEST_F(MapStyleTest, WriterAndReaderAgreeOnEveryTableInEveryLoadableVersion)
{
    for (int version : {6, 7, 8, 9}) {
        mplwriter::Style written = SmallStyle(version);
        written.attachments = true;
        written.attachment1 = {1, 2, 3};
        written.attachment2 = {};
        CMapStyle style = MakeStyle();
        ASSERT_TRUE(Load(style, mplwriter::BuildMpl(written))) << version;
        EXPECT_EQ(style.version, version);
        EXPECT_EQ(style.backgroundColour, 0x00E0F0u);

        ASSERT_EQ(style.lineStyles.Count(), 1u);
        const LineStyle& line = style.lineStyles.GetById(1070);
        EXPECT_EQ(line.width, 3);
        EXPECT_EQ(line.colour, 0x00FF00u);
        EXPECT_EQ(line.borderWidth, 1);
        EXPECT_EQ(line.borderColour, 0x101010u);
        EXPECT_EQ(line.scaleLimit, 300.0f);
        EXPECT_EQ(line.detailScaleLimit, 120.0f);
        EXPECT_EQ(line.aux2, 100);

        const FontStyle& font = style.fonts.GetById(1070);
        EXPECT_EQ(font.faceName, L"Tahoma");
        EXPECT_EQ(font.size, -12.0f);
        EXPECT_EQ(font.fontFlags, 3);
        EXPECT_EQ(font.fontFieldA, 2);
        EXPECT_EQ(font.textColour, 0x202020u);
        EXPECT_EQ(font.outlineColour, 0xEEEEEEu);

        EXPECT_EQ(style.colours.GetById(21).colour, 0x336699u);
        EXPECT_EQ(style.symbols.GetById(11).scaleLimit, 50.0f);
        // A symbol without a picture keeps its empty context.
        ASSERT_TRUE(style.symbols.GetById(11).image);
        EXPECT_EQ(style.symbols.GetById(11).image->GetWidth(), 0);
        if (version >= 7) {
            const MapStyleAttachments attachments = GetMapStyleAttachments();
            EXPECT_EQ(attachments.first, (std::vector<uint8_t>{1, 2, 3}));
            EXPECT_TRUE(attachments.second.empty());
        }
    }
}

TEST_F(MapStyleTest, LookupsAndScaleLimitsFollowTheFile)
{
    mplwriter::Style written = SmallStyle(9);
    mplwriter::Line again = written.lines.elements[0];
    again.colour = 0x0000FF;
    mplwriter::Line other = again;
    other.id = 1010;
    other.scaleLimit = 300.0f;
    other.detailScaleLimit = 0.0f; // becomes half the scale limit
    written.lines.elements.push_back(again);
    written.lines.elements.push_back(other);
    written.lines.defaultElement.colour = 0xABCDEF;
    written.colours.elements.clear();
    CMapStyle style = MakeStyle();
    ASSERT_TRUE(Load(style, mplwriter::BuildMpl(written)));
    // Two elements of one id: both stay, the later one is found.
    EXPECT_EQ(style.lineStyles.Count(), 3u);
    EXPECT_EQ(style.lineStyles.GetById(1070).colour, 0x0000FFu);
    EXPECT_EQ(style.lineStyles.GetById(1010).detailScaleLimit, 150.0f);
    EXPECT_EQ(style.lineStyles.GetById(1050).colour, 0xABCDEFu);
    EXPECT_EQ(style.lineStyles.GetById(5).colour, 0xABCDEFu);
    // A table without elements answers every id with its default.
    EXPECT_EQ(style.colours.Count(), 0u);
    EXPECT_EQ(&style.colours.GetById(0), &style.colours.defaultElement);
    EXPECT_EQ(&style.colours.GetById(0xFFFFFFFF), &style.colours.defaultElement);
}

TEST_F(MapStyleTest, OlderVersionsReadTheirOwnRecordForms)
{
    // Versions 3 and 4 have no detail limit: it becomes half the scale limit. Whole files of
    // versions 1 to 5 stop at the symbol table, so their line styles are checked there.
    for (int version : {3, 4}) {
        CMapStyle style = MakeStyle();
        EXPECT_FALSE(Load(style, mplwriter::BuildMpl(SmallStyle(version))));
        EXPECT_EQ(style.lineStyles.GetById(1070).detailScaleLimit, 150.0f) << version;
        EXPECT_EQ(LastCode(), kMapStyleFileRead);
        EXPECT_EQ(LastSeverity(), 2);
    }
    // A font record of version 1: two flag words and no outline colour.
    mplwriter::Font font;
    font.id = 7;
    font.faceName = L"Arial";
    font.flags = 3;
    font.outlineColour = 0x123456;
    mplwriter::Style one;
    one.version = 1;
    one.fonts.defaultElement = font;
    const Bytes all = mplwriter::BuildMpl(one);
    // Magic, then an empty line table (18 + 2 bytes) and an empty symbol table (6 + 2) of
    // version 1 precede the font table.
    const Bytes fonts(all.begin() + 4 + 20 + 8, all.end());
    Put("font.bin", fonts);
    BufferedFile file;
    ASSERT_TRUE(file.Open(L"\\font.bin", kFileAccessRead, 1, kFileOpenExisting, 0));
    StyleTable<FontStyle> table;
    StyleReadContext context{&file, 1, nullptr};
    ASSERT_TRUE(table.Read(context));
    EXPECT_EQ(table.defaultElement.fontFlags, 3);
    EXPECT_EQ(table.defaultElement.outlineColour, 0xFFFFFFu);
    EXPECT_EQ(table.defaultElement.faceName, L"Arial");
}

TEST_F(MapStyleTest, MagicAndVersionFaults)
{
    struct Case {
        Bytes bytes;
        int32_t code;
    };
    Bytes version5 = mplwriter::BuildMpl(SmallStyle(5));
    Bytes mpl0 = mplwriter::BuildMpl(SmallStyle(7));
    mpl0[3] = '0';
    Bytes other = mpl0;
    other[0] = 'X';
    other[3] = '7';
    const Case cases[] = {
        {mpl0, kMapStyleFileFormat},
        {other, kMapStyleFileFormat},
        {Bytes{'M', 'P'}, kMapStyleFileRead},
        // Version 5 fails at the symbol table's default element; the caller sees the outer error.
        {version5, kMapStyleFileRead},
    };
    for (const Case& c : cases) {
        CMapStyle style = MakeStyle();
        EXPECT_FALSE(Load(style, c.bytes));
        EXPECT_EQ(LastCode(), c.code);
        EXPECT_EQ(LastSeverity(), 2);
        EXPECT_EQ(style.version, 0);
    }
    CMapStyle style = MakeStyle();
    EXPECT_FALSE(LoadMapStyle(style, L"\\missing.mpl"));
    EXPECT_EQ(LastCode(), kMapStyleFileNotFound);
}

mplwriter::Symbol Symbol(uint16_t id, bool withMask)
{
    mplwriter::Dib dib;
    dib.width = 3;
    dib.height = 2;
    dib.bitsPerPixel = 8;
    dib.palette = {0x808000, 0xFF0000};
    dib.pixels = {0, 1, 1, 1, 0, 1};
    mplwriter::Symbol symbol;
    symbol.id = id;
    symbol.image = mplwriter::BuildDib(dib);
    if (withMask) {
        mplwriter::Dib mask = dib;
        mask.palette = {0x000000, 0x0000C8};
        symbol.mask = mplwriter::BuildDib(mask);
    }
    return symbol;
}

TEST_F(MapStyleTest, SymbolPicturesWithMaskOrKeyColour)
{
    mplwriter::Style written = SmallStyle(7);
    mplwriter::Symbol empty;
    empty.id = 12;
    written.symbols.elements = {Symbol(11, true), empty, Symbol(13, false)};
    CMapStyle style = MakeStyle();
    ASSERT_TRUE(Load(style, mplwriter::BuildMpl(written)));
    ASSERT_EQ(style.symbols.Count(), 3u);

    const SymbolStyle& masked = style.symbols.GetById(11);
    ASSERT_EQ(masked.image->GetWidth(), 3);
    EXPECT_EQ(masked.image->GetHeight(), 2);
    EXPECT_EQ(masked.image->GetBitmap()->format, eRGL_FORMAT_RGB565_DEVICE);
    ASSERT_TRUE(masked.mask);
    eRGL_Bitmap* alpha = masked.mask->GetBitmap();
    ASSERT_EQ(alpha->format, eRGL_FORMAT_A8);
    auto* a = static_cast<uint8_t*>(alpha->Lock());
    EXPECT_EQ(a[0], 0);   // palette entry 0: black
    EXPECT_EQ(a[1], 200); // the mask's alpha is its blue channel
    alpha->Unlock(0, 0, 2, 1);

    // An empty image block is followed directly by the next record.
    EXPECT_EQ(style.symbols.GetById(12).image->GetWidth(), 0);

    const SymbolStyle& keyed = style.symbols.GetById(13);
    EXPECT_FALSE(keyed.mask);
    ASSERT_NE(keyed.image->GetAlphaMask(), nullptr);
    auto* k = static_cast<uint8_t*>(keyed.image->GetAlphaMask()->Lock());
    EXPECT_EQ(k[0], 0); // the key colour 0x008080 is transparent
    EXPECT_EQ(k[1], 255);
    keyed.image->GetAlphaMask()->Unlock(0, 0, 2, 1);
    // The colour table after the symbols was read from the right place.
    EXPECT_EQ(style.colours.GetById(21).colour, 0x336699u);
}

TEST_F(MapStyleTest, BlocksTheDecoderRefusesAreSkippedWhole)
{
    mplwriter::Style written = SmallStyle(7);
    mplwriter::Symbol bad = Symbol(11, true);
    bad.image[14] = 16; // 16 bits per pixel: refused
    mplwriter::Symbol badMask = Symbol(12, true);
    badMask.mask[12] = 3; // three planes: the mask is refused, the key colour is used
    written.symbols.elements = {bad, badMask, Symbol(13, true)};
    CMapStyle style = MakeStyle();
    ASSERT_TRUE(Load(style, mplwriter::BuildMpl(written)));
    EXPECT_EQ(style.symbols.GetById(11).image->GetWidth(), 0);
    EXPECT_FALSE(style.symbols.GetById(12).mask);
    EXPECT_NE(style.symbols.GetById(12).image->GetAlphaMask(), nullptr);
    EXPECT_TRUE(style.symbols.GetById(13).mask);
    EXPECT_EQ(style.colours.GetById(21).colour, 0x336699u);
}

void Patch16(Bytes& bytes, size_t at, uint16_t value)
{
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Offset of the length field of the face name "Tahoma".
size_t FontNameOffset(const Bytes& bytes)
{
    const Bytes name = {'T', 0, 'a', 0, 'h', 0};
    return static_cast<size_t>(std::search(bytes.begin(), bytes.end(), name.begin(), name.end()) - bytes.begin()) - 2;
}

TEST_F(MapStyleTest, DamagedFilesAreRefusedWithoutHarm)
{
    const mplwriter::Style written = SmallStyle(7);
    const Bytes good = mplwriter::BuildMpl(written);
    const size_t name = FontNameOffset(good);
    ASSERT_EQ(good[name + 2], 'T'); // the name's first byte
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    {
        Bytes b = good;
        Patch16(b, name, 0xFFFE); // -2
        cases.push_back({"negative name length", b});
    }
    {
        Bytes b = good;
        Patch16(b, name, 2048);
        cases.push_back({"name over 2048 bytes", b});
    }
    {
        Bytes b = good;
        b[name + 2 + 12] = 'x'; // the terminator of "Tahoma"
        cases.push_back({"name without terminator", b});
    }
    {
        mplwriter::Style big = written;
        big.attachments = true;
        big.attachment1 = {9, 9};
        Bytes b = mplwriter::BuildMpl(big);
        // The first attachment's size sits right after the flag byte: claim 3 GB.
        Bytes marker = {1, 2, 0, 0, 0, 9, 9};
        auto at = std::search(b.begin(), b.end(), marker.begin(), marker.end());
        ASSERT_NE(at, b.end());
        b[at - b.begin() + 4] = 0xC0;
        cases.push_back({"attachment beyond the file", b});
    }
    {
        mplwriter::Style withSymbol = written;
        withSymbol.symbols.elements = {Symbol(11, true)};
        Bytes b = mplwriter::BuildMpl(withSymbol);
        b.resize(b.size() - 120); // cuts into the mask block
        cases.push_back({"symbol block beyond the file", b});
    }
    for (const Case& c : cases) {
        CMapStyle style = MakeStyle();
        EXPECT_FALSE(Load(style, c.bytes)) << c.what;
        EXPECT_EQ(LastCode(), kMapStyleFileRead) << c.what;
        EXPECT_EQ(style.version, 0) << c.what;
    }

    // Every cut of a file with pictures fails cleanly.
    mplwriter::Style full = written;
    full.symbols.elements = {Symbol(11, true), Symbol(13, false)};
    full.attachments = true;
    full.attachment1 = {1, 2, 3, 4};
    const Bytes whole = mplwriter::BuildMpl(full);
    for (size_t size = 0; size < whole.size(); ++size) {
        CMapStyle style = MakeStyle();
        EXPECT_FALSE(Load(style, Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size)))) << size;
    }
    CMapStyle style = MakeStyle();
    EXPECT_TRUE(Load(style, whole));
}

} // namespace
