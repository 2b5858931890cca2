/*
 * Exercises the font table, which gives ids to font descriptions, the font cache, which makes
 * fonts from those ids and an angle, and the brush cache. Angles are in tenths of a degree. The
 * references returned by Get matter throughout: a font or brush whose reference a test keeps
 * counts as held and must survive, while one whose reference is dropped is idle and may be
 * evicted. Failing font creation and kept text measures are covered as well.
 */
#include "mapstyle/font_cache.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

plat::LogicalFont Description(int32_t height, const std::wstring& face = L"DejaVu Sans")
{
    plat::LogicalFont font;
    font.height = height;
    font.weight = 400;
    font.SetFace(face);
    return font;
}

TEST(FontTable, RegistersEachDescriptionOnceFromIdThree)
{
    FontTable table;
    EXPECT_EQ(table.Register(Description(-13)), 3);
    EXPECT_EQ(table.Register(Description(-13)), 3);
    // After the first registration NextId reads 3, the id just given, and the next new description
    // gets 4.
    EXPECT_EQ(table.NextId(), 3);
    EXPECT_EQ(table.Register(Description(-14)), 4);
    plat::LogicalFont italic = Description(-13);
    italic.italic = 1;
    EXPECT_EQ(table.Register(italic), 5);

    ASSERT_NE(table.Get(4), nullptr);
    EXPECT_EQ(table.Get(4)->height, -14);
    // Ids 0 and 1 are the built-in normal and bold fonts. Id 2 is empty and gives null, as does an
    // id that was never registered.
    EXPECT_EQ(table.Get(0)->weight, 400);
    EXPECT_EQ(table.Get(1)->weight, 700);
    EXPECT_EQ(table.Get(1)->Face(), L"Microsoft Sans Serif");
    EXPECT_EQ(table.Get(2), nullptr);
    EXPECT_EQ(table.Get(99), nullptr);
}

TEST(FontTable, DayAndNightColours)
{
    FontTable table;
    EXPECT_EQ(table.GetTextColor(), 0x3C3C3Cu);
    EXPECT_EQ(table.GetHaloColor(), 0xDCDCDCu);
    table.SetDayColors(false);
    EXPECT_EQ(table.GetTextColor(), 0xDCDCDCu);
    EXPECT_EQ(table.GetHaloColor(), 0x3C3C3Cu);
    table.SetDayColors(true);
    EXPECT_EQ(table.GetTextColor(), 0x3C3C3Cu);
}

TEST(FontCache, DefaultsAndRotatedFonts)
{
    FontCache cache(90);
    cache.Rebuild();
    // Font 1 ignores the requested angle: 300 still gives escapement 0.
    const GdiObjectRef bold = cache.Get(1, 300);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->description.escapement, 0);
    EXPECT_EQ(bold->description.weight, 700);
    const GdiObjectRef normal = cache.Get(0, 0);
    EXPECT_EQ(normal->description.weight, 400);
    // The two unturned defaults are kept outside the counted entries, so only the turned font
    // below raises the size to 1.
    EXPECT_EQ(cache.Size(), 0u);

    const GdiObjectRef turned = cache.Get(0, 300);
    EXPECT_EQ(turned->description.escapement, 300);
    EXPECT_EQ(turned->description.orientation, 300);
    EXPECT_EQ(turned->description.quality, 5);
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_EQ(cache.Get(0, 300).Get(), turned.Get());

    // Negative angles wrap into a full turn: 3600 - 200 = 3400.
    EXPECT_EQ(cache.Get(0, -200)->description.escapement, 3400);
}

TEST(FontCache, HeightsFollowTheScreenResolution)
{
    // Heights scale by dpi / 96 and truncate toward zero: -13 * 144 / 96 = -19.5 becomes -19.
    for (const auto& [dpi, height] : std::vector<std::pair<int32_t, int32_t>>{{96, -13}, {192, -26}, {144, -19}}) {
        FontCache cache(90, dpi);
        const int32_t id = cache.Table().Register(Description(-13));
        EXPECT_EQ(cache.Get(id, 0)->description.height, height) << dpi;
    }
}

TEST(FontCache, EvictsTheLeastRecentlyUsedIdleFont)
{
    FontCache cache(90);
    // Fills the cache to capacity with angles 20 to 1800. The references are dropped at once, so
    // every entry is idle and may be evicted.
    for (int32_t i = 0; i < 90; ++i)
        cache.Get(0, 20 * (i + 1));
    EXPECT_EQ(cache.Size(), 90u);
    cache.Get(0, 20); // most recent again: {0, 40} is now the least recently used
    cache.Get(0, 5000);
    EXPECT_EQ(cache.Size(), 90u);
    EXPECT_FALSE(cache.Contains(0, 40));
    EXPECT_TRUE(cache.Contains(0, 20));
    EXPECT_TRUE(cache.Contains(0, 60));
    EXPECT_TRUE(cache.Contains(0, 5000));
}

TEST(FontCache, GrowsWhenEveryFontIsHeld)
{
    FontCache cache(3);
    std::vector<GdiObjectRef> held;
    for (int32_t i = 1; i <= 3; ++i)
        held.push_back(cache.Get(0, 20 * i));
    // All three entries are held, so none can be evicted and the cache goes past its capacity to 4
    // instead of failing.
    held.push_back(cache.Get(0, 80));
    EXPECT_EQ(cache.Size(), 4u);
    held.erase(held.begin()); // {0, 20} now idle
    // The one idle entry gives way to the new font, so the size stays at 4.
    cache.Get(0, 100);
    EXPECT_EQ(cache.Size(), 4u);
    EXPECT_FALSE(cache.Flush()); // three still held
    held.clear();
    EXPECT_TRUE(cache.Flush());
}

TEST(FontCache, FontThatCannotBeMadeFallsBackWithoutHanging)
{
    // A font creation that always fails used to retry for ever; the caller gets the pinned
    // family instead.
    FontCache cache(90);
    int32_t attempts = 0;
    // The maker is replaced before Rebuild, so the default fonts meet the failure too, not just
    // the registered one.
    cache.SetFontMaker([&](const plat::LogicalFont&) {
        ++attempts;
        return std::unique_ptr<plat::TextFont>();
    });
    cache.Rebuild();
    const GdiObjectRef font = cache.Get(cache.Table().Register(Description(-13, L"No Such Face")), 0);
    ASSERT_TRUE(font);
    ASSERT_NE(font->font, nullptr);
    EXPECT_NE(font->font->File().find("DejaVuSans"), std::string::npos);
    EXPECT_GE(cache.FallbackCount(), 1);
    // The bound on attempts is what proves that the retries end.
    EXPECT_LE(attempts, 4);
    EXPECT_GT(cache.MeasureText(0, L"abc").cx, 0);
}

TEST(FontCache, AKeptMeasureIsTheFontsOwnUntilTheFontIsMadeAnew)
{
    FontCache cache(90);
    cache.Rebuild();
    // Font 0 is fetched turned by 45 degrees, so the comparison also requires that turning a font
    // leaves its text extent unchanged. Font 1 ignores angles and is fetched at 0.
    const auto direct = [&](int32_t id, const std::wstring& text) {
        const GdiObjectRef font = id == 1 ? cache.Get(1, 0) : cache.Get(id, 450);
        return font->font->Measure(text);
    };
    const auto expectMeasured = [&](const char* when) {
        // "Main Street" comes twice in the list, so the second request can be answered from a kept
        // measure. The empty text must agree with the font as well.
        for (const int32_t id : {0, 1})
            for (const std::wstring text : {L"", L"a", L"Main Street", L"Wilfenton Road", L"Main Street"}) {
                const plat::TextExtent kept = cache.MeasureText(id, text);
                const plat::TextExtent measured = direct(id, text);
                EXPECT_EQ(kept.cx, measured.cx) << when << " " << id;
                EXPECT_EQ(kept.cy, measured.cy) << when << " " << id;
            }
    };
    expectMeasured("first");
    const plat::TextExtent small = cache.MeasureText(0, L"Main Street");
    const plat::TextExtent smallBold = cache.MeasureText(1, L"Main Street");

    // Taller defaults, as the map's style gives them: both fonts are made anew.
    cache.Table().Font0().height = -26;
    cache.Table().Font1().height = -24;
    // The descriptions were edited in place, so the fonts have to be made again before they show
    // the new heights. A measure kept from the smaller fonts would fail the checks that follow.
    cache.Flush();
    cache.Rebuild();
    expectMeasured("taller");
    EXPECT_GT(cache.MeasureText(0, L"Main Street").cy, small.cy);
    EXPECT_GT(cache.MeasureText(1, L"Main Street").cx, smallBold.cx);

    // More texts than are kept: every one still measures as its font does.
    for (int32_t i = 0; i < 5000; i += 7) {
        const std::wstring text = L"Street " + std::to_wstring(i);
        EXPECT_EQ(cache.MeasureText(0, text).cx, direct(0, text).cx) << i;
    }
    expectMeasured("after many");
}

TEST(FontCache, UnknownFaceThroughThePlatformFallsBack)
{
    FontCache cache(90);
    cache.Rebuild();
    const int32_t id = cache.Table().Register(Description(-13, L"No Such Face"));
    const GdiObjectRef font = cache.Get(id, 0);
    ASSERT_TRUE(font);
    EXPECT_NE(font->font, nullptr);
    // Exactly one fallback: the unknown face caused it, and Rebuild added none for the defaults.
    EXPECT_EQ(cache.FallbackCount(), 1);
}

TEST(BrushCache, KeepsSixIdleBrushes)
{
    BrushCache cache(BrushCache::kCapacity);
    GdiObjectRef held = cache.Get(0x0000FF);
    for (uint32_t c = 1; c <= 6; ++c)
        cache.Get(c);
    // Seven colours were requested and six entries remain. The held brush is one of the six, so an
    // idle one made way.
    EXPECT_EQ(cache.Size(), 6u);
    EXPECT_EQ(held->brushColour, 0x0000FFu);
    EXPECT_EQ(cache.Get(0x0000FF).Get(), held.Get()); // held, so never evicted
    EXPECT_EQ(&BrushCache::Instance(), &BrushCache::Instance());
}

} // namespace
