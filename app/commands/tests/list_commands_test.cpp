// The country list, wait cursor and scroll commands on kit lists: the country list's modes on
// a streamed complex list, the wait cursor on the kit's busy animation, the scroll types on a
// list built in code and the page view's directions.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/country_list_commands.h"
#include "app/commands/menu_scroll_builders.h"
#include "app/commands/scroll_commands.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/controls/complex_list.h"
#include "app/controls/db_text_field.h"
#include "app/controls/page_view.h"
#include "app/controls/scrollable_list.h"
#include "app/dialog_table.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_properties.h"

namespace {

class Counted : public CGUICommand {
public:
    explicit Counted(int& runs) : CGUICommand(0), runs(runs) {}
    void Do() override { ++runs; }
    int& runs;
};

std::string CountryList(int32_t id)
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
           KitDialogs::Object(id, 0, 0, 180, 30) + "></CNavComplexList>";
}

std::string Button(int32_t id, const std::string& command)
{
    return "<CGUIButton ClassVersion='1' " + KitDialogs::Object(id, 0, 0, 10, 10) + ">" + command + "</CGUIButton>";
}

class ListCommandsTest : public testing::Test {
protected:
    ListCommandsTest() { InstallMenuScrollCommandBuilders(); }
    ~ListCommandsTest() override { UninstallMenuScrollCommandBuilders(); }

    bool Reported(const std::string& text) const
    {
        const auto& texts = kit.fillers.trace.texts;
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    CommandTestKit kit;
};

TEST_F(ListCommandsTest, TheCountryListOpensClosesAndTogglesAndPostsTheFillerAfterClosing)
{
    // What the list's texts and input fields read at construction.
    CGUIProperties& properties = *CGUIProperties::GetInstance();
    properties.SetGlobalIntegerProperty(-21, 3);
    properties.SetGlobalIntegerProperty(-20, 14);
    properties.SetGlobalIntegerProperty(-29, 0x102030);
    properties.SetGlobalFloatProperty(-19, 0.0f);
    properties.SetGlobalColorProperty(4, 0x00FF00);
    kit.fillers.nav.tree->gfx.RegisterFont(3, "sans", 14, 0);
    kit.fillers.nav.tree->gfx.RegisterFont(4, "bold", 18, 0);
    kit.dialogs.Add(12, 120, KitDialogs::Dialog(120, CountryList(CNavComplexList::kCountryList)));
    kit.dialogs.Install();
    ASSERT_NE(kit.dialogs.Open(12), nullptr);
    auto* list = dynamic_cast<CNavComplexList*>(kit.Object(CNavComplexList::kCountryList));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->GetHeader(), nullptr);
    CGUIObject* headerButton = list->GetHeader()->GetObjectByIndex(1);
    ASSERT_NE(headerButton, nullptr);

    int fills = 0;
    auto* filler = new Counted(fills);
    struct Case {
        const char* name;
        int32_t mode;
        bool visibleBefore;
        bool visibleAfter;
        int fills; // the filler's runs after the command
    };
    const Case cases[] = {
        {"toggle of a visible list closes it", 0, true, false, 1},
        {"toggle of a hidden list opens it", 0, false, true, 0},
        {"close", 1, true, false, 1},
        {"close of a hidden list closes it again", 1, false, false, 1},
        {"open", 2, false, true, 0},
        {"open of a visible list clears and shows it again", 2, true, true, 0},
        {"an unknown mode does nothing", 3, true, true, 0},
        {"an unknown mode does nothing, hidden", 3, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->SetInvisibleRecursively(!c.visibleBefore, !c.visibleBefore);
        list->SetGrayedOut(true);
        headerButton->SetInvisible(false);
        fills = 0;
        auto* command = new CNavOpenCloseCountryListCommand(CNavComplexList::kCountryList, c.mode);
        command->SetFiller(filler);
        kit.PostOnce(command);
        kit.Pump();
        EXPECT_EQ(list->IsInvisible(), !c.visibleAfter);
        EXPECT_EQ(fills, c.fills);
        if (c.mode == 2 || (c.mode == 0 && !c.visibleBefore)) {
            EXPECT_FALSE(list->IsGrayedOut());
            EXPECT_TRUE(list->HasFocusInside());
            EXPECT_TRUE(headerButton->IsInvisible());
            EXPECT_FALSE(list->GetHeader()->IsInvisible());
        } else if (c.mode == 1 || c.mode == 0) {
            EXPECT_TRUE(list->GetHeader()->IsInvisible());
        } else {
            EXPECT_TRUE(list->IsGrayedOut());
            EXPECT_FALSE(headerButton->IsInvisible());
        }
    }
    // The filler is not owned: a second one leaves the first registered, and neither command
    // took it along.
    int others = 0;
    auto* other = new Counted(others);
    auto* command = new CNavOpenCloseCountryListCommand(CNavComplexList::kCountryList, 1);
    command->SetFiller(filler);
    command->SetFiller(other);
    kit.PostOnce(command);
    kit.Pump();
    EXPECT_EQ(others, 1);
    fills = 0;
    kit.fillers.Post(filler);
    kit.Pump();
    EXPECT_EQ(fills, 1);
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

TEST_F(ListCommandsTest, AMissingCountryListChangesNothing)
{
    int fills = 0;
    CGUIObject* other = kit.fillers.AddObject(CNavComplexList::kCountryList + 1);
    for (int32_t mode : {0, 1, 2}) {
        auto* command = new CNavOpenCloseCountryListCommand(CNavComplexList::kCountryList, mode);
        command->SetFiller(new Counted(fills));
        kit.PostOnce(command);
    }
    // Not a complex list under that id: the same.
    other->SetInvisible(true);
    kit.PostOnce(new CNavOpenCloseCountryListCommand(ui::ObjectId(CNavComplexList::kCountryList + 1), 2));
    kit.Pump();
    EXPECT_EQ(fills, 0);
    EXPECT_TRUE(other->IsInvisible());
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

TEST_F(ListCommandsTest, TheWaitCursorStartsAndStopsAndItsAbsenceIsReported)
{
    kit.PostOnce(new CNavShowHideWaitCursorCmd(true));
    kit.Pump();
    EXPECT_TRUE(kit.Busy()->IsRunning());
    kit.PostOnce(new CNavShowHideWaitCursorCmd(false));
    kit.Pump();
    EXPECT_FALSE(kit.Busy()->IsRunning());
    EXPECT_TRUE(kit.fillers.trace.texts.empty());

    delete kit.Busy();
    kit.PostOnce(new CNavShowHideWaitCursorCmd(true));
    kit.Pump();
    EXPECT_EQ(kit.fillers.trace.texts,
              (std::vector<std::string>{
                  "ERROR: CNavShowHideWaitCursorCmd::Do: The wait cursor pointer does not exist.\n",
                  "ERROR: CNavShowHideWaitCursorCmd::Do: An exception happens by trying toshow or hide the wait "
                  "cursor.\n"}));
}

// Twelve entries 20 high with a gap of 4 in a list 116 high: five entries a page.
class ScrollCommandsTest : public ListCommandsTest {
protected:
    static constexpr auto kList = ui::ObjectId(60);
    static constexpr auto kView = ui::ObjectId(70);

    CNavScrollableList* MakeList()
    {
        auto* list = new CNavScrollableList(Px(10), Px(20), Px(100), Px(116), Px(4), kit.Root(), nullptr,
                                            {.repeatInterval = 100});
        list->SetID(kList);
        for (int32_t n = 0; n < 12; ++n)
            list->AddEntry(new TestObject(0, 0, Px(80), Px(20), nullptr, 100 + n), -1);
        return list;
    }
    void Scroll(int32_t type)
    {
        kit.PostOnce(new CNavScrollCmd(kList, type));
        kit.Pump();
    }
};

TEST_F(ScrollCommandsTest, EachScrollTypeMovesByAnEntryOrAPage)
{
    CNavScrollableList* list = MakeList();
    ASSERT_EQ(list->GetEntriesPerPage(), 5u);
    struct Case {
        const char* name;
        int32_t from;
        int32_t type;
        int32_t to; // first visible entry
    };
    const Case cases[] = {
        {"0 one entry back", 4, 0, 3},
        {"0 at the start", 0, 0, 0},
        {"1 one entry forward", 4, 1, 5},
        {"2 one page back", 6, 2, 1},
        {"2 near the start", 3, 2, 0},
        {"3 one page forward", 0, 3, 5},
        // Twelve entries: the last comes into view after two more.
        {"3 near the end", 5, 3, 7},
        {"3 at the end", 7, 3, 7},
        {"7 like 1", 4, 7, 5},
        {"-1 like 1", 4, -1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->ScrollUp(12);
        list->ScrollDown(c.from);
        ASSERT_EQ(list->GetFirstVisibleIndex(), c.from);
        Scroll(c.type);
        EXPECT_EQ(list->GetFirstVisibleIndex(), c.to);
    }
    EXPECT_TRUE(kit.fillers.trace.texts.empty());

    Scroll(1);
    kit.PostOnce(new CNavScrollCmd(ui::ObjectId(kList + 1), 1));
    kit.Pump();
    EXPECT_EQ(kit.fillers.trace.texts,
              (std::vector<std::string>{"ERROR: CNavScrollCmd::Do: Did not find the scrollable list.\n",
                                        "ERROR: CNavScrollCmd::Do: Caught an exception.\n"}));
}

TEST_F(ScrollCommandsTest, ThePageViewScrollsUpOnlyAwayFromTheTopAndDownForAnyOtherDirection)
{
    auto* view = new CNavPageView(Px(10), Px(20), Px(200), Px(100), kit.Root(), nullptr, kView);
    view->SetContentObject(new TestObject(0, 0, Px(180), Px(400), nullptr, 71));
    const int32_t step = view->GetStep();
    ASSERT_GT(step, 0);
    CGUIObject* content = view->GetContentObject();
    auto page = [&](int32_t direction) {
        kit.PostOnce(new CNavScrollPageViewCmd(kView, direction));
        kit.Pump();
        return content->GetY();
    };
    EXPECT_EQ(page(0), 0); // at the top nothing moves
    EXPECT_EQ(page(2), -step);
    EXPECT_EQ(page(1), -2 * step);
    EXPECT_EQ(page(0), -step);
    EXPECT_TRUE(kit.fillers.trace.texts.empty());

    kit.PostOnce(new CNavScrollPageViewCmd(ui::ObjectId(kView + 5), 1));
    kit.Pump();
    EXPECT_EQ(kit.fillers.trace.texts,
              (std::vector<std::string>{"ERROR: CNavScrollPageViewCmd::Do: Did not find the page view.\n",
                                        "ERROR: CNavScrollPageViewCmd::Do: Caught an exception.\n"}));
}

TEST_F(ListCommandsTest, StreamedListCommandsReadTheirFields)
{
    kit.dialogs.Add(12, 120,
                    KitDialogs::Dialog(
                        120, Button(121, "<CNavOpenCloseCountryListCommand ClassVersion='1' ListID='54' Mode='2'/>") +
                                 Button(122, "<CNavScrollCmd ClassVersion='1' ListID='60' ScrollType='3'/>") +
                                 Button(123, "<CNavScrollPageViewCmd ClassVersion='1' PageViewID='70' "
                                             "Direction='1'/>")));
    kit.dialogs.Add(13, 130,
                    KitDialogs::Dialog(130, Button(131, "<CNavOpenCloseCountryListCommand ClassVersion='2' "
                                                        "ListID='54' Mode='2'/>")));
    kit.dialogs.Install();
    CGUIObject* loaded = kit.dialogs.Open(12);
    ASSERT_NE(loaded, nullptr);
    auto commandOf = [&](int32_t id) { return dynamic_cast<CGUIButton*>(loaded->GetObjectByID(id))->GetCommand(); };
    auto* country = dynamic_cast<CNavOpenCloseCountryListCommand*>(commandOf(121));
    ASSERT_NE(country, nullptr);
    EXPECT_EQ(country->GetListId(), 54);
    EXPECT_EQ(country->GetMode(), 2);
    EXPECT_EQ(country->GetFiller(), nullptr);
    auto* scroll = dynamic_cast<CNavScrollCmd*>(commandOf(122));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->GetListId(), 60);
    EXPECT_EQ(scroll->GetType(), 3);
    auto* page = dynamic_cast<CNavScrollPageViewCmd*>(commandOf(123));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPageViewId(), 70);
    EXPECT_EQ(page->GetDirection(), 1);

    // The country list's refusal keeps its own text.
    kit.fillers.trace.texts.clear();
    CGUIObject* refused = nullptr;
    try {
        refused = CGUIFactory::GetInstance()->LoadDialogFromFile(GetDialogTable().GetDialogFilename(13));
    } catch (const CGUIException&) {
    }
    EXPECT_EQ(refused, nullptr);
    delete refused;
    ASSERT_FALSE(kit.fillers.trace.texts.empty());
    EXPECT_EQ(kit.fillers.trace.texts.front(),
              "ERROR: CNavOpenCloseCountryListCommand::ReadFromStream: Incompatible class version!                 "
              "    Current version is 1, read version is 2.\n");
}

} // namespace
