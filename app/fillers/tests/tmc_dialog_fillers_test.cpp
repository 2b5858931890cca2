// The TMC dialog: the message list rebuilt from entry dialogs 71 and 72 with the toggles, icons
// and popup commands of each message, the header and the background that follows the last
// entry; and the filter popup's buttons with their counts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/behaviours.h"
#include "app/controls/generic_button.h"
#include "app/controls/scrollable_list.h"
#include "app/controls/selection_control.h"
#include "app/controls/tmc_entry_control.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/tests/tmc_fixture.h"
#include "app/fillers/tmc_dialog_fillers.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_text.h"

namespace {

using namespace tmctest;

// The root id of a list entry shows which entry dialog it was built from; the tests compare it to
// see which one the filler chose.
constexpr int32_t kToggleEntryRoot = 7100;
constexpr int32_t kMessageEntryRoot = 7200;
// Differs from both pictures the filler sets, 668 and 669, so an untouched background can be
// recognised.
constexpr int32_t kFirstBackground = 12;

std::string Str(const CGUIText* text)
{
    return text ? std::string(text->GetText().GetData()) : std::string("<none>");
}

FillerTestKitOptions Screen(int32_t width)
{
    FillerTestKitOptions options;
    options.nav.screenWidth = width;
    return options;
}

// The texts are derived from the id, so a mixed-up row is easy to see: message 101 shows "d101"
// and "A101".
TmcMessageListEntry Message(uint32_t id, int32_t kind)
{
    TmcMessageListEntry entry;
    entry.messageId = id;
    entry.distanceValue = CTextString(("d" + std::to_string(id)).c_str());
    entry.distanceUnit = CTextString("km");
    entry.countryCode = CTextString("D");
    entry.roadNumber = CTextString(("A" + std::to_string(id)).c_str());
    entry.background = 0x0000FF;
    entry.foreground = 0xFFFFFF;
    entry.decisionState = kind;
    return entry;
}

// Message ids count up from 100 in the order of the kinds, so the entry at index i belongs to
// message 100 + i.
TmcMessageListData List(const std::vector<int32_t>& kinds, int32_t automaticMode = 0)
{
    TmcMessageListData data;
    data.title = CTextString("3 T250");
    data.groupText = CTextString("T251");
    data.automaticMode = automaticMode;
    for (size_t i = 0; i < kinds.size(); ++i)
        data.messages.push_back(Message(static_cast<uint32_t>(100 + i), kinds[i]));
    return data;
}

// The TMC dialog (452) with its header, background and list, and the two entry dialogs.
class TmcDialogScene {
public:
    // A damaged dialog 72 has a button where its entry control belongs.
    explicit TmcDialogScene(int32_t screenWidth = 480, bool damaged72 = false) : kit(Screen(screenWidth))
    {
        SetTextProperties();
        // The order of the two parts matters: the entry control comes first and the toggle second,
        // and the helpers below fetch them by index 0 and 1.
        dialogs.Add(CTMCDialogFillerCmd::kToggleEntryDialog, kToggleEntryRoot,
                    Root(kToggleEntryRoot, 300, 40, EntryControl(0, 0) + ExtButton(0, 250, 0)));
        dialogs.Add(CTMCDialogFillerCmd::kMessageEntryDialog, kMessageEntryRoot,
                    Root(kMessageEntryRoot, 300, 40, damaged72 ? ExtButton(0, 0, 0) : EntryControl(0, 0)));
        dialogs.Install();
        dialog = kit.AddComposite(CTMCDialogFillerCmd::kTmcDialogObject);
        // Starts with "old" in both labels, so a header that was not written is told apart from
        // one that was.
        info = new CNavGenericButton(0, 0, 0, 0, Px(100), Px(20), CTextString("old"), CTextString("old"),
                                     {.parent = dialog, .id = CTMCDialogFillerCmd::kInfoButtonId});
        options = kit.AddObject(CTMCDialogFillerCmd::kOptionsButtonId, dialog);
        background = new CGUIImage(0, 0, Px(320), Px(240), dialog, nullptr, CTMCDialogFillerCmd::kBackgroundId, false);
        background->SetImage(kFirstBackground, false);
        list = new CNavScrollableList(0, Px(30), Px(300), Px(200), 0, dialog, nullptr, {});
        list->SetID(CTMCDialogFillerCmd::kListId);
        list->StartOpen(0);
    }

    // One run over the record, or over GetData false.
    void Run(const TmcMessageListData& record)
    {
        Post(std::make_unique<ScriptedFormatter<TmcMessageListData>>(), &record);
    }
    void RunFalse() { Post(std::make_unique<ScriptedFormatter<TmcMessageListData>>(), nullptr); }

    int32_t EntryRoot(int32_t index) { return list->GetEntry(index)->GetID(); }
    // Both entry dialogs have the control as their first child, so this works for every kind of
    // message. The index must be below the entry count, as the result of GetEntry is used without
    // a check.
    CNavTMCEntryControl* Control(int32_t index)
    {
        return dynamic_cast<CNavTMCEntryControl*>(
            dynamic_cast<CGUICompositeObject*>(list->GetEntry(index))->GetObjectByIndex(0));
    }
    // Meaningful only for entries from dialog 71; the record of dialog 72 has no second child.
    CNavGenericButtonExt* Toggle(int32_t index)
    {
        return dynamic_cast<CNavGenericButtonExt*>(
            dynamic_cast<CGUICompositeObject*>(list->GetEntry(index))->GetObjectByIndex(1));
    }

    FillerTestKit kit;
    KitDialogs dialogs;
    RecordingBuilders builders;
    CGUICompositeObject* dialog = nullptr;
    CNavGenericButton* info = nullptr;
    CGUIObject* options = nullptr;
    CGUIImage* background = nullptr;
    CNavScrollableList* list = nullptr;

private:
    // A null record scripts the answer false, anything else one good record. The formatter is
    // scripted before it is handed over, because the command owns it from then on.
    void Post(std::unique_ptr<ScriptedFormatter<TmcMessageListData>> formatter, const TmcMessageListData* record)
    {
        if (record)
            formatter->Then(*record);
        else
            formatter->ThenFalse();
        kit.Post(new CTMCDialogFillerCmd(CTMCDialogFillerCmd::kTmcDialogObject,
                                         std::unique_ptr<IFillerDataSource<TmcMessageListData>>(formatter.release())));
        kit.Pass();
    }
};

TEST(TmcDialogFiller, EntriesBackgroundAndTogglesFollowTheKindsInTheirOrder)
{
    // Kind 1 uses entry dialog 72; every other kind 71, whose toggle shows kinds 2 and 3 only.
    struct Case {
        // An empty list leaves the first background alone. The last entry does not settle the
        // picture by itself: {1, 2} gives 668, but {3, 4, 2} gives 669 although it ends with the
        // same kind, as kind 4 with its hidden toggle comes before it.
        std::vector<int32_t> kinds;
        int32_t background;
    } cases[] = {
        {{}, kFirstBackground}, {{1}, 669}, {{2, 3}, 668}, {{1, 2}, 668}, {{2, 1}, 669}, {{3, 4, 2}, 669}, {{0}, 669},
    };
    for (const Case& c : cases) {
        // Joins the kinds into a label such as "3 4 2 ", so that a failure names its row.
        std::string name;
        for (int32_t kind : c.kinds)
            name += std::to_string(kind) + " ";
        TmcDialogScene scene;
        scene.Run(List(c.kinds));
        // Has to stop the test on a mismatch, because the loop below reads an entry for every
        // kind.
        ASSERT_EQ(scene.list->GetEntryCount(), static_cast<int32_t>(c.kinds.size())) << name;
        EXPECT_EQ(scene.background->GetImage(), c.background) << name;
        for (size_t i = 0; i < c.kinds.size(); ++i) {
            const int32_t index = static_cast<int32_t>(i);
            const int32_t kind = c.kinds[i];
            // These entries have no toggle, so the remaining checks do not apply to them.
            if (kind == 1) {
                EXPECT_EQ(scene.EntryRoot(index), kMessageEntryRoot) << name << i;
                continue;
            }
            EXPECT_EQ(scene.EntryRoot(index), kToggleEntryRoot) << name << i;
            CNavGenericButtonExt* toggle = scene.Toggle(index);
            ASSERT_NE(toggle, nullptr);
            const bool shown = kind == 2 || kind == 3;
            EXPECT_EQ(toggle->IsInvisible(), !shown) << name << i;
            // A hidden toggle must not keep a command either, so that it cannot be triggered in
            // any other way.
            if (!shown) {
                EXPECT_EQ(toggle->GetCommand(), nullptr) << name << i;
                continue;
            }
            const int32_t* images = toggle->GetThirdImages();
            // The five pictures derive from one base, with only the second one raised by 1: kind 2
            // gives 545, 546, 545, 545, 545, and kind 3 starts from 543.
            const int32_t normal = kind == 2 ? 545 : 543;
            EXPECT_EQ(std::vector<int32_t>(images, images + 5),
                      (std::vector<int32_t>{normal, normal + 1, normal, normal, normal}))
                << name << i;
            auto* command = dynamic_cast<ToggleNote*>(toggle->GetCommand());
            ASSERT_NE(command, nullptr) << name << i;
            EXPECT_EQ(command->messageId, 100 + index);
            EXPECT_NE(dynamic_cast<CNavTMCFocusBehaviour*>(toggle->GetBehaviour()), nullptr);
            // Control and toggle both need the focus behaviour, as they share a row. Entries
            // without a usable toggle get it on neither, as the automatic mode test checks.
            EXPECT_NE(dynamic_cast<CNavTMCFocusBehaviour*>(scene.Control(index)->GetBehaviour()), nullptr);
        }
        EXPECT_TRUE(scene.kit.trace.texts.empty()) << name << scene.kit.trace.texts.front();
    }
}

TEST(TmcDialogFiller, AutomaticModeHidesTheIgnoredMessagesTogglesWithoutChangingTheBackground)
{
    TmcDialogScene scene;
    // Automatic mode affects kind 2 only: entry 0 loses its toggle, command and behaviours, while
    // entry 1 of kind 3 keeps its toggle and command.
    scene.Run(List({2, 3}, 1));
    CNavGenericButtonExt* ignored = scene.Toggle(0);
    EXPECT_TRUE(ignored->IsInvisible());
    EXPECT_EQ(ignored->GetCommand(), nullptr);
    EXPECT_EQ(ignored->GetBehaviour(), nullptr);
    EXPECT_EQ(scene.Control(0)->GetBehaviour(), nullptr);
    EXPECT_FALSE(scene.Toggle(1)->IsInvisible());
    EXPECT_NE(scene.Toggle(1)->GetCommand(), nullptr);
    // Hidden by the mode, the toggle still counts as one: every entry is a toggle entry.
    EXPECT_EQ(scene.background->GetImage(), 668);
}

TEST(TmcDialogFiller, EachEntryOpensTheMessagePopupForItsMessage)
{
    TmcDialogScene scene;
    // One entry from each entry dialog, since both have to open the same popup.
    scene.Run(List({1, 3}));
    for (int32_t i = 0; i < 2; ++i) {
        auto* load = dynamic_cast<LoadNote*>(scene.Control(i)->GetCommand());
        ASSERT_NE(load, nullptr) << i;
        EXPECT_EQ(load->popup, 36);
        EXPECT_EQ(load->parent, 452);
        // No fade and none of the optional flags. The flags are joined in one check, so a failure
        // does not tell which of them was set.
        EXPECT_EQ(load->fade, 0);
        EXPECT_FALSE(load->keyboard || load->invisible || load->stopWait || load->popupIsParent);
        // The action is attached to the load command as its follow-up, which ties the message id
        // to this one opening of the popup.
        auto* action = dynamic_cast<ActionNote*>(load->followUp);
        ASSERT_NE(action, nullptr) << i;
        EXPECT_EQ(action->button, 0);
        EXPECT_EQ(action->messageId, static_cast<uint32_t>(100 + i));
    }
}

TEST(TmcDialogFiller, AnEntryShowsTheMessagesTextsRoadNumberAndColours)
{
    TmcDialogScene scene;
    TmcMessageListData record = List({1});
    // Two unlike colours, so that swapping background and foreground would be noticed.
    record.messages[0].background = 0x123456;
    record.messages[0].foreground = 0xABCDEF;
    scene.Run(record);
    CNavTMCEntryControl* control = scene.Control(0);
    // Without event and location texts the three labels hold the distance, its unit and the
    // country code. The road number has its own box in either case.
    EXPECT_EQ(Str(control->GetLabel()), "d100");
    EXPECT_EQ(Str(control->GetSecondLabel()), "km");
    EXPECT_EQ(Str(control->GetThirdLabel()), "D");
    EXPECT_EQ(Str(control->GetBoxText()), "A100");
    EXPECT_EQ(control->m_boxColour, 0x123456u);
    EXPECT_EQ(control->GetOutlineColour(), 0xABCDEFu);
}

// Mended: the rows showed only "1", "B1" and "D". A message's event and location lead its row,
// the distance below them when it is known.
TEST(TmcDialogFiller, AMessageWithItsTextsShowsWhatHappenedWhereAndHowFar)
{
    // The defaults describe a complete message, and each row names only the members that differ
    // from it.
    struct Case {
        const char* unit = "km";
        const char* location = "Main St, between Oak Ave and Elm St";
        const char* third = "d100 km";
    };
    const Case cases[] = {
        {},
        {.unit = "", .third = ""}, // the value is only the list position
        {.location = "", .third = "d100 km"},
    };
    for (const Case& c : cases) {
        TmcDialogScene scene;
        TmcMessageListData record = List({1});
        record.messages[0].eventText = CTextString("Stationary traffic");
        record.messages[0].locationText = CTextString(c.location);
        record.messages[0].distanceUnit = CTextString(c.unit);
        scene.Run(record);
        CNavTMCEntryControl* control = scene.Control(0);
        EXPECT_EQ(Str(control->GetLabel()), "Stationary traffic") << c.unit;
        EXPECT_EQ(Str(control->GetSecondLabel()), c.location);
        // Value and unit share one label, joined by a space: "d100" and "km" give "d100 km". The
        // country code is not shown in this form of the row.
        EXPECT_EQ(Str(control->GetThirdLabel()), c.third) << c.unit;
        EXPECT_EQ(Str(control->GetBoxText()), "A100");
    }
}

TEST(TmcDialogFiller, ScreensOf320Or640PixelsWidthShowTwoIconsOthersFourAndIdsOutsideThePackAreSkipped)
{
    struct Case {
        int32_t width;
        std::vector<int32_t> icons;
    } cases[] = {
        {320, {5}},
        {640, {5}},
        {480, {5, 1879}},
        {800, {5, 1879}},
    };
    for (const Case& c : cases) {
        TmcDialogScene scene(c.width);
        TmcMessageListData record = List({1});
        // 0 and 1880 name no picture.
        const uint32_t pictures[] = {5, 0, 1880, 1879};
        // The limit counts the slots that are looked at, not the icons found. With two slots, 5
        // and 0 are read and only 5 remains; with four, 5, 0, 1880 and 1879 are read and 5 and
        // 1879 remain.
        std::copy(std::begin(pictures), std::end(pictures), record.messages[0].pictures);
        scene.Run(record);
        EXPECT_EQ(scene.Control(0)->GetIcons(), c.icons) << c.width;
    }
}

TEST(TmcDialogFiller, TheHeaderShowsTitleAndGroupAndTheOptionsButtonIsGreyWhileAReplayRuns)
{
    TmcDialogScene scene;
    // There are no messages here, which shows that the header and the options button are handled
    // even when the list is empty.
    TmcMessageListData record = List({});
    record.live = 0;
    scene.Run(record);
    EXPECT_EQ(Str(scene.info->GetLabel()), "3 T250");
    EXPECT_EQ(Str(scene.info->GetSecondLabel()), "T251");
    EXPECT_TRUE(scene.options->IsGrayedOut());
    // Runs on the same scene again, so the filler has to undo the grey state and not only set it.
    record.live = 1;
    scene.Run(record);
    EXPECT_FALSE(scene.options->IsGrayedOut());
}

TEST(TmcDialogFiller, EachRunRebuildsTheListAndNoDataLeavesItAsItWas)
{
    TmcDialogScene scene;
    scene.Run(List({2, 3, 1}));
    // One entry after three shows that the list is emptied before it is filled; otherwise the
    // count would be 4.
    scene.Run(List({1}));
    ASSERT_EQ(scene.list->GetEntryCount(), 1);
    EXPECT_EQ(Str(scene.Control(0)->GetLabel()), "d100");
    scene.RunFalse();
    EXPECT_EQ(scene.list->GetEntryCount(), 1);
    EXPECT_EQ(scene.background->GetImage(), 669);
    // In this filler an answer of false ends the run quietly, with no error in the trace.
    EXPECT_TRUE(scene.kit.trace.texts.empty());
}

TEST(TmcDialogFiller, AMissingTargetOrEntryDialogIsReported)
{
    {
        TmcDialogScene scene;
        scene.kit.Post(new CTMCDialogFillerCmd(ui::ObjectId(999), std::make_unique<CTMCMessageFormatter>()));
        scene.kit.Pass();
        EXPECT_EQ(scene.kit.trace.texts,
                  (std::vector<std::string>{"ERROR: CTMCDialogFillerCmd::Do: The GUI object pointer is NULL.\n",
                                            "ERROR: CTMCDialogFillerCmd::Do: Caught an exception.\n"}));
    }
    {
        // An entry dialog without its entry control.
        TmcDialogScene scene(480, true);
        // The damaged entry dialog has a button as its first child, so the entry control is not
        // found and the fill stops with an exception.
        scene.Run(List({1}));
        // The cause comes first and the general exception report second; only the cause is
        // compared by text.
        ASSERT_EQ(scene.kit.trace.texts.size(), 2u);
        EXPECT_EQ(scene.kit.trace.texts[0],
                  "ERROR: CTMCDialogFillerCmd::Do: The pointer to the TMC entry control is NULL.\n");
    }
}

TEST(TmcDialogFiller, TheRealFormatterWithoutACoreGivesAnEmptyListWithItsTitle)
{
    TmcDialogScene scene;
    scene.kit.Post(NewTMCDialogFillerCmd(CTMCDialogFillerCmd::kTmcDialogObject));
    scene.kit.Pass();
    EXPECT_EQ(scene.list->GetEntryCount(), 0);
    // The title is the number of messages followed by text 250, which the test environment shows
    // as "T250".
    EXPECT_EQ(Str(scene.info->GetLabel()), "0 T250");
    EXPECT_EQ(scene.background->GetImage(), kFirstBackground);
}

// ---- The filter popup ----

constexpr int32_t kFilterPopupDialog = 37;
constexpr int32_t kFilterPopupObject = 446;
// The position is the filter number, so the order matters: filter 0 is button 620 and filters 1 to
// 5 are 447 to 451. The text ids below are matched by the same position.
constexpr int32_t kFilterButtons[] = {620, 447, 448, 449, 450, 451};
constexpr int32_t kFilterTexts[] = {788, 251, 252, 253, 254, 255};

// The first text in the record becomes the second label and the second text the first one, which
// is why "second" is written before "first".
std::string SelectionControl(int32_t id, int32_t y)
{
    return "<CNavSelectionControl ClassVersion='1' CheckBox='false' UnselectedImage='595' SelectedImage='594' "
           "CheckX='0' CheckY='0' TickX='0' TickY='0' Icon='0' IconX='0' IconY='0' SpareX='0' SpareY='0' "
           "ImageButtonVersion='1' NormalImage='0' HighlightedImage='0' PressedImage='0' GrayedOutImage='0' "
           "FocusedImage='0' ButtonVersion='1' " +
           Obj(id, 0, y, 200, 20) + ">" + Text("second") + Text("first") + "</CNavSelectionControl>";
}

class TmcFilterFiller : public testing::Test {
protected:
    void SetUp() override
    {
        SetTextProperties();
        std::string buttons;
        // The buttons are stacked 20 apart, at 0 to 100, and stay clear of the filter list object
        // at 150.
        for (size_t i = 0; i < std::size(kFilterButtons); ++i)
            buttons += SelectionControl(kFilterButtons[i], 20 * static_cast<int32_t>(i));
        dialogs.Add(kFilterPopupDialog, kFilterPopupObject,
                    Root(kFilterPopupObject, 300, 200,
                         "<CGUIObject " + Obj(CTMCInformationSelectionFillerCmd::kFilterListId, 0, 150, 10, 10) + "/>" +
                             buttons));
        dialogs.Install();
        // The popup is created from its record by opening the dialog, so the record and the
        // install step have to come before this. A failed open gives null, and the assertion below
        // then stops the test.
        popup = dynamic_cast<CGUICompositeObject*>(dialogs.Open(kFilterPopupDialog));
        ASSERT_NE(popup, nullptr);
    }
    void Run(const TmcMessageCounts& counts)
    {
        auto formatter = std::make_unique<ScriptedFormatter<TmcMessageCounts>>();
        formatter->Then(counts);
        kit.Post(new CTMCInformationSelectionFillerCmd(
            ui::ObjectId(kFilterPopupObject),
            std::unique_ptr<IFillerDataSource<TmcMessageCounts>>(formatter.release())));
        kit.Pass();
    }
    // Looks the button up anew on each call, so it gives null, not a stale pointer, when the
    // button is no longer in the popup.
    CNavSelectionControl* Button(size_t index)
    {
        return dynamic_cast<CNavSelectionControl*>(popup->GetObjectByID(kFilterButtons[index]));
    }

    FillerTestKit kit;
    KitDialogs dialogs;
    CGUICompositeObject* popup = nullptr;
};

TEST_F(TmcFilterFiller, TheCurrentFilterIsSelectedAndFocusedAndEveryButtonShowsItsCount)
{
    // Filter 6 has no button, as the last one is 5. In that round no button may be selected, and
    // the trace must still stay empty.
    for (int32_t filter = 0; filter <= 6; ++filter) {
        // All rounds use the same popup, so selections are cleared here to keep one from an
        // earlier round out of the result.
        for (size_t i = 0; i < std::size(kFilterButtons); ++i)
            Button(i)->SetSelected(false);
        TmcMessageCounts counts;
        counts.selected = filter;
        // Group 5 has no count; a negative one shows as unsigned.
        counts.counts = {{0, 12}, {1, 3}, {2, 9}, {3, 0}, {4, -1}};
        Run(counts);
        CGUIObject* focused = CGUIEventHandler::GetInstance()->GetFocusedObject();
        for (size_t i = 0; i < std::size(kFilterButtons); ++i) {
            const bool current = static_cast<int32_t>(i) == filter;
            EXPECT_EQ(Button(i)->IsSelected(), current) << filter << " " << i;
            if (current)
                EXPECT_EQ(focused, Button(i)) << filter;
        }
        // Minus one read as an unsigned 32-bit number is 4294967295. The last two zeros in this
        // row have different sources: group 3 holds a real 0, while group 5 has no entry and falls
        // back to 0.
        const std::vector<std::string> shown = {"12", "3", "9", "0", "4294967295", "0"};
        for (size_t i = 0; i < std::size(kFilterButtons); ++i) {
            EXPECT_EQ(Str(Button(i)->GetLabel()), "T" + std::to_string(kFilterTexts[i])) << i;
            EXPECT_EQ(Str(Button(i)->GetSecondLabel()), shown[i]) << i;
        }
    }
    EXPECT_TRUE(kit.trace.texts.empty());
}

TEST_F(TmcFilterFiller, WithoutTheFilterListNothingChanges)
{
    // The filler uses this object as a precondition: without it the run changes no button and
    // reports nothing, so the label keeps the text from the record.
    delete popup->GetObjectByID(CTMCInformationSelectionFillerCmd::kFilterListId);
    TmcMessageCounts counts;
    counts.selected = 1;
    counts.counts = {{1, 7}};
    Run(counts);
    EXPECT_FALSE(Button(1)->IsSelected());
    EXPECT_EQ(Str(Button(1)->GetSecondLabel()), "second");
    EXPECT_TRUE(kit.trace.texts.empty());
}

TEST_F(TmcFilterFiller, AMissingFilterButtonIsReported)
{
    // This is the button for filter 3, not the selected one; any button that is absent has to stop
    // the run.
    delete popup->GetObjectByID(449);
    TmcMessageCounts counts;
    counts.selected = 0;
    Run(counts);
    ASSERT_EQ(kit.trace.texts.size(), 2u);
    EXPECT_NE(kit.trace.texts[0].find("449"), std::string::npos);
    EXPECT_EQ(kit.trace.texts[1], "ERROR: CTMCInformationSelectionFillerCmd::Do: Caught an exception.\n");
    // The selected button exists, yet it stays unselected, so the failure leaves no half-applied
    // choice behind.
    EXPECT_FALSE(Button(0)->IsSelected());
}

} // namespace
