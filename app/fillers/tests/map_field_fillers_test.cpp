// The map screen's field fillers on a map screen built in code: the navigation-mode gate, the
// signpost header's font fitting, the info window's visibility, the from-street label's
// margins and the layout kept for later instances, the speed-limit and schematic icons, the
// map control's flags, the volume bar's level and the reports of missing objects.
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/builders.h"
#include "app/controls/generic_button_toggle.h"
#include "app/controls/info.h"
#include "app/controls/reposition_composite_object.h"
#include "app/controls/sign_post_control.h"
#include "app/controls/volume.h"
#include "app/fillers/map_field_fillers.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/tests/support/list_filler_kit.h"
#include "app/mapscreen/intersection.h"
#include "app/mapscreen/map.h"
#include "app/mapscreen/schematic.h"
#include "appcore/nav_session_state.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "navmgmt/mapscreen/map_state_formatters.h"

namespace {

// Runs the map fillers against real controls and compares the controls with the scripted record. A
// test starts from the screen NewScreen made, adds the controls one filler needs with an Add
// helper, and hands a record or a scripted formatter to Run, which posts the filler and runs one
// pass; Again repeats that pass for the next record. The helpers keep raw pointers into the object
// tree, so after another NewScreen the matching Add helper has to run before those pointers are
// used. Error reports gather in kit.trace.texts, which NewScreen empties, so a table test sees the
// reports of its own case.
constexpr int32_t kScaleY = 0x18000; // 1.5
constexpr int32_t kFooterId = 163;
constexpr int32_t kToStreetId = 171;
constexpr int32_t kFromStreetId = 172;
constexpr int32_t kVolumeId = 145;

// The vertical scale is set to a value other than 1 so that a scaled offset can be told from an
// unscaled one: a label top of 17 becomes 25.5 pixels.
FillerTestKitOptions Options()
{
    FillerTestKitOptions options;
    options.scaleY = kScaleY;
    return options;
}

std::string Text(const CGUIText* text)
{
    return text ? std::string(text->GetText().GetData()) : std::string("<none>");
}

StreetFooterData Street(const char* text, bool hidden = false)
{
    StreetFooterData record;
    record.text = CTextString(text);
    record.hidden = hidden ? 1 : 0;
    return record;
}

// Holds the kit and the controls under test. The raw pointers own nothing: the controls hang in
// the tree below screen, and a pointer is null until its helper has run for the first time.
class MapFieldTest : public ::testing::Test {
protected:
    // The options go in with the kit's construction, so the scale is in place before SetUp builds
    // the first control.
    MapFieldTest() : kit(Options()) {}

    void SetUp() override
    {
        // Comes before NewScreen because the controls built there and in the Add helpers take
        // their text settings from these properties.
        SetControlTextProperties();
        NewScreen();
    }
    // The kept layout is process-wide: no test leaves it to the next.
    void TearDown() override { ResetFromStreetFooterLayout(); }

    // A fresh map screen under the root holding the map control in navigation mode, and no
    // kept layout; the reports so far are dropped.
    void NewScreen(bool withMap = true)
    {
        // Null on the first call, where delete does nothing. Later the old tree has to go before a
        // new one reuses id 100 and the ids below it, since the kit finds objects by id.
        delete screen;
        ResetFromStreetFooterLayout();
        kit.trace.texts.clear();
        screen = kit.AddComposite(100);
        // Cleared so that a screen built without a map does not leave the pointer on the deleted
        // one.
        map = nullptr;
        if (!withMap)
            return;
        map = new CNavMap(0, 0, Px(320), Px(240), screen, CNavMap::kObjectId, nullptr);
        // kNormalMode is the mode the gated fillers accept as navigation, so a test that says
        // nothing about modes gets past the gate.
        map->SetMode(CNavMap::kNormalMode);
    }

    // A container that restacks its children, under the root.
    CNavRepositionCompositeObject* Stack(int32_t id)
    {
        // The id keeps the containers apart: 168 holds the signpost, 167 the info window, 169 the
        // footer box and 162 the speed-limit field.
        return new CNavRepositionCompositeObject(0, 0, Px(320), Px(240), screen, id,
                                                 CNavRepositionCompositeObject::kTopDown, 0);
    }

    // The signpost 173, 80 x 12, hidden, with fonts 11 to 15 (every glyph 8 pixels wide).
    CNavSignPostControl* AddHeader()
    {
        auto* sign = new CNavSignPostControl(0, 0, Px(80), Px(12), Stack(168), nullptr, 173, nullptr);
        // The order matters: a name that fits takes the first font, 11, and a name that fits in
        // none ends with the last, 15.
        sign->SetFonts({11, 12, 13, 14, 15});
        // Starts hidden because a header that appears and a header that stays hidden are separate
        // cases for the filler.
        sign->SetInvisible(true);
        return sign;
    }

    // The info window 174: header (hidden), speed box (child 1), altitude box (child 2).
    void AddInfoWindow()
    {
        // Hidden flags are left as built, so the window and both boxes start visible; a test that
        // needs the window hidden sets that itself.
        window = new CNavInfo(0, 0, Px(100), Px(60), Stack(167), 174, 0, 0, CNavInfo::Images{}, "", Px(10));
        // The speed box is built before the altitude box because construction order decides which
        // is child 1 and which is child 2. The texts "0", "-" and "0m" mark a field that no filler
        // has written.
        speed = new CNavTextInfo(0, 0, Px(100), Px(20), window, 0, "0", "-", 0);
        altitude = new CNavIconInfo(0, 0, Px(100), Px(20), window, 0, "0m", 0, 0, 0, 0);
    }

    // The footer box 163, 240 wide, with the lines 171 (to) and 172 (from), 200 x 20; the from
    // label at the given x offset and width. The schematic objects 175 to 178 exist, hidden.
    void AddFooter(int32_t labelOffset = Px(10), int32_t labelWidth = Px(180))
    {
        // The lines get their 200 x 20 from image 50, so the image has its size before the box is
        // built over it.
        kit.nav.tree->gfx.SetImageSize(50, 200, 20);
        // Top 180 plus height 60 ends at 240, the bottom edge of the container.
        footer = new CNavIntersection(0, Px(180), Px(240), Px(60), 0, "", "", 50, 51, 52, Stack(169), kFooterId);
        // The lines are created by the box itself, so they get the ids that the two street fillers
        // target afterwards.
        footer->GetFirstLine()->SetID(kToStreetId);
        footer->GetSecondLine()->SetID(kFromStreetId);
        // Set after the box is built, so these values and not the box's own are what the
        // from-street filler measures first.
        SetFromLabel(labelOffset, labelWidth);
        // The from-street filler looks the schematic objects up by id to choose the label's
        // layout, and reports an error if one is absent.
        AddSchematics();
    }
    // Looked up again on each call, so it follows footer to the newest box. AddFooter must have
    // run.
    CGUIText* FromLabel() const { return footer->GetSecondLine()->GetLabel(); }
    void SetFromLabel(int32_t offset, int32_t width)
    {
        FromLabel()->SetOffset(offset, 0);
        FromLabel()->SetWidth(width);
    }

    // 165 holding 178 and 177 (plain objects) and the schematic controls 176 and 175, all hidden.
    void AddSchematics()
    {
        // Makes a second call on the same screen harmless; two objects with one id would leave the
        // lookup ambiguous.
        if (kit.Object(165))
            return;
        CGUICompositeObject* field = kit.AddComposite(165, screen);
        kit.AddObject(CSchematicFillerCmd::kUpperId, field)->SetInvisible(true);
        kit.AddObject(CSchematicFillerCmd::kLowerPlainId, field)->SetInvisible(true);
        CNavSchematic::Layout layout;
        layout.iconCount = 5;
        layout.percentage = 70;
        // The second text "-" marks a schematic whose texts no filler has written.
        for (int32_t id : {CSchematicFillerCmd::kLowerTextId, CSchematicFillerCmd::kLowerPictureId})
            new CNavSchematic(0, 0, Px(60), Px(60), field, "", nullptr, id, "-", layout);
        for (int32_t id : {CSchematicFillerCmd::kLowerTextId, CSchematicFillerCmd::kLowerPictureId})
            kit.Object(id)->SetInvisible(true);
    }
    // Gives null for an object that is not a schematic control, such as the plain 177, which lets
    // a test skip the text checks for that variant.
    CNavSchematic* Schematic(int32_t id) const { return dynamic_cast<CNavSchematic*>(kit.Object(id)); }

    // 166 in a container, with the speed sign 179 (label at (3, 5)) and the icons 180 to 182
    // (image 1, visible).
    void AddSpeedLimit()
    {
        CGUICompositeObject* field = kit.AddComposite(166, Stack(162));
        auto* sign = new CGUITextField(0, 0, Px(40), Px(40), field, "", nullptr, CSpeedLimitFillerCmd::kSpeedSignId, 1);
        // The top of 5 pixels is the value to expect wherever the filler does not place the label.
        sign->GetLabel()->SetOffset(Px(3), Px(5));
        for (int32_t id : {CSpeedLimitFillerCmd::kSourceIconId, CSpeedLimitFillerCmd::kAlertIconId,
                           CSpeedLimitFillerCmd::kWarningIconId})
            new CGUIImage(0, 0, Px(20), Px(20), field, nullptr, id, 1, true);
    }
    // Null if the object is missing or is no image; the callers use the result directly, so
    // AddSpeedLimit must have run on this screen.
    CGUIImage* Image(int32_t id) const { return dynamic_cast<CGUIImage*>(kit.Object(id)); }

    // The volume bar 145 with 7 steps at level 3.
    CNavVolume* AddVolume()
    {
        // Level 3 lies away from both ends of the 7 steps, so a change to 0 or 7 and a level left
        // alone look different.
        CNavVolume::ToggleImages toggle;
        return new CNavVolume(0, 0, screen, kVolumeId, 7, 40, CNavVolume::ButtonImages{21, 22, 23, 24, 25},
                              CNavVolume::ButtonImages{26, 27, 28, 29, 30}, 41, 42, 2, 3, toggle);
    }

    // Builds a persistent filler over the scripted formatter, posts it and runs one pass.
    template <class Filler, class Record> Filler* Run(int32_t targetId, ScriptedFormatter<Record>* formatter)
    {
        // The filler takes ownership of the formatter. The caller's raw pointer stays usable for
        // adding records as long as the filler lives.
        auto* filler = new Filler(ui::ObjectId(targetId), std::unique_ptr<IFillerDataSource<Record>>(formatter));
        // Set before the first post, so the filler outlives its pass and can be given to Again.
        filler->SetPersistent(true);
        Again(filler);
        return filler;
    }
    template <class Filler, class Record> Filler* Run(int32_t targetId, const Record& record)
    {
        // Then returns the formatter itself, so the address is that of the new object. A call with
        // a formatter pointer matches this overload too, but the one above is more specialised and
        // is chosen.
        return Run<Filler>(targetId, &(new ScriptedFormatter<Record>())->Then(record));
    }
    // Run, and what the formatter was asked.
    template <class Filler, class Record> std::shared_ptr<FormatterProbe> Probed(int32_t targetId, const Record& record)
    {
        auto* formatter = new ScriptedFormatter<Record>();
        formatter->Then(record);
        // The shared probe is copied before the formatter goes to the filler, so the number of
        // calls can be read whatever becomes of the formatter.
        std::shared_ptr<FormatterProbe> probe = formatter->probe;
        Run<Filler>(targetId, formatter);
        return probe;
    }
    // One post and one pass. A filler that gets past its gate asks its formatter once, so each
    // call moves on by one scripted record.
    void Again(CGUICommand* filler)
    {
        kit.Post(filler);
        kit.Pass();
    }

    FillerTestKit kit;
    CGUICompositeObject* screen = nullptr; // owned by the root
    CNavMap* map = nullptr;
    // This and the pointers below it are not cleared by NewScreen; they are valid from their Add
    // helper up to the next NewScreen.
    CNavInfo* window = nullptr;
    CNavTextInfo* speed = nullptr;
    CNavIconInfo* altitude = nullptr;
    CNavIntersection* footer = nullptr;
};

// ---- The navigation-mode gate ----

TEST_F(MapFieldTest, OutsideNavigationModeNoGatedFillerAsksItsFormatterOrChangesItsField)
{
    // Each record asks for something the field does not show as built, such as a cleared hidden
    // flag or a new street name, so a filler that ignored the mode would leave a visible change.
    HeaderSignData header;
    header.hidden = 0;
    InfoWindowData info;
    info.hidden = 0;
    const StreetFooterData street = Street("Main Street");
    SpeedLimitData limit;
    // Kind 0 gives the warning icon image 627, while the icon is built with image 1.
    limit.signKind = 0;
    SchematicData schematic;
    // Clears the flag of the upper schematic, so object 178 would appear.
    schematic.secondaryHidden = 0;
    // Each builds its field, runs its filler over a formatter with one record and tells
    // whether the field changed.
    const struct {
        const char* name;
        // The lambdas reach window, footer and map through the fixture, so they see the controls
        // of the current case, provided build has run first.
        std::function<void()> build;
        std::function<std::shared_ptr<FormatterProbe>()> run;
        std::function<bool()> changed;
    } cases[] = {
        {"header", [&] { AddHeader(); }, [&] { return Probed<CHeaderFillerCmd>(173, header); },
         [&] { return !kit.Object(173)->IsInvisible(); }},
        {"info window",
         [&] {
             AddInfoWindow();
             // AddInfoWindow leaves the window visible, and showing a visible window would not
             // count as a change.
             window->SetInvisible(true);
         },
         [&] { return Probed<CInfoWindowFillerCmd>(174, info); }, [&] { return !window->IsInvisible(); }},
        {"from street", [&] { AddFooter(); }, [&] { return Probed<CFromStreetFooterFillerCmd>(kFromStreetId, street); },
         [&] { return Text(FromLabel()) == "Main Street"; }},
        {"to street", [&] { AddFooter(); }, [&] { return Probed<CToStreetFooterFillerCmd>(kToStreetId, street); },
         [&] { return Text(footer->GetFirstLine()->GetLabel()) == "Main Street"; }},
        {"speed limit", [&] { AddSpeedLimit(); }, [&] { return Probed<CSpeedLimitFillerCmd>(166, limit); },
         [&] { return Image(CSpeedLimitFillerCmd::kWarningIconId)->GetImage() == 627; }},
        {"schematic", [&] { AddSchematics(); }, [&] { return Probed<CSchematicFillerCmd>(165, schematic); },
         [&] { return !kit.Object(178)->IsInvisible(); }},
    };
    for (const auto& c : cases) {
        for (int32_t mode : {CNavMap::kScrollingMode, CNavMap::kCalculateRouteMode, CNavMap::kNormalMode}) {
            // A fresh screen for each field and mode, 18 in all, so a change made in navigation
            // mode cannot carry over into the next case.
            NewScreen();
            c.build();
            // Comes after NewScreen, which puts the map into navigation mode.
            map->SetMode(mode);
            const std::shared_ptr<FormatterProbe> probe = c.run();
            const bool navigation = mode == CNavMap::kNormalMode;
            // Zero calls means the mode is tested before the formatter is asked, so a record
            // waiting there is not used up while the map is scrolled.
            EXPECT_EQ(probe->calls, navigation ? 1 : 0) << c.name << " in mode " << mode;
            EXPECT_EQ(c.changed(), navigation) << c.name << " in mode " << mode;
            // Being in another mode is a normal state, not an error, so nothing is reported.
            EXPECT_TRUE(kit.trace.texts.empty()) << c.name;
        }
    }
}

// ---- Header ----

TEST_F(MapFieldTest, AHeaderThatIsHiddenAndStaysHiddenIsNotTouched)
{
    CNavSignPostControl* sign = AddHeader();
    // A colour unlike the record's, so a filler that wrote the board before looking at the hidden
    // flag would be found out.
    sign->SetBackgroundColour(0x123456);
    HeaderSignData record;
    record.hidden = 1;
    record.background = 0xFF0000;
    record.objectText = CTextString("A7");
    Run<CHeaderFillerCmd>(173, record);
    EXPECT_TRUE(sign->IsInvisible());
    // Neither colour nor text may change: the record's content is dropped as long as the sign goes
    // from hidden to hidden.
    EXPECT_EQ(sign->m_boardColour, 0x123456u);
    EXPECT_EQ(Text(sign->GetFramedText()), " "); // as built
}

// A later name is fitted again (the first name's font cut a longer one); the same name keeps
// its font.
TEST_F(MapFieldTest, AHeaderFitsItsFontWhenItAppearsAndForEachNewName)
{
    CNavSignPostControl* sign = AddHeader();
    HeaderSignData record;
    record.hidden = 0;
    record.background = 0x0000FF;
    record.foreground = 0xFFFFFF;
    record.objectText = CTextString("A7");
    // Two glyphs of 8 pixels take 16 of the 80, so the first font is enough.
    record.nameLine = CTextString("AB");
    HeaderSignData longer = record;
    // 17 glyphs of 8 pixels need 136, well past the sign's 80, so the search runs through to the
    // last font.
    longer.nameLine = CTextString("HELLO WORLD AGAIN"); // fits in no font of an 80 x 12 sign
    longer.background = 0x00FF00;
    auto* formatter = new ScriptedFormatter<HeaderSignData>();
    // Run uses up the first record and the later Again the second, both through the same filler,
    // so the sign is already visible when the longer name comes.
    formatter->Then(record).Then(longer);
    CHeaderFillerCmd* filler = Run<CHeaderFillerCmd>(173, formatter);

    EXPECT_FALSE(sign->IsInvisible());
    EXPECT_EQ(sign->m_boardColour, 0x0000FFu);
    EXPECT_EQ(Text(sign->GetFramedText()), "A7");
    EXPECT_EQ(Text(sign->GetLabel()), "AB");
    EXPECT_EQ(sign->GetLabel()->GetFont(), 11);
    // The record has one foreground colour, and it has to reach each of the text's four.
    uint32_t colours[4];
    sign->GetFramedText()->GetColors(colours[0], colours[1], colours[2], colours[3]);
    for (uint32_t colour : colours)
        EXPECT_EQ(colour, 0xFFFFFFu);

    Again(filler);
    EXPECT_EQ(Text(sign->GetLabel()), "HELLO WORLD AGAIN");
    EXPECT_EQ(sign->GetLabel()->GetFont(), 15); // it kept font 11 and was cut
    EXPECT_EQ(sign->m_boardColour, 0x00FF00u);
    // The formatter still belongs to the living filler, so a third record can be added here. Its
    // name equals the one shown, and the font must stay as it was fitted.
    formatter->Then(longer);
    Again(filler);
    EXPECT_EQ(sign->GetLabel()->GetFont(), 15);

    // Appearing again fits again.
    sign->SetInvisible(true);
    // A new filler has no earlier name of its own to compare with, so the fit here depends on the
    // sign going from hidden to shown.
    auto* second = new ScriptedFormatter<HeaderSignData>();
    second->Then(longer);
    Run<CHeaderFillerCmd>(173, second);
    EXPECT_EQ(sign->GetLabel()->GetFont(), 15);
    EXPECT_TRUE(kit.trace.texts.empty());
}

// ---- Info window ----

TEST_F(MapFieldTest, TheInfoWindowFollowsItsOwnAndItsFieldsHiddenFlags)
{
    // The texts in each row show which fields were written: "0", "-" and "0m" are the built
    // values, the others come from the record. With "speed only", the window appears, the speed
    // box reads 52 km/h, and the altitude box is hidden with its "0m" untouched.
    const struct {
        const char* name;
        bool windowHiddenBefore;
        bool hidden, speedHidden, altitudeHidden;
        bool windowHiddenAfter, speedHiddenAfter, altitudeHiddenAfter;
        const char* speedText;
        const char* unitText;
        const char* altitudeText;
    } cases[] = {
        {"hidden stays hidden", true, true, false, false, true, false, false, "0", "-", "0m"},
        {"shown becomes hidden", false, true, false, false, true, false, false, "0", "-", "0m"},
        {"speed only", true, false, false, true, false, false, true, "52", "km/h", "0m"},
        {"altitude only", false, false, true, false, false, true, false, "0", "-", "412m"},
        {"both", true, false, false, false, false, false, false, "52", "km/h", "412m"},
        // The box hides itself when it lays out no field.
        {"neither", false, false, true, true, true, true, true, "0", "-", "0m"},
    };
    for (const auto& c : cases) {
        NewScreen();
        AddInfoWindow();
        // Sets the starting state after AddInfoWindow, since the change from before to after is
        // what each row describes.
        window->SetInvisible(c.windowHiddenBefore);
        InfoWindowData record;
        record.hidden = c.hidden;
        // Despite their names, flag hides the speed box and flag32 hides the altitude box.
        record.flag = c.speedHidden;
        record.flag32 = c.altitudeHidden ? 1 : 0;
        // The record carries every text in each case, hidden or not, so an unchanged text proves
        // that the filler skipped the field rather than that it had nothing to write.
        record.speedValue = CTextString("52");
        record.speedUnit = CTextString("km/h");
        record.height = CTextString("412m");
        Run<CInfoWindowFillerCmd>(174, record);
        EXPECT_EQ(window->IsInvisible(), c.windowHiddenAfter) << c.name;
        // In the two rows with a hidden record the boxes keep their own visibility; the window
        // alone is hidden.
        EXPECT_EQ(speed->IsInvisible(), c.speedHiddenAfter) << c.name;
        EXPECT_EQ(altitude->IsInvisible(), c.altitudeHiddenAfter) << c.name;
        EXPECT_EQ(Text(speed->GetFirstText()), c.speedText) << c.name;
        EXPECT_EQ(Text(speed->GetSecondText()), c.unitText) << c.name;
        EXPECT_EQ(Text(altitude->GetText()), c.altitudeText) << c.name;
    }
    EXPECT_TRUE(kit.trace.texts.empty());
}

// ---- Street footers ----

TEST_F(MapFieldTest, TheFromStreetLabelSpansTheFooterWhileNoSchematicShowsAndReturnsWhenOneDoes)
{
    // Any one of the four objects being visible is enough to bring the label back, so each gets
    // its own fresh screen.
    for (int32_t shown : {CSchematicFillerCmd::kLowerPictureId, CSchematicFillerCmd::kLowerTextId,
                          CSchematicFillerCmd::kLowerPlainId, CSchematicFillerCmd::kUpperId}) {
        NewScreen();
        AddFooter(Px(10), Px(180)); // right margin 240 - 180 - 10 = 50
        auto* formatter = new ScriptedFormatter<StreetFooterData>();
        // The same street twice: the second pass has to change the layout although the text does
        // not change.
        formatter->Then(Street("Main Street")).Then(Street("Main Street"));
        CFromStreetFooterFillerCmd* filler = Run<CFromStreetFooterFillerCmd>(kFromStreetId, formatter);
        // The margins as built are 10 on the left and 50 on the right. Centring takes 50 on both
        // sides, so the label starts at 50 and is 240 - 50 - 50 = 140 wide.
        EXPECT_EQ(FromLabel()->GetOffsetX(), Px(50)) << shown;
        EXPECT_EQ(FromLabel()->GetWidth(), Px(140)) << shown;
        EXPECT_EQ(Text(FromLabel()), "Main Street");
        EXPECT_FALSE(footer->IsInvisible());

        // The label was centred by the first pass, so 10 and 180 can come back only from the
        // values kept before it was moved.
        kit.Object(shown)->SetInvisible(false);
        Again(filler);
        EXPECT_EQ(FromLabel()->GetOffsetX(), Px(10)) << shown;
        EXPECT_EQ(FromLabel()->GetWidth(), Px(180)) << shown;
    }
    EXPECT_TRUE(kit.trace.texts.empty());
}

// Without a reset in between, a later instance finds the label centred by an earlier one and
// must still give it back its initial layout; an initial x offset of 0 included.
TEST_F(MapFieldTest, ALaterFromStreetFillerRestoresTheInitialLayoutTheFirstMeasured)
{
    // Offset 0 leaves a right margin of 240 - 180 - 0 = 60. Zero is a valid kept offset here and
    // must not be taken as a sign that nothing is kept.
    for (int32_t initialOffset : {Px(0), Px(10)}) {
        NewScreen();
        AddFooter(initialOffset, Px(180));
        Run<CFromStreetFooterFillerCmd>(kFromStreetId, Street("Main Street"));
        // Makes sure the first filler moved the label; otherwise the checks on the restored layout
        // would pass without any restoring.
        ASSERT_NE(FromLabel()->GetOffsetX(), initialOffset);

        kit.Object(CSchematicFillerCmd::kLowerPlainId)->SetInvisible(false);
        // A second instance whose only source for the built layout is the one kept outside the
        // fillers, as the label itself now holds the centred values.
        auto* later = Run<CFromStreetFooterFillerCmd>(kFromStreetId, Street("Main Street"));
        EXPECT_EQ(later->GetSavedOffset(), initialOffset);
        EXPECT_EQ(FromLabel()->GetOffsetX(), initialOffset) << initialOffset;
        EXPECT_EQ(FromLabel()->GetWidth(), Px(180)) << initialOffset;
    }
}

// The line shown again lays the box out, which stretches the label to its line (200 wide at
// x offset 50, past the line's right edge): the label keeps its margins all the same, and the
// map screen's fillers made anew after a popup centre it as the first did.
TEST_F(MapFieldTest, ALaterFromStreetFillerCentresTheLabelAsTheFirstAfterTheBoxWasLaidOut)
{
    AddFooter(Px(10), Px(180));
    // With the line hidden, the filler has to show it, and that is what sets off the layout of the
    // box.
    footer->GetSecondLine()->SetInvisible(true);
    Run<CFromStreetFooterFillerCmd>(kFromStreetId, Street("Main Street"));
    // Measured after the stretch, with the label 200 wide at 50, the right margin would come out
    // as 240 - 200 - 50 = -10. The expected 50 and 140 need the margins of 10 and 50 from before.
    EXPECT_EQ(FromLabel()->GetOffsetX(), Px(50));
    EXPECT_EQ(FromLabel()->GetWidth(), Px(140));

    // The line is visible by now and there was no reset, so this instance has to reach the same
    // result from the kept layout.
    Run<CFromStreetFooterFillerCmd>(kFromStreetId, Street("Main Street"));
    EXPECT_EQ(FromLabel()->GetOffsetX(), Px(50));
    EXPECT_EQ(FromLabel()->GetWidth(), Px(140));
}

// The kept layout belongs to one particular label. After a reset the next filler must measure
// again, or a new dialog's label would be given the old one's place.
TEST_F(MapFieldTest, AfterTheResetTheNextFromStreetFillerMeasuresTheLabelAnew)
{
    AddFooter(Px(10), Px(180));
    Run<CFromStreetFooterFillerCmd>(kFromStreetId, Street("Main Street"));
    ResetFromStreetFooterLayout();
    SetFromLabel(Px(20), Px(100)); // the new map dialog's label
    // With a schematic visible the filler puts back the layout it holds, so the result shows
    // directly what was measured: 20 and 100 from the new label, not 10 and 180 from the first.
    kit.Object(CSchematicFillerCmd::kUpperId)->SetInvisible(false);
    Run<CFromStreetFooterFillerCmd>(kFromStreetId, Street("Main Street"));
    EXPECT_EQ(FromLabel()->GetOffsetX(), Px(20));
    EXPECT_EQ(FromLabel()->GetWidth(), Px(100));
}

// Follows the box through three from-street records, shown, shown again and hidden, with the
// to-street line filled in between so that both lines are visible for the layout check.
TEST_F(MapFieldTest, FooterLinesShowAndHideTheirStreetsAndLayTheBoxOut)
{
    AddFooter();
    auto* from = new ScriptedFormatter<StreetFooterData>();
    // One record per pass: the first is used by Run and the other two by the calls to Again
    // further down.
    from->Then(Street("Main Street")).Then(Street("High Street")).Then(Street("", true));
    CFromStreetFooterFillerCmd* fromFiller = Run<CFromStreetFooterFillerCmd>(kFromStreetId, from);
    auto* to = new ScriptedFormatter<StreetFooterData>();
    to->Then(Street("Exit 12"));
    Run<CToStreetFooterFillerCmd>(kToStreetId, to);
    EXPECT_FALSE(footer->IsInvisible());
    EXPECT_FALSE(footer->GetFirstLine()->IsInvisible());
    EXPECT_EQ(Text(footer->GetFirstLine()->GetLabel()), "Exit 12");
    // With both lines visible the box has to sit at its two-line position.
    EXPECT_EQ(footer->GetY(), footer->GetTwoLineTop());

    Again(fromFiller); // still shown: only the text
    EXPECT_EQ(Text(FromLabel()), "High Street");
    Again(fromFiller); // hidden: the box goes with its second line
    EXPECT_TRUE(footer->GetSecondLine()->IsInvisible());
    EXPECT_TRUE(footer->IsInvisible());
    // A hidden record hides the line but does not write its empty text, so the last street name
    // stays in the label.
    EXPECT_EQ(Text(FromLabel()), "High Street");
    EXPECT_TRUE(kit.trace.texts.empty());
}

// The record has its hidden flag set and the field is hidden from the start, so the text arriving
// in navigation mode shows that the flag does not hold it back.
TEST_F(MapFieldTest, TheSmartphoneStreetFieldTakesOnlyTheTextAndOnlyInNavigationMode)
{
    auto* field = new CGUITextField(0, 0, Px(100), Px(20), screen, "old", nullptr, 190, 0);
    field->SetInvisible(true);
    // Scrolling has to come first: the field is not rebuilt between the modes, and "old" would be
    // gone once navigation mode had written the street.
    for (int32_t mode : {CNavMap::kScrollingMode, CNavMap::kNormalMode}) {
        map->SetMode(mode);
        const std::shared_ptr<FormatterProbe> probe =
            Probed<CToStreetSmartphoneFillerCmd>(190, Street("Main Street", true));
        EXPECT_EQ(probe->calls, mode == CNavMap::kNormalMode ? 1 : 0);
        EXPECT_EQ(Text(field->GetLabel()), mode == CNavMap::kNormalMode ? "Main Street" : "old");
        EXPECT_TRUE(field->IsInvisible()); // never shown or hidden here
    }
    EXPECT_TRUE(kit.trace.texts.empty());
}

// ---- Speed limit ----

TEST_F(MapFieldTest, SpeedLimitIconsFollowTheirStatesAndLeaveUnlistedValuesAlone)
{
    const int32_t kUnchanged = 1; // the image every icon starts with
    const struct {
        // The four values act independently. Each picks the look of one object, and a value
        // without an entry, such as style 7 or source 3, leaves that object's image and visibility
        // as they were.
        int32_t style, source, alertStyle, signKind;
        bool signShown;
        // For style 0 the top is 17 x 1.5 = 25.5 pixels and for style 1 it is 28 x 1.5 = 42. Where
        // the filler does not place the label, the built 5 pixels remain, without the scale.
        int32_t signImage, labelTop;                   // labelTop in 16.16 after the scale
        int32_t sourceImage, alertImage, warningImage; // 0: hidden
    } cases[] = {
        {0, 0, 0, 0, true, 373, 17 * kScaleY, 376, 377, 627},
        {1, 1, 1, 1, true, 374, 28 * kScaleY, 375, 377, 378},
        {2, 2, 2, 4, false, 1, Px(5), 0, 0, 0},
        {7, 3, 9, 2, true, 1, Px(5), kUnchanged, kUnchanged, 626},
        {7, 3, 9, 3, true, 1, Px(5), kUnchanged, kUnchanged, 625},
    };
    for (const auto& c : cases) {
        NewScreen();
        AddSpeedLimit();
        SpeedLimitData record;
        record.style = c.style;
        record.source = c.source;
        record.alertStyle = c.alertStyle;
        record.signKind = c.signKind;
        // The same text in each case, so an empty label for style 2 shows that a hidden sign is
        // not written, while the unlisted style 7 still gets its "80".
        record.text = CTextString("80");
        Run<CSpeedLimitFillerCmd>(166, record);
        auto* sign = dynamic_cast<CGUITextField*>(kit.Object(179));
        const std::string name = "style " + std::to_string(c.style) + " kind " + std::to_string(c.signKind);
        EXPECT_EQ(!sign->IsInvisible(), c.signShown) << name;
        EXPECT_EQ(sign->GetBackgroundImage(), c.signImage) << name;
        EXPECT_EQ(sign->GetLabel()->GetOffsetY(), c.labelTop) << name;
        EXPECT_EQ(Text(sign->GetLabel()), c.signShown ? "80" : "") << name;
        // Pairs each icon with its column: 180 with source, 181 with alertStyle and 182 with
        // signKind.
        const std::pair<int32_t, int32_t> icons[] = {{180, c.sourceImage}, {181, c.alertImage}, {182, c.warningImage}};
        for (const auto& [id, image] : icons) {
            EXPECT_EQ(Image(id)->IsInvisible(), image == 0) << name << " icon " << id;
            // The image is compared only for a visible icon, since 0 in the table stands for
            // hidden and is not an image.
            if (image)
                EXPECT_EQ(Image(id)->GetImage(), image) << name << " icon " << id;
        }
    }
    EXPECT_TRUE(kit.trace.texts.empty());
}

// ---- Schematic ----

TEST_F(MapFieldTest, TheSchematicShowsTheVariantOfItsLayout)
{
    const struct {
        // Layout 0 picks the plain object, 1 the text variant and 2 the picture variant. 3 matches
        // none, so the filler reports it and leaves no variant showing.
        int32_t layout;
        int32_t shown; // 0: none
        bool layoutError;
    } cases[] = {
        {0, CSchematicFillerCmd::kLowerPlainId, false},
        {1, CSchematicFillerCmd::kLowerTextId, false},
        {2, CSchematicFillerCmd::kLowerPictureId, false},
        {3, 0, true},
    };
    for (const auto& c : cases) {
        NewScreen();
        AddSchematics();
        // Another variant was shown before: every run starts from none.
        for (int32_t id : {CSchematicFillerCmd::kLowerPlainId, CSchematicFillerCmd::kLowerTextId,
                           CSchematicFillerCmd::kLowerPictureId})
            if (id != c.shown)
                kit.Object(id)->SetInvisible(false);
        SchematicData record;
        // mainHidden belongs to the lower schematic and secondaryHidden to the upper one, so just
        // one lower variant may appear.
        record.mainHidden = 0;
        record.secondaryHidden = 1;
        record.layout = c.layout;
        record.distanceValue = CTextString("1.2");
        record.distanceUnit = CTextString("km");
        // A fraction of 1: the gauge takes 0.25 as 25 per cent.
        record.progress = 0.25f;
        record.noProgress = 0;
        Run<CSchematicFillerCmd>(165, record);
        for (int32_t id : {CSchematicFillerCmd::kLowerPlainId, CSchematicFillerCmd::kLowerTextId,
                           CSchematicFillerCmd::kLowerPictureId})
            EXPECT_EQ(kit.Object(id)->IsInvisible(), id != c.shown) << "layout " << c.layout << " object " << id;
        EXPECT_TRUE(kit.Object(CSchematicFillerCmd::kUpperId)->IsInvisible());
        // Null for layout 0, whose object is plain, and for layout 3, which shows nothing, so the
        // text and gauge checks run for layouts 1 and 2.
        if (CNavSchematic* shown = Schematic(c.shown)) {
            EXPECT_EQ(Text(shown->GetLabel()), "1.2");
            EXPECT_EQ(Text(shown->GetSecondText()), "km");
            EXPECT_EQ(shown->GetPercentage(), 25);
            EXPECT_FALSE(shown->AreIconsHidden());
        }
        // Layout 0 has no texts; the others' untouched.
        for (int32_t id : {CSchematicFillerCmd::kLowerTextId, CSchematicFillerCmd::kLowerPictureId})
            if (id != c.shown)
                EXPECT_EQ(Text(Schematic(id)->GetSecondText()), "-") << "layout " << c.layout;
        // A bad layout gives two reports in this order, the reason and then the one from the
        // handler that ends the filler's run.
        const std::vector<std::string> errors = {
            "ERROR: CSchematicFillerCmd::Do(): The layout coming from the Navlib is not right.\n",
            "ERROR: CSchematicFillerCmd::Do: Caught an exception.\n"};
        EXPECT_EQ(kit.trace.texts, c.layoutError ? errors : std::vector<std::string>{}) << "layout " << c.layout;
    }
}

// A record whose progress fields keep their defaults must read as "no progress": the percentage is
// 0 and the icons are hidden, where a record with noProgress cleared shows them.
TEST_F(MapFieldTest, ASchematicRecordWithoutProgressShowsNoGaugeAtZeroPerCent)
{
    AddSchematics();
    SchematicData record;
    record.mainHidden = 0;
    record.secondaryHidden = 0;
    record.layout = 1; // the record's defaults otherwise: no progress written
    Run<CSchematicFillerCmd>(165, record);
    CNavSchematic* shown = Schematic(CSchematicFillerCmd::kLowerTextId);
    EXPECT_FALSE(shown->IsInvisible());
    EXPECT_EQ(shown->GetPercentage(), 0);
    EXPECT_TRUE(shown->AreIconsHidden());
    // The upper schematic follows its own flag, whatever the lower one shows.
    EXPECT_FALSE(kit.Object(CSchematicFillerCmd::kUpperId)->IsInvisible());

    // The lower schematic hidden: no variant shows.
    SchematicData hidden;
    // By default both schematics are hidden. The screen is still the same, so this run has to take
    // away what the first one showed.
    Run<CSchematicFillerCmd>(165, hidden);
    EXPECT_TRUE(shown->IsInvisible());
    EXPECT_TRUE(kit.Object(CSchematicFillerCmd::kUpperId)->IsInvisible());
}

// ---- Map control flags ----

TEST_F(MapFieldTest, TheMapControlFlagsAreSetInEveryMode)
{
    // Outside navigation mode the gated fillers do nothing, so a flag that still changes here
    // shows that these two fillers are not gated.
    map->SetMode(CNavMap::kScrollingMode);
    auto* formatter = new ScriptedFormatter<uint8_t>();
    // Set and then cleared, so a filler that could only switch the flag on would fail at the
    // second pass.
    formatter->Then(1).Then(0);
    CMapJunctionViewFlagFillerCmd* junction = Run<CMapJunctionViewFlagFillerCmd>(CNavMap::kObjectId, formatter);
    EXPECT_TRUE(map->IsJunctionViewActive());
    Again(junction);
    EXPECT_FALSE(map->IsJunctionViewActive());

    // This filler takes just the target id and has no formatter, so Run does not fit it and the
    // persistence is set by hand.
    auto* frame = new CMapCtrlFillerCmd(CNavMap::kObjectId);
    frame->SetPersistent(true);
    Again(frame);
    EXPECT_TRUE(map->HasNewFrame());
    EXPECT_TRUE(kit.trace.texts.empty());
}

// ---- Volume ----

TEST_F(MapFieldTest, TheVolumeBarTakesTheVolumeRoundedUpToWholeStepsAndTheMuteState)
{
    const struct {
        // The volume is a share of 100 spread over the bar's 7 steps: 50 gives 3.5, which is
        // rounded up to 4, and 100 gives 7.
        int16_t volume;
        bool muted;
        int16_t level;
    } cases[] = {
        {50, false, 4}, // 3.5 steps
        {100, true, 7},
        {0, false, 0},
        {-50, true, 3}, // below 0: the bar keeps its level
    };
    for (const auto& c : cases) {
        NewScreen();
        CNavVolume* bar = AddVolume();
        VolumeIndicatorData record;
        record.volume = c.volume;
        record.muted = c.muted;
        Run<CVolumeFillerCmd>(kVolumeId, record);
        EXPECT_EQ(bar->GetLevel(), c.level) << c.volume;
        // The mute state is taken even when the volume is not: the row with -50 keeps level 3 and
        // still switches the toggle on.
        EXPECT_EQ(bar->GetToggle()->m_on, c.muted) << c.volume;
    }
    EXPECT_TRUE(kit.trace.texts.empty());
}

// ---- Missing objects ----

TEST_F(MapFieldTest, MissingMapParentChildrenAndObjectsAreReportedWithTheirTexts)
{
    // Each row needs its target to exist so that the map is the first thing missed; the junction
    // flag therefore gets a plain object 9. Its value is written as uint8_t(1) because a plain 1
    // would make the record an int.
    const struct {
        const char* name;
        std::function<void()> build;
        std::function<void()> run;
        const char* text;
        // The second report, from the handler in the filler's Do: a missing object ends the run
        // there and does not leave the pass as an exception.
        const char* caught;
    } cases[] = {
        {"header without map", [&] { AddHeader(); }, [&] { Run<CHeaderFillerCmd>(173, HeaderSignData()); },
         "CHeaderFillerCmd::Do: The map object pointer is NULL.\n", "CHeaderFillerCmd::Do: Caught an exception.\n"},
        {"info window without map", [&] { AddInfoWindow(); }, [&] { Run<CInfoWindowFillerCmd>(174, InfoWindowData()); },
         "CInfoWindowFillerCmd::Do: The map object pointer is NULL.\n",
         "CInfoWindowFillerCmd::Do: Caught an exception.\n"},
        {"from street without map", [&] { AddFooter(); },
         [&] { Run<CFromStreetFooterFillerCmd>(kFromStreetId, Street("a")); },
         "CFromStreetFooterFillerCmd::Do: The map object pointer is NULL.\n",
         "CFromStreetFooterFillerCmd::Do: Caught an exception.\n"},
        {"to street without map", [&] { AddFooter(); },
         [&] { Run<CToStreetFooterFillerCmd>(kToStreetId, Street("a")); },
         "CToStreetFooterFillerCmd::Do: The map object pointer is NULL.\n",
         "CToStreetFooterFillerCmd::Do: Caught an exception.\n"},
        {"speed limit without map", [&] { AddSpeedLimit(); }, [&] { Run<CSpeedLimitFillerCmd>(166, SpeedLimitData()); },
         "CSpeedLimitFillerCmd::Do: The map object pointer is NULL.\n",
         "CSpeedLimitFillerCmd::Do: Caught an exception.\n"},
        {"schematic without map", [&] { AddSchematics(); }, [&] { Run<CSchematicFillerCmd>(165, SchematicData()); },
         "CSchematicFillerCmd::Do: The map object pointer is NULL.\n",
         "CSchematicFillerCmd::Do: Caught an exception.\n"},
        {"junction flag without map", [&] { kit.AddObject(9, screen); },
         [&] { Run<CMapJunctionViewFlagFillerCmd>(9, uint8_t(1)); },
         "CGeneralHelper::GetAndCheckObjectByID: The pointer of the object with ID 160 (Map Object) is NULL.\n",
         "CMapJunctionViewFlagFillerCmd::Do: Caught an exception.\n"},
    };
    for (const auto& c : cases) {
        // Leaves the map out and empties the reports of the case before.
        NewScreen(false);
        c.build();
        c.run();
        // Compares the whole list, so a missing, additional or reordered report fails. The table
        // leaves out the "ERROR: " prefix, which is added here.
        EXPECT_EQ(kit.trace.texts,
                  (std::vector<std::string>{std::string("ERROR: ") + c.text, std::string("ERROR: ") + c.caught}))
            << c.name;
    }

    // Here the map exists in navigation mode, so the fillers get past the gate and fail at the
    // objects they look up next.
    const struct {
        const char* name;
        std::function<void()> build;
        std::function<void()> run;
        const char* text;
        const char* caught;
    } withMap[] = {
        {"info window without its fields", [&] { kit.AddComposite(174, Stack(167)); },
         [&] { Run<CInfoWindowFillerCmd>(174, InfoWindowData()); },
         "CInfoWindowFillerCmd::Do(), the speed text info or the height icon info does not exist.\n",
         "CInfoWindowFillerCmd::Do: Caught an exception.\n"},
        {"from street outside a footer box",
         [&] { new CGUITextField(0, 0, Px(10), Px(10), screen, "", nullptr, kFromStreetId, 0); },
         [&] { Run<CFromStreetFooterFillerCmd>(kFromStreetId, Street("a")); },
         "CFromStreetFooterFillerCmd::Do: The parent Intersection pointer does not exist.\n",
         "CFromStreetFooterFillerCmd::Do: Caught an exception.\n"},
        {"to street outside a footer box", [&] { kit.AddObject(kToStreetId, screen); },
         [&] { Run<CToStreetFooterFillerCmd>(kToStreetId, Street("a")); },
         "CToStreetFooterFillerCmd::Do: The parent Intersection pointer does not exist.\n",
         "CToStreetFooterFillerCmd::Do: Caught an exception.\n"},
        {"from street without a schematic object",
         [&] {
             AddFooter();
             // AddFooter builds the full set, and removing one object afterwards leaves a single
             // cause for the report. The filler needs each schematic object to exist even if
             // another one would settle the layout.
             delete kit.Object(CSchematicFillerCmd::kLowerTextId);
         },
         [&] { Run<CFromStreetFooterFillerCmd>(kFromStreetId, Street("a")); },
         "CGeneralHelper::GetAndCheckObjectByID: The pointer of the object with ID 176 (Intersection control lower "
         "line) is NULL.\n",
         "CFromStreetFooterFillerCmd::Do: Caught an exception.\n"},
        {"speed limit without a warning icon",
         [&] {
             AddSpeedLimit();
             // Removing the alert icon alone is enough: the filler checks its icons together and
             // gives one report for the group.
             delete kit.Object(CSpeedLimitFillerCmd::kAlertIconId);
         },
         [&] { Run<CSpeedLimitFillerCmd>(166, SpeedLimitData()); },
         "CSpeedLimitFillerCmd::Do: One of the warning objects does not exist.\n",
         "CSpeedLimitFillerCmd::Do: Caught an exception.\n"},
        {"schematic without a lower variant",
         [&] {
             AddSchematics();
             // A variant that the record would not show must exist as well, since the default
             // record hides both schematics and the filler still reports the gap.
             delete kit.Object(CSchematicFillerCmd::kLowerPictureId);
         },
         [&] { Run<CSchematicFillerCmd>(165, SchematicData()); },
         "CSchematicFillerCmd::Do(): The upper schematic or at least one of the object for the lower schematic does "
         "not exist.\n",
         "CSchematicFillerCmd::Do: Caught an exception.\n"},
    };
    for (const auto& c : withMap) {
        // Builds the screen with its map again, because the case before may have deleted objects
        // or added one under the same id.
        NewScreen();
        c.build();
        c.run();
        EXPECT_EQ(kit.trace.texts,
                  (std::vector<std::string>{std::string("ERROR: ") + c.text, std::string("ERROR: ") + c.caught}))
            << c.name;
    }
}

// ---- Builders ----

// Uninstalls what the test installed, also when it stops early.
struct InstalledMapFieldBuilders {
    InstalledMapFieldBuilders() { InstallMapFieldFillerBuilders(); }
    ~InstalledMapFieldBuilders()
    {
        // The registry is shared by the whole process. Each builder called by the test below is
        // emptied here, so one added to that test needs a line here as well.
        CAppBuilders& b = GetAppBuilders();
        b.headerFillerCmd.Install({});
        b.infoWindowFillerCmd.Install({});
        b.fromStreetFooterFillerCmd.Install({});
        b.toStreetFooterFillerCmd.Install({});
        b.speedLimitFillerCmd.Install({});
        b.schematicFillerCmd.Install({});
        b.mapJunctionViewFillerCmd.Install({});
        b.mapCtrlFillerCmd.Install({});
        b.volumeFillerCmd.Install({});
    }
};

// Checks for each builder that it makes the right class, with the given target, over the given
// formatter, and then that one of the commands works when it is run.
TEST_F(MapFieldTest, TheInstalledBuildersMakeTheFillersOverTheGivenFormatters)
{
    // Declared first, so the builders are in place for the calls below and are removed when the
    // test ends, even through an assertion that returns early.
    InstalledMapFieldBuilders installed;
    CAppBuilders& b = GetAppBuilders();
    // Kept in its own variable because it is run again after the table has been checked.
    CGUICommand* junction = b.mapJunctionViewFillerCmd(CNavMap::kObjectId, new CJunctionViewStateFormatter);
    const struct {
        const char* name;
        CGUICommand* command;
        int32_t target;
        // False where no formatter is handed over: the schematic builder gets null, and the map
        // control builder has no such parameter.
        bool hasSource;
    } cases[] = {
        {"header", b.headerFillerCmd(ui::ObjectId(173), new CHeaderFormatter), 173, true},
        {"info window", b.infoWindowFillerCmd(ui::ObjectId(174), new CInfoWindowFormatter), 174, true},
        {"from street", b.fromStreetFooterFillerCmd(ui::ObjectId(172), new CFromStreetFooterFormatter), 172, true},
        {"to street", b.toStreetFooterFillerCmd(ui::ObjectId(171), new CToStreetFooterFormatter), 171, true},
        {"speed limit", b.speedLimitFillerCmd(ui::ObjectId(166), new CSpeedLimitFormatter), 166, true},
        {"schematic", b.schematicFillerCmd(ui::ObjectId(165), nullptr), 165, false}, // none given, none taken
        {"junction view", junction, CNavMap::kObjectId, true},
        {"map control", b.mapCtrlFillerCmd(CNavMap::kObjectId), CNavMap::kObjectId, false},
        {"volume", b.volumeFillerCmd(ui::ObjectId(kVolumeId), new CVolumeIndicatorFormatter), kVolumeId, true},
    };
    // Matched to the table by index, so a row that is moved or inserted there needs the same
    // change here.
    const bool classes[] = {
        dynamic_cast<CHeaderFillerCmd*>(cases[0].command) != nullptr,
        dynamic_cast<CInfoWindowFillerCmd*>(cases[1].command) != nullptr,
        dynamic_cast<CFromStreetFooterFillerCmd*>(cases[2].command) != nullptr,
        dynamic_cast<CToStreetFooterFillerCmd*>(cases[3].command) != nullptr,
        dynamic_cast<CSpeedLimitFillerCmd*>(cases[4].command) != nullptr,
        dynamic_cast<CSchematicFillerCmd*>(cases[5].command) != nullptr,
        dynamic_cast<CMapJunctionViewFlagFillerCmd*>(cases[6].command) != nullptr,
        dynamic_cast<CMapCtrlFillerCmd*>(cases[7].command) != nullptr,
        dynamic_cast<CVolumeFillerCmd*>(cases[8].command) != nullptr,
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_TRUE(classes[i]) << cases[i].name;
        auto* filler = dynamic_cast<CFillerCmd*>(cases[i].command);
        // Stops the test on a command that is no filler, since the lines after it use the pointer.
        ASSERT_NE(filler, nullptr) << cases[i].name;
        EXPECT_EQ(filler->GetTargetID(), cases[i].target) << cases[i].name;
        EXPECT_EQ(filler->GetDataSource() != nullptr, cases[i].hasSource) << cases[i].name;
    }

    // The wrapped formatter answers: the session's junction view reaches the map control.
    CNavSessionState::Instance()->SetJunctionViewShown(true);
    // The loop has already checked that this command is a CFillerCmd, which the static cast relies
    // on.
    auto* filler = static_cast<CFillerCmd*>(junction);
    filler->SetPersistent(true);
    Again(filler);
    EXPECT_TRUE(map->IsJunctionViewActive());
    // The session state is shared by the process, so it is put back for later tests. The check
    // before it does not return on failure, so this line still runs.
    CNavSessionState::Instance()->SetJunctionViewShown(false);
}

} // namespace
