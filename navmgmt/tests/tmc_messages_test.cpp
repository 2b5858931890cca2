/*
 * Checks what the traffic message list, the details popup, the group counts and the sign colours
 * give for messages planted in a fake TMC manager. A typical test adds messages through the
 * fixture, posts a command or changes the fake's state, then asks a formatter to fill a data
 * struct and compares its fields. The formatters take the current message, choice, group and unit
 * state at the time of GetData, so a test can change that state between two calls and see the
 * result. The list and the popup are often read side by side, because both have to show the same
 * message alike except where a case says otherwise.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "navmgmt/tests/tmc_fixture.h"
#include "navmgmt/map/map_view_manager.h"
#include "navmgmt/tmc/sign_post.h"
#include "navmgmt/tmc/sign_post_info_formatter.h"
#include "navmgmt/tmc/tmc_message_cmds.h"
#include "navmgmt/tmc/tmc_message_formatter.h"

namespace {

using TmcMessagesTest = TmcTest;

// Reads the state through the popup's formatter, which is built for one id. A failed GetData is
// recorded but does not stop the test.
int32_t DetailState(int32_t id)
{
    SignPostInfoData d;
    CSignPostInfoFormatter formatter(static_cast<uint32_t>(id));
    EXPECT_TRUE(formatter.GetData(d));
    return d.decisionState;
}

// Reads the state through the list's formatter, which has no id: the list is built for the
// selected group and then searched. A message that is not listed adds a failure and gives 0, a
// state that no case here expects.
int32_t ListState(int32_t id)
{
    TmcMessageListData d;
    CTMCMessageFormatter formatter;
    EXPECT_TRUE(formatter.GetData(d));
    for (const TmcMessageListEntry& entry : d.messages) {
        if (entry.messageId == static_cast<uint32_t>(id))
            return entry.decisionState;
    }
    ADD_FAILURE() << "message " << id << " not listed";
    return 0;
}

// In mode 2 the expected values follow ManualDecisionState: an exception swaps 2 and 3 for
// decisions 0 and 1, and decision 2 stays at 1. In mode 1 the exception makes no difference.
TEST_F(TmcMessagesTest, DecisionStatesByModeDecisionAndExceptionInBothFormatters)
{
    struct Case {
        int32_t mode;
        int32_t decision;
        bool excepted;
        int32_t detail;
        int32_t list;
    };
    const Case cases[] = {
        {2, 0, false, 3, 3},
        {2, 0, true, 2, 2},
        {2, 1, false, 2, 2},
        {2, 1, true, 3, 3},
        {2, 2, false, 1, 1},
        {2, 2, true, 1, 1},
        // Automatic: the detail shows no choice at all, the list an ignored default.
        {1, 0, false, 1, 1},
        {1, 0, true, 1, 1},
        {1, 1, false, 1, 2},
        {1, 1, true, 1, 2},
        {1, 2, false, 1, 1},
        {1, 2, true, 1, 1},
    };
    int32_t id = 100;
    for (const Case& c : cases) {
        // A new id for each case keeps the exceptions apart. ToggleTmcChoice flips an entry, so a
        // reused id would carry the state of an earlier case into the next one.
        ++id;
        tmc->mode = c.mode;
        Message(id, c.decision, 500);
        if (c.excepted)
            app->ToggleTmcChoice(id);
        EXPECT_EQ(DetailState(id), c.detail) << c.mode << "/" << c.decision << "/" << c.excepted;
        EXPECT_EQ(ListState(id), c.list) << c.mode << "/" << c.decision << "/" << c.excepted;
    }
}

// The choice list holds only departures from a message's own decision. Whether the user's wish is
// added or removed therefore depends on that decision, while the state shown depends on the wish.
TEST_F(TmcMessagesTest, TheUsersChoiceSetsTheStateShownOnceAndToggleFormToggles)
{
    tmc->mode = 2;
    struct Case {
        int32_t decision;
        bool avoid;
        bool inList;
        int32_t state; // shown afterwards
    };
    // Decision 0 with avoid false departs from the message, so the id is listed and the state is
    // 2; with avoid true it agrees, so the id is absent and the state is 3. Decision 1 is the
    // mirror image. Decision 2 still records the choice, but its state stays 1.
    const Case cases[] = {
        {0, false, true, 2}, {0, true, false, 3}, {1, true, true, 3}, {1, false, false, 2}, {2, true, true, 1},
    };
    int32_t id = 200;
    for (const Case& c : cases) {
        ++id;
        Message(id, c.decision, 300);
        // If the two-argument form toggled, the second run would undo the first and both the list
        // entry and the state would flip back.
        for (int run = 0; run < 2; ++run) { // a second identical choice changes nothing
            Post(new CApplyListSelectionCmd(static_cast<uint32_t>(id), c.avoid));
            EXPECT_EQ(app->HasTmcChoice(id), c.inList) << id << " run " << run;
            EXPECT_EQ(DetailState(id), c.state) << id;
            EXPECT_EQ(ListState(id), c.state) << id;
        }
    }

    // A message gone meanwhile: the choice stays as it was.
    tmc->messages.clear();
    // Id 201 was listed by the first case, with decision 0. Avoid true would take it out if the
    // message still existed, as it leaves 202 unlisted, so finding it still there shows that
    // nothing was applied.
    Post(new CApplyListSelectionCmd(201u, true));
    EXPECT_TRUE(app->HasTmcChoice(201));

    // The one-argument form toggles, whether or not the message exists.
    usedIds.insert(999);
    // It takes two posts to tell a toggle from a plain set: the first adds the id and the second
    // removes it.
    Post(new CApplyListSelectionCmd(999u));
    EXPECT_TRUE(app->HasTmcChoice(999));
    Post(new CApplyListSelectionCmd(999u));
    EXPECT_FALSE(app->HasTmcChoice(999));
}

// One formatter is kept for the whole test while the message changes beneath it, so each GetData
// has to read the message again and overwrite what the previous call left in the same struct.
TEST_F(TmcMessagesTest, DetailsOfAMessage)
{
    const auto message = Message(42, 0, 1500);
    message->country = 5;
    message->roadClass = 0;
    message->countryCode = L"D";
    message->roadNumber = L"A8";
    message->flags = 0x5A;
    message->locationText = L"Stuttgart - Ulm";
    message->freeText = L"free";
    for (int i = 0; i < 4; ++i)
        message->locationTexts[i] = L"L" + std::to_wstring(i + 1);
    // One coordinate other than zero is enough for the rectangle to count as a location; the
    // all-zero rectangle further down does not.
    message->rect = GeoRect{0.0f, 48.0f, 0.0f, 0.0f};

    SignPostInfoData d;
    CSignPostInfoFormatter formatter(42);
    ASSERT_TRUE(formatter.GetData(d));
    EXPECT_EQ(d.id, 42u);
    EXPECT_EQ(Narrow(d.distanceValue), "1.5");
    EXPECT_EQ(Narrow(d.distanceUnit), "km");
    EXPECT_EQ(Narrow(d.countryCode), "D");
    EXPECT_EQ(Narrow(d.roadNumber), "A8");
    // Country 5 with road class 0 has both colours in the settings, the same pair that the colour
    // test below reads directly.
    EXPECT_EQ(d.foreground, 0xFFFFFFu);
    EXPECT_EQ(d.background, 0xFF0000u) << "the value as written, channels not reordered";
    EXPECT_EQ(d.flag, 0x5A);
    EXPECT_EQ(Narrow(d.mainText), "Stuttgart - Ulm");
    EXPECT_EQ(Narrow(d.locationTexts[3]), "L4");
    EXPECT_TRUE(d.hasLocation);
    // With its event the text says what happened, then where.
    message->eventText = L"stationary traffic";
    ASSERT_TRUE(formatter.GetData(d));
    EXPECT_EQ(Narrow(d.mainText), "stationary traffic\nStuttgart - Ulm");

    // Free text only: the location texts go; no location rectangle, no location.
    message->textKind = 2;
    message->rect = GeoRect{};
    // The struct still holds "L1" and the joined event text from the calls before, so the empty
    // and replaced texts prove that old values are cleared.
    ASSERT_TRUE(formatter.GetData(d));
    EXPECT_EQ(Narrow(d.mainText), "free");
    EXPECT_EQ(Narrow(d.locationTexts[0]), "");
    EXPECT_FALSE(d.hasLocation);

    // Decision 2 or an unknown distance: no distance texts.
    message->decision = 2;
    // The distance of 1500 m is still known here, so only the decision can have blanked the texts.
    ASSERT_TRUE(formatter.GetData(d));
    EXPECT_EQ(Narrow(d.distanceValue), "");
    EXPECT_EQ(Narrow(d.distanceUnit), "");
    // The decision goes back to one that shows a distance, which leaves the missing entry in the
    // distance table as the only cause of the empty text.
    message->decision = 1;
    distances->metres.erase(42);
    ASSERT_TRUE(formatter.GetData(d));
    EXPECT_EQ(Narrow(d.distanceValue), "");

    CSignPostInfoFormatter unknown(43);
    EXPECT_FALSE(unknown.GetData(d));
}

TEST_F(TmcMessagesTest, SignPicturesSkipMissingOnesAndRefuseNamesLeavingTheSignsFolder)
{
    for (const char* name : {"one.png", "three.png", "four.png", "five.png"})
        PutSign(name, name);
    // The files that the refused names point to really exist, both outside the signs folder and in
    // a folder below it. Without them, a missing file would give the same empty slot as a refused
    // name.
    std::filesystem::create_directories(kit.root.Path() / "App" / "tmc" / "other");
    std::ofstream(kit.root.Path() / "App" / "tmc" / "other" / "x.png") << "outside";
    std::ofstream(kit.root.Path() / "App" / "tmc" / "up.png") << "up";
    PutSign("sub/x.png", "below");

    const auto message = Message(7, 0, 100);
    message->signPictures = {L"one.png", L"two.png", L"three.png", L"four.png", L"five.png"};
    SignPostInfoData d;
    CSignPostInfoFormatter formatter(7);
    ASSERT_TRUE(formatter.GetData(d));
    // The array is copied into a vector so that the elements are compared and not the address.
    // "two.png" has no file, and the ids after it move up: four pictures fill four slots without a
    // gap.
    EXPECT_EQ(std::vector<uint32_t>(d.pictures, d.pictures + 4), (std::vector<uint32_t>{500, 501, 502, 503}));
    EXPECT_EQ(loader->reads, (std::vector<std::string>{"one.png", "three.png", "four.png", "five.png"}));

    // The list shows the same pictures, each loaded once.
    TmcMessageListData list;
    ASSERT_TRUE(CTMCMessageFormatter().GetData(list));
    ASSERT_EQ(list.messages.size(), 1u);
    EXPECT_EQ(std::vector<uint32_t>(list.messages[0].pictures, list.messages[0].pictures + 4),
              (std::vector<uint32_t>{500, 501, 502, 503}));
    EXPECT_EQ(loader->reads.size(), 4u);

    // Of these seven names only the last is a plain file name, so it lands in the first slot. It
    // keeps its earlier id 501, and no further read is counted.
    message->signPictures = {L"..\\up.png", L"../other/x.png", L"..", L"", L"sub\\x.png", L"sub/x.png", L"three.png"};
    ASSERT_TRUE(formatter.GetData(d));
    EXPECT_EQ(std::vector<uint32_t>(d.pictures, d.pictures + 4), (std::vector<uint32_t>{501, 0, 0, 0}));
    EXPECT_EQ(loader->reads.size(), 4u) << "no refused name reached the picture store";
}

TEST(SignPostColours, ByCountryAndRoadClass)
{
    // Declared ahead of the kit, so the kit is destroyed first and the pointer outlives it.
    six::RefCntPtr<FakeTmcManager> tmc;
    NavTestKit kit{TmcKitOptions(tmc)};
    struct Case {
        int32_t country;
        int32_t roadClass;
        uint32_t background;
        uint32_t foreground;
    };
    // The two colours stand or fall together. Country 5 with class 1 has an unreadable background,
    // and country 7 with class 1 lacks one; both give the default pair, black background and white
    // foreground.
    const Case cases[] = {
        {5, 0, 0xFF0000, 0xFFFFFF}, // both present
        {5, 1, 0, 0xFFFFFF},        // "GG0000" is no number
        {5, 2, 0, 0xFFFFFF},        // no keys
        {7, 2, 0xFF0, 0},           // "FF0" as the plain value, "0x0" with its prefix
        {7, 1, 0, 0xFFFFFF},        // the background missing
        {9, 0, 0, 0xFFFFFF},        // another country
        {5, 3, 0, 0xFFFFFF},        // another road class
    };
    for (const Case& c : cases) {
        const SignPostColours colours = GetSignPostColours(c.country, c.roadClass);
        EXPECT_EQ(colours.background, c.background) << c.country << "/" << c.roadClass;
        EXPECT_EQ(colours.foreground, c.foreground) << c.country << "/" << c.roadClass;
    }
}

TEST_F(TmcMessagesTest, ListDistancesMetricImperialAndListPositions)
{
    struct Case {
        bool imperial;
        int32_t metres;
        const char* value;
        const char* unit;
    };
    // Values are cut, not rounded: 800 m is 874.9 yards and shows "874", and 1609 m is 0.9998
    // miles and shows "0.9". The rows sit on both sides of the two limits: yards end below 1609 m,
    // and above 10000 m the miles lose their decimal.
    const Case cases[] = {
        {false, 800, "800", "m"},   {false, 1500, "1.5", "km"}, {false, 12000, "12", "km"},
        {true, 800, "874", "yd"},   {true, 1608, "1758", "yd"}, {true, 1609, "0.9", "mi"},
        {true, 10000, "6.2", "mi"}, {true, 10001, "6", "mi"},   {true, 20000, "12", "mi"},
    };
    for (const Case& c : cases) {
        SetImperial(c.imperial);
        // The ids 1 to 3 come back in each case, and the positions "2" and "3" checked below count
        // on a list of exactly these three.
        tmc->messages.clear();
        Message(1, 0, c.metres);
        Message(2, 2, c.metres); // no decision: its list position instead
        Message(3, 1);           // unknown distance
        TmcMessageListData d;
        ASSERT_TRUE(CTMCMessageFormatter().GetData(d));
        ASSERT_EQ(d.messages.size(), 3u);
        EXPECT_EQ(Narrow(d.messages[0].distanceValue), c.value) << c.metres;
        EXPECT_EQ(Narrow(d.messages[0].distanceUnit), c.unit) << c.metres;
        EXPECT_EQ(Narrow(d.messages[1].distanceValue), "2");
        EXPECT_EQ(Narrow(d.messages[1].distanceUnit), "");
        EXPECT_EQ(Narrow(d.messages[2].distanceValue), "3");

        // The detail popup makes the same texts.
        SignPostInfoData detail;
        ASSERT_TRUE(CSignPostInfoFormatter(1).GetData(detail));
        EXPECT_EQ(Narrow(detail.distanceValue), c.value) << c.metres;
        EXPECT_EQ(Narrow(detail.distanceUnit), c.unit) << c.metres;
    }
    SetImperial(false);
}

// The list's rows name what happened and where, as the details do; a free-text message its text.
TEST_F(TmcMessagesTest, ListEntriesCarryTheEventAndLocationTexts)
{
    const auto message = Message(1, 0, 1500);
    message->eventText = L"stationary traffic";
    message->locationText = L"Stuttgart - Ulm";
    message->freeText = L"free";
    TmcMessageListData d;
    ASSERT_TRUE(CTMCMessageFormatter().GetData(d));
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(Narrow(d.messages[0].eventText), "stationary traffic");
    EXPECT_EQ(Narrow(d.messages[0].locationText), "Stuttgart - Ulm");

    // Event and location are still set in the message; the kind alone makes the free text take the
    // event's place and empties the location.
    message->textKind = kFreeTextOnly;
    ASSERT_TRUE(CTMCMessageFormatter().GetData(d));
    EXPECT_EQ(Narrow(d.messages[0].eventText), "free");
    EXPECT_EQ(Narrow(d.messages[0].locationText), "");
}

TEST_F(TmcMessagesTest, ListTitlesGroupsAndCounts)
{
    // The last argument is a bit mask of groups. Group 0 takes all five messages, group 2 takes
    // bits 2 and 4, and groups 1, 3, 4 and 5 take bits 1, 2, 4 and 8. Message 5 carries bits 1 and
    // 2, so it appears in groups 1, 2 and 3.
    Message(1, 0, 100, 1);
    Message(2, 0, 100, 2);
    Message(3, 0, 100, 4);
    Message(4, 0, 100, 8);
    Message(5, 0, 100, 1 | 2);

    struct Case {
        int32_t group;
        const char* title;
        const char* text;
        std::vector<uint32_t> ids;
    };
    const std::vector<Case> cases = {
        {0, "5 T250", "T788", {1, 2, 3, 4, 5}}, {1, "2 T250", "T251", {1, 5}}, {2, "3 T250", "T252", {2, 3, 5}},
        {3, "2 T250", "T253", {2, 5}},          {4, "1 T250", "T254", {3}},    {5, "1 T250", "T255", {4}},
    };
    for (const Case& c : cases) {
        Post(new CSelectTmcListCmd(c.group));
        TmcMessageListData d;
        ASSERT_TRUE(CTMCMessageFormatter().GetData(d));
        EXPECT_EQ(Narrow(d.title), c.title);
        EXPECT_EQ(Narrow(d.groupText), c.text);
        std::vector<uint32_t> listed;
        for (const TmcMessageListEntry& entry : d.messages)
            listed.push_back(entry.messageId);
        EXPECT_EQ(listed, c.ids) << c.group;
        EXPECT_EQ(d.automaticMode, 1);
        EXPECT_EQ(d.live, 1);
    }

    TmcMessageCounts counts;
    ASSERT_TRUE(CTmcMessageCountFormatter().GetData(counts));
    // The group posted last in the loop is still selected. The counts of groups 1 to 5 add up to
    // more than five because the groups overlap.
    EXPECT_EQ(counts.selected, 5);
    EXPECT_EQ(counts.counts, (std::map<int32_t, int32_t>{{0, 5}, {1, 2}, {2, 3}, {3, 2}, {4, 1}, {5, 1}}));

    // A group outside 0 to 5: false, the list emptied.
    Post(new CSelectTmcListCmd(6));
    TmcMessageListData d;
    // Two entries are put in beforehand, so an empty list afterwards proves that the refusal
    // clears it.
    d.messages.resize(2);
    EXPECT_FALSE(CTMCMessageFormatter().GetData(d));
    EXPECT_TRUE(d.messages.empty());
    Post(new CSelectTmcListCmd(-1));
    EXPECT_FALSE(CTMCMessageFormatter().GetData(d));

    // No message list from the TMC manager: "0" and no entries; the counts are 0.
    Post(new CSelectTmcListCmd(1));
    // A valid group was selected again first, since -1 would make GetData fail before the missing
    // list could matter.
    tmc->noLists = true;
    d.automaticMode = 7;
    ASSERT_TRUE(CTMCMessageFormatter().GetData(d));
    EXPECT_EQ(Narrow(d.title), "0 T250");
    EXPECT_TRUE(d.messages.empty());
    EXPECT_EQ(d.automaticMode, 7) << "written only for a group with messages";
    ASSERT_TRUE(CTmcMessageCountFormatter().GetData(counts));
    EXPECT_EQ(counts.counts, (std::map<int32_t, int32_t>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}));
}

TEST_F(TmcMessagesTest, WithoutATmcManagerTheListIsEmptyAndTheDetailsFail)
{
    Message(1, 0, 100);
    // The message is added before the core closes, so the empty list comes from the missing
    // manager and not from a lack of messages. List and counts still succeed, with all six groups
    // present at 0; only the details report failure.
    kit.core->Close();
    TmcMessageListData d;
    ASSERT_TRUE(CTMCMessageFormatter().GetData(d));
    EXPECT_EQ(Narrow(d.title), "0 T250");
    EXPECT_EQ(Narrow(d.groupText), "T788");
    EXPECT_EQ(d.live, 1);
    SignPostInfoData detail;
    EXPECT_FALSE(CSignPostInfoFormatter(1).GetData(detail));
    TmcMessageCounts counts;
    ASSERT_TRUE(CTmcMessageCountFormatter().GetData(counts));
    EXPECT_EQ(counts.counts.size(), 6u);
    EXPECT_EQ(counts.counts[0], 0);
}

TEST_F(TmcMessagesTest, TheListIsNotLiveDuringAGpsLogReplay)
{
    Message(1, 0, 100);
    const six::RefCntPtr<GPSManagerImpl> gps = kit.core->GetGPSManager(true);
    ASSERT_TRUE(gps);
    std::filesystem::create_directories(kit.root.Path() / "My Documents");
    // The recording has to be on disk before the replay starts; the path given to StartSimulation
    // begins at the kit's root.
    std::ofstream(kit.root.Path() / "My Documents" / "trip.rds") << "recorded";
    ASSERT_TRUE(gps->StartSimulation(L"\\My Documents\\trip.rds"));
    TmcMessageListData d;
    ASSERT_TRUE(CTMCMessageFormatter().GetData(d));
    EXPECT_EQ(d.live, 0);
    ASSERT_TRUE(gps->StopSimulation());
    // A second read after the stop shows that the flag follows the replay and does not stick at 0.
    ASSERT_TRUE(CTMCMessageFormatter().GetData(d));
    EXPECT_EQ(d.live, 1);
}

// No message 31 is ever added, so the command passes on the bare id without needing the message to
// exist.
TEST_F(TmcMessagesTest, ShowOnMapHandsTheMessageToTheMapViewManager)
{
    CMapViewManager::RestartForTesting();
    {
        // The inner block drops this reference before ReleaseInstance is called.
        const six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance();
        ASSERT_TRUE(manager);
        Post(new NavigationManagement::CShowTmcMessageOnMapCmd(31));
        EXPECT_EQ(manager->GetTmcMessageToShow(), 31);
    }
    CMapViewManager::ReleaseInstance();
}

} // namespace
