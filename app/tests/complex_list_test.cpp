// The complex search list read from compiled dialogs, driven by scripts of keys, clicks and the
// records a fake result filler pours into it, against the real command handler.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/controls/complex_list.h"
#include "app/controls/db_text_field.h"
#include "app/controls/generic_button.h"
#include "app/controls/scroll_bar.h"
#include "app/controls/scrollable_list.h"
#include "app/controls/search_commands.h"
#include "app/controls/search_input_field.h"
#include "app/tests/control_fixture.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/tests/support/scripted_input_source.h"
#include "navmgmt/search/search_control_cmds.h"
#include "navmgmt/search/search_result_cmds.h"

namespace {

constexpr int32_t kTitleId = 5;
constexpr int32_t kFollowUpClass = 48; // a command slot the tests fill with a counting command

class FakeFiller : public CNavSearchDialogFiller {
public:
    FakeFiller() : CNavSearchDialogFiller(0) {}
    void Do() override {}
    void SetApplyFocus(bool apply) override { applyFocus = apply; }
    CGUIObject* GetOpenOptionsButton() override { return open; }
    CGUIObject* GetCloseOptionsButton() override { return close; }
    bool applyFocus = true;
    CGUIObject* open = nullptr;
    CGUIObject* close = nullptr;
};

class FakeTrigger : public CNavSearchTrigger {
public:
    FakeTrigger() : CNavSearchTrigger(0) {}
    void Do() override {}
    void SetTargetId(ui::ObjectId id) override { listId = id; }
    void SetSearchText(const CTextString& t) override { text = t.GetData(); }
    std::string text;
    int32_t listId = 0;
};

class FollowUp : public CGUICommand {
public:
    FollowUp() : CGUICommand(0) {}
    void Do() override {}
};

struct ListOptions {
    int32_t id = 51;
    int32_t lines = 2;
    int32_t minLength = 1;
    int32_t iconWidth = 20;
    int32_t version = 1;
    int32_t listHeight = 128; // four entries of 32
    bool followUp = false;
};

std::string ListXml(const ListOptions& o)
{
    auto n = [](int32_t v) { return std::to_string(v); };
    return "<CNavComplexList ClassVersion='" + n(o.version) + "' MinLength='" + n(o.minLength) +
           "' IdleImage='1' IdleTextImage='2' ActiveKeyImage='3' ActivePointerImage='4' PressedImage='5' "
           "ConfirmSymbolPressed='6' ConfirmSymbolNormal='7' ConfirmSymbolX='4' ConfirmSymbolY='2' "
           "ConfirmBackgroundPressed='8' ConfirmBackgroundNormal='9' TextAreaWidth='200' ConfirmY='5' "
           "HeaderHeight='40' Line0Y='2' LineCount='" +
           n(o.lines) +
           "' Line1InputY='20' InputFont='3' InputHeight='18' TitleFont='4' TitleHeight='16' TitleTextID='" +
           n(kTitleId) +
           "' CursorWidth='2' ValueColor='111111' TitleColorIdle='222222' TitleColorGrayed='333333' "
           "TitleColorActive='444444' HighlightColor='555555' ValueFont='3' ValueHeight='14' Line1ValueY='22' "
           "Line2Y='30' LeftMargin='6' FullHeight='200' ListBackgroundImage='10' IconHeight='20' IconWidth='" +
           n(o.iconWidth) +
           "' EntryLine0Font='3' EntryLine0Height='16' EntryLine1Font='3' EntryLine1Height='14' EntryLine1Y='18' "
           "EntryHeight='32' EntryTextColor='666666' EntryWidth='180' ListHeight='" +
           n(o.listHeight) +
           "' RepeatInterval='100' DownIconA='11' DownIconB='12' DownIconC='13' DownButtonY='100' ScrollIconX='3' "
           "ScrollIconY='4' ScrollFrameA='14' ScrollFrameB='15' ScrollFrameC='16' UpIconA='17' UpIconB='18' "
           "UpIconC='19' UpButtonY='0' ScrollBarWidth='24' ScrollBarX='216' OpenDuration='128' EntryX='4' "
           "ListY='40' MarqueeDuration='0' Reserved='0' SelectionColor='777777' ReservedOffset='0' "
           "SelectionRaise='2' SelectionRightInset='3' SelectionBottomInset='1' " +
           Obj(At(10, 20, 240, 40), o.id) + ">" + (o.followUp ? "<TestFollowUp/>" : "") + "</CNavComplexList>";
}

// One record of the fake result filler: the texts, the handle and the matched letters.
struct Record {
    std::string upper;
    int32_t handle = 0;
    int32_t match = 0;
    std::string lower = "";
    int32_t icon = 0;
};

class ComplexListTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        std::string error;
        ASSERT_TRUE(schema.Add("<Schema><Class name='TestFollowUp' id='" + std::to_string(kFollowUpClass) +
                                   "' kind='command'/></Schema>",
                               error))
            << error;
        GetAppBuilders().streamed.navScrollCmd.Install([] { return new FollowUp(); });
        std::vector<std::string> texts(10, "-");
        texts[kTitleId - 1] = "Street";
        LoadLanguage(texts);
        CGUIProperties::GetInstance()->SetGlobalColorProperty(4, 0x00FF00); // the cursors' colour
        for (int32_t id = 1; id <= 7; ++id)
            tree->gfx.SetImageSize(id, 240, 200);
        tree->gfx.SetImageSize(8, 30, 30);
        tree->gfx.SetImageSize(9, 30, 30);
        tree->gfx.SetImageSize(16, 24, 24);
        tree->gfx.SetImageSize(20, 16, 16);
    }
    void TearDown() override
    {
        GetAppBuilders().streamed.navScrollCmd.Install(nullptr);
        ControlTest::TearDown();
    }

    CNavComplexList* Make(const ListOptions& o = {})
    {
        try {
            dialog = Load(Compile(InDialog(ListXml(o))));
        } catch (...) {
            for (const std::string& t : trace.texts)
                ADD_FAILURE() << t;
            throw;
        }
        tree->root->AddObject(dialog);
        auto* list = dynamic_cast<CNavComplexList*>(dialog->GetObjectByID(o.id));
        EXPECT_NE(list, nullptr);
        trigger = new FakeTrigger();
        filler = new FakeFiller();
        list->SetSearchCommand(trigger);
        list->SetDialog(filler);
        tree->Draw();
        Posted();
        return list;
    }

    // The commands posted since the last call, by kind, in their order; then they run.
    std::vector<std::string> Posted()
    {
        CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
        std::vector<std::string> names;
        for (CGUICommand* c : handler->GetWaitingCommands()) {
            if (dynamic_cast<NavigationManagement::CStopCurSearchCmd*>(c))
                names.push_back("stop");
            else if (dynamic_cast<NavigationManagement::CResumeCurSearchCmd*>(c))
                names.push_back("resume");
            else if (dynamic_cast<CRemoveSearchCmd*>(c))
                names.push_back("remove");
            else if (dynamic_cast<CSelectSearchResultCmd*>(c))
                names.push_back("select");
            else if (dynamic_cast<CSetSelectedIndexCmd*>(c))
                names.push_back("index");
            else if (auto* f = dynamic_cast<FakeFiller*>(c))
                names.push_back(f->applyFocus ? "filler" : "filler, no focus");
            else if (auto* t = dynamic_cast<FakeTrigger*>(c))
                names.push_back("trigger '" + t->text + "'");
            else if (dynamic_cast<FollowUp*>(c))
                names.push_back("follow-up");
            else
                names.push_back("other");
        }
        for (int pass = 0; pass < 50 && handler->GetWaitingCount() != 0; ++pass)
            handler->Process();
        return names;
    }
    // Drops "index" entries: the selected index follows every header change.
    std::vector<std::string> PostedWithoutIndex()
    {
        std::vector<std::string> names;
        for (std::string& n : Posted())
            if (n != "index")
                names.push_back(n);
        return names;
    }

    // The fake result filler: each record an entry with its matched letters, the first one
    // announced, the list opened once the shown result's match reaches the minimum length; a
    // further batch closes with the more-results entry.
    void Pour(CNavComplexList* list, const std::vector<Record>& records, bool more = false)
    {
        const bool first = list->GetList()->GetEntryCount() == 0;
        for (size_t i = 0; i < records.size(); ++i) {
            const Record& r = records[i];
            list->AddResultEntry(CTextString(r.upper.c_str()), CTextString(r.lower.c_str()), CTextString("third"), 0,
                                 r.icon, r.handle);
            auto* entry = static_cast<CNavExtended3LineTextField*>(
                list->GetList()->GetEntry(list->GetList()->GetEntryCount() - 1));
            entry->GetLine(0)->SetHighlightStart(0);
            entry->GetLine(0)->SetHighlightEnd(r.match);
            if (first && i == 0) {
                list->OnFirstResult();
                if (!list->IsExpanded() && r.match >= list->GetMinLength())
                    list->Expand();
            }
        }
        if (more)
            list->AddResultEntry(CTextString(""), CTextString(""), CTextString(""), 0, 0, -1);
        Tick(200);
    }

    bool Type(CNavComplexList* list, int32_t value, int32_t keyCode = CGUIEvent::kCharacter)
    {
        CGUIKeyEvent key(CGUIEvent::kKeyDown, value, keyCode);
        return list->DoUserEvent(key);
    }
    static std::string Text(CNavComplexList* list, int32_t line)
    {
        CNavSearchInputField* field = list->GetHeader()->GetLine(line);
        return field && field->GetContent() ? field->GetContent()->GetText().GetData() : "";
    }
    static CNavScrollBar* Bar(CNavComplexList* list) { return list->GetList()->GetScrollBar(); }
    void Tick(uint64_t milliseconds)
    {
        clock.now += milliseconds;
        // The list's own steps and the control's, which follows them, in either order.
        CGUITimer::GetInstance()->Process();
        clock.now += 1;
        CGUITimer::GetInstance()->Process();
    }

    DrivenClock clock{1000};
    CGUIObject* dialog = nullptr; // the root's
    FakeTrigger* trigger = nullptr;
    FakeFiller* filler = nullptr;
};

TEST_F(ComplexListTest, StreamedListHoldsItsNineteenImagesOnceAndGivesThemBack)
{
    ListOptions o;
    o.followUp = true;
    CNavComplexList* list = Make(o);
    ASSERT_NE(list->GetHeader(), nullptr);
    ASSERT_NE(list->GetList(), nullptr);
    EXPECT_NE(list->GetFollowUpCommand(), nullptr);
    // The header images, the confirm backgrounds and the list background only the list holds.
    for (int32_t id = 1; id <= 10; ++id)
        EXPECT_EQ(Uses(id), 1u) << id;
    for (int32_t id = 11; id <= 19; ++id)
        EXPECT_GE(Uses(id), 1u) << id;
    delete dialog;
    for (int32_t id = 1; id <= 19; ++id)
        EXPECT_EQ(Uses(id), 0u) << id;
    // The follow-up command went with the list; the stop command stays queued.
    EXPECT_EQ(Posted(), (std::vector<std::string>{"stop"}));
}

TEST_F(ComplexListTest, NewerClassVersionIsRefused)
{
    ListOptions o;
    o.version = 2;
    EXPECT_NE(LoadFails(Compile(InDialog(ListXml(o)))), "");
    ASSERT_FALSE(trace.texts.empty());
    EXPECT_EQ(trace.texts.front(),
              "ERROR: CNavComplexList::ReadFromStream: Incompatible class version! Current version is 1, read version "
              "is 2. \n");
}

TEST_F(ComplexListTest, ChildrenAndLayoutFollowTheStream)
{
    struct Case {
        int32_t lines;
        int32_t iconWidth;
        int32_t iconImage;
        // Line 0's x and width once a result shows (input line index 0).
        int32_t resultX, resultWidth;
    };
    // Text area 200, margin 6, 5 pixels before the text area's end, one more before an icon.
    // Mended: the text began one pixel right of the icon, touching the picture; it keeps the
    // icon's margin of 6 from it and ends where it did (at 191).
    const Case cases[] = {
        {2, 0, 0, 6, 189},
        {3, 0, 0, 6, 189},
        {2, 20, 20, 32, 159},
        {3, 20, 20, 32, 159},
    };
    for (const Case& c : cases) {
        ListOptions o;
        o.lines = c.lines;
        o.iconWidth = c.iconWidth;
        o.minLength = 0;
        CNavComplexList* list = Make(o);
        SCOPED_TRACE(std::to_string(c.lines) + " lines, icon width " + std::to_string(c.iconWidth));
        CNavExtended3LineTextField* header = list->GetHeader();
        EXPECT_EQ(header->GetWidth(), Px(240));
        EXPECT_EQ(header->GetHeight(), Px(40));
        EXPECT_TRUE(header->GetIcon()->IsInvisible());
        EXPECT_EQ(header->GetIcon()->GetX(), Px(6));
        EXPECT_EQ(header->GetIcon()->GetY(), Px(2));
        CNavSearchInputField* line0 = header->GetLine(0);
        CNavSearchInputField* line1 = header->GetLine(1);
        EXPECT_EQ(line0->GetX(), Px(6));
        EXPECT_EQ(line0->GetY(), Px(2));
        EXPECT_EQ(line0->GetHeight(), Px(16));
        EXPECT_EQ(line0->GetWidth(), Px(229)); // 240 - 5 - 6
        EXPECT_EQ(line1->GetY(), Px(20));
        EXPECT_EQ(line1->GetHeight(), Px(18));
        EXPECT_EQ(Text(list, 0), "Street");
        if (c.lines == 3) {
            ASSERT_NE(header->GetLine(2), nullptr);
            EXPECT_EQ(header->GetLine(2)->GetY(), Px(30));
            EXPECT_EQ(header->GetLine(2)->GetHeight(), Px(14));
        } else {
            EXPECT_EQ(header->GetLine(2), nullptr);
        }
        CNavScrollableList* entries = list->GetList();
        EXPECT_EQ(entries->GetY(), Px(40));
        EXPECT_EQ(entries->GetListHeight(), Px(128));
        EXPECT_EQ(Bar(list)->GetX(), Px(216));
        EXPECT_EQ(Bar(list)->GetWidth(), Px(24));
        EXPECT_EQ(Bar(list)->GetUpButton()->GetY(), Px(0));
        EXPECT_EQ(Bar(list)->GetUpButton()->GetWidth(), Px(24)); // frame c's size
        EXPECT_EQ(Bar(list)->GetDownButton()->GetY(), Px(100));
        EXPECT_EQ(Bar(list)->GetDownButton()->GetX(), Px(0));
        EXPECT_EQ(Bar(list)->GetDownButton()->GetIconImages()[3], 11); // grayed out: icon a
        // A typed letter and a result with the icon move the lines right of it.
        list->SetFocus();
        Type(list, 'M');
        Pour(list, {{"Main Street", 7, 1, "", c.iconImage}});
        EXPECT_EQ(list->GetInputLineIndex(), 0);
        EXPECT_EQ(line0->GetX(), Px(c.resultX));
        EXPECT_EQ(line0->GetWidth(), Px(c.resultWidth));
        EXPECT_EQ(header->GetIcon()->IsInvisible(), c.iconImage == 0);
        Posted();
        delete dialog;
        Posted();
    }
}

TEST_F(ComplexListTest, StreamLengthsTakeTheLayoutFactorsAndWholeFivePixels)
{
    ScaleX = 0x18000; // 1.5
    ScaleY = 0x20000; // 2
    CNavComplexList* list = Make();
    CNavExtended3LineTextField* header = list->GetHeader();
    EXPECT_EQ(header->GetWidth(), Px(360));
    EXPECT_EQ(header->GetHeight(), Px(80));
    // 5 design pixels are 7.5 screen pixels, cut to 7; the margin is 9.
    EXPECT_EQ(header->GetLine(0)->GetX(), Px(9));
    EXPECT_EQ(header->GetLine(0)->GetWidth(), Px(360 - 7 - 9));
    EXPECT_EQ(header->GetLine(0)->GetY(), Px(4));
    EXPECT_EQ(list->GetList()->GetY(), Px(80));
    EXPECT_EQ(Bar(list)->GetX(), Px(324));
    // The symbol offset and the scroll icons' offset are not scaled by the list.
    EXPECT_EQ(Bar(list)->GetUpButton()->GetIconOffsetX(), 0x18000 * 3);
}

TEST_F(ComplexListTest, HeaderImageFollowsTheState)
{
    CNavComplexList* list = Make();
    const int32_t x = Px(10), y = Px(20);
    auto first = [&] {
        std::vector<Blit> blits = Blits(*list);
        return blits.empty() ? Blit{} : blits.front();
    };
    EXPECT_EQ(first(), (Blit{1, x, y, Px(240), Px(200)})); // idle without text
    list->SetFocus();
    list->SetGrayedOut(true);
    EXPECT_EQ(first().id, 1); // grayed out wins over the focus
    list->SetGrayedOut(false);
    list->SetFocus();
    tree->handler->SetPointerMode(false);
    EXPECT_EQ(first().id, 3); // active under key input
    tree->handler->SetPointerMode(true);
    EXPECT_EQ(first().id, 4); // active under pointer input
    tree->handler->SetPressedObject(list->GetHeader());
    EXPECT_EQ(first().id, 5);
    tree->handler->SetPressedObject(nullptr);
    // Idle with text: the value the input finished with stays.
    Type(list, 'B');
    Pour(list, {{"Berlin", 3, 1}});
    list->ChooseEntry();
    tree->handler->SetFocusedObject(nullptr);
    EXPECT_EQ(first().id, 2);
    Posted();
}

TEST_F(ComplexListTest, AMovedListDrawsItsHeaderAtItsNewPlaceOnTheFirstDraw)
{
    // The children draw after the control: their screen offsets are still those of the
    // drawing before the move when the control draws the header's picture.
    CNavComplexList* list = Make();
    ASSERT_EQ(Blits(*list).front(), (Blit{1, Px(10), Px(20), Px(240), Px(200)}));
    list->Reposition(Px(10), Px(120), list->GetWidth(), list->GetHeight(), nullptr);
    EXPECT_EQ(Blits(*list).front(), (Blit{1, Px(10), Px(120), Px(240), Px(200)}));
}

TEST_F(ComplexListTest, DrawingLeavesTheInvalidAreaOfThePassAsItWas)
{
    // The idle header recolours its lines while it draws; the pass must not grow by them,
    // or the lines would draw over what nothing cleared.
    CNavComplexList* list = Make();
    tree->gfx.SetInvalidArea(Px(10), Px(20), Px(30), Px(25));
    const CNavRect area = tree->gfx.GetInvalidArea();
    Blits(*list);
    EXPECT_EQ(tree->gfx.GetInvalidArea(), area);
}

TEST_F(ComplexListTest, OpenListUnderPointerDrawsTheSelectionBarOverTheFocusedEntry)
{
    CNavComplexList* list = Make();
    list->SetFocus();
    Type(list, 'B');
    Pour(list, {{"Berlin", 3, 1}, {"Bern", 4, 1}, {"Bonn", 5, 1}});
    ASSERT_TRUE(list->IsExpanded());
    CGUIObject* entry = list->GetList()->GetEntry(2);
    entry->SetFocusable(true);
    PointerEvent();
    tree->handler->SetFocusedObject(entry);
    std::vector<Blit> blits = Blits(*list);
    ASSERT_GE(blits.size(), 2u);
    // The list background's bottom part below the header, then the header's top part only.
    EXPECT_EQ(blits[0], (Blit{10, Px(10), Px(60), Px(240), Px(160)}));
    EXPECT_EQ(blits[1], (Blit{4, Px(10), Px(20), Px(240), Px(40)}));
    bool bar = false;
    for (const std::string& call : tree->gfx.calls)
        // Entry 2 of first visible 1: one entry below the list's top, raised by 2.
        if (call == "FillRect " + std::to_string(Px(14)) + " " + std::to_string(Px(60 + 32 - 2)) + " " +
                        std::to_string(Px(223)) + " " + std::to_string(Px(60 + 32 - 2 + 31)))
            bar = true;
    EXPECT_TRUE(bar);
    tree->handler->SetFocusedObject(list);
    Posted();
}

TEST_F(ComplexListTest, FocusWithMinimumLengthZeroSearchesOnceAtOnce)
{
    ListOptions o;
    o.minLength = 0;
    CNavComplexList* list = Make(o);
    list->SetFocus();
    EXPECT_TRUE(list->IsActive());
    EXPECT_EQ(trigger->listId, 51);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"trigger ''"}));
    list->Invalidate(); // already active: nothing again
    EXPECT_TRUE(Posted().empty());
}

// The dialog switch focuses its new dialog before it wires the lists.
TEST_F(ComplexListTest, FocusedListSearchesWhenItGetsItsTriggerOnlyAsTheFocusWouldHave)
{
    const struct Case {
        const char* name;
        int32_t minLength;
        bool focused;
        bool typed;
        bool replaces; // the list already has a trigger
        std::vector<std::string> posted;
    } cases[] = {
        {"focused, minimum 0", 0, true, false, false, {"trigger ''"}},
        {"focused, minimum 1", 1, true, false, false, {}},
        {"not focused", 0, false, false, false, {}},
        {"a letter typed", 0, true, true, false, {}},
        {"a replaced trigger", 0, true, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListOptions o;
        o.minLength = c.minLength;
        CNavComplexList* list = Make(o);
        if (!c.replaces)
            list->SetSearchCommand(nullptr);
        if (c.focused)
            list->SetFocus();
        if (c.typed)
            Type(list, 'a');
        Posted();
        auto* next = new FakeTrigger();
        list->SetSearchCommand(next);
        EXPECT_EQ(Posted(), c.posted);
        if (!c.posted.empty()) {
            EXPECT_EQ(next->listId, 51);
            EXPECT_EQ(list->GetInputLineIndex(), 1);
        }
        tree->root->RemoveObject(dialog);
        delete dialog;
        dialog = nullptr;
        Posted();
    }
}

TEST_F(ComplexListTest, ReleaseFocusKeepsInputWhileTheInfoPopupIsOpen)
{
    CNavComplexList* list = Make();
    list->SetFocus();
    Type(list, 'K');
    auto* popup = new TestObject(0, 0, Px(10), Px(10), tree->root, CNavComplexList::kInfoPopupId);
    EXPECT_TRUE(list->ReleaseFocus());
    EXPECT_TRUE(list->IsActive());
    EXPECT_EQ(list->GetTypedText().GetData(), std::string("K"));
    delete popup;
    EXPECT_TRUE(list->ReleaseFocus());
    EXPECT_FALSE(list->IsActive());
    // No result was shown: the typed letter goes with the input.
    EXPECT_EQ(Text(list, 1), "");
    EXPECT_EQ(list->GetTypedText().GetData(), std::string(""));
    Posted();
}

TEST_F(ComplexListTest, OpeningAndHeldScrollingRunOnTheTimer)
{
    CNavComplexList* list = Make();
    list->SetFocus();
    Type(list, 'S');
    std::vector<Record> records;
    for (int32_t i = 0; i < 8; ++i)
        records.push_back({"S" + std::to_string(i), 10 + i, 1});
    // Opening: the control follows the list until it is open.
    list->AddResultEntry(CTextString("S"), CTextString(""), CTextString(""), 0, 0, 9);
    list->OnFirstResult();
    list->Expand();
    EXPECT_EQ(list->GetTimerMode(), CNavComplexList::kOpening);
    // A long click while opening starts nothing.
    tree->handler->SetPressedObject(Bar(list)->GetDownButton());
    list->DoLongClick(0, 0);
    EXPECT_EQ(list->GetTimerMode(), CNavComplexList::kOpening);
    Tick(200);
    EXPECT_EQ(list->GetList()->GetHeight(), Px(128));
    EXPECT_EQ(list->GetTimerMode(), CNavComplexList::kNoTimer);
    EXPECT_EQ(list->GetHeight(), Px(200));
    Pour(list, records);
    // Held: the list's own step and the control's at once, then one per repeat interval,
    // until the pointer lets go.
    const int32_t before = list->GetList()->GetFirstVisibleIndex();
    list->GetList()->DoLongClick(0, 0);
    list->DoLongClick(0, 0);
    EXPECT_EQ(list->GetTimerMode(), CNavComplexList::kHeldScrolling);
    EXPECT_EQ(list->GetList()->GetFirstVisibleIndex(), before + 2);
    clock.now += 100;
    CGUITimer::GetInstance()->Process();
    EXPECT_EQ(list->GetList()->GetFirstVisibleIndex(), before + 3);
    EXPECT_EQ(list->GetHeader()->GetData(), 10 + before + 1);
    CGUIPointerEvent release(CGUIEvent::kLeftButtonUp, 0, 0);
    EXPECT_FALSE(list->DoUserEvent(release));
    EXPECT_EQ(list->GetTimerMode(), CNavComplexList::kNoTimer);
    tree->handler->SetPressedObject(nullptr);
    Posted();
}

TEST_F(ComplexListTest, ListUnderOnePixelHighOpensWithoutDividingByZero)
{
    ListOptions o;
    o.listHeight = 0;
    CNavComplexList* list = Make(o);
    list->SetFocus();
    list->Expand();
    EXPECT_TRUE(list->IsExpanded());
    Tick(200);
    EXPECT_EQ(list->GetTimerMode(), CNavComplexList::kNoTimer);
    Posted();
}

TEST_F(ComplexListTest, DestructionStopsTheSearchExceptForTheStoredList)
{
    for (ui::ObjectId id : {ui::ObjectId(51), CNavComplexList::kStoredList}) {
        ListOptions o;
        o.id = id;
        CNavComplexList* list = Make(o);
        list->SetFocus();
        Type(list, 'A');
        Pour(list, {{"Aachen", 21, 1}});
        Posted();
        delete dialog;
        if (id == CNavComplexList::kStoredList)
            EXPECT_EQ(Posted(), (std::vector<std::string>{"remove"}));
        else
            EXPECT_EQ(Posted(), (std::vector<std::string>{"stop", "remove"}));
    }
}

TEST_F(ComplexListTest, OneLetterSearchesAndErasingItResetsWithoutMovingTheFocus)
{
    CNavComplexList* list = Make();
    list->SetFocus();
    EXPECT_TRUE(Posted().empty());
    EXPECT_TRUE(Type(list, 'a'));
    EXPECT_EQ(Text(list, 1), "a");
    EXPECT_EQ(Posted(), (std::vector<std::string>{"trigger 'a'"}));
    Pour(list, {{"aachen", 5, 1}});
    Posted();
    EXPECT_TRUE(Type(list, 8));
    EXPECT_EQ(list->GetTypedLength(), 0);
    EXPECT_EQ(list->GetList()->GetEntryCount(), 0);
    // The reset removes the search and refreshes the dialog; the open list then closes.
    EXPECT_EQ(PostedWithoutIndex(), (std::vector<std::string>{"remove", "filler, no focus", "stop"}));
    // Backspace on nothing is consumed and does nothing.
    EXPECT_TRUE(Type(list, 8));
    EXPECT_TRUE(Posted().empty());
}

TEST_F(ComplexListTest, ErasingBelowTheMinimumClosesTheOpenListAndStopsTheSearch)
{
    struct Case {
        int32_t id;
        std::vector<std::string> posted;
    };
    const Case cases[] = {
        {51, {"stop", "remove", "trigger 'b'"}},
        {CNavComplexList::kStoredList, {"remove", "trigger 'b'"}},
    };
    for (const Case& c : cases) {
        ListOptions o;
        o.id = c.id;
        o.minLength = 2;
        CNavComplexList* list = Make(o);
        list->SetFocus();
        Type(list, 'b');
        Type(list, 'o');
        Pour(list, {{"bonn", 5, 2}, {"bochum", 6, 2}});
        ASSERT_TRUE(list->IsExpanded());
        Posted();
        Type(list, 8);
        EXPECT_FALSE(list->IsExpanded());
        EXPECT_EQ(PostedWithoutIndex(), c.posted) << c.id;
        delete dialog;
        Posted();
    }
}

TEST_F(ComplexListTest, MinimumLengthZeroSearchesForTheEmptyText)
{
    ListOptions o;
    o.minLength = 0;
    CNavComplexList* list = Make(o);
    list->SetFocus();
    Posted();
    Type(list, 'x');
    Posted();
    Type(list, 8);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"filler, no focus", "trigger ''"}));
}

TEST_F(ComplexListTest, CharacterBeyondTheBasicPlaneChangesNoText)
{
    CNavComplexList* list = Make();
    list->SetFocus();
    Type(list, 'a');
    Posted();
    // The keyboard sends such a character as two surrogate units.
    EXPECT_TRUE(Type(list, 0xD83D));
    EXPECT_TRUE(Type(list, 0xDE00));
    EXPECT_EQ(list->GetTypedText().GetData(), std::string("a"));
    EXPECT_EQ(Text(list, 1), "a");
    EXPECT_EQ(Posted(), (std::vector<std::string>{"trigger 'a'"}));
}

TEST_F(ComplexListTest, FirstResultMovesIntoTheHeader)
{
    CNavComplexList* list = Make();
    list->SetFocus();
    Type(list, 'H');
    Posted();
    Pour(list, {{"Hamburg", 11, 1, "DE"}, {"Hannover", 12, 1, "DE"}});
    EXPECT_EQ(list->GetList()->GetFirstVisibleIndex(), 1);
    EXPECT_EQ(list->GetInputLineIndex(), 0);
    EXPECT_EQ(Text(list, 0), "Hamburg");
    EXPECT_EQ(Text(list, 1), "DE");
    EXPECT_EQ(list->GetHeader()->GetData(), 11);
    EXPECT_EQ(list->GetHeader()->GetLine(0)->GetHighlightText().GetData(), std::string("H"));
    std::vector<std::string> posted = Posted();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.front(), "index");
}

// Mended: the cursor and its two gaps stood between the typed letters and the rest of the
// result, drawn as "Ros torford". The rest follows the typed letters directly, in the header and
// in the entries, the letters typed at the start or in the middle of the name.
TEST_F(ComplexListTest, TheRestOfAResultFollowsItsTypedLettersWithoutAGap)
{
    struct Case {
        const char* typed;
        int32_t start;
        const char* name;
        const char* before;
        const char* rest;
    } const cases[] = {
        {"Ros", 0, "Rostorford", "", "torford"},
        {"Str", 11, "Quinashton Street", "Quinashton ", "eet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CNavComplexList* list = Make();
        list->SetFocus();
        for (const char* letter = c.typed; *letter != 0; ++letter)
            Type(list, *letter);
        Posted();
        Pour(list, {{c.name, 11, 3}, {c.name, 12, 3}});
        const int32_t typedWidth = 8 * 3;
        const int32_t beforeWidth = 8 * static_cast<int32_t>(std::string(c.before).size());
        std::vector<CGUIObject*> fields = {list->GetHeader()};
        for (int32_t i = 0; i < list->GetList()->GetEntryCount(); ++i)
            fields.push_back(list->GetList()->GetEntry(i));
        for (CGUIObject* field : fields) {
            auto* line = static_cast<CNavExtended3LineTextField*>(field)->GetLine(0);
            line->SetHighlightStart(c.start);
            line->SetCursorPosition(c.start + 3);
            ASSERT_EQ(line->GetHighlightText().GetData(), std::string(c.typed));
            ASSERT_EQ(line->GetAfterText().GetData(), std::string(c.rest));
            int32_t typedX = -1;
            int32_t restX = -1;
            for (const TextLine& drawn : Texts(*line)) {
                if (drawn.text == c.typed)
                    typedX = drawn.x;
                if (drawn.text == c.rest)
                    restX = drawn.x;
            }
            ASSERT_NE(typedX, -1);
            EXPECT_EQ(restX, typedX + Px(typedWidth));
            if (beforeWidth != 0)
                EXPECT_EQ(line->GetHighlightPart()->GetOffsetX(),
                          line->GetBeforePart()->GetOffsetX() + Px(beforeWidth));
        }
    }
}

// Mended: an entry's icon took the entry's whole height, drawing a round category picture as an
// oval. It keeps the icon size of the stream, centred on the entry.
TEST_F(ComplexListTest, AnEntrysIconKeepsItsSquareCentredOnTheEntry)
{
    CNavComplexList* list = Make();
    list->SetFocus();
    Type(list, 'F');
    Posted();
    Pour(list, {{"Fuel", 11, 1, "", 21}, {"Food", 12, 1, "", 22}});
    for (int32_t i = 0; i < list->GetList()->GetEntryCount(); ++i) {
        auto* entry = static_cast<CNavExtended3LineTextField*>(list->GetList()->GetEntry(i));
        CGUIImage* icon = entry->GetIcon();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->GetWidth(), Px(20)) << i;
        EXPECT_EQ(icon->GetHeight(), Px(20)) << i;
        EXPECT_EQ(icon->GetY(), Px(6)) << i;
        // Mended: the name began one pixel right of the icon, touching it; it keeps the
        // header's margin of 6 and still ends at the entry's end.
        EXPECT_EQ(entry->GetLine(0)->GetX(), Px(20 + 6)) << i;
        EXPECT_EQ(entry->GetLine(1)->GetX() + entry->GetLine(1)->GetWidth(), Px(180)) << i;
    }
}

TEST_F(ComplexListTest, DownAndUpStepThroughTheResults)
{
    struct Case {
        int32_t lines;
        int32_t entries;
        bool downConsumed;
        int32_t firstAfterDown;
    };
    // Two lines with one entry keep Down for the dialog; three lines open the list.
    const Case cases[] = {
        {2, 1, false, 1}, {3, 1, true, 1}, {2, 2, true, 2}, {3, 2, true, 2}, {2, 3, true, 2},
    };
    for (const Case& c : cases) {
        ListOptions o;
        o.lines = c.lines;
        CNavComplexList* list = Make(o);
        SCOPED_TRACE(std::to_string(c.lines) + " lines, " + std::to_string(c.entries) + " entries");
        list->SetFocus();
        Type(list, 'K');
        std::vector<Record> records;
        for (int32_t i = 0; i < c.entries; ++i)
            records.push_back({"K" + std::to_string(i), 30 + i, 1});
        // Two letters needed: the list stays closed until Down opens it.
        list->SetMinLength(2);
        Pour(list, records);
        EXPECT_EQ(Type(list, 0, CGUIEvent::kDown), c.downConsumed);
        EXPECT_EQ(list->GetList()->GetFirstVisibleIndex(), c.firstAfterDown);
        if (c.downConsumed)
            EXPECT_TRUE(list->IsExpanded());
        EXPECT_EQ(list->GetHeader()->GetData(), 30 + c.firstAfterDown - 1);
        // Up at the first result is consumed and changes nothing; else one step back.
        const int32_t first = list->GetList()->GetFirstVisibleIndex();
        EXPECT_EQ(Type(list, 0, CGUIEvent::kUp), list->IsExpanded());
        EXPECT_EQ(list->GetList()->GetFirstVisibleIndex(), first > 1 ? first - 1 : first);
        Posted();
        delete dialog;
        Posted();
    }
}

TEST_F(ComplexListTest, MoreResultsEntryAsksForTheNextBatch)
{
    CNavComplexList* list = Make();
    list->SetFocus();
    Type(list, 'L');
    Pour(list, {{"Leipzig", 41, 1}, {"Lübeck", 42, 1}}, true);
    EXPECT_TRUE(list->HasMoreResultsEntry());
    EXPECT_EQ(list->GetList()->GetEntryCount(), 3);
    Posted();
    // Passed with Down: the second result comes into the header, the next Down finds the
    // more-results entry first in view, removes it and resumes the search.
    EXPECT_TRUE(Type(list, 0, CGUIEvent::kDown));
    EXPECT_EQ(list->GetHeader()->GetData(), 42);
    EXPECT_TRUE(list->HasMoreResultsEntry());
    Posted();
    EXPECT_TRUE(Type(list, 0, CGUIEvent::kDown));
    EXPECT_EQ(list->GetHeader()->GetData(), 42);
    EXPECT_FALSE(list->HasMoreResultsEntry());
    EXPECT_EQ(list->GetList()->GetEntryCount(), 2);
    // With the last entry in view the header asks once more on its own.
    std::vector<std::string> resumed = PostedWithoutIndex();
    ASSERT_FALSE(resumed.empty());
    EXPECT_EQ(resumed.front(), "resume");
    // The resumed batch joins the list, again with a more-results entry, which is clicked.
    Pour(list, {{"Lünen", 43, 1}, {"Lahr", 44, 1}}, true);
    EXPECT_EQ(list->GetList()->GetEntryCount(), 5);
    Posted();
    TestObject open(0, 0, Px(5), Px(5), nullptr), close(0, 0, Px(5), Px(5), nullptr);
    filler->open = &open;
    filler->close = &close;
    CGUIObject* more = list->GetList()->GetEntry(4);
    list->GetList()->ScrollToEntry(4);
    tree->Draw();
    tree->handler->SetPressedObject(more);
    list->GetList()->DoClick(0, 0);
    EXPECT_FALSE(list->DoClick(Px(100), Px(100)));
    tree->handler->SetPressedObject(nullptr);
    EXPECT_EQ(list->GetList()->GetEntryCount(), 4);
    EXPECT_FALSE(list->HasMoreResultsEntry());
    std::vector<std::string> posted = PostedWithoutIndex();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "resume"), 1);
    // Nothing was taken: the options buttons are grayed out.
    EXPECT_TRUE(open.IsGrayedOut());
    EXPECT_TRUE(close.IsGrayedOut());
    filler->open = filler->close = nullptr;
}

TEST_F(ComplexListTest, MoreResultsHandleForAnEmptyListOnlyAsksForMore)
{
    CNavComplexList* list = Make();
    list->AddResultEntry(CTextString(""), CTextString(""), CTextString(""), 0, 0, -1);
    EXPECT_EQ(list->GetList()->GetEntryCount(), 0);
    EXPECT_FALSE(list->HasMoreResultsEntry());
    EXPECT_EQ(Posted(), (std::vector<std::string>{"resume"}));
}

TEST_F(ComplexListTest, TakingAResultPostsSelectFillerFollowUpAndStopInOrder)
{
    struct Case {
        int32_t id;
        int32_t handle;
        std::vector<std::string> posted;
    };
    const Case cases[] = {
        {51, 61, {"select", "filler", "follow-up", "stop"}},
        {51, 0, {"filler", "follow-up", "stop"}},
        {CNavComplexList::kStoredList, 61, {"select", "filler", "follow-up"}},
    };
    for (const Case& c : cases) {
        ListOptions o;
        o.id = c.id;
        o.followUp = true;
        CNavComplexList* list = Make(o);
        TestObject open(0, 0, Px(5), Px(5), nullptr), close(0, 0, Px(5), Px(5), nullptr);
        filler->open = &open;
        filler->close = &close;
        list->SetFocus();
        Type(list, 'M');
        Pour(list, {{"Mainz", c.handle, 1}, {"Minden", 62, 1}});
        Posted();
        // A release on the header while the confirm button shows takes the result.
        tree->handler->SetPressedObject(list->GetHeader());
        EXPECT_FALSE(list->DoClick(Px(20), Px(25)));
        tree->handler->SetPressedObject(nullptr);
        // Then the open list closes, which stops and removes the search as a close does.
        std::vector<std::string> posted = PostedWithoutIndex();
        posted.resize(std::min(posted.size(), c.posted.size()));
        EXPECT_EQ(posted, c.posted) << c.id << " " << c.handle;
        EXPECT_FALSE(open.IsGrayedOut());
        EXPECT_FALSE(list->IsActive());
        EXPECT_FALSE(list->IsExpanded());
        filler->open = filler->close = nullptr;
        delete dialog;
        Posted();
    }
}

// A tap takes the result it lands on: the header's own, or an entry below it, which moves into
// the header and is the one selected. Entries replaced between the press and the release are no
// longer the ones pressed: nothing is taken, never the result now in the pressed one's place.
TEST_F(ComplexListTest, ATapTakesTheResultItLandsOn)
{
    const struct Case {
        const char* name;
        int32_t pressed = -1; // an entry's index; -1 the header
        int32_t handle = 81;  // the header's handle once the tap is taken; 0 nothing taken
        const char* header = "40 Quinashton Street";
        bool refilled = false; // a search replaced the entries after the press
    } cases[] = {
        {"the header"},
        {"the first entry below it", 1, 82, "42 Quinashton Street"},
        {"the second entry below it", 2, 83, "44 Quinashton Street"},
        {"an entry refilled after the press", 1, 0, "", true},
    };
    const std::vector<Record> stored = {
        {"40 Quinashton Street", 81, 0, "Rostorford"},
        {"42 Quinashton Street", 82, 0, "Rostorford"},
        {"44 Quinashton Street", 83, 0, "Rostorford"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListOptions o;
        o.id = CNavComplexList::kStoredList;
        o.minLength = 0;
        CNavComplexList* list = Make(o);
        list->SetFocus();
        Posted();
        Pour(list, stored);
        Posted();
        ASSERT_TRUE(list->IsExpanded());
        ASSERT_EQ(Text(list, 0), "40 Quinashton Street");
        tree->Draw();
        CGUIObject* pressed = c.pressed < 0 ? list->GetHeader() : list->GetList()->GetEntry(c.pressed);
        tree->handler->SetPressedObject(pressed);
        if (c.refilled) {
            list->ResetSearch();
            Pour(list,
                 {{"44 Quinashton Street", 93, 0}, {"40 Quinashton Street", 91, 0}, {"42 Quinashton Street", 92, 0}});
            Posted();
            tree->Draw();
        }
        if (CGUIObject* still = tree->handler->GetPressedObject(); still && still != list->GetHeader())
            list->GetList()->DoClick(Px(20), Px(60));
        list->DoClick(Px(20), c.pressed < 0 ? Px(25) : Px(60));
        tree->handler->SetPressedObject(nullptr);
        const std::vector<std::string> posted = PostedWithoutIndex();
        const bool selected = std::find(posted.begin(), posted.end(), "select") != posted.end();
        EXPECT_EQ(selected, c.handle != 0);
        if (c.handle != 0) {
            EXPECT_EQ(list->GetHeader()->GetData(), c.handle);
            EXPECT_EQ(Text(list, 1), c.header);
        }
        delete dialog;
        dialog = nullptr;
        Posted();
    }
}

TEST_F(ComplexListTest, FirstResultOfTheCountryAndPoiListsKeepsTheirOwnRules)
{
    struct Case {
        int32_t id;
        int32_t inputLine;
        bool infoEnabled;
    };
    const Case cases[] = {{54, 1, true}, {125, 0, false}, {126, 0, false}, {127, 0, true}};
    for (const Case& c : cases) {
        ListOptions o;
        o.id = c.id;
        auto* info = new TestObject(0, 0, Px(5), Px(5), tree->root, CNavComplexList::kInfoButtonId);
        info->SetGrayedOut(true);
        CNavComplexList* list = Make(o);
        list->SetFocus();
        Type(list, 'F');
        Pour(list, {{"France", 71, 1}});
        EXPECT_EQ(list->GetInputLineIndex(), c.inputLine) << c.id;
        EXPECT_EQ(!info->IsGrayedOut(), c.infoEnabled) << c.id;
        Posted();
        delete dialog;
        delete info;
        Posted();
    }
}

// Mended: a lone street result closed its list and greyed Info, though the header showed the
// result Info opens. Closing the list greys Info only when the header shows no result.
TEST_F(ComplexListTest, ClosingTheListKeepsInfoForTheResultTheHeaderShows)
{
    struct Case {
        const char* name;
        bool result = true;      // a result came before the list closed
        bool typedAfter = false; // a letter typed after it, whose search found nothing yet
        bool infoEnabled = true;
    };
    const Case cases[] = {
        {"lone result"},
        {"no result", false, false, false},
        {"letter typed after the result", true, true, false},
    };
    for (const Case& c : cases) {
        auto* info = new TestObject(0, 0, Px(5), Px(5), tree->root, CNavComplexList::kInfoButtonId);
        info->SetGrayedOut(true);
        CNavComplexList* list = Make();
        list->SetFocus();
        Type(list, 'R');
        if (c.result)
            Pour(list, {{"Rosashton Avenue", 21, 1, "Rostorford"}});
        if (c.typedAfter)
            Type(list, 'x');
        Posted();
        list->ClearList(false);
        EXPECT_EQ(!info->IsGrayedOut(), c.infoEnabled) << c.name;
        delete dialog;
        delete info;
        Posted();
    }
}

TEST_F(ComplexListTest, FinishInputKeepsTheResultBelowTheTitle)
{
    struct Case {
        int32_t lines;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {2, {"Street", "Rosenweg"}},
        {3, {"Street", "Rosenweg", "Bonn"}},
    };
    for (const Case& c : cases) {
        ListOptions o;
        o.lines = c.lines;
        CNavComplexList* list = Make(o);
        list->SetFocus();
        Type(list, 'R');
        Pour(list, {{"Rosenweg", 81, 1, "Bonn"}, {"Ringstraße", 82, 1, "Bonn"}});
        ASSERT_EQ(list->GetInputLineIndex(), 0);
        list->FinishInput();
        EXPECT_EQ(list->GetInputLineIndex(), 1);
        std::vector<std::string> texts;
        for (int32_t i = 0; i < c.lines; ++i)
            texts.push_back(Text(list, i));
        EXPECT_EQ(texts, c.texts) << c.lines;
        EXPECT_FALSE(list->GetHeader()->GetLine(1)->IsEditable());
        EXPECT_FALSE(list->IsActive());
        Posted();
        delete dialog;
        Posted();
    }
}

TEST_F(ComplexListTest, StepBackFromAMoreResultsEntryWithoutCurrentEntryIsAnAssertion)
{
    CNavComplexList* list = Make();
    list->SetFocus();
    Type(list, 'Z');
    Pour(list, {{"Zwickau", 91, 1}}, true);
    // Only the more-results entry above the view: nothing to step back to.
    list->GetList()->RemoveEntry(0);
    list->GetList()->AddEntry(new CNavExtended3LineTextField(0, 0, Px(10), Px(32), 0, Px(10), 0, nullptr, 0, 2, 0), -1);
    EXPECT_EQ(Thrown([&] { list->UpdateHeader(); }),
              "ERROR: CNavComplexList::UpdateHeader: Assertion violated, first visible index out of range.\n");
    Posted();
}

} // namespace
