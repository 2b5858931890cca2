// The search dialogs read from compiled dialogs: the filler each builds with its row of object
// ids, when it is posted and how it goes, against the real command handler.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/controls/search_commands.h"
#include "app/dialogs/search_dialogs.h"
#include "app/tests/control_fixture.h"
#include "app/tests/search_dialog_numbers.h"
#include "appcore/nav_event_hub.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/route/stored_destination_cmds.h"
#include "navmgmt/search/destination_input_dlg_formatter.h"
#include "navmgmt/search/poi_search_dialog_formatters.h"
#include "navmgmt/search/poi_search_sources.h"
#include "navmgmt/search/search_control_cmds.h"

namespace {

// What the filler's builder was given, and whether the filler still lives.
class RecordingFiller : public CNavSearchDialogFiller {
public:
    // Takes the formatter over: the raw pointer from the builder goes into a unique_ptr, so the
    // formatter is deleted together with the filler. The target and the ids are copied, so the
    // tests can compare them later.
    RecordingFiller(int32_t t, CNavSearchItemRequester* f, const SearchDialogIds& i)
        : CNavSearchDialogFiller(0), target(t), formatter(f), ids(i)
    {
        // Counted here and in the destructor, so a test can see that a filler was deleted without
        // touching a pointer that may no longer be valid.
        ++alive;
    }
    ~RecordingFiller() override { --alive; }
    // Only counts. It does not ask the formatter for data, so a test that needs a fill to have
    // read its data calls GetData itself.
    void Do() override { ++runs; }
    void SetApplyFocus(bool) override {}
    CGUIObject* GetOpenOptionsButton() override { return nullptr; }
    CGUIObject* GetCloseOptionsButton() override { return nullptr; }
    CNavSearchItemRequester* GetDataSource() const override { return formatter.get(); }

    int32_t target;
    std::unique_ptr<CNavSearchItemRequester> formatter;
    SearchDialogIds ids;
    int runs = 0;
    static inline int alive = 0;
};

// Names the formatter by its dynamic type. The first cast that succeeds wins, so a class has to be
// tried before any of its own bases in this list. A null pointer fails every cast and gives
// "other".
std::string FormatterName(const CNavSearchItemRequester* f)
{
    if (dynamic_cast<const CListDialogItemRequester*>(f))
        return "list";
    if (dynamic_cast<const CRouteListItemRequester*>(f))
        return "route list";
    if (dynamic_cast<const CStreetFirstInputDlgFormatter*>(f))
        return "street first";
    if (dynamic_cast<const CDestinationInputDlgFormatter*>(f))
        return "destination";
    if (dynamic_cast<const CInACityDlgFormatter*>(f))
        return "in a city";
    if (dynamic_cast<const CInACountryDlgFormatter*>(f))
        return "in a country";
    if (dynamic_cast<const CNearbyDlgFormatter*>(f))
        return "nearby";
    return "other";
}

// A dialog of the given class with one plain child, id 134, which shows that the streamed children
// arrive. The version goes into ClassVersion only, so 2 or -1 there tests the class's own check
// while CompositeVersion stays 1.
std::string DialogXml(const std::string& className, int32_t id, int32_t version = 1)
{
    return "<Dialog><" + className + " ClassVersion='" + std::to_string(version) + "' CompositeVersion='1' " +
           Obj(At(0, 0, 320, 240), id) + "><CGUIObject " + Obj(At(10, 10, 50, 20), 134) + "/></" + className +
           "></Dialog>";
}

class SearchDialogTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The count is static and outlasts a test: the load route test finishes its checks with it
        // at 1, so it has to start over here.
        RecordingFiller::alive = 0;
        // Has to be in place before a dialog is loaded, because most of the dialogs ask for their
        // filler while they are being made.
        GetAppBuilders().searchDialogFillerCmd.Install(
            [this](int32_t target, CNavSearchItemRequester* formatter, const SearchDialogIds& ids) {
                auto* filler = new RecordingFiller(target, formatter, ids);
                // A plain pointer for looking at, not an owner. It dangles once the filler is
                // deleted, so the tests read through it only while the filler lives.
                built.push_back(filler);
                return filler;
            });
    }
    void TearDown() override
    {
        // The installed lambda holds this fixture's address, so it is taken out before the fixture
        // goes.
        GetAppBuilders().searchDialogFillerCmd.Install(nullptr);
        ControlTest::TearDown();
    }

    // The caller owns the result. The default id 900 matches none of the expected targets, so a
    // target such as 137 can't have come from the dialog's id. After a failed load or cast the
    // expectation is recorded and null is returned.
    CNavListDialogBase* Make(const std::string& className, int32_t id = 900)
    {
        auto* dialog = dynamic_cast<CNavListDialogBase*>(Load(Compile(DialogXml(className, id))));
        EXPECT_NE(dialog, nullptr) << className;
        return dialog;
    }
    // The commands waiting, by kind; then they run.
    std::vector<std::string> Posted()
    {
        // The names are collected before anything runs, since running a command can delete it.
        // Commands posted during the run are processed too but do not appear in the result.
        CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
        std::vector<std::string> names;
        for (CGUICommand* c : handler->GetWaitingCommands()) {
            if (dynamic_cast<RecordingFiller*>(c))
                names.push_back("filler");
            else if (dynamic_cast<CSubscribeEventCmd*>(c))
                names.push_back("subscribe");
            else if (dynamic_cast<CUnsubscribeEventsCmd*>(c))
                names.push_back("unsubscribe");
            else
                names.push_back("other");
        }
        // A command may post another one, so the queue is processed until it is empty. The limit
        // of 20 passes keeps commands that go on posting from hanging the test.
        for (int pass = 0; pass < 20 && handler->GetWaitingCount() != 0; ++pass)
            handler->Process();
        return names;
    }

    std::vector<RecordingFiller*> built;
};

TEST_F(SearchDialogTest, EachDialogBuildsItsFillerWithItsRowAndPostsIt)
{
    struct Case {
        const char* className;
        int32_t target;
        const char* formatter;
        // In the order of Numbers: the address book's 143 is its first list at index 3, the zeros
        // after it are lists it lacks, 512 is the navigation button, 22 and 41 open and close the
        // options, 330 is the menu, and the entries start with 668 at index 11.
        std::array<int32_t, 17> ids;
        std::vector<std::string> posted;
    };
    const Case cases[] = {
        {"CNavAddressbookDialog",
         137,
         "list",
         {0, 0, 0, 143, 0, 0, 0, 512, 22, 41, 330, 668, 139, 144, 141, 142, 0},
         {"filler"}},
        {"CNavLoadRouteDialog",
         479,
         "route list",
         {0, 0, 0, 143, 0, 0, 0, 481, 22, 41, 480, 483, 482, 0, 0, 0, 0},
         {"filler", "subscribe"}},
        {"CNavRecentDestinationsDialog",
         336,
         "list",
         {0, 0, 0, 143, 0, 0, 0, 517, 22, 41, 338, 669, 340, 141, 341, 339, 0},
         {"filler"}},
        {"CNavInACityDialog",
         132,
         "in a city",
         {123, 129, 54, 134, 125, 126, 127, 515, 22, 41, 120, 121, 521, 122, 0, 0, 0},
         {"filler"}},
        {"CNavInACountryDialog",
         135,
         "in a country",
         {123, 129, 54, 125, 127, 0, 0, 516, 22, 41, 120, 121, 522, 122, 0, 0, 0},
         {"filler"}},
        {"CNavNearbyDialog",
         118,
         "nearby",
         {123, 129, 54, 125, 126, 127, 0, 511, 22, 41, 120, 121, 523, 122, 0, 0, 0},
         {"filler"}},
    };
    for (const Case& c : cases) {
        // Drops the pointer of the case before, so that the size check counts this dialog's filler
        // alone and index 0 is the right one.
        built.clear();
        std::unique_ptr<CNavListDialogBase> dialog(Make(c.className));
        ASSERT_EQ(built.size(), 1u) << c.className;
        EXPECT_EQ(dialog->GetFiller(), built[0]) << c.className;
        EXPECT_EQ(built[0]->target, c.target) << c.className;
        EXPECT_EQ(FormatterName(built[0]->formatter.get()), c.formatter) << c.className;
        EXPECT_EQ(Numbers(built[0]->ids), c.ids) << c.className;
        EXPECT_EQ(Posted(), c.posted) << c.className;
        EXPECT_EQ(dialog->GetObjectByID(134)->GetParent(), dialog.get()); // the streamed children are its own
        dialog.reset();
        // Runs what the dialog posted as it went. The load route dialog leaves an "unsubscribe"
        // behind, which would otherwise head the list expected of the recent destinations dialog.
        Posted();
    }
}

TEST_F(SearchDialogTest, TargetInputDialogWaitsForTheInputOrder)
{
    struct Case {
        bool streetFirst;
        const char* formatter;
        int32_t lists[4];
    };
    // List 134 moves between the ends of the row: last at index 6 when the street comes first,
    // first at index 3 otherwise. 51, 52 and 53 keep their order.
    const Case cases[] = {
        {true, "street first", {51, 52, 53, 134}},
        {false, "destination", {134, 51, 52, 53}},
    };
    for (const Case& c : cases) {
        built.clear();
        std::unique_ptr<CNavListDialogBase> dialog(Make("CNavTargetInputDialog", 777));
        EXPECT_TRUE(built.empty());
        EXPECT_EQ(dialog->GetFiller(), nullptr);
        EXPECT_TRUE(Posted().empty());
        // Loading alone has built and posted nothing. This call picks the formatter and the order
        // of the lists, builds the filler and posts it.
        static_cast<CNavTargetInputDialog*>(dialog.get())->CreateFiller(c.streetFirst);
        ASSERT_EQ(built.size(), 1u);
        EXPECT_EQ(dialog->GetFiller(), built[0]);
        EXPECT_EQ(built[0]->target, 777); // the dialog's own id
        EXPECT_EQ(FormatterName(built[0]->formatter.get()), c.formatter);
        const std::array<int32_t, 17> expected = {
            123, 129, 54, c.lists[0], c.lists[1], c.lists[2], c.lists[3], 518, 22, 41, 329, 121, 524, 122, 0, 0, 0};
        EXPECT_EQ(Numbers(built[0]->ids), expected) << c.streetFirst;
        EXPECT_EQ(Posted(), (std::vector<std::string>{"filler"}));
        dialog.reset();
        Posted();
    }
}

TEST_F(SearchDialogTest, LoadRouteDialogLeavesItsFillerToTheHub)
{
    std::unique_ptr<CNavListDialogBase> dialog(Make("CNavLoadRouteDialog"));
    // Empties the queue of the "filler" and "subscribe" commands from loading, so that the next
    // call lists only what the removal posts.
    Posted();
    dialog.reset();
    // Ending the subscriptions of object 479 is the dialog's only farewell.
    EXPECT_EQ(Posted(), (std::vector<std::string>{"unsubscribe"}));
    // Unlike with the dialogs whose removal deletes their filler, this one is still there after
    // the dialog has gone and the queue has run.
    EXPECT_EQ(RecordingFiller::alive, 1);
}

namespace {

// The fix as the test sets it; nothing else to search around.
class FixSources : public IPoiSearchSources {
public:
    bool HasValidFix() override { return fix; }
    ResultItemPtr PositionChain(const GpsPositionPtr&) override { return {}; }
    bool CopyFavoriteCategories(std::vector<ResultItemPtr>&) override { return false; }
    uint32_t Picture(int32_t, const ResultItemPtr&, const std::wstring&) override { return 0; }
    bool fix = true;
};

} // namespace

TEST_F(SearchDialogTest, NearbyDialogIsFilledAgainWhenTheFixReturns)
{
    auto sources = std::make_shared<FixSources>();
    ServiceSlot<IPoiSearchSources>::InstallObject(sources);
    CNavEventHub::Create();
    // Held for the whole test, so the subscribers can still be counted after the dialog is gone.
    const std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance();
    {
        // Made directly with its target as its id, and inside a block, so that its destructor runs
        // before the last subscriber count.
        CNavNearbyDialog dialog(0, 0, 320, 240, CGUI::GetInstance(), nullptr, CNavNearbyDialog::kTarget);
        Posted();
        ASSERT_EQ(built.size(), 1u);
        RecordingFiller& filler = *built[0];
        // The first run has already happened in Posted, so the checks below compare with this
        // number and not with zero.
        const int runs = filler.runs;
        SearchDialogSettings record;

        // The info popup ends the subscriptions of the dialog's object, not the watch.
        hub->UnsubscribeObject(HubEvent::Every, CNavNearbyDialog::kTarget);
        // The watch survives an unsubscribe of every event for the dialog's object, so it is not
        // registered under that object's id.
        EXPECT_EQ(hub->GetSubscriberCount(HubEvent::StatusIndicators), 1u);

        // Filled with the fix: the GPS state events leave the dialog alone.
        ASSERT_TRUE(filler.formatter->GetData(record));
        hub->Fire(HubEvent::StatusIndicators);
        Posted();
        // A refill would go through the command queue, so the count means something only after
        // Posted has run it.
        EXPECT_EQ(filler.runs, runs);

        // Filled while the fix lapsed: nothing until it is back, then one refill.
        sources->fix = false;
        // What counts is the fix at the moment the data is fetched: this call, made with the fix
        // gone, is what makes the dialog wait for its return.
        ASSERT_TRUE(filler.formatter->GetData(record));
        hub->Fire(HubEvent::StatusIndicators);
        Posted();
        EXPECT_EQ(filler.runs, runs);
        sources->fix = true;
        hub->Fire(HubEvent::StatusIndicators);
        Posted();
        EXPECT_EQ(filler.runs, runs + 1);
        // Stands in for the refill's own fetch, as the recording filler reads nothing when it
        // runs. Made with the fix back, it ends the waiting, so the next event adds no run.
        ASSERT_TRUE(filler.formatter->GetData(record));
        hub->Fire(HubEvent::StatusIndicators);
        Posted();
        EXPECT_EQ(filler.runs, runs + 1);
    }
    // The dialog's going ends its watch.
    EXPECT_EQ(hub->GetSubscriberCount(HubEvent::StatusIndicators), 0u);
    // Runs the commands the dialog left behind while the hub and the sources are still installed.
    Posted();
    CNavEventHub::Release();
    ServiceSlot<IPoiSearchSources>::Clear();
}

TEST_F(SearchDialogTest, OtherDialogsRemoveAnIdleOrARunningFiller)
{
    // The load route dialog is left out because its filler outlives it, and the target input
    // dialog because loading it builds no filler.
    for (const char* className : {"CNavAddressbookDialog", "CNavRecentDestinationsDialog", "CNavInACityDialog",
                                  "CNavInACountryDialog", "CNavNearbyDialog"}) {
        // Idle: the filler ran; the dialog's removal deletes it at once.
        std::unique_ptr<CNavListDialogBase> dialog(Make(className));
        Posted();
        EXPECT_EQ(RecordingFiller::alive, 1) << className;
        dialog.reset();
        EXPECT_EQ(RecordingFiller::alive, 0) << className;
        // Still waiting to run: it goes once its run completes.
        dialog.reset(Make(className));
        dialog.reset();
        // The queue still holds the filler's pointer, so the removal can't delete it yet. The
        // count goes 1, 0 for the idle filler, then 1, 1, 0 for the waiting one.
        EXPECT_EQ(RecordingFiller::alive, 1) << className;
        Posted();
        EXPECT_EQ(RecordingFiller::alive, 0) << className;
    }
}

TEST_F(SearchDialogTest, NewerVersionsAreRefusedWithEachDialogsText)
{
    struct Case {
        const char* className;
        // Signed, so that -1 can be written. It passes a signed test against 1, but taken as an
        // unsigned 32-bit number it is 4294967295 and is refused, though the message still prints
        // -1.
        int32_t version;
        const char* text; // "" when the version is accepted
    };
    const Case cases[] = {
        {"CNavAddressbookDialog", 2,
         "ERROR: CNavAddressbookDialog::ReadFromStream:             Incompatible class version! Current version is 1, "
         "read version is 2.\n"},
        {"CNavTargetInputDialog", 2,
         "ERROR: CNavTargetInputDialog::ReadFromStream:             Incompatible class version! Current version is 1, "
         "read version is 2.\n"},
        // The list dialogs compare signed, the location dialogs unsigned.
        {"CNavLoadRouteDialog", -1, ""},
        {"CNavInACityDialog", 2,
         "ERROR: CNavInACityDialog::ReadFromStream: Incompatible class version! Current version is 1, read version "
         "is 2! \n"},
        {"CNavNearbyDialog", -1,
         "ERROR: CNavNearbyDialog::ReadFromStream: Incompatible class version! Current version is 1, read version is "
         "-1! \n"},
    };
    for (const Case& c : cases) {
        // The message is looked for at the front of the trace, so texts from earlier cases have to
        // go first.
        trace.texts.clear();
        const std::string failed = LoadFails(Compile(DialogXml(c.className, 900, c.version)));
        // An empty result from LoadFails means that the dialog loaded, which is what a case with
        // no text expects.
        if (c.text[0] == '\0') {
            EXPECT_EQ(failed, "") << c.className;
        } else {
            ASSERT_FALSE(trace.texts.empty()) << c.className;
            EXPECT_EQ(trace.texts.front(), c.text);
        }
        Posted();
    }
    // The list is not cleared between the cases, so it covers all four loads.
    EXPECT_TRUE(built.size() == 1u); // only the accepted dialog built one
}

} // namespace
