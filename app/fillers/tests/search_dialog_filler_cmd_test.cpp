// The search dialog filler over compiled dialogs of the address input (city first and street
// first) and the address book, built through the dialogs' own filler builder with scripted
// records, against the real command handler.
#include "app/fillers/search_dialog_filler_cmd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/builders.h"
#include "app/controls/complex_list.h"
#include "app/controls/generic_button.h"
#include "app/controls/keyboard.h"
#include "app/controls/scrollable_list.h"
#include "app/dialogs/search_dialog_ids.h"
#include "app/dialogs/search_dialogs.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/tests/support/kit_dialogs.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "navmgmt/search/search_dialog_settings.h"
#include "navmgmt/search/search_item_requester.h"

namespace {

constexpr int32_t kAddressInputId = 100;
constexpr int32_t kKeyboardPopupId = 300;
enum DialogNumber : int32_t { kAddressInput = 1, kAddressBook = 2, kKeyboardPopup = 3 };
enum class Kind { kCityFirst, kStreetFirst, kAddressBook };

// A dialog formatter answering each GetData with the next step: a record, false or a throw;
// past the last step false.
class ScriptedRequester : public CNavSearchItemRequester {
public:
    struct Step {
        enum { kRecord, kFalse, kThrow } kind = kRecord;
        SearchDialogSettings record;
    };
    ScriptedRequester(std::vector<Step> steps, std::shared_ptr<FormatterProbe> probe)
        : CNavSearchItemRequester(false, true), steps_(std::move(steps)), probe_(std::move(probe))
    {}
    ~ScriptedRequester() override { probe_->destroyed = true; }
    bool GetData(SearchDialogSettings& out) override
    {
        ++probe_->calls;
        if (next_ >= steps_.size())
            return false;
        const Step& step = steps_[next_++];
        if (step.kind == Step::kThrow)
            throw CGUIException(CTextString("scripted failure"));
        if (step.kind == Step::kFalse)
            return false;
        out = step.record;
        return true;
    }

private:
    std::vector<Step> steps_;
    size_t next_ = 0;
    std::shared_ptr<FormatterProbe> probe_;
};

ScriptedRequester::Step Record(const SearchDialogSettings& record)
{
    ScriptedRequester::Step step;
    step.record = record;
    return step;
}

ScriptedRequester::Step False()
{
    ScriptedRequester::Step step;
    step.kind = ScriptedRequester::Step::kFalse;
    return step;
}

// What the country list command was built with; it runs without effect.
class CountryListCommand : public CGUICommand {
public:
    CountryListCommand(int32_t list, int32_t mode) : CGUICommand(0), list(list), mode(mode) {}
    void Do() override {}
    int32_t list;
    int32_t mode;
};

std::string Text(const std::string& text)
{
    return "<CGUIText TextVersion='1' Template='NO_TEMPLATE' NormalColor='FFFFFF' FocusedColor='FFFF00' "
           "GrayedColor='808080' PressedColor='00FFFF' Font='3' FontSize='12' FontParameter='0' SingleLine='true' "
           "VerticalAlignment='0' HorizontalAlignment='0' OffsetX='0' OffsetY='0' TextWidth='60' TextHeight='12' "
           "TextID='-1' Text='" +
           text + "'/>";
}

// A generic button with both labels: the second label's text record comes first.
std::string Button(int32_t id, int32_t x, int32_t y)
{
    return "<CNavGenericButton ClassVersion='1' IconNormal='1' IconPressed='2' IconHighlighted='3' "
           "IconGrayedOut='4' IconFocused='5' IconX='0' IconY='0' PressedShift='0' SecondPressedShift='0' "
           "Shadow='false' ImageButtonVersion='1' NormalImage='21' HighlightedImage='23' PressedImage='22' "
           "GrayedOutImage='24' FocusedImage='25' ButtonVersion='1' " +
           KitDialogs::Object(id, x, y, 40, 20) + ">" + Text("second") + Text("label") + "</CNavGenericButton>";
}

std::string Composite(int32_t id, int32_t x, int32_t y, const std::string& children = "")
{
    return "<CGUICompositeObject ClassVersion='1' " + KitDialogs::Object(id, x, y, 40, 20) + ">" + children +
           "</CGUICompositeObject>";
}

std::string List(int32_t id, int32_t y)
{
    return "<CNavComplexList ClassVersion='1' MinLength='1' IdleImage='1' IdleTextImage='2' ActiveKeyImage='3' "
           "ActivePointerImage='4' PressedImage='5' ConfirmSymbolPressed='6' ConfirmSymbolNormal='7' "
           "ConfirmSymbolX='4' ConfirmSymbolY='2' ConfirmBackgroundPressed='8' ConfirmBackgroundNormal='9' "
           "TextAreaWidth='150' ConfirmY='5' HeaderHeight='30' Line0Y='2' LineCount='2' Line1InputY='14' "
           "InputFont='3' InputHeight='14' TitleFont='4' TitleHeight='12' TitleTextID='5' CursorWidth='2' "
           "ValueColor='111111' TitleColorIdle='222222' TitleColorGrayed='333333' TitleColorActive='444444' "
           "HighlightColor='555555' ValueFont='3' ValueHeight='12' Line1ValueY='16' Line2Y='24' LeftMargin='6' "
           "FullHeight='120' ListBackgroundImage='10' IconHeight='16' IconWidth='16' EntryLine0Font='3' "
           "EntryLine0Height='14' EntryLine1Font='3' EntryLine1Height='12' EntryLine1Y='14' EntryHeight='28' "
           "EntryTextColor='666666' EntryWidth='150' ListHeight='84' RepeatInterval='100' DownIconA='11' "
           "DownIconB='12' DownIconC='13' DownButtonY='60' ScrollIconX='3' ScrollIconY='4' ScrollFrameA='14' "
           "ScrollFrameB='15' ScrollFrameC='16' UpIconA='17' UpIconB='18' UpIconC='19' UpButtonY='0' "
           "ScrollBarWidth='20' ScrollBarX='160' OpenDuration='128' EntryX='4' ListY='30' MarqueeDuration='0' "
           "Reserved='0' SelectionColor='777777' ReservedOffset='0' SelectionRaise='2' SelectionRightInset='3' "
           "SelectionBottomInset='1' " +
           KitDialogs::Object(id, 0, y, 180, 30) + "></CNavComplexList>";
}

std::string SearchDialog(const char* className, int32_t id, const std::string& children)
{
    return std::string("<Dialog><") + className + " ClassVersion='1' CompositeVersion='1' " +
           KitDialogs::Object(id, 0, 0, 320, 240) + ">" + children + "</" + className + "></Dialog>";
}

// Both orders of the address input share one dialog: the filler's ids give the order.
std::string AddressInputXml()
{
    return SearchDialog("CNavTargetInputDialog", kAddressInputId,
                        Button(123, 200, 0) + Button(129, 250, 0) + List(54, 0) + List(134, 30) + List(51, 60) +
                            List(52, 90) + List(53, 120) + Button(518, 200, 200) + Button(22, 200, 30) +
                            Button(41, 250, 30) +
                            Composite(329, 200, 60, Button(121, 0, 0) + Button(524, 0, 0) + Button(122, 0, 0)));
}

std::string AddressBookXml()
{
    return SearchDialog("CNavAddressbookDialog", CNavAddressbookDialog::kTarget,
                        List(143, 0) + Button(512, 200, 200) + Button(22, 200, 30) + Button(41, 250, 30) +
                            Composite(330, 200, 60,
                                      Button(668, 0, 0) + Button(139, 0, 0) + Button(144, 0, 0) + Button(141, 0, 0) +
                                          Button(142, 0, 0)));
}

// The keyboard popup holding keyboard 349 at layout 2 with its button panel.
std::string KeyboardXml()
{
    std::string buttons;
    for (int i = 0; i < 4; ++i)
        buttons += "<CGUIButton ClassVersion='1' " + KitDialogs::Object(0, 0, 0, 10, 10) + "/>";
    return KitDialogs::Dialog(kKeyboardPopupId,
                              "<CNavKeyboard ClassVersion='1' Layout='2' CompositeVersion='1' " +
                                  KitDialogs::Object(CSearchDialogFillerCmd::kKeyboardId, 0, 140, 320, 100) + ">" +
                                  Composite(0, 0, 0, buttons) + "</CNavKeyboard>");
}

std::vector<int32_t> Icons(CGUIObject* button)
{
    const int32_t* icons = dynamic_cast<CNavGenericButton*>(button)->GetIconImages();
    return std::vector<int32_t>(icons, icons + 5);
}

std::vector<uint32_t> LabelColours(CGUIObject* button)
{
    uint32_t c[4] = {};
    dynamic_cast<CGUIButton*>(button)->GetLabel()->GetColors(c[0], c[1], c[2], c[3]);
    return std::vector<uint32_t>(c, c + 4);
}

std::string Label(CGUIObject* button)
{
    return dynamic_cast<CGUIButton*>(button)->GetLabel()->GetText().GetData();
}

// Public: the table's checks reach it through a reference.
class SearchDialogFillerTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // What the texts, input fields and lists of the dialogs read at construction.
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        properties.SetGlobalIntegerProperty(-21, 3);
        properties.SetGlobalIntegerProperty(-20, 14);
        properties.SetGlobalIntegerProperty(-29, 0x102030);
        properties.SetGlobalFloatProperty(-19, 0.0f);
        properties.SetGlobalIntegerProperty(-24, 0x0000FF);
        properties.SetGlobalIntegerProperty(-25, 0x00FF00);
        properties.SetGlobalIntegerProperty(-26, 0xFF0000);
        properties.SetGlobalColorProperty(4, 0x00FF00);
        kit.nav.tree->gfx.RegisterFont(3, "sans", 14, 0);
        kit.nav.tree->gfx.RegisterFont(4, "bold", 18, 0);
        dialogs.Add(kAddressInput, kAddressInputId, AddressInputXml());
        dialogs.Add(kAddressBook, CNavAddressbookDialog::kTarget, AddressBookXml());
        dialogs.Add(kKeyboardPopup, kKeyboardPopupId, KeyboardXml());
        dialogs.Install();
        // The dialogs' own builder, with the scripted formatter in place of theirs.
        GetAppBuilders().searchDialogFillerCmd.Install(
            [this](int32_t target, CNavSearchItemRequester* formatter, const SearchDialogIds& ids) {
                delete formatter;
                built = new CSearchDialogFillerCmd(ui::ObjectId(target),
                                                   std::make_unique<ScriptedRequester>(script, probe), ids);
                return built;
            });
        GetAppBuilders().navOpenCloseCountryListCommand.Install(
            [](int32_t list, int32_t mode) { return new CountryListCommand(list, mode); });
    }
    void TearDown() override
    {
        CloseAll();
        GetAppBuilders().searchDialogFillerCmd.Install(nullptr);
        GetAppBuilders().navOpenCloseCountryListCommand.Install(nullptr);
    }

    // Opens the dialog; its filler is built and posted (the address input's in the order).
    CGUIObject* Open(Kind kind, std::vector<ScriptedRequester::Step> steps)
    {
        script = std::move(steps);
        probe = std::make_shared<FormatterProbe>();
        built = nullptr;
        dialog = dialogs.Open(kind == Kind::kAddressBook ? kAddressBook : kAddressInput);
        if (auto* input = dynamic_cast<CNavTargetInputDialog*>(dialog))
            input->CreateFiller(kind == Kind::kStreetFirst);
        EXPECT_NE(built, nullptr);
        if (!dialog)
            for (const std::string& text : kit.trace.texts)
                ADD_FAILURE() << text;
        return dialog;
    }
    // Its removal removes the filler.
    void CloseAll()
    {
        while (CGUIObject* open = kit.Object(kAddressInputId) ? kit.Object(kAddressInputId)
                                                              : kit.Object(CNavAddressbookDialog::kTarget))
            delete open;
        delete kit.Object(kKeyboardPopupId);
        kit.Pump();
    }
    CGUIObject* Obj(int32_t id) { return kit.Object(id); }
    CNavComplexList* ListOf(int32_t id) { return dynamic_cast<CNavComplexList*>(kit.Object(id)); }
    int32_t EntriesOf(int32_t id) { return ListOf(id)->GetList()->GetEntryCount(); }
    // One pass: the filler runs. Then the unblock commands it posted.
    size_t RunAndCountUnblocks()
    {
        kit.Pass();
        return kit.WaitingOf<CNavUnblockInputCmd>().size();
    }
    CGUIObject* Focused() { return CGUIEventHandler::GetInstance()->GetFocusedObject(); }
    bool HasFocus(int32_t id)
    {
        CGUIObject* object = kit.Object(id);
        CGUIObject* focused = Focused();
        if (!object || !focused)
            return false;
        auto* composite = dynamic_cast<CGUICompositeObject*>(object);
        return focused == object || (composite && composite->ContainsObject(focused));
    }
    bool Reported(const std::string& text)
    {
        return std::find(kit.trace.texts.begin(), kit.trace.texts.end(), "ERROR: " + text) != kit.trace.texts.end();
    }

    FillerTestKit kit;
    KitDialogs dialogs;
    std::vector<ScriptedRequester::Step> script;
    std::shared_ptr<FormatterProbe> probe = std::make_shared<FormatterProbe>();
    CSearchDialogFillerCmd* built = nullptr;
    CGUIObject* dialog = nullptr;
};

// A record that makes every control usable, so that each case changes one thing.
SearchDialogSettings Usable()
{
    SearchDialogSettings record;
    record.countryText = CTextString("Deutschland");
    record.infoEnabled = false; // grayed: no
    for (SearchDialogLine& line : record.lines)
        line.grayed = false;
    record.startState = kStartUsable;
    return record;
}

TEST_F(SearchDialogFillerTest, RecordsAreAppliedToTheDialogs)
{
    struct Case {
        const char* name;
        Kind kind;
        std::function<void(SearchDialogSettings&)> record;
        std::function<void(SearchDialogFillerTest&)> before;
        std::function<void(SearchDialogFillerTest&)> check;
    };
    auto none = [](SearchDialogFillerTest&) {};
    const Case cases[] = {
        {"a country text shows the chosen country", Kind::kCityFirst,
         [](SearchDialogSettings& r) { r.CountryLine().grayed = false; }, none,
         [](SearchDialogFillerTest& t) {
             EXPECT_EQ(Icons(t.Obj(129)), (std::vector<int32_t>{132, 135, 134, 133, 134}));
             EXPECT_FALSE(t.Obj(129)->IsGrayedOut());
             EXPECT_EQ(Label(t.Obj(129)), "Deutschland");
             EXPECT_FALSE(t.Obj(123)->IsGrayedOut());
         }},
        {"a country text takes the country line's grey", Kind::kStreetFirst,
         [](SearchDialogSettings& r) { r.CountryLine().grayed = true; }, none,
         [](SearchDialogFillerTest& t) {
             EXPECT_EQ(Icons(t.Obj(129)), (std::vector<int32_t>{132, 135, 134, 133, 134}));
             EXPECT_TRUE(t.Obj(129)->IsGrayedOut());
             EXPECT_TRUE(t.Obj(54)->IsGrayedOut());
         }},
        {"no country text greys the button whatever the country line says", Kind::kCityFirst,
         [](SearchDialogSettings& r) {
             r.countryText = CTextString();
             r.infoEnabled = true;
         },
         none,
         [](SearchDialogFillerTest& t) {
             EXPECT_EQ(Icons(t.Obj(129)), (std::vector<int32_t>{131, 135, 131, 131, 134}));
             EXPECT_TRUE(t.Obj(129)->IsGrayedOut());
             EXPECT_FALSE(t.Obj(54)->IsGrayedOut());
             EXPECT_EQ(Label(t.Obj(129)), "");
             EXPECT_TRUE(t.Obj(123)->IsGrayedOut());
         }},
        {"the country list being typed in shows a question mark", Kind::kStreetFirst, [](SearchDialogSettings&) {},
         [](SearchDialogFillerTest& t) {
             t.Obj(54)->SetFocus();
             ASSERT_TRUE(t.ListOf(54)->IsActive());
         },
         [](SearchDialogFillerTest& t) { EXPECT_EQ(Label(t.Obj(129)), "?"); }},
        {"opening the country list afresh hides it and posts its toggle", Kind::kCityFirst,
         [](SearchDialogSettings& r) { r.openCountryList = true; }, none,
         [](SearchDialogFillerTest& t) {
             EXPECT_TRUE(t.Obj(54)->IsInvisible());
             const std::vector<CountryListCommand*> posted = t.kit.WaitingOf<CountryListCommand>();
             ASSERT_EQ(posted.size(), 1u);
             EXPECT_EQ(posted[0]->list, 54);
             EXPECT_EQ(posted[0]->mode, 0);
             EXPECT_TRUE(posted[0]->IsRemovePending()); // posted once
         }},
        {"lists get their value, or none when the upper text is empty", Kind::kCityFirst,
         [](SearchDialogSettings& r) {
             r.Line(1).text = CTextString("Berlin");
             r.Line(1).secondText = CTextString("10115");
             r.Line(1).picture = 7;
             r.Line(2).grayed = true;
             r.Line(3).secondWord = 0;
         },
         [](SearchDialogFillerTest& t) {
             t.ListOf(51)->AddResultEntry(CTextString("Old"), CTextString(), CTextString(), 0, 0, 0);
         },
         [](SearchDialogFillerTest& t) {
             EXPECT_EQ(t.EntriesOf(134), 1); // list 1 of the city-first order
             EXPECT_EQ(t.EntriesOf(51), 0);
             EXPECT_TRUE(t.Obj(51)->IsGrayedOut());
             EXPECT_FALSE(t.Obj(134)->IsGrayedOut());
             EXPECT_EQ(t.ListOf(52)->GetMinLength(), 0);
             EXPECT_EQ(t.ListOf(53)->GetMinLength(), 1); // -1: the streamed length
         }},
        {"a list that keeps its entries still takes grey and length", Kind::kStreetFirst,
         [](SearchDialogSettings& r) {
             r.Line(1).active = true;
             r.Line(1).grayed = true;
             r.Line(1).secondWord = 3;
         },
         [](SearchDialogFillerTest& t) {
             t.ListOf(51)->AddResultEntry(CTextString("Hauptstr."), CTextString(), CTextString(), 0, 0, 0);
         },
         [](SearchDialogFillerTest& t) {
             EXPECT_EQ(t.EntriesOf(51), 1); // list 1 of the street-first order
             EXPECT_TRUE(t.Obj(51)->IsGrayedOut());
             EXPECT_EQ(t.ListOf(51)->GetMinLength(), 3);
         }},
        {"all six option flags grey the options buttons with three entries", Kind::kCityFirst,
         [](SearchDialogSettings& r) {
             for (bool& grayed : r.optionEnabled)
                 grayed = true;
         },
         none,
         [](SearchDialogFillerTest& t) {
             for (int32_t id : {22, 41, 121, 524, 122})
                 EXPECT_TRUE(t.Obj(id)->IsGrayedOut()) << id;
             EXPECT_EQ(t.built->GetOpenOptionsButton(), t.Obj(22));
             EXPECT_EQ(t.built->GetCloseOptionsButton(), t.Obj(41));
         }},
        {"an absent entry's clear flag keeps the options buttons usable", Kind::kCityFirst,
         [](SearchDialogSettings& r) {
             for (bool& grayed : r.optionEnabled)
                 grayed = true;
             r.optionEnabled[5] = false;
         },
         [](SearchDialogFillerTest& t) {
             t.Obj(22)->SetGrayedOut(true);
             t.Obj(41)->SetGrayedOut(true);
         },
         [](SearchDialogFillerTest& t) {
             EXPECT_FALSE(t.Obj(22)->IsGrayedOut());
             EXPECT_FALSE(t.Obj(41)->IsGrayedOut());
             EXPECT_TRUE(t.Obj(122)->IsGrayedOut());
         }},
        {"the address book: one list, five entries", Kind::kAddressBook,
         [](SearchDialogSettings& r) {
             for (bool& grayed : r.optionEnabled)
                 grayed = true;
             r.optionEnabled[1] = false;
             r.Line(1).text = CTextString("Home");
         },
         none,
         [](SearchDialogFillerTest& t) {
             EXPECT_EQ(t.EntriesOf(143), 1);
             for (int32_t id : {668, 144, 141, 142})
                 EXPECT_TRUE(t.Obj(id)->IsGrayedOut()) << id;
             EXPECT_FALSE(t.Obj(139)->IsGrayedOut());
             EXPECT_FALSE(t.Obj(22)->IsGrayedOut());
         }},
        {"the address book with all six flags", Kind::kAddressBook,
         [](SearchDialogSettings& r) {
             for (bool& grayed : r.optionEnabled)
                 grayed = true;
         },
         none, [](SearchDialogFillerTest& t) { EXPECT_TRUE(t.Obj(41)->IsGrayedOut()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SearchDialogSettings record = Usable();
        c.record(record);
        Open(c.kind, {Record(record)});
        c.before(*this);
        EXPECT_EQ(RunAndCountUnblocks(), 1u);
        c.check(*this);
        EXPECT_TRUE(kit.trace.texts.empty()) << kit.trace.texts.front();
        CloseAll();
        EXPECT_TRUE(probe->destroyed); // the dialog's removal ends the filler
        kit.trace.texts.clear();
    }
}

TEST_F(SearchDialogFillerTest, NavigationButtonModes)
{
    struct Case {
        int32_t mode;
        bool grayed;
        std::vector<int32_t> icons;
        std::vector<uint32_t> colours;
    };
    const std::vector<int32_t> streamed = {1, 2, 3, 4, 5};
    const std::vector<uint32_t> streamedColours = {0xFFFFFF, 0xFFFF00, 0x808080, 0x00FFFF};
    const Case cases[] = {
        {0, false, {151, 148, 149, 150, 149}, {0x000000, 0x000000, 0xAEB3BA, 0x000000}},
        {1, false, {147, 148, 149, 150, 149}, {0x505254, 0x505254, 0xAEB3BA, 0x505254}},
        {2, true, streamed, streamedColours},
        {3, false, streamed, streamedColours}, // nothing at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SearchDialogSettings record = Usable();
        record.startState = c.mode;
        Open(Kind::kCityFirst, {Record(record)});
        EXPECT_EQ(RunAndCountUnblocks(), 1u);
        EXPECT_EQ(Obj(518)->IsGrayedOut(), c.grayed);
        EXPECT_EQ(Icons(Obj(518)), c.icons);
        EXPECT_EQ(LabelColours(Obj(518)), c.colours);
        CloseAll();
    }
}

TEST_F(SearchDialogFillerTest, FocusGoesWhereTheRecordSays)
{
    // By focus value 0 to 9 in the city-first order; 0: nothing takes the focus.
    const int32_t focusedIds[10] = {0, 123, 129, 134, 51, 52, 53, 54, 518, 0};
    for (bool withKeyboard : {false, true}) {
        for (int32_t focus = 0; focus <= 9; ++focus) {
            SCOPED_TRACE(std::to_string(focus) + (withKeyboard ? " with the keyboard" : ""));
            SearchDialogSettings record = Usable();
            record.focus = focus;
            Open(Kind::kCityFirst, {Record(record)});
            CNavKeyboard* keyboard = nullptr;
            if (withKeyboard) {
                ASSERT_NE(dialogs.Open(kKeyboardPopup), nullptr);
                keyboard = dynamic_cast<CNavKeyboard*>(Obj(CSearchDialogFillerCmd::kKeyboardId));
                ASSERT_NE(keyboard, nullptr);
            }
            EXPECT_EQ(RunAndCountUnblocks(), 1u); // also after an invalid value
            if (focusedIds[focus] != 0)
                EXPECT_TRUE(HasFocus(focusedIds[focus]));
            else
                EXPECT_EQ(Focused(), nullptr);
            if (keyboard)
                EXPECT_EQ(keyboard->GetMode(), focus == 8 ? 1 : 2);
            EXPECT_EQ(Reported("CSearchDialogFillerCmd::Do: Invalid focus value.\n"), focus == 9);
            CloseAll();
            kit.trace.texts.clear();
        }
    }
}

TEST_F(SearchDialogFillerTest, ClearedApplyFocusSkipsOneFocusStep)
{
    SearchDialogSettings record = Usable();
    record.focus = 4;
    Open(Kind::kCityFirst, {Record(record), Record(record)});
    built->SetApplyFocus(false);
    RunAndCountUnblocks();
    EXPECT_EQ(Focused(), nullptr);
    EXPECT_TRUE(built->GetApplyFocus());
    kit.Post(built); // as a list posts it again
    RunAndCountUnblocks();
    EXPECT_TRUE(HasFocus(51));
}

TEST_F(SearchDialogFillerTest, MissingListOneEndsTheRunAndStillUnblocks)
{
    SearchDialogSettings record = Usable();
    record.startState = kStartGrayed;
    script = {Record(record)};
    dialogs.Open(kAddressInput);
    SearchDialogIds ids = kCityFirstIds;
    ids.lists[0] = ui::ObjectId{999};
    auto* filler = new CSearchDialogFillerCmd(ui::ObjectId(kAddressInputId),
                                              std::make_unique<ScriptedRequester>(script, probe), ids);
    kit.Post(filler);
    EXPECT_EQ(RunAndCountUnblocks(), 1u);
    EXPECT_TRUE(Reported("CSearchDialogFillerCmd::Do: Complex list #1 cannot be found.\n"));
    EXPECT_TRUE(Reported("CSearchDialogFillerCmd::Do: Caught an exception.\n"));
    EXPECT_EQ(Icons(Obj(129)), (std::vector<int32_t>{132, 135, 134, 133, 134})); // before the lists
    EXPECT_FALSE(Obj(518)->IsGrayedOut());                                       // after them: not done
    kit.Handler().RemoveCommand(filler);
    EXPECT_TRUE(probe->destroyed);
}

TEST_F(SearchDialogFillerTest, NoDataLeavesTheDialogAndUnblocks)
{
    // False from the formatter.
    Open(Kind::kCityFirst, {False()});
    EXPECT_EQ(RunAndCountUnblocks(), 1u);
    EXPECT_EQ(probe->calls, 1);
    EXPECT_EQ(Icons(Obj(129)), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Label(Obj(129)), "label");
    EXPECT_FALSE(Obj(518)->IsGrayedOut());
    CloseAll();
    // A formatter that throws: reported as the filler's.
    ScriptedRequester::Step failing;
    failing.kind = ScriptedRequester::Step::kThrow;
    Open(Kind::kCityFirst, {failing});
    EXPECT_EQ(RunAndCountUnblocks(), 1u);
    EXPECT_TRUE(Reported("CSearchDialogFillerCmd::Do: Caught an exception.\n"));
    EXPECT_EQ(Label(Obj(129)), "label");
    CloseAll();
    kit.trace.texts.clear();
    // No formatter at all.
    dialogs.Open(kAddressInput);
    auto* filler = new CSearchDialogFillerCmd(ui::ObjectId(kAddressInputId), nullptr, kCityFirstIds);
    kit.Post(filler);
    EXPECT_EQ(RunAndCountUnblocks(), 1u);
    EXPECT_EQ(Icons(Obj(129)), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(kit.trace.texts.empty());
    kit.Handler().RemoveCommand(filler);
}

TEST_F(SearchDialogFillerTest, ADialogNotFoundPostsNothing)
{
    auto* filler = new CSearchDialogFillerCmd(ui::ObjectId(kAddressInputId),
                                              std::make_unique<ScriptedRequester>(script, probe), kCityFirstIds);
    kit.Post(filler);
    kit.Pass();
    EXPECT_TRUE(kit.Waiting().empty());
    EXPECT_EQ(probe->calls, 0);
    EXPECT_EQ(filler->GetOpenOptionsButton(), nullptr);
    kit.Handler().RemoveCommand(filler);
}

TEST_F(SearchDialogFillerTest, AFillerOutlivingItsReplacedDialogTouchesNothingOfIt)
{
    SearchDialogSettings record = Usable();
    Open(Kind::kStreetFirst, {Record(record), Record(record)});
    RunAndCountUnblocks();
    kit.Pump();
    CSearchDialogFillerCmd* filler = built;
    EXPECT_EQ(filler->GetOpenOptionsButton(), Obj(22));
    kit.Post(filler); // a list posts it again
    // The switch replaces the dialog before the next pass: the removal only flags the waiting
    // filler, which runs once more.
    const std::shared_ptr<FormatterProbe> oldProbe = probe;
    delete dialog;
    probe = std::make_shared<FormatterProbe>();
    dialog = dialogs.Open(kAddressBook);
    EXPECT_FALSE(oldProbe->destroyed);
    EXPECT_EQ(filler->GetOpenOptionsButton(), nullptr);
    kit.Pass(); // the address book's own filler runs too
    EXPECT_TRUE(oldProbe->destroyed);
    EXPECT_EQ(oldProbe->calls, 1);
}

TEST(SearchDialogFillerBuilders, TheInstalledBuilderMakesTheFillerOwningTheFormatter)
{
    FillerTestKit kit;
    InstallSearchDialogFillerBuilders();
    auto probe = std::make_shared<FormatterProbe>();
    auto* formatter = new ScriptedRequester({}, probe);
    const SearchDialogIds ids = {.lists = {ui::OBJ_STORED_LIST}, .navigationButton = ui::OBJ_ADDRESS_BOOK_START_BUTTON};
    CNavSearchDialogFiller* built = GetAppBuilders().searchDialogFillerCmd(ui::OBJ_ADDRESS_BOOK_ROOT, formatter, ids);
    auto* filler = dynamic_cast<CSearchDialogFillerCmd*>(built);
    ASSERT_NE(filler, nullptr);
    EXPECT_EQ(filler->GetTargetID(), 137);
    EXPECT_EQ(filler->GetDataSource(), formatter);
    EXPECT_EQ(filler->GetObjectIds(), ids);
    EXPECT_TRUE(filler->GetApplyFocus());
    kit.Handler().RemoveCommand(built);
    EXPECT_TRUE(probe->destroyed);
    GetAppBuilders().searchDialogFillerCmd.Install(nullptr);
}

} // namespace
