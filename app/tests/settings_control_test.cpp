// The settings control: entries side by side or one at a time, the current entry and its
// bounds, the summary of a multiple selection, the write-back into the shared option table,
// the bar, and the four stream forms read from compiled dialogs.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/settings_control.h"
#include "app/tests/control_fixture.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_text.h"

namespace {

// Loads a small language table and builds controls with a fixed text area, so that expected
// positions can be worked out by hand.
class SettingsControlTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // A text id is its index plus one: ids 1 to 3 are the streamed entry texts and ids 135 and
        // 388 the words of the summary. The size must reach the highest id used.
        std::vector<std::string> texts(388, "-");
        texts[0] = "Yes";
        texts[1] = "No";
        texts[2] = "Auto";
        texts[134] = "of";     // 135
        texts[387] = "chosen"; // 388
        LoadLanguage(texts);
    }
    void TearDown() override
    {
        // The option table is static and shared by the controls, so an empty page replaces it;
        // otherwise options loaded by one test would be seen by the next.
        CNavSettingsControl::ReloadOptions(CDialogPage());
        ControlTest::TearDown();
    }

    // 100 pixels wide with its label from x 10; texts end at 90.
    CNavSettingsControl* Make()
    {
        // The caller owns the control. From x 10 to the right limit 90 there are 80 pixels, ten
        // characters, for one text.
        auto* c = new CNavSettingsControl(0, 0, Px(100), Px(20), CTextString("Label"), tree->root, 9, nullptr, Px(90));
        c->GetLabel()->SetOffset(Px(10), 0);
        c->SetFont(3);
        // The flag picks which spacing is set: true is the gap between entries, false the gap
        // between bar segments.
        c->SetSpacing(4, true);
        // Inactive, active and initial colour, in the order of the stream's fields.
        c->SetColours(0x111111, 0x222222, 0x333333);
        // The flag picks the arrow set: false the first, true the second.
        c->SetArrowImages(41, 42, 43, false);
        c->SetArrowImages(51, 52, 53, true);
        return c;
    }
    // Counts all waiting commands of the shared handler, so tests compare with a value taken
    // beforehand and not with zero.
    uint32_t Posted() { return CGUICommandHandler::GetInstance()->GetWaitingCount(); }
};

TEST_F(SettingsControlTest, ProvisionalEntriesStaySideBySideWhileTheyFitTheLabel)
{
    struct Case {
        std::vector<std::string> texts;
        int32_t mode;
        std::vector<int32_t> xs; // pixels
    };
    // 8 pixels a character; the label is 100 wide.
    const Case cases[] = {
        {{"ab", "cd"}, 1, {10, 30}},
        {{"ab", "cd", "efgh"}, 1, {10, 30, 50}},
        {{"ab", "cd", "efghijklmn"}, 0, {10, 10, 10}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.texts.back());
        std::unique_ptr<CNavSettingsControl> c(Make());
        // Mode 3 is the undecided state of a new control. Adding entries settles it to 1 (side by
        // side) or 0 (one at a time), with no further call needed.
        EXPECT_EQ(c->GetMode(), 3);
        for (const std::string& text : k.texts)
            c->AddEntry(CTextString(text.c_str()), false, 0);
        EXPECT_EQ(c->GetTextX(), Px(10)); // the label's x
        EXPECT_EQ(c->GetMode(), k.mode);
        EXPECT_EQ(c->GetEntryCount(), static_cast<int32_t>(k.texts.size()));
        for (size_t i = 0; i < k.xs.size(); ++i)
            EXPECT_EQ(c->GetEntries()[i].text->GetOffsetX(), Px(k.xs[i])) << i;
        // One at a time the arrow of the second set shows.
        EXPECT_EQ(c->GetFirstArrows()[0], k.mode == 0 ? 51 : 41);
        uint32_t normal = 0, focused = 0, grayed = 0, pressed = 0;
        c->GetEntries()[0].text->GetColors(normal, focused, grayed, pressed);
        // A lone shown entry uses the active colour, while side-by-side entries start with the
        // initial one.
        EXPECT_EQ(normal, k.mode == 0 ? 0x222222u : 0x333333u);
    }
    // The controls of the loop are gone by now, so each image they requested has been given back.
    EXPECT_EQ(Uses(41), 0u);
    EXPECT_EQ(Uses(51), 0u);
}

// A tap takes the choice it lands on: each side-by-side entry owns its text and half the gap
// on either side, each bar step its segment and the spacing after it. A tap beside them, one
// on a control that shows one choice at a time, and Enter's click name none.
TEST_F(SettingsControlTest, AClickNamesTheShownChoiceOrStepUnderIt)
{
    tree->gfx.SetImageSize(61, 6, 10);
    tree->gfx.SetImageSize(62, 8, 10);
    struct Case {
        std::vector<std::string> texts; // none: a bar of five steps from x 10, 10 pixels apart
        int32_t x, y;                   // pixels; -1, -1 is Enter's click
        int32_t entry;
    };
    const std::vector<std::string> three = {"ab", "cd", "efgh"}; // at 10, 30 and 50
    // "ab" ends at 26 and "cd" starts at 30, so the border is 28: 27 names entry 0 and 28 entry 1.
    // The last entry ends at 82 and owns two pixels more, so 84 is already outside. In the bar, 35
    // gives (35 - 10) / 10 = step 2, and 57 lies past the last segment, drawn from 50 to 56. A y
    // of 25 is below the 20 pixel high control.
    const Case cases[] = {
        {three, 18, 10, 0},  {three, 27, 10, 0},  {three, 28, 10, 1},
        {three, 60, 2, 2},   {three, 5, 10, -1},  {three, 84, 10, -1},
        {three, 18, 25, -1}, {three, -1, -1, -1}, {{"ab", "cd", "efghijklmn"}, 12, 10, -1},
        {{}, 35, 10, 2},     {{}, 55, 10, 4},     {{}, 8, 10, -1},
        {{}, 57, 10, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.texts.size()) + " at " + std::to_string(k.x));
        std::unique_ptr<CNavSettingsControl> c(Make());
        // Without texts the control is turned into a bar. A step is the empty image's 8 pixels and
        // the spacing of 2.
        if (k.texts.empty()) {
            c->SetBar(5, 61, 62);
            c->SetSpacing(2, false);
            c->SetBarOrigin(Px(10), Px(4));
        }
        for (const std::string& text : k.texts)
            c->AddEntry(CTextString(text.c_str()), false, 0);
        // -1 is passed as it is, not converted to fixed point, because the raw value marks a click
        // without a position.
        const int32_t x = k.x < 0 ? -1 : Px(k.x), y = k.y < 0 ? -1 : Px(k.y);
        EXPECT_EQ(c->EntryAt(x, y), k.entry);
        // The click is only remembered. TakeClickedEntry returns it and resets it to -1, so the
        // same tap cannot be handled twice.
        c->DoClick(x, y);
        EXPECT_EQ(c->TakeClickedEntry(), k.entry);
        EXPECT_EQ(c->TakeClickedEntry(), -1) << "taken once";
    }
}

TEST_F(SettingsControlTest, ACurrentEntryBeyondTheEntriesOrStepsChangesNothing)
{
    std::unique_ptr<CNavSettingsControl> c(Make());
    c->AddEntry(CTextString("on"), false, 0);
    c->AddEntry(CTextString("off"), true, 1);
    // The flag given with an entry makes it current only once the entries are updated.
    c->UpdateEntries();
    EXPECT_EQ(c->GetCurrentEntry(), 1);
    // Valid indices are 0 to the count minus one, so 2 is refused with two entries. The range is
    // checked before anything is changed: index and flags stay as they were.
    EXPECT_EQ(
        Thrown([&] { c->SetCurrentEntry(2); }),
        "ERROR: CNavSettingsControl::SetCurrentEntry: Set Current entry2 is not possible !!! Number of Entries is "
        ": 2\n");
    EXPECT_EQ(c->GetCurrentEntry(), 1);
    EXPECT_FALSE(c->GetEntries()[0].flag);
    EXPECT_TRUE(c->GetEntries()[1].flag);
    // With single selection the flag follows the current entry, so exactly one of the two is set.
    c->SetCurrentEntry(0);
    EXPECT_TRUE(c->GetEntries()[0].flag);
    EXPECT_FALSE(c->GetEntries()[1].flag);
    EXPECT_EQ(c->GetCurrentText(), c->GetEntries()[0].text);

    std::unique_ptr<CNavSettingsControl> bar(Make());
    // A bar has no entries; its five steps set the bounds, so 4 is the last valid index.
    bar->SetBar(5, 61, 62);
    bar->SetCurrentEntry(4);
    EXPECT_EQ(bar->GetCurrentEntry(), 4);
    EXPECT_NE(Thrown([&] { bar->SetCurrentEntry(5); }), "");
    EXPECT_EQ(bar->GetCurrentEntry(), 4);
}

TEST_F(SettingsControlTest, AMultipleSelectionShowsTheFlaggedCountOfAllEntries)
{
    std::unique_ptr<CNavSettingsControl> c(Make());
    // Entries 1, 4 and 9 are flagged, which gives the 3 in the summary.
    for (int i = 0; i < 10; ++i)
        c->AddEntry(CTextString(i), i == 1 || i == 4 || i == 9, i);
    c->SetMultipleSelection(true);
    // A multiple selection shows one summary text in place of its entries, so the mode becomes 0
    // however short they are.
    EXPECT_EQ(c->GetMode(), 0);
    EXPECT_EQ(c->GetFlaggedCount(), 3);
    ASSERT_NE(c->GetCurrentText(), nullptr);
    EXPECT_EQ(c->GetCurrentText()->GetText().GetData(), std::string("chosen 3 of 10"));
    // The summary has 14 characters, 112 pixels, and cannot be drawn whole. Only its beginning is
    // compared, while the text object above keeps the full string.
    const std::vector<TextLine> lines = Texts(*c);
    // Cut to the 80 pixels of the text area.
    EXPECT_TRUE(
        std::any_of(lines.begin(), lines.end(), [](const TextLine& l) { return l.text.rfind("chosen", 0) == 0; }));
    // A multiple selection keeps its flags when the current entry moves.
    c->SetCurrentEntry(0);
    EXPECT_TRUE(c->GetEntries()[9].flag);
    EXPECT_EQ(c->GetCurrentText()->GetText().GetData(), std::string("chosen 3 of 10"));
}

TEST_F(SettingsControlTest, WriteBackPostsOneCopyOfTheTablePerUpdateAndNoneWhileOff)
{
    // Option 0 stays without a value, option 1 holds a single index and option 2 a list of
    // indices. The table shares these option objects with page, so what a control writes back can
    // be read through page.
    CDialogPage page;
    page.options.emplace_back(new CSettingsOption(1, 0));
    page.options.emplace_back(new CSettingsOption(2, 0));
    page.options.emplace_back(new CSettingsOption(3, 0));
    ASSERT_TRUE(page.options[1]->SetValues(six::RefCntPtr<OptionValues>(new SingleOptionValue(0))));
    // The raw pointer stays usable because the option holds a reference. The control changes this
    // very object instead of replacing it, as the check on its indices shows.
    auto* multi = new MultiOptionValue();
    multi->GetIndices() = {0, 1};
    ASSERT_TRUE(page.options[2]->SetValues(six::RefCntPtr<OptionValues>(multi)));
    CNavSettingsControl::ReloadOptions(page);
    ASSERT_EQ(CNavSettingsControl::GetOptions().options.size(), 3u);

    std::unique_ptr<CNavSettingsControl> single(Make());
    for (const char* text : {"a", "b", "c"})
        single->AddEntry(CTextString(text), false, 0);
    single->SetOptionIndex(1);
    // The baseline for the posts. With write-back off, moving the current entry changes neither
    // this count nor the stored index.
    const uint32_t before = Posted();
    single->SetCurrentEntry(2); // write back off
    EXPECT_EQ(Posted(), before);
    auto* value = static_cast<SingleOptionValue*>(page.options[1]->GetValue());
    EXPECT_EQ(value->GetIndex(), 0u);
    single->SetWriteBack(true);
    single->SetCurrentEntry(2);
    // Selecting with write-back on stores the index and posts once, and each further change posts
    // once more.
    EXPECT_EQ(Posted(), before + 1);
    EXPECT_EQ(value->GetIndex(), 2u);
    single->SetCurrentEntry(1);
    EXPECT_EQ(Posted(), before + 2);
    EXPECT_EQ(value->GetIndex(), 1u);

    std::unique_ptr<CNavSettingsControl> several(Make());
    for (int i = 0; i < 4; ++i)
        several->AddEntry(CTextString(i), i == 1 || i == 3, 0);
    // Option index and write-back are set first, because SetMultipleSelection itself updates the
    // entries and so does the one write and post checked below. The flags on 1 and 3 replace the
    // old indices 0 and 1.
    several->SetOptionIndex(2);
    several->SetWriteBack(true);
    several->SetMultipleSelection(true);
    EXPECT_EQ(multi->GetIndices(), (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(Posted(), before + 3);

    // An index beyond the table writes and posts nothing.
    several->SetOptionIndex(3);
    // The table has three options, so index 3 is the first invalid one. The error comes before the
    // post, which keeps the count.
    EXPECT_NE(Thrown([&] { several->UpdateEntries(); }), "");
    EXPECT_EQ(Posted(), before + 3);
}

TEST_F(SettingsControlTest, TheBarFillsTheStepsUpToTheCurrentOne)
{
    tree->gfx.SetImageSize(61, 6, 10);
    tree->gfx.SetImageSize(62, 8, 10);
    for (int32_t steps : {5, 0}) {
        SCOPED_TRACE(steps);
        std::unique_ptr<CNavSettingsControl> c(Make());
        c->SetBar(steps, 61, 62);
        c->SetSpacing(2, false);
        c->SetBarOrigin(Px(10), Px(4));
        // A bar of zero steps has no valid current entry, so setting one would throw.
        if (steps > 0)
            c->SetCurrentEntry(2);
        // Keeps the two segment images only, as the control may draw other images as well.
        std::vector<Blit> bar;
        for (const Blit& b : Blits(*c))
            if (b.id == 61 || b.id == 62)
                bar.push_back(b);
        if (steps == 0) {
            EXPECT_TRUE(bar.empty());
            continue;
        }
        ASSERT_EQ(bar.size(), 5u);
        // Steps 0 to 2 are filled because the current step counts as reached. Step 3, for example,
        // starts at 10 + 3 * 10 = 40 and shows the empty image.
        for (int32_t i = 0; i < 5; ++i) {
            // Each step is the empty image's width and the spacing; each segment the filled size.
            EXPECT_EQ(bar[i], (Blit{i <= 2 ? 61 : 62, Px(10 + i * 10), Px(4), Px(6), Px(10)})) << i;
        }
        // A grayed-out bar looks the same.
        c->SetGrayedOut(true);
        std::vector<Blit> grayed;
        for (const Blit& b : Blits(*c))
            if (b.id == 61 || b.id == 62)
                grayed.push_back(b);
        EXPECT_EQ(grayed, bar);
    }
}

TEST_F(SettingsControlTest, RefillingWithoutAFlaggedEntryLeavesNoText)
{
    std::unique_ptr<CNavSettingsControl> c(Make());
    // The texts are 136 and 144 pixels wide, so they cannot stand side by side and the control
    // shows one at a time.
    c->AddEntry(CTextString("first choice long"), true, 0);
    c->AddEntry(CTextString("second choice long"), false, 0);
    c->SetMultipleSelection(false);
    c->UpdateEntries();
    EXPECT_EQ(c->GetMode(), 0);
    ASSERT_NE(c->GetCurrentText(), nullptr);
    // Clearing must drop the current text along with the entries, as it would otherwise point at a
    // text that is gone.
    c->ClearEntries();
    EXPECT_EQ(c->GetCurrentText(), nullptr);
    c->AddEntry(CTextString("other"), false, 0);
    c->AddEntry(CTextString("again"), false, 0);
    // Updating looks for a flagged entry and finds none. No entry is chosen in its place, so
    // neither text is drawn.
    c->UpdateEntries();
    EXPECT_EQ(c->GetCurrentText(), nullptr);
    const std::vector<TextLine> lines = Texts(*c);
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                             [](const TextLine& l) { return l.text == "other" || l.text == "again"; }));
}

TEST_F(SettingsControlTest, ACopyTakesTheTemplatesLookAndRequestsItsImagesAgain)
{
    std::unique_ptr<CNavSettingsControl> templ(Make());
    templ->SetBackgroundImages(31, 32, 33);
    templ->SetBarImages(61, 62);
    templ->AddEntry(CTextString("a"), true, 0);
    templ->SetOptionIndex(4);
    templ->SetWriteBack(true);
    // The copy takes look, id and parent. Entries, option index and write-back stay behind, so a
    // fresh copy cannot write into the template's option before it is given one of its own.
    auto copy = std::make_unique<CNavSettingsControl>(*templ);
    EXPECT_EQ(copy->GetMode(), 3);
    EXPECT_TRUE(copy->GetEntries().empty());
    EXPECT_EQ(copy->GetOptionIndex(), 0);
    EXPECT_FALSE(copy->IsWriteBack());
    EXPECT_EQ(copy->GetID(), 9);
    EXPECT_EQ(copy->GetParent(), templ->GetParent());
    ASSERT_NE(copy->GetLabel(), nullptr);
    // The label is a new object owned by the copy, so the two controls can be destroyed in either
    // order.
    EXPECT_NE(copy->GetLabel(), templ->GetLabel());
    EXPECT_EQ(copy->GetLabel()->GetOwner(), copy.get());
    // One image from each set stands for the rest. Two uses show that the copy made requests of
    // its own, and after the template is gone the copy's use must remain.
    for (int32_t id : {31, 41, 51, 61})
        EXPECT_EQ(Uses(id), 2u) << id;
    templ.reset();
    for (int32_t id : {31, 41, 51, 61})
        EXPECT_EQ(Uses(id), 1u) << id;
}

// A control of the mode with the fields its stream carries.
std::string Settings(int mode, const std::vector<int>& textIds, const std::vector<int>& fonts = {},
                     const std::string& version = "1")
{
    // The fields depend on the mode: mode 3 has no parent object id, mode 0 no first arrows, modes
    // 2 and 3 carry the bar images, and only mode 2 has a step count.
    const std::string m = std::to_string(mode);
    std::string xml = "<CNavSettingsControl ClassVersion='" + version + "' " + ImageButtonPart(At(10, 20, 200, 30), 5) +
                      " Mode='" + m + "' ";
    if (mode != 3)
        xml += "ParentObjectID='77' ";
    xml += "BackgroundNormal='31' BackgroundPressed='32' BackgroundGrayedOut='33' BackgroundX='2' BackgroundY='3' ";
    if (mode != 0)
        xml += "FirstArrowNormal='41' FirstArrowPressed='42' FirstArrowGrayedOut='43' ";
    xml += "SecondArrowNormal='51' SecondArrowPressed='52' SecondArrowGrayedOut='53' ArrowX='4' ArrowY='5' "
           "TextRight='180' ";
    if (mode == 2 || mode == 3)
        xml += "SegmentFilled='61' SegmentEmpty='62' BarX='6' BarY='7' SegmentSpacing='3' ";
    if (mode == 2)
        xml += "Steps='6' ";
    // A bar (mode 2) has neither text fields nor entry texts, so text ids passed for it are
    // ignored.
    if (mode != 2)
        xml += "TextX='8' TextY='9' Font='3' InactiveColour='111111' ActiveColour='222222' InitialColour='333333' "
               "EntrySpacing='5' ";
    // The label comes first among the child elements, then the entry texts and last the fallback
    // fonts.
    xml += ">" + StringText("Label", 0, 200);
    if (mode != 2)
        for (int id : textIds)
            xml += "<SettingsEntryText TextID='" + std::to_string(id) + "'/>";
    for (int font : fonts)
        xml += "<SettingsFallbackFont FontID='" + std::to_string(font) + "'/>";
    return xml + "</CNavSettingsControl>";
}

TEST_F(SettingsControlTest, TheFourStreamFormsReadTheirFields)
{
    // At this factor the streamed TextX of 8 ends up at 16 pixels.
    ScaleX = 0x20000; // 2.0
    struct Case {
        int mode;
        int32_t endMode;
        int32_t entries;
        int32_t parent;
        int32_t firstArrow;
    };
    // A streamed mode 3 is settled while reading: its three short texts fit, so it ends as mode 1.
    // For mode 2 the entry count is the number of steps, 6. Fields a mode does not carry stay 0,
    // such as the parent for mode 3 and the first arrow for mode 0.
    const Case cases[] = {
        {0, 0, 3, 77, 0},
        {1, 1, 3, 77, 41},
        {2, 2, 6, 77, 41},
        {3, 1, 3, 0, 41},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        std::unique_ptr<CGUIObject> dialog(Load(Compile(InDialog(Settings(k.mode, {1, 2, 3}, {4, 3})))));
        ASSERT_NE(dialog, nullptr);
        auto* c = dynamic_cast<CNavSettingsControl*>(dialog->GetObjectByID(5));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetMode(), k.endMode);
        EXPECT_EQ(c->GetEntryCount(), k.entries);
        EXPECT_EQ(c->GetParentObjectID(), k.parent);
        EXPECT_EQ(c->GetFirstArrows()[0], k.firstArrow);
        // The fallback fonts keep the order of the stream; they are not sorted.
        EXPECT_EQ(c->GetFonts(), (std::vector<int32_t>{4, 3}));
        if (k.mode != 2) {
            EXPECT_EQ(c->GetTextX(), Px(16));
            // Text id 2 is found at index 1 of the language table.
            EXPECT_EQ(c->GetEntries()[1].text->GetText().GetData(), std::string("No"));
            // No flag is streamed with the entries; the first one starts as the chosen one.
            EXPECT_TRUE(c->GetEntries()[0].flag);
            EXPECT_FALSE(c->GetEntries()[2].flag);
        }
        for (int32_t id : {31, 51})
            EXPECT_EQ(Uses(id), 1u) << id;
        // Destroying the dialog must return all requested images, or the counts would carry over
        // into the next mode.
        dialog.reset();
        for (int32_t id : {31, 41, 51, 61})
            EXPECT_EQ(Uses(id), 0u) << id;
    }
    // Drops messages from the loads above, so that the first one left belongs to the refused
    // version.
    trace.texts.clear();
    EXPECT_NE(LoadFails(Compile(InDialog(Settings(1, {1}, {}, "2")))), "");
    ASSERT_FALSE(trace.texts.empty());
    EXPECT_EQ(trace.texts.front(), "ERROR: CNavSettingsControl::ReadFromStream: Incompatible class version!       "
                                   "      Current version is 1, read version is 2. \n");
}

TEST_F(SettingsControlTest, AStreamCutInsideItsEntryListIsRefused)
{
    // Ids of two bytes make the pattern below distinctive: 302 is 256 + 46 and is stored as 46, 1,
    // 0, 0.
    std::vector<uint8_t> bytes = Compile(InDialog(Settings(1, {301, 302, 303})));
    // Cut just before the second text id.
    const uint8_t second[] = {302 & 0xFF, 302 >> 8, 0, 0};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(second), std::end(second));
    // If the pattern were not found, erase would remove nothing and the test would load a whole
    // stream.
    ASSERT_NE(at, bytes.end());
    bytes.erase(at, bytes.end());
    EXPECT_NE(LoadFails(bytes), "");
    // The images read before the cut were already requested, so a failed load has to give them
    // back as well.
    for (int32_t id : {21, 31, 41, 51})
        EXPECT_EQ(Uses(id), 0u) << id;
}

} // namespace
