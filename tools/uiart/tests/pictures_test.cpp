// Recipes checked by their pixels, and the table's refusals.
#include <algorithm>
#include <set>
#include <string>

#include "tools/uiart/tests/ui_art_fixture.h"

namespace {

const uiart::Recipe& RecipeOf(const std::string& symbol)
{
    for (const uiart::Recipe& r : Generated().recipes)
        if (r.symbol == symbol)
            return r;
    static const uiart::Recipe none;
    ADD_FAILURE() << "no recipe for " << symbol;
    return none;
}

uiart::Picture Draw(const uiart::Recipe& r, uint32_t width, uint32_t height)
{
    uiart::Picture p;
    std::string why;
    EXPECT_TRUE(uiart::Render(r, width, height, p, why)) << r.symbol << ": " << why;
    return p;
}

uint32_t At(const uiart::Picture& p, uint32_t x, uint32_t y)
{
    return p.pixels[size_t{y} * p.width + x];
}

TEST(Pictures, TheFadeImageCoversTheScreenOfEveryBlockOpaque)
{
    for (const uires::Block& block : Generated().tables.blocks) {
        uint32_t w = 0, h = 0;
        uiart::SizeInBlock(RecipeOf("IMG_FADE"), block, w, h);
        EXPECT_EQ(std::to_string(w) + "x" + std::to_string(h), block.resolution);
    }
    const uiart::Picture fade = Draw(RecipeOf("IMG_FADE"), 800, 480);
    EXPECT_TRUE(fade.Opaque());
    EXPECT_EQ(uiart::DecodedSize(fade), 800u * 480 * 4); // no alpha plane
}

TEST(Pictures, AFlagShowsItsCodeInTheBoxAcrossTheBands)
{
    const uiart::Recipe& flag = RecipeOf("IMG_FLAG_14");
    for (uint32_t scale : {1u, 2u}) {
        const uiart::Picture p = Draw(flag, flag.width * scale, flag.height * scale);
        // The code's box runs from a quarter to three quarters of the height.
        std::set<uint32_t> colours;
        for (uint32_t y = p.height / 4 + 1; y < p.height * 3 / 4; ++y)
            for (uint32_t x = p.width * 15 / 100 + 1; x < p.width * 85 / 100; ++x)
                colours.insert(At(p, x, y));
        EXPECT_GT(colours.size(), 2u) << "the box holds the code's text, not one colour";
        EXPECT_TRUE(colours.count(0xFF000000)) << "black text";
    }
}

TEST(Pictures, SpeedSignsLeaveTheRowsOfTheirSpeedTextPlain)
{
    // The country page's signs are 34 x 67 with the text 43 (km/h) or 53 (mph) pixels down; the
    // map's speed icons write it 17 or 28 down.
    struct Case {
        const char* symbol;
        uint32_t row;
    } cases[] = {{"IMG_SPEED_SIGN_1", 43},      {"IMG_SPEED_SIGN_2", 43},     {"IMG_SPEED_SIGN_3", 43},
                 {"IMG_SPEED_SIGN_4", 53},      {"IMG_SPEED_SIGN_5", 53},     {"IMG_SPEED_SIGN_6", 53},
                 {"IMG_SPEED_SIGN_WIDE_1", 17}, {"IMG_SPEED_SIGN_WIDE_2", 28}};
    for (const Case& c : cases) {
        const uiart::Recipe& r = RecipeOf(c.symbol);
        if (c.row >= 43) {
            EXPECT_EQ(r.width, 34) << c.symbol;
            EXPECT_EQ(r.height, 67) << c.symbol;
        }
        for (uint32_t scale : {1u, 2u}) {
            const uiart::Picture p = Draw(r, r.width * scale, r.height * scale);
            // A line of text of 10 pixels from the row, across the plate inside its border.
            for (uint32_t y = (c.row - 2) * scale; y < (c.row + 8) * scale; ++y)
                for (uint32_t x = 4 * scale; x + 4 * scale < p.width; ++x)
                    ASSERT_EQ(At(p, x, y), 0xFFFFFFFFu) << c.symbol << " " << x << "," << y;
        }
    }
    // Above the text the country page's signs show their ring.
    const uiart::Recipe& r = RecipeOf("IMG_SPEED_SIGN_2");
    const uiart::Picture p = Draw(r, r.width, r.height);
    bool ring = false;
    for (uint32_t y = 0; y < 35; ++y)
        for (uint32_t x = 0; x < p.width; ++x)
            ring = ring || At(p, x, y) == 0xFFC02020u;
    EXPECT_TRUE(ring);
}

TEST(Pictures, TheAlcoholSignLeavesADarkBandForItsWhiteText)
{
    // A text field of 35 x 35 writes the limit in white 24 pixels down.
    const uiart::Recipe& r = RecipeOf("IMG_REQUIREMENT_3");
    EXPECT_EQ(r.width, 35);
    EXPECT_EQ(r.height, 35);
    const uiart::Picture p = Draw(r, r.width, r.height);
    for (uint32_t y = 24; y < 32; ++y)
        for (uint32_t x = 4; x + 4 < p.width; ++x)
            ASSERT_EQ(At(p, x, y), 0xFF303030u) << x << "," << y;
}

TEST(Pictures, TheSameTablesGiveTheSameBytes)
{
    const GeneratedUi& ui = Generated();
    // A run of its own over the table's text-bearing recipes.
    std::string table = "symbol,width,height,recipe,parameters\n";
    for (const char* line :
         {"IMG_FLAG_1,32,22,flag,C02020 FFFFFF 2060A0 A", "IMG_MAKER,240,174,label,2060A0 FFFFFF Orvanta",
          "IMG_MESSAGE_INFO,40,40,badge,2060A0 FFFFFF i"})
        table += std::string(line) + "\n";
    std::vector<guipack::Member> a, b;
    uires::Error error;
    ASSERT_TRUE(uiart::Generate(ui.tables, table, {}, a, error)) << error.Text();
    ASSERT_TRUE(uiart::Generate(ui.tables, table, {}, b, error)) << error.Text();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_TRUE(a[i].data == b[i].data) << a[i].name;
        // The repository's run drew the same picture.
        if (a[i].name.find("IMG_MAKER") != std::string::npos) {
            ASSERT_NE(ui.Member(a[i].name), nullptr);
            EXPECT_TRUE(*ui.Member(a[i].name) == a[i].data) << a[i].name;
        }
    }
}

TEST(Pictures, BadRecipeTablesAreRefusedWithTheirLine)
{
    const uires::Tables& tables = Generated().tables;
    const std::string header = "symbol,width,height,recipe,parameters\n# a comment\n";
    struct Case {
        std::string rows;
        int line;
        std::string reason;
    } cases[] = {
        {"IMG_NOWHERE,10,10,fill,000000\n", 3, "unknown image symbol 'IMG_NOWHERE'"},
        {"IMG_HOME,10,10,sketch,000000\n", 3, "unknown recipe 'sketch'"},
        {"IMG_HOME,0,10,fill,000000\n", 3, "size 0 x 10 is not from 1 to 2048 on both sides"},
        {"IMG_HOME,10,,fill,000000\n", 3, "size 10 x  is not from 1 to 2048 on both sides"},
        {"IMG_HOME,10,10,fill,000000\n\nIMG_HOME,12,12,fill,FFFFFF\n", 5,
         "image IMG_HOME has a recipe on line 3 already"},
        {"IMG_HOME,10,10,fill\n", 3, "4 fields where the table has 5"},
        // Parameters are checked when drawn.
        {"IMG_HOME,10,10,fill,red\n", 3, "'red' is no colour RRGGBB (block 480x272)"},
        {"IMG_HOME,10,10,bar,0 000000\n", 3, "'0' is no number from 1 to 100 (block 480x272)"},
        // Dots too small to cover one pixel: nothing opaque came out of the recipe.
        {"IMG_HOME,2,2,spinner,2 0 000000\n", 3, "the picture has no opaque pixel (block 480x272)"},
    };
    for (const Case& c : cases) {
        std::vector<guipack::Member> members;
        uires::Error error;
        EXPECT_FALSE(uiart::Generate(tables, header + c.rows, {}, members, error)) << c.rows;
        EXPECT_EQ(error.file, uiart::kRecipesFile);
        EXPECT_EQ(error.line, c.line) << c.rows;
        EXPECT_EQ(error.reason, c.reason) << c.rows;
    }
}

} // namespace
