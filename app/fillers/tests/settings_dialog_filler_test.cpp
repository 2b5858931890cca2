// The settings list: a first run builds one entry per option from the templates of dialog 51
// under the busy animation; update only rebuilds the entries in place (and makes those that
// are missing); a refresh moves the current values and grayed states of the entries there
// are, whatever the option count; the busy animation stops on every way out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/controls/generic_button.h"
#include "app/controls/picture_animator.h"
#include "app/controls/scrollable_list.h"
#include "app/controls/settings_control.h"
#include "app/fillers/settings_dialog_filler.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/tests/support/kit_dialogs.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "platform/sync.h"

namespace {

constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}

constexpr int32_t kNoteImage = 71;
// Where dialog 51 puts its templates.
constexpr int32_t kControlWidth = 160;
constexpr int32_t kNoteX = 170;
constexpr int32_t kNoteWidth = 30;

// The busy animation on a thread that only waits for its stop.
class FakeBusyAnimation : public CNavPictureAnimator {
public:
    explicit FakeBusyAnimation(CGUICompositeObject* parent)
        : CNavPictureAnimator(0, 0, Px(10), Px(10), parent, kWaitAnimation, 2, 2, 50, false, nullptr)
    {
        SetFrame(0, 1, "");
        SetFrame(1, 2, "");
    }
    ~FakeBusyAnimation() override { StopAnimation(true); }

protected:
    bool WaitForNextFrame(uint32_t) override
    {
        plat::WaitObject* objects[] = {&StopEvent()};
        plat::WaitForObjects(objects, plat::kInfinite);
        return false;
    }
};

// What the builders made, in place of the settings commands.
class ControlCommand : public CGUICommand {
public:
    explicit ControlCommand(CNavSettingsControl* control) : CGUICommand(0), control(control) {}
    void Do() override {}
    CNavSettingsControl* control;
};

class NoteCommand : public CGUICommand {
public:
    explicit NoteCommand(int32_t note) : CGUICommand(0), note(note) {}
    void Do() override {}
    int32_t note;
};

std::string Text(const std::string& text)
{
    return "<CGUIText TextVersion='1' Template='NO_TEMPLATE' NormalColor='FFFFFF' FocusedColor='FFFF00' "
           "GrayedColor='808080' PressedColor='00FFFF' Font='3' FontSize='12' FontParameter='0' SingleLine='true' "
           "VerticalAlignment='0' HorizontalAlignment='0' OffsetX='0' OffsetY='0' TextWidth='150' TextHeight='12' "
           "TextID='-1' Text='" +
           text + "'/>";
}

std::string Invisible(std::string object)
{
    const std::string visible = "Invisible='false'";
    return object.replace(object.find(visible), visible.size(), "Invisible='true'");
}

// Dialog 51: the settings control template (child 0) and the note button template (child 1),
// invisible as the file keeps it.
std::string TemplatesXml()
{
    const std::string control =
        "<CNavSettingsControl ClassVersion='1' ImageButtonVersion='1' NormalImage='21' HighlightedImage='23' "
        "PressedImage='22' GrayedOutImage='24' FocusedImage='25' ButtonVersion='1' " +
        KitDialogs::Object(1052, 0, 0, kControlWidth, 30) +
        " Mode='3' BackgroundNormal='31' BackgroundPressed='32' BackgroundGrayedOut='33' BackgroundX='2' "
        "BackgroundY='3' FirstArrowNormal='41' FirstArrowPressed='42' FirstArrowGrayedOut='43' "
        "SecondArrowNormal='51' SecondArrowPressed='52' SecondArrowGrayedOut='53' ArrowX='4' ArrowY='5' "
        "TextRight='150' SegmentFilled='61' SegmentEmpty='62' BarX='0' BarY='0' SegmentSpacing='1' TextX='8' "
        "TextY='9' Font='3' InactiveColour='111111' ActiveColour='222222' InitialColour='333333' "
        "EntrySpacing='5'>" +
        Text("setting") + "</CNavSettingsControl>";
    const std::string note =
        "<CNavGenericButton ClassVersion='1' IconNormal='0' IconPressed='0' IconHighlighted='0' IconGrayedOut='0' "
        "IconFocused='0' IconX='0' IconY='0' PressedShift='0' SecondPressedShift='0' Shadow='false' "
        "ImageButtonVersion='1' NormalImage='" +
        std::to_string(kNoteImage) +
        "' HighlightedImage='72' PressedImage='73' GrayedOutImage='74' FocusedImage='75' ButtonVersion='1' " +
        Invisible(KitDialogs::Object(1053, kNoteX, 0, kNoteWidth, 30)) + "/>";
    return KitDialogs::Dialog(1051, control + note);
}

struct OptionSpec {
    int32_t kind = kOptionSingleValue;      // another value: a value object of no select kind
    int32_t presentation = kOptionTextList; // -1: none
    std::vector<std::string> texts;
    std::vector<uint32_t> chosen; // single: the current index first
    std::vector<int32_t> values;  // presentation 1: the picture ids
    int32_t id = 600;
    int32_t note = 0;
    uint8_t flag = 0;
};

class OtherValue : public OptionValues {
public:
    int32_t GetKind() const override { return 7; }
};

six::RefCntPtr<CSettingsOption> MakeOption(const OptionSpec& spec)
{
    six::RefCntPtr<CSettingsOption> option(new CSettingsOption(spec.id, spec.note));
    option->SetFlag(spec.flag);
    if (spec.kind == kOptionSingleValue) {
        const uint32_t current = spec.chosen.empty() ? 0 : spec.chosen[0];
        option->SetValues(six::RefCntPtr<OptionValues>(new SingleOptionValue(current)));
    } else if (spec.kind == kOptionMultiValue) {
        auto* multi = new MultiOptionValue;
        multi->GetIndices() = spec.chosen;
        option->SetValues(six::RefCntPtr<OptionValues>(multi));
    } else {
        option->SetValues(six::RefCntPtr<OptionValues>(new OtherValue));
    }
    if (spec.presentation == kOptionTextList) {
        auto* texts = new OptionTextList;
        for (const std::string& t : spec.texts)
            texts->GetTexts().PushBack(CTextString(t.c_str()));
        option->SetTexts(six::RefCntPtr<OptionTexts>(texts));
    } else if (spec.presentation == kOptionPictureTextList) {
        auto* texts = new OptionPictureTextList;
        for (const std::string& t : spec.texts)
            texts->GetTexts().PushBack(CTextString(t.c_str()));
        texts->GetPictureIds() = spec.values;
        option->SetTexts(six::RefCntPtr<OptionTexts>(texts));
    } else if (spec.presentation == kOptionSwitchTexts) {
        option->SetTexts(six::RefCntPtr<OptionTexts>(new OptionSwitchTexts(363, 362, 8)));
    }
    return option;
}

OptionSpec Single(std::vector<std::string> texts, uint32_t current, int32_t id = 600, int32_t note = 0,
                  uint8_t flag = 0)
{
    OptionSpec spec;
    spec.texts = std::move(texts);
    spec.chosen = {current};
    spec.id = id;
    spec.note = note;
    spec.flag = flag;
    return spec;
}

SettingsDialogData Page(const std::vector<OptionSpec>& specs, uint8_t updateOnly = 0, uint8_t flagsOnly = 0)
{
    SettingsDialogData record;
    for (const OptionSpec& spec : specs)
        record.options.options.push_back(MakeOption(spec));
    record.reloaded = updateOnly;
    record.changed = flagsOnly;
    return record;
}

struct EntryView {
    std::string text;
    bool flag;
    int32_t value;
    bool operator==(const EntryView& other) const
    {
        return text == other.text && flag == other.flag && value == other.value;
    }
};

void PrintTo(const EntryView& e, std::ostream* os)
{
    *os << "{" << e.text << ", " << e.flag << ", " << e.value << "}";
}

std::vector<EntryView> EntriesOf(const CNavSettingsControl& control)
{
    std::vector<EntryView> out;
    for (const CNavSettingsControl::Entry& e : control.GetEntries())
        out.push_back({e.text ? e.text->GetText().GetData() : "(none)", e.flag, e.value});
    return out;
}

class SettingsDialogFiller : public testing::Test {
protected:
    void SetUp() override
    {
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        properties.SetGlobalIntegerProperty(-21, 7);
        properties.SetGlobalIntegerProperty(-20, 12);
        properties.SetGlobalIntegerProperty(-29, 0x102030);
        properties.SetGlobalFloatProperty(-19, 0.0f);
        dialogs.Add(CSettingsDialogFillerCmd::kTemplateDialog, 1051, TemplatesXml());
        dialogs.Install();
        // Navigation management's kit stands a plain object in for 379: the real one replaces it.
        if (CGUIObject* standIn = kit.Object(CNavPictureAnimator::kWaitAnimation))
            kit.Root()->RemoveObject(standIn);
        busy = new FakeBusyAnimation(kit.Root());
        popup = kit.AddComposite(CSettingsDialogFillerCmd::kPopupId);
        panel = kit.AddComposite(CSettingsDialogFillerCmd::kPanelId, popup);
        panel->SetInvisible(true);
        list = new CNavScrollableList(0, 0, Px(300), Px(200), 0, panel, nullptr, {});
        list->SetID(CSettingsDialogFillerCmd::kListId);
        list->StartOpen(0);
        CAppBuilders& builders = GetAppBuilders();
        builders.navHandleSettingsControlCommands.Install(
            [](CNavSettingsControl* control) { return new ControlCommand(control); });
        builders.navSettingsOptionNoteCmd.Install([](int32_t note) { return new NoteCommand(note); });
    }
    void TearDown() override
    {
        GetAppBuilders().navHandleSettingsControlCommands.Install(nullptr);
        GetAppBuilders().navSettingsOptionNoteCmd.Install(nullptr);
        delete busy;
        CNavSettingsControl::ReloadOptions(CDialogPage());
    }

    // A filler kept by the handler between runs, as the hub keeps the subscribed one; each run
    // notes whether the busy animation ran while the formatter was asked.
    class Recording : public ScriptedFormatter<SettingsDialogData> {
    public:
        explicit Recording(std::vector<bool>& animating) : animating_(animating) {}
        bool GetData(SettingsDialogData& record) override
        {
            auto* animator = dynamic_cast<CNavPictureAnimator*>(CGUI::GetInstance()->GetObjectByID(379));
            animating_.push_back(animator && animator->IsRunning());
            return ScriptedFormatter<SettingsDialogData>::GetData(record);
        }

    private:
        std::vector<bool>& animating_;
    };
    Recording& Filler()
    {
        auto* formatter = new Recording(animating);
        filler = new CSettingsDialogFillerCmd(CSettingsDialogFillerCmd::kPopupId,
                                              std::unique_ptr<IFillerDataSource<SettingsDialogData>>(formatter));
        filler->SetPersistent(true);
        return *formatter;
    }
    void Run()
    {
        kit.Post(filler);
        kit.Pass();
    }
    CNavSettingsControl* ControlAt(int32_t i) { return CSettingsDialogFillerCmd::ControlOf(*list, i); }
    CNavGenericButton* NoteAt(int32_t i)
    {
        auto* entry = dynamic_cast<CGUICompositeObject*>(list->GetEntry(i));
        return entry ? dynamic_cast<CNavGenericButton*>(entry->GetObjectByIndex(1)) : nullptr;
    }
    bool Reported(const std::string& text) const
    {
        for (const std::string& t : kit.trace.texts)
            if (t.find(text) != std::string::npos)
                return true;
        return false;
    }
    void ExpectNoReport() const
    {
        for (const std::string& t : kit.trace.texts)
            ADD_FAILURE() << t;
    }

    FillerTestKit kit;
    KitDialogs dialogs;
    FakeBusyAnimation* busy = nullptr;
    CGUICompositeObject* popup = nullptr;
    CGUICompositeObject* panel = nullptr;
    CNavScrollableList* list = nullptr;
    CSettingsDialogFillerCmd* filler = nullptr;
    std::vector<bool> animating;
};

TEST_F(SettingsDialogFiller, FirstRunOnAnEmptyListBuildsOneEntryPerOptionUnderTheBusyAnimation)
{
    Filler().Then(Page({Single({"Off", "On"}, 1, 601, 701), Single({"km", "mi", "nm"}, 2, 602, 0, 1)}));
    Run();
    ExpectNoReport();
    ASSERT_EQ(list->GetEntryCount(), 2);
    EXPECT_EQ(animating, std::vector<bool>{true});
    EXPECT_FALSE(busy->IsRunning());
    EXPECT_EQ(list->GetAutoScroll(), 100);
    EXPECT_FALSE(panel->IsInvisible());
    ASSERT_EQ(CNavSettingsControl::GetOptions().options.size(), 2u);

    const int32_t labels[] = {601, 602};
    const bool grayed[] = {false, true};
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        CNavSettingsControl* control = ControlAt(i);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(dynamic_cast<CGUICompositeObject*>(list->GetEntry(i))->GetObjectByIndex(0), control);
        ASSERT_NE(control->GetLabel(), nullptr);
        EXPECT_EQ(control->GetLabel()->GetTextID(), labels[i]);
        EXPECT_EQ(control->IsGrayedOut(), grayed[i]);
        EXPECT_EQ(control->GetOptionIndex(), i);
        EXPECT_EQ(control->GetParentObjectID(), CSettingsDialogFillerCmd::kPopupId);
        EXPECT_TRUE(control->IsWriteBack());
        auto* command = dynamic_cast<ControlCommand*>(control->GetCommand());
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->control, control);
    }
    EXPECT_EQ(ControlAt(0)->GetCurrentEntry(), 1);
    EXPECT_EQ(ControlAt(1)->GetCurrentEntry(), 2);
}

// With a note the note button shows and opens it; without one the control covers its place.
TEST_F(SettingsDialogFiller, NoteButtonsByTheOptionsNotes)
{
    Filler().Then(Page({Single({"a", "b"}, 0, 601, 701), Single({"a", "b"}, 0, 602, 0)}));
    Run();
    ExpectNoReport();
    ASSERT_EQ(list->GetEntryCount(), 2);

    CNavGenericButton* withNote = NoteAt(0);
    ASSERT_NE(withNote, nullptr);
    EXPECT_FALSE(withNote->IsInvisible());
    EXPECT_EQ(withNote->GetX(), Px(kNoteX));
    EXPECT_EQ(withNote->GetNormalImage(), kNoteImage);
    auto* note = dynamic_cast<NoteCommand*>(withNote->GetCommand());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->note, 701);
    EXPECT_EQ(ControlAt(0)->GetWidth(), Px(kControlWidth));

    CNavGenericButton* withoutNote = NoteAt(1);
    ASSERT_NE(withoutNote, nullptr);
    EXPECT_TRUE(withoutNote->IsInvisible());
    EXPECT_EQ(withoutNote->GetCommand(), nullptr);
    EXPECT_EQ(ControlAt(1)->GetWidth(), Px(kNoteX + kNoteWidth));
}

TEST_F(SettingsDialogFiller, EveryValueAndPresentationType)
{
    struct Case {
        const char* name;
        OptionSpec spec;
        std::vector<EntryView> entries;
        bool multiple;
        int32_t mode;    // -1: not checked
        int32_t current; // -1: not checked
        int32_t entryCount;
    };
    OptionSpec singleTexts = Single({"a", "b", "c"}, 1);
    OptionSpec singlePictures = Single({"de", "en"}, 1);
    singlePictures.presentation = kOptionPictureTextList;
    singlePictures.values = {49, 44};
    OptionSpec singleRange = Single({}, 5);
    singleRange.presentation = kOptionSwitchTexts;
    OptionSpec multiTexts;
    multiTexts.kind = kOptionMultiValue;
    multiTexts.texts = {"x", "y", "z"};
    multiTexts.chosen = {0, 2};
    OptionSpec multiPictures = multiTexts;
    multiPictures.presentation = kOptionPictureTextList;
    multiPictures.values = {7, 8, 9};
    OptionSpec multiRange = multiTexts;
    multiRange.presentation = kOptionSwitchTexts;
    OptionSpec other = Single({"a"}, 0);
    other.kind = 7;
    const Case cases[] = {
        {"single select, texts", singleTexts, {{"a", false, 0}, {"b", true, 1}, {"c", false, 2}}, false, -1, 1, 3},
        {"single select, texts with values", singlePictures, {{"de", false, 49}, {"en", true, 44}}, false, -1, 1, 2},
        {"single select, range", singleRange, {}, false, 2, 5, 8},
        {"multiple select, texts", multiTexts, {{"x", true, 0}, {"y", false, 1}, {"z", true, 2}}, true, 0, -1, 3},
        {"multiple select, texts with values",
         multiPictures,
         {{"x", true, 7}, {"y", false, 8}, {"z", true, 9}},
         true,
         0,
         -1,
         3},
        {"multiple select, range", multiRange, {}, false, 3, -1, 0},
        {"another value type", other, {}, false, 3, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->RemoveAllEntries();
        Filler().Then(Page({c.spec}));
        Run();
        ExpectNoReport();
        CNavSettingsControl* control = ControlAt(0);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetLabel()->GetTextID(), c.spec.id);
        EXPECT_EQ(EntriesOf(*control), c.entries);
        // Multiple selection is what makes a control editable.
        EXPECT_EQ(control->IsMultipleSelection(), c.multiple);
        if (c.mode >= 0)
            EXPECT_EQ(control->GetMode(), c.mode);
        if (c.current >= 0)
            EXPECT_EQ(control->GetCurrentEntry(), c.current);
        EXPECT_EQ(control->GetEntryCount(), c.entryCount);
        EXPECT_NE(dynamic_cast<ControlCommand*>(control->GetCommand()), nullptr);
        kit.trace.texts.clear();
    }
}

// Update only rebuilds the entries there are in place; on an empty or shorter list it makes
// the missing entries as a first run does.
TEST_F(SettingsDialogFiller, UpdateOnlyReusesTheEntriesAndMakesTheMissingOnes)
{
    Filler()
        .Then(Page({Single({"a", "b"}, 0, 601)}))
        .Then(Page({Single({"c", "d", "e"}, 2, 611, 0, 1), Single({"f", "g"}, 1, 612, 702)}, 1));
    Run();
    CGUIObject* firstEntry = list->GetEntry(0);
    CNavSettingsControl* firstControl = ControlAt(0);
    CGUICommand* firstCommand = firstControl->GetCommand();
    animating.clear();
    Run();
    ExpectNoReport();
    ASSERT_EQ(list->GetEntryCount(), 2);
    EXPECT_EQ(list->GetEntry(0), firstEntry);
    EXPECT_EQ(ControlAt(0), firstControl);
    EXPECT_EQ(animating, std::vector<bool>{false});
    EXPECT_EQ(firstControl->GetLabel()->GetTextID(), 611);
    EXPECT_TRUE(firstControl->IsGrayedOut());
    EXPECT_EQ(EntriesOf(*firstControl), (std::vector<EntryView>{{"c", false, 0}, {"d", false, 1}, {"e", true, 2}}));
    auto* command = dynamic_cast<ControlCommand*>(firstControl->GetCommand());
    ASSERT_NE(command, nullptr);
    EXPECT_NE(command, firstCommand);
    EXPECT_TRUE(firstControl->IsWriteBack());

    CNavSettingsControl* made = ControlAt(1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetLabel()->GetTextID(), 612);
    EXPECT_EQ(made->GetOptionIndex(), 1);
    ASSERT_NE(NoteAt(1), nullptr);
    EXPECT_FALSE(NoteAt(1)->IsInvisible());
}

TEST_F(SettingsDialogFiller, UpdateOnlyOnAnEmptyListMakesTheEntries)
{
    Filler().Then(Page({Single({"a", "b"}, 1, 601), Single({"c", "d"}, 0, 602)}, 1));
    Run();
    ExpectNoReport();
    ASSERT_EQ(list->GetEntryCount(), 2);
    EXPECT_EQ(ControlAt(0)->GetLabel()->GetTextID(), 601);
    EXPECT_EQ(ControlAt(1)->GetLabel()->GetTextID(), 602);
    EXPECT_EQ(animating, std::vector<bool>{true});
    EXPECT_FALSE(busy->IsRunning());
}

// Flags only: the grayed states and the shared option table, nothing else.
TEST_F(SettingsDialogFiller, FlagsOnlyChangesOnlyGrayedStates)
{
    Filler()
        .Then(Page({Single({"a", "b"}, 0, 601), Single({"c", "d"}, 0, 602)}))
        .Then(Page({Single({"a", "b"}, 1, 601, 0, 1), Single({"c", "d"}, 1, 602, 0, 0)}, 0, 1));
    Run();
    CGUIObject* first = list->GetEntry(0);
    Run();
    ExpectNoReport();
    ASSERT_EQ(list->GetEntryCount(), 2);
    EXPECT_EQ(list->GetEntry(0), first);
    EXPECT_TRUE(ControlAt(0)->IsGrayedOut());
    EXPECT_FALSE(ControlAt(1)->IsGrayedOut());
    EXPECT_EQ(ControlAt(0)->GetCurrentEntry(), 0);
    EXPECT_EQ(ControlAt(1)->GetCurrentEntry(), 0);
    // The table holds the options of the second run.
    ASSERT_EQ(CNavSettingsControl::GetOptions().options.size(), 2u);
    EXPECT_EQ(CNavSettingsControl::GetOptions().options[0]->GetFlag(), 1);
}

// A settings change may change which options the category offers: a refresh walks only the
// indexes with both an option and a control, whether values and flags or flags only.
TEST_F(SettingsDialogFiller, RefreshWithAnotherOptionCountTouchesOnlyTheCommonIndexes)
{
    struct Case {
        const char* name;
        size_t options;
        uint8_t flagsOnly;
    };
    const Case cases[] = {
        {"more options, values", 3, 0},
        {"more options, flags only", 3, 1},
        {"fewer options, values", 1, 0},
        {"fewer options, flags only", 1, 1},
        {"no option", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->RemoveAllEntries();
        std::vector<OptionSpec> later;
        for (size_t i = 0; i < c.options; ++i)
            later.push_back(Single({"a", "b"}, 1, 611, 0, 1));
        Filler().Then(Page({Single({"a", "b"}, 0, 601), Single({"c", "d"}, 0, 602)})).Then(Page(later, 0, c.flagsOnly));
        Run();
        Run();
        ExpectNoReport();
        ASSERT_EQ(list->GetEntryCount(), 2);
        for (int32_t i = 0; i < 2; ++i) {
            const bool refreshed = static_cast<size_t>(i) < c.options;
            EXPECT_EQ(ControlAt(i)->IsGrayedOut(), refreshed) << "entry " << i;
            EXPECT_EQ(ControlAt(i)->GetCurrentEntry(), refreshed && !c.flagsOnly ? 1 : 0) << "entry " << i;
            EXPECT_EQ(ControlAt(i)->GetLabel()->GetTextID(), 601 + i) << "entry " << i;
        }
        kit.trace.texts.clear();
    }
}

// A failure halfway through the build ends the run with its report; the busy animation it
// started is stopped, and the entry that failed is not left half made in the list.
TEST_F(SettingsDialogFiller, AFailureMidwayStopsTheBusyAnimation)
{
    OptionSpec broken = Single({"a"}, 0, 602);
    broken.presentation = -1;
    Filler().Then(Page({Single({"a", "b"}, 0, 601), broken, Single({"c"}, 0, 603)}));
    Run();
    EXPECT_TRUE(
        Reported("CSettingsDialogFillerCmd::Do: The pointer to the representation class in the list is NULL.\n"));
    EXPECT_TRUE(Reported("CSettingsDialogFillerCmd::Do: Caught an exception.\n"));
    EXPECT_EQ(animating, std::vector<bool>{true});
    EXPECT_FALSE(busy->IsRunning());
    EXPECT_EQ(list->GetEntryCount(), 1);
    EXPECT_TRUE(panel->IsInvisible());
}

TEST_F(SettingsDialogFiller, AFailingFormatterStopsTheBusyAnimation)
{
    Filler().ThenThrow();
    Run();
    EXPECT_TRUE(Reported("CSettingsDialogFillerCmd::Do: Caught an exception while executing "
                         "CSettingsDlgFormatter::GetData.\n"));
    EXPECT_TRUE(Reported("CSettingsDialogFillerCmd::Do: Caught an exception.\n"));
    EXPECT_FALSE(busy->IsRunning());
    EXPECT_EQ(list->GetEntryCount(), 0);
}

TEST_F(SettingsDialogFiller, WithoutTheListNothingIsAsked)
{
    delete list;
    list = nullptr;
    Recording& formatter = Filler();
    formatter.Then(Page({Single({"a"}, 0)}));
    Run();
    EXPECT_TRUE(Reported("CSettingsDialogFillerCmd::Do: The pointer to the scrollable list of secondary setting "
                         "popup is NULL.\n"));
    EXPECT_EQ(formatter.probe->calls, 0);
    EXPECT_FALSE(busy->IsRunning());
}

} // namespace
