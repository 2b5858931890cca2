// The info popup's country page (dialog 54) and block page (dialog 55 and the page's blocks):
// which parts a country record shows and where, the signs by unit and scale, the column rule
// of the block rows with the counts the map data may give, pictures fitted to their columns,
// and the button bar by header kind and document.
#include <string>
#include <vector>

#include "app/config_reader.h"
#include "app/fillers/tests/info_popup_fixture.h"
#include "app/gui_scaled_factory.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_image.h"
#include "navmgmt/route/route_cmds.h"
#include "poi/poi_page_reader.h"

namespace infopopup {
namespace {

// Runs a country record under header kind 5. Y and Height use the found object without a null
// check, so they need an id that is in the loaded dialog; hidden objects are still found.
class CountryPages : public InfoPopupTest {
protected:
    void Run(const std::function<void(InfoPopupData&)>& more)
    {
        RunBody(5, [&](InfoPopupData& r) {
            r.kind = InfoPopupData::kCountry;
            r.countryId = 7;
            r.unitKind = 1;
            // The test's function comes last, so it can override the values set above.
            more(r);
        });
    }
    CGUICompositeObject* Row(int32_t id) const { return dynamic_cast<CGUICompositeObject*>(Find(id)); }
    double Y(int32_t id) const { return Pixels(Find(id)->GetY()); }
    double Height(int32_t id) const { return Pixels(Find(id)->GetHeight()); }
};

TEST_F(CountryPages, OnlyAnExtendedSpeedTextShowsTheTitleAnEmptySignRowAndTheText)
{
    InstallDialogs();
    Run([](InfoPopupData& r) { r.countryTextA = CTextString("Speed cameras are common"); });
    ASSERT_NE(Content(), nullptr);
    EXPECT_EQ(Content()->GetID(), 5400);
    EXPECT_EQ(Label(407), "T236");
    // The record has no speeds, so the row has no signs and no height, but its title is shown
    // because the text below it belongs to the same part.
    EXPECT_EQ(Row(409)->GetNumberOfObjects(), 0u);
    EXPECT_EQ(Height(409), 0.0);
    EXPECT_EQ(Label(412), "Speed cameras are common");
    EXPECT_EQ(Height(412), 12.0);
    // The title is 20 high and the empty row adds nothing, so the text starts after the gap of 3
    // at 23 and ends at 23 + 12 = 35.
    EXPECT_EQ(Y(412), 20.0 + 3.0);
    // No requirements: 413 to 415 hidden, each at its gap below the one before.
    for (int32_t id : {413, 414, 415}) {
        EXPECT_FALSE(Shown(id)) << id;
        EXPECT_EQ(Height(id), 0.0) << id;
    }
    // Hidden objects are given height 0 but keep their gaps: 35 + 5 = 40, then 40 + 3 = 43, then
    // 43 + 3 = 46, which is also where the page ends.
    EXPECT_EQ(Y(413), 35.0 + 5.0);
    EXPECT_EQ(Y(414), 40.0 + 3.0);
    EXPECT_EQ(Y(415), 43.0 + 3.0);
    EXPECT_EQ(Pixels(Content()->GetHeight()), 46.0);
}

TEST_F(CountryPages, NothingToShowHidesAllSixAndLeavesOnlyTheGaps)
{
    InstallDialogs();
    Run([](InfoPopupData&) {});
    ASSERT_NE(Content(), nullptr);
    for (int32_t id : {407, 409, 412, 413, 414, 415}) {
        EXPECT_FALSE(Shown(id)) << id;
        EXPECT_EQ(Height(id), 0.0) << id;
    }
    EXPECT_EQ(Y(409), 0.0);
    // When the speed part is hidden its inner gap goes too: 412 is at 0, not at 3. The requirement
    // part keeps its gaps of 5, 3 and 3 even when hidden, which is the whole height of 11.
    EXPECT_EQ(Y(412), 0.0);
    EXPECT_EQ(Pixels(Content()->GetHeight()), 5.0 + 3.0 + 3.0);
}

TEST_F(CountryPages, OnlyARequirementTextShowsItsTitleAnEmptySignRowAndTheText)
{
    InstallDialogs();
    Run([](InfoPopupData& r) { r.countryTextB = CTextString("Winter tyres"); });
    EXPECT_FALSE(Shown(407));
    EXPECT_EQ(Label(413), "T237");
    EXPECT_EQ(Y(413), 5.0);
    EXPECT_TRUE(Shown(414));
    EXPECT_EQ(Height(414), 0.0);
    // The hidden upper part ends at 0, so the title is at 5 and ends at 25. The empty sign row is
    // at 28 with height 0, the text at 31, and the page ends at 31 + 12 = 43.
    EXPECT_EQ(Y(414), 5.0 + 20.0 + 3.0);
    EXPECT_EQ(Label(415), "Winter tyres");
    EXPECT_EQ(Y(415), 28.0 + 3.0);
    EXPECT_EQ(Pixels(Content()->GetHeight()), 31.0 + 12.0);
}

struct SignCase {
    int32_t unit;
    // 0x10000 is a factor of 1, 0x18000 is 1.5 and 0x14000 is 1.25. The two axes are scaled apart
    // from each other.
    int32_t scaleX, scaleY;      // 16.16
    std::vector<int32_t> images; // city, open road, highway
    // The shift is the label's vertical offset inside the sign. Unlike the sign's width and height
    // it keeps its fraction.
    double width, height, shift; // pixels
};

TEST_F(CountryPages, SpeedSignsFollowTheUnitAndTheScale)
{
    // The images are listed in the order of the signs: town, outside town, motorway. Unit 3 has no
    // images, so its row stays empty although the record holds three speeds.
    const SignCase cases[] = {
        {1, 0x10000, 0x10000, {238, 237, 236}, 34, 67, 43},
        {2, 0x10000, 0x10000, {241, 239, 240}, 34, 67, 53},
        // 34 x 1.5 = 51, 67 x 1.25 = 83.75 cut to 83; the shift 53 x 1.25 stays 66.25.
        {2, 0x18000, 0x14000, {241, 239, 240}, 51, 83, 66.25},
        {3, 0x10000, 0x10000, {}, 0, 0, 0},
    };
    for (const SignCase& c : cases) {
        SCOPED_TRACE(c.unit);
        // The scales are shared variables and must be set before the page is built. The test reads
        // ScaleX again below to work out the gap between the signs.
        ScaleX = c.scaleX;
        ScaleY = c.scaleY;
        InstallDialogs();
        RunBody(5, [&](InfoPopupData& r) {
            r.kind = InfoPopupData::kCountry;
            r.unitKind = c.unit;
            r.townSpeed = CTextString("50");
            r.outsideTownSpeed = CTextString("100");
            r.motorwaySpeed = CTextString("130");
        });
        CGUICompositeObject* row = Row(409);
        ASSERT_NE(row, nullptr);
        // This check ends the test on a mismatch, so the loop below cannot ask the row for a sign
        // that is not there.
        ASSERT_EQ(row->GetNumberOfObjects(), c.images.size());
        const char* speeds[] = {"50", "100", "130"};
        double x = 0;
        for (uint32_t i = 0; i < c.images.size(); ++i) {
            auto* sign = dynamic_cast<CGUITextField*>(row->GetObjectByIndex(i));
            ASSERT_NE(sign, nullptr);
            EXPECT_EQ(sign->GetBackgroundImage(), c.images[i]);
            EXPECT_EQ(Pixels(sign->GetWidth()), c.width);
            EXPECT_EQ(Pixels(sign->GetHeight()), c.height);
            EXPECT_EQ(Pixels(sign->GetX()), x);
            // The gap is 2 pixels times the horizontal scale. At 1.5 it is 3, which puts the signs
            // of 51 at 0, 54 and 108; at 1 the signs of 34 are at 0, 36 and 72.
            x += c.width + Pixels(ScaleFixed(2 * kOne, ScaleX));
            CGUIText* label = sign->GetLabel();
            EXPECT_STREQ(label->GetText().GetData(), speeds[i]);
            EXPECT_EQ(label->GetFont(), 6);
            EXPECT_EQ(label->GetHorizontalAlignment(), 1);
            EXPECT_EQ(label->GetVerticalAlignment(), 0);
            EXPECT_EQ(Pixels(label->GetOffsetY()), c.shift);
            // Started at 1, since the expected colour is 0: values that GetColors left alone would
            // fail the check. The alcohol sign below expects another colour and starts from 0 for
            // the same reason.
            uint32_t colours[4] = {1, 1, 1, 1};
            label->GetColors(colours[0], colours[1], colours[2], colours[3]);
            for (uint32_t colour : colours)
                EXPECT_EQ(colour, 0u);
            EXPECT_FALSE(sign->IsInvisible());
        }
        // The title stays for unit 3 as well: it depends on the record having speeds, not on any
        // sign being shown.
        EXPECT_EQ(Label(407), "T236");
    }
}

TEST_F(CountryPages, TheAlcoholSignCarriesItsTextAndOtherRequirementsShowTheirImages)
{
    ScaleX = 0x18000;
    ScaleY = 0x14000;
    InstallDialogs();
    // Sizes are given for the two plain images only. 244 needs none, because the sign that carries
    // the alcohol text has a size fixed by the filler.
    kit.nav.tree->gfx.SetImageSize(246, 30, 20);
    kit.nav.tree->gfx.SetImageSize(245, 25, 25);
    RunBody(5, [](InfoPopupData& r) {
        r.kind = InfoPopupData::kCountry;
        // The row keeps the order of this list, with the text sign between the two images.
        r.equipmentIcons = {246, 244, 245};
        r.alcoholLimit = CTextString("0.5");
    });
    CGUICompositeObject* row = Row(414);
    ASSERT_EQ(row->GetNumberOfObjects(), 3u);
    auto* bulbs = dynamic_cast<CGUIImage*>(row->GetObjectByIndex(0));
    ASSERT_NE(bulbs, nullptr);
    EXPECT_EQ(bulbs->GetImage(), 246);
    // Plain images keep the size of the picture, 30 x 20, even though the scales are 1.5 and 1.25.
    EXPECT_EQ(Pixels(bulbs->GetWidth()), 30.0);
    EXPECT_EQ(Pixels(bulbs->GetHeight()), 20.0);
    auto* alcohol = dynamic_cast<CGUITextField*>(row->GetObjectByIndex(1));
    ASSERT_NE(alcohol, nullptr);
    EXPECT_EQ(alcohol->GetBackgroundImage(), 244);
    // 52.5 is 35 x 1.5 and the height 43.75 is 35 x 1.25. This sign keeps its fractions, while the
    // speed signs are cut to whole pixels.
    EXPECT_EQ(Pixels(alcohol->GetWidth()), 52.5);
    EXPECT_EQ(Pixels(alcohol->GetHeight()), 43.75);
    CGUIText* label = alcohol->GetLabel();
    EXPECT_STREQ(label->GetText().GetData(), "0.5");
    EXPECT_EQ(label->GetFont(), 2);
    EXPECT_EQ(label->GetHorizontalAlignment(), 1);
    EXPECT_EQ(Pixels(label->GetOffsetY()), 30.0);
    uint32_t colours[4] = {};
    label->GetColors(colours[0], colours[1], colours[2], colours[3]);
    for (uint32_t colour : colours)
        EXPECT_EQ(colour, 0xFFFFFFu);
    auto* vest = dynamic_cast<CGUIImage*>(row->GetObjectByIndex(2));
    ASSERT_NE(vest, nullptr);
    EXPECT_EQ(vest->GetImage(), 245);
    EXPECT_EQ(Pixels(vest->GetWidth()), 25.0);
    EXPECT_TRUE(Shown(414));
    // The text object is shown although the record has no requirement text: the signs alone are
    // enough to show the whole part.
    EXPECT_TRUE(Shown(415));
}

struct MissingCase {
    int32_t leaveOut;
    const char* text;
};

TEST_F(CountryPages, AMissingObjectOfTheCountryDialogDeletesTheLoadedDialog)
{
    const MissingCase cases[] = {
        {407, "Pointer to the country speed limit text is NULL.\n"},
        {409, "Pointer to speed limit object is NULL.\n"},
        {412, "Pointer to the extended speed limit text is NULL.\n"},
        {413, "Pointer to the special requirement text is NULL.\n"},
        {414, "Pointer to special requirements object is NULL.\n"},
        {415, "Pointer to the country extended special requirements text is NULL.\n"},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.leaveOut);
        // The first argument is the id to leave out of the POI dialog, where 0 leaves out nothing;
        // the second does the same for the country dialog.
        InstallDialogs(0, c.leaveOut);
        kit.trace.texts.clear();
        Run([](InfoPopupData& r) { r.townSpeed = CTextString("50"); });
        EXPECT_EQ(Content(), nullptr);
        EXPECT_EQ(Find(5400), nullptr);
        EXPECT_EQ(kit.trace.texts,
                  (std::vector<std::string>{std::string("ERROR: CInfoPopupBodyFillerCmd::Do: ") + c.text,
                                            "ERROR: CInfoPopupBodyFillerCmd::Do: An exception was raised.\n"}));
    }
    // The last step loads no country dialog at all: the table holds just the POI dialog, so the
    // filler reports the missing page and not one of its objects.
    KitDialogs& set = NewDialogs();
    set.Add(CInfoPopupBodyFillerCmd::kPoiBodyDialog, 5300, PoiBody());
    set.Install();
    Run([](InfoPopupData&) {});
    EXPECT_TRUE(Reported("CInfoPopupBodyFillerCmd::Do: Pointer to country detail is NULL.\n"));
}

// The children stand for the blocks already in a row 300 wide; the result is the width of the next
// one. Their number decides whether that next block is the last column.
struct WidthCase {
    const char* what;
    std::vector<int32_t> children; // widths in pixels of what the row holds
    int32_t columns;
    double width;
};

TEST(InfoPopupColumns, TheNextColumnTakesItsShareAndTheLastOneTheRest)
{
    // A column before the last gets 300 / 3 - 2 x 10 = 80; for seven, 300 / 7 - 6 x 10 is negative
    // and becomes 0. The last gets what is left after each earlier block and its gap of 10: after
    // 80 and 40 that is 300 - 90 - 50 = 160. Counts below 1 act as 1.
    const WidthCase cases[] = {
        {"first of three", {}, 3, 80},
        {"second of three", {80}, 3, 80},
        {"last of three: 300 - 2 x 90", {80, 80}, 3, 120},
        {"a fourth block in a three-column row", {80, 80, 120}, 3, 80},
        {"the last of three after a narrow picture", {80, 40}, 3, 160},
        {"a count of 0 counts as one column", {}, 0, 300},
        {"a second block in a row of count 0", {300}, 0, 300},
        {"a negative count", {}, -2, 300},
        {"one of seven in 300 has no room", {}, 7, 0},
        {"sixth of seven", {0, 0, 0, 0, 0}, 7, 0},
        {"the seventh takes 300 - 6 x 10", {0, 0, 0, 0, 0, 0}, 7, 240},
        {"the last column after wide blocks", {200, 200}, 3, 0},
    };
    for (const WidthCase& c : cases) {
        // A new row for each case, because the children already in it are part of the input.
        CGUICompositeObject row(0, 0, 300 * 0x10000, 50 * 0x10000, nullptr, 0);
        for (int32_t width : c.children)
            new CGUICompositeObject(0, 0, width * 0x10000, 10 * 0x10000, &row, 0);
        // Dividing by a floating-point number keeps any fraction, so a width that is not a whole
        // pixel would fail.
        EXPECT_EQ(CInfoPopupBodyFillerCmd::ColumnWidth(row, c.columns) / 65536.0, c.width) << c.what;
    }
}

TEST(InfoPopupColumns, TheShowOnMapSearchModeFollowsTheHeaderKind)
{
    // Pairs of header kind and search mode. Kinds 1 to 3 share mode 1, and 0, 7 and 8 give 0, so a
    // kind cannot be worked out from its mode.
    const int32_t expected[][2] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 5}, {5, 2}, {6, 4}, {7, 0}, {8, 0}};
    for (const auto& pair : expected)
        EXPECT_EQ(CInfoPopupBodyFillerCmd::SearchModeOfHeaderKind(pair[0]), pair[1]) << pair[0];
}

// Documents built in code as the POI information texts build them.
six::RefCntPtr<PoiOvermapElement> TextBlock(const wchar_t* text, uint16_t style = PoiTextElement::kPlain)
{
    auto* element = new PoiTextElement();
    element->text = text;
    element->style = style;
    return six::RefCntPtr<PoiOvermapElement>(element);
}

six::RefCntPtr<PoiOvermapElement> ImageBlock(int32_t imageId)
{
    // The element carries just the image id. The size comes from the graphics object at build
    // time, so an id with no size set there makes a picture of 0 x 0.
    auto* element = new PoiBitmapElement();
    element->imageId = imageId;
    return six::RefCntPtr<PoiOvermapElement>(element);
}

six::RefCntPtr<PoiOvermapElement> RowBlock(std::vector<six::RefCntPtr<PoiOvermapElement>> cells)
{
    // The number of cells becomes the number of columns of the row. An empty list is allowed and
    // gives a row without blocks.
    auto* element = new PoiBlockElement();
    for (auto& cell : cells)
        element->elements.push_back(cell);
    return six::RefCntPtr<PoiOvermapElement>(element);
}

// Builds a document around the given blocks and shows it as an external POI. By default the map
// button is wanted and the page has a sound; a test turns off either one through the last two
// arguments.
class BlockPages : public InfoPopupTest {
protected:
    // The document under the header kind, with the show-on-map flag.
    void Run(int32_t headerKind, std::vector<six::RefCntPtr<PoiOvermapElement>> blocks, bool showOnMap = true,
             const wchar_t* sound = L"tour.ogg")
    {
        auto* document = new PoiPage();
        for (auto& block : blocks)
            document->blocks.push_back(block);
        document->soundFile = sound;
        document->archivePath = L"\\Data\\tour.sfs";
        // The reference keeps the document alive for the whole run while the record takes its own.
        // It is dropped when Run returns, so what the tests check afterwards are the built
        // objects, not the document.
        const six::RefCntPtr<PoiPage> held(document);
        RunBody(headerKind, [&](InfoPopupData& r) {
            r.kind = InfoPopupData::kExtPoi;
            r.mapContext = showOnMap ? 1 : 0;
            r.extPoiBlocks = held;
        });
    }
    CGUICompositeObject* Body() const { return dynamic_cast<CGUICompositeObject*>(Content()); }
    CGUIObject* Child(CGUIObject* parent, uint32_t index) const
    {
        // A null parent or one that cannot hold children gives null, so a failed lookup can be
        // passed on as the parent of the next one.
        auto* composite = dynamic_cast<CGUICompositeObject*>(parent);
        return composite ? composite->GetObjectByIndex(index) : nullptr;
    }
    CGUIButton* ButtonOf(int32_t id) const { return dynamic_cast<CGUIButton*>(Find(id)); }
};

TEST_F(BlockPages, BlocksStackUnderTheButtonBarInTheContainer)
{
    InstallDialogs();
    kit.nav.tree->gfx.SetImageSize(903, 400, 200);
    Run(4, {TextBlock(L"[b] heading", PoiTextElement::kBold), TextBlock(L"Plain words"), ImageBlock(903),
            RowBlock({TextBlock(L"one"), TextBlock(L"two"), TextBlock(L"three lines\nof\ntext")})});
    CGUICompositeObject* body = Body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(Pixels(body->GetX()), 10.0);
    EXPECT_EQ(Pixels(body->GetY()), 10.0);
    EXPECT_EQ(Pixels(body->GetWidth()), 300.0);
    // The button bar counts as the first object, so the four blocks have the indexes 1 to 4.
    ASSERT_EQ(body->GetNumberOfObjects(), 5u);
    EXPECT_EQ(Child(body, 0)->GetID(), 5500);

    auto* heading = dynamic_cast<CGUITextField*>(Child(body, 1));
    ASSERT_NE(heading, nullptr);
    // The font follows the element's style: 12 for bold here, 7 for the plain text below.
    EXPECT_EQ(heading->GetLabel()->GetFont(), 12);
    EXPECT_EQ(Pixels(heading->GetWidth()), 300.0);
    EXPECT_EQ(Pixels(heading->GetHeight()), 12.0);
    auto* plain = dynamic_cast<CGUITextField*>(Child(body, 2));
    EXPECT_EQ(plain->GetLabel()->GetFont(), 7);

    // One column: a wide picture shrinks to the container keeping its proportions.
    auto* picture = dynamic_cast<CGUIImage*>(Child(body, 3));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Pixels(picture->GetWidth()), 300.0);
    // The width goes from 400 to 300, so the height becomes 200 x 300 / 400 = 150.
    EXPECT_EQ(Pixels(picture->GetHeight()), 150.0);

    // Three columns in 300: 80, 80 and the rest, 120, in a row as high as its tallest.
    auto* row = dynamic_cast<CGUICompositeObject*>(Child(body, 4));
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->GetNumberOfObjects(), 3u);
    const double widths[] = {80, 80, 120};
    const double xs[] = {0, 90, 180};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Pixels(row->GetObjectByIndex(i)->GetWidth()), widths[i]) << i;
        EXPECT_EQ(Pixels(row->GetObjectByIndex(i)->GetX()), xs[i]) << i;
    }
    // The third cell has three lines of 12, which makes it the tallest and gives the row its 36.
    EXPECT_EQ(Pixels(row->GetHeight()), 36.0);

    // Stacked with gaps of 10: bar 30, texts 12 and 12, picture 150, row 36.
    EXPECT_EQ(Pixels(Child(body, 1)->GetY()), 40.0);
    EXPECT_EQ(Pixels(row->GetY()), 40.0 + 12 + 10 + 12 + 10 + 150 + 10);
    // The sum is 280. There is a gap between any two objects but none after the last row.
    EXPECT_EQ(Pixels(body->GetHeight()), 30.0 + 10 + 12 + 10 + 12 + 10 + 150 + 10 + 36);
    EXPECT_TRUE(kit.trace.texts.empty()) << kit.trace.texts.front();
}

TEST_F(BlockPages, PicturesFitTheirColumnsWhateverTheColumnCount)
{
    InstallDialogs();
    // 902 is used in the first row but gets no size here, which makes it the unknown picture
    // checked below.
    kit.nav.tree->gfx.SetImageSize(900, 200, 100);
    kit.nav.tree->gfx.SetImageSize(901, 40, 30);
    for (int32_t id = 910; id < 917; ++id)
        kit.nav.tree->gfx.SetImageSize(id, 50, 50);
    // Three rows with three, seven and no columns; with the button bar they make the four objects
    // of the body.
    Run(2, {RowBlock({ImageBlock(900), ImageBlock(901), ImageBlock(902)}),
            RowBlock({ImageBlock(910), ImageBlock(911), ImageBlock(912), ImageBlock(913), ImageBlock(914),
                      ImageBlock(915), ImageBlock(916)}),
            RowBlock({})});
    CGUICompositeObject* body = Body();
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->GetNumberOfObjects(), 4u);

    // Wider than its column of 80: 80 x 40; narrower: kept; no width (902 unknown): kept, 0 x 0.
    auto* three = dynamic_cast<CGUICompositeObject*>(Child(body, 1));
    const double sizes[][2] = {{80, 40}, {40, 30}, {0, 0}};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Pixels(three->GetObjectByIndex(i)->GetWidth()), sizes[i][0]) << i;
        EXPECT_EQ(Pixels(three->GetObjectByIndex(i)->GetHeight()), sizes[i][1]) << i;
    }
    EXPECT_EQ(Pixels(three->GetHeight()), 40.0);

    // Seven columns in 300 leave the first six none: size 0; the seventh has 240 and keeps 50.
    auto* seven = dynamic_cast<CGUICompositeObject*>(Child(body, 2));
    ASSERT_EQ(seven->GetNumberOfObjects(), 7u);
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(seven->GetObjectByIndex(i)->GetWidth(), 0) << i;
        EXPECT_EQ(seven->GetObjectByIndex(i)->GetHeight(), 0) << i;
    }
    // The picture is narrower than its column and is not enlarged. Its 50 also sets the row's
    // height, since the six before it have none.
    EXPECT_EQ(Pixels(seven->GetObjectByIndex(6)->GetWidth()), 50.0);
    EXPECT_EQ(Pixels(seven->GetHeight()), 50.0);

    // A row without blocks holds nothing and takes no height.
    auto* empty = dynamic_cast<CGUICompositeObject*>(Child(body, 3));
    EXPECT_EQ(empty->GetNumberOfObjects(), 0u);
    EXPECT_EQ(empty->GetHeight(), 0);
}

TEST_F(BlockPages, TheShowOnMapButtonOpensThePopupInTheSearchModeOfTheHeaderKind)
{
    InstallDialogs();
    // Header kind and expected search mode, for the kinds that can show a block page. They agree
    // with SearchModeOfHeaderKind above.
    const int32_t modes[][2] = {{2, 1}, {3, 1}, {4, 5}, {5, 2}, {6, 4}};
    for (const auto& pair : modes) {
        // Each page records one call when it is built, so the list must be emptied for the count
        // of one to hold in every round.
        handlers.clear();
        Run(pair[0], {});
        ASSERT_EQ(handlers.size(), 1u) << pair[0];
        // The fifth value is the search mode, the one number that changes with the header kind;
        // the other five are the same for all.
        EXPECT_EQ(handlers[0], (std::array<int32_t, 6>{25, 0, 2, 2, pair[1], -1})) << pair[0];
        EXPECT_TRUE(Shown(554));
        EXPECT_NE(ButtonOf(554)->GetCommand(), nullptr);
    }
    handlers.clear();
    // With the flag off no handler is made at all and the button is hidden, not just greyed out.
    Run(4, {}, false);
    EXPECT_TRUE(handlers.empty());
    EXPECT_FALSE(Shown(554));
}

TEST_F(BlockPages, ReadingAloudNeedsThePagesSound)
{
    InstallDialogs();
    Run(4, {});
    EXPECT_NE(dynamic_cast<CStopSpeechCmd*>(ButtonOf(553)->GetCommand()), nullptr);
    EXPECT_NE(dynamic_cast<CSpeakTextCmd*>(ButtonOf(551)->GetCommand()), nullptr);
    EXPECT_FALSE(ButtonOf(553)->IsGrayedOut());
    EXPECT_FALSE(ButtonOf(551)->IsGrayedOut());

    // A new run builds a new page with its own button bar, so the buttons are looked up again by
    // id. Pointers kept from the first run would refer to the replaced bar.
    Run(4, {}, true, L"");
    EXPECT_EQ(ButtonOf(553)->GetCommand(), nullptr);
    EXPECT_EQ(ButtonOf(551)->GetCommand(), nullptr);
    // Both buttons lose their command and are greyed out together, the stop button included, since
    // a page without a sound has nothing to stop.
    EXPECT_TRUE(ButtonOf(553)->IsGrayedOut());
    EXPECT_TRUE(ButtonOf(551)->IsGrayedOut());
}

TEST_F(BlockPages, WithoutTheButtonBarThePageStillShowsItsBlocks)
{
    // The third argument leaves the button bar out of the dialog table; the zeros leave the other
    // two dialogs complete.
    InstallDialogs(0, 0, false);
    Run(4, {TextBlock(L"Only text")});
    // The dialog table's lookup reports the number first.
    EXPECT_EQ(kit.trace.texts, (std::vector<std::string>{
                                   "ERROR: CMyGUI::GetDialogFilename: Invalid dialog ID 55.\n",
                                   "ERROR: CInfoPopupBodyFillerCmd::CreateBlockPage  Could not load Button Bar!"}));
    CGUICompositeObject* body = Body();
    ASSERT_NE(body, nullptr);
    // With no bar the text is the first object, at index 0 and not 1. A missing bar is reported
    // but, unlike a missing page dialog, does not end the build.
    ASSERT_EQ(body->GetNumberOfObjects(), 1u);
    auto* text = dynamic_cast<CGUITextField*>(Child(body, 0));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetLabel()->GetText().GetData(), "Only text");
    EXPECT_EQ(Pixels(text->GetWidth()), 300.0);
}

} // namespace
} // namespace infopopup
