/*
 * Drives advisors through CreateAdvisor and the calls a client makes, and checks what they do with
 * a bad route, a missing configuration, changed settings and encoded advices. The configuration is
 * shared by the whole process: creating an advisor loads or reuses it, UpdateGuidanceSettings
 * requests a reload, and the next CreateAdvices carries it out. Advisors read it through
 * snapshots, so one can go on reading while another reloads. Because of that shared state the
 * tests start from FreshAdvisor where the loaded content matters, and TearDown leaves the
 * configuration reset.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "advisor/advisor.h"
#include "advisor/advisor_errors.h"
#include "advisor/tests/advisor_config_fixture.h"
#include "routing/tests/fake_route.h"

namespace {

// A vehicle on a route of one item: enough for CreateAdvices to take the call.
struct OneItemRoute {
    OneItemRoute()
    {
        auto items = std::make_shared<FakeRouteSequence::Route>();
        RouteItem item;
        item.linkId = 7;
        item.length = 100;
        items->items.push_back(item);
        sequence = RouteItemSequencePtr(new FakeRouteSequence(items, 0));
        // The same number as the item's linkId, which puts the vehicle on the route's one item.
        position.linkNumber = 7;
    }
    RouteItemSequencePtr sequence;
    PositionInfo position;
};

// The language is the zero-based value column of the sentence tables; in the standard files 0 is
// German and 1 is English. Fields not named here keep their defaults.
GuidanceSettings Settings(int32_t language, int32_t requestKind = 0, bool pedestrian = false)
{
    GuidanceSettings s;
    s.purpose = requestKind;
    s.sentenceColumn = language;
    s.pedestrian = pedestrian ? 1 : 0;
    return s;
}

class AdvisorShell : public AdvisorConfigTest {
protected:
    // The next test restarts the archive layer: leave the process-wide configuration reset
    // and unmounted (one of the two advisors differs from the last archive flags). The
    // folder has a version file, since the version read first counts for the process's life.
    void TearDown() override
    {
        PutFolder(L"\\Unmounted", Files{{L"Version.txt", Lines({"6.2.12"})}});
        for (bool pedestrian : {false, true})
            CreateAdvisor({}, RouteResult(kRouteStatusUsable), L"\\Unmounted", Settings(0, 0, pedestrian));
        AdvisorConfigTest::TearDown();
    }
    // Gives null when the pointer holds something other than an AdvisorWrapper. The result is a
    // plain pointer, so the AdvisorPtr has to stay alive while it is used.
    static Advisor* Of(const AdvisorPtr& advisor)
    {
        auto* wrapper = dynamic_cast<AdvisorWrapper*>(advisor.Get());
        return wrapper ? wrapper->GetAdvisor() : nullptr;
    }
    // The configuration is process-wide: an advisor with the other pedestrian flag first
    // makes sure that the wanted one resets it and loads from its own path.
    AdvisorPtr FreshAdvisor(const std::wstring& path, const GuidanceSettings& settings)
    {
        GuidanceSettings other = settings;
        other.pedestrian = settings.pedestrian ? 0 : 1;
        // The advisor itself is dropped at once; what matters is the pedestrian flag it leaves in
        // the shared configuration.
        CreateAdvisor({}, RouteResult(kRouteStatusUsable), path, other);
        return CreateAdvisor({}, RouteResult(kRouteStatusUsable), path, settings);
    }
    // Returns marker texts instead of failing, so a mismatch shows whether the configuration or
    // just the key was absent. The local snapshot pointer keeps the tables alive during the
    // lookup, and the text is returned as a copy.
    static std::wstring Sentence(const Advisor* advisor, const wchar_t* key)
    {
        const AdvisorConfigSnapshotPtr config = advisor->GetConfig();
        if (!config)
            return L"<no configuration>";
        const auto it = config->tables.GetSentences().find(key);
        return it == config->tables.GetSentences().end() ? L"<missing>" : it->second;
    }
};

// The caller gets a usable object even for an unusable route: it reports its version and the
// reason, and answers requests for advices with null, false or 0.
TEST_F(AdvisorShell, UnusableRouteGivesAnInertAdvisor)
{
    const AdvisorPtr advisor = CreateAdvisor({}, RouteResult(kRouteStatusNone), L"\\Cfg", Settings(0));
    ASSERT_TRUE(advisor);
    EXPECT_STREQ(advisor->GetVersion(), L"6.2.12");
    const ComponentError* error = advisor->GetLastError();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->GetComponent(), 1);
    EXPECT_EQ(error->GetCode(), kAdvisorErrorRouteUnusable);
    EXPECT_EQ(error->GetSeverity(), 2);
    EXPECT_EQ(error->GetLine(), 55);
    EXPECT_EQ(error->GetText(), L"");
    EXPECT_TRUE(Of(advisor)->IsInert());
    EXPECT_FALSE(advisor->BuildAdvices());
    // An inert advisor must refuse the call even with a null route sequence.
    EXPECT_FALSE(advisor->CreateAdvices(PositionInfo(), RouteItemSequencePtr(), true));
    std::vector<uint8_t> buffer;
    EXPECT_EQ(advisor->EncodeNextAdvice(buffer), 0);
}

TEST_F(AdvisorShell, MissingConfigurationGivesAnInertAdvisorAndTheNextTriesAgain)
{
    PutFolder(L"\\Cfg", Without(StandardFiles(), L"General.properties"));
    const AdvisorPtr first = FreshAdvisor(L"\\Cfg", Settings(0));
    EXPECT_TRUE(Of(first)->IsInert());
    EXPECT_EQ(first->GetLastError()->GetCode(), kAdvisorErrorGeneral);
    // A failed load must not count as loaded, or the second advisor, which has the same path and
    // settings, would reuse the failure instead of reading the completed folder.
    EXPECT_FALSE(AdvisorLoadState::Instance().IsLoaded());

    PutFile(L"\\Cfg\\General.properties", Lines({"Crossings;5"}));
    const AdvisorPtr second = CreateAdvisor({}, RouteResult(kRouteStatusUsable), L"\\Cfg", Settings(0));
    EXPECT_FALSE(Of(second)->IsInert());
    EXPECT_EQ(Of(second)->GetCrossingsLimit(), 5);
    // The path is kept in upper case.
    EXPECT_EQ(Of(second)->GetConfigPath(), L"\\CFG");
}

// For guidance a Crossings value of 1 is raised to 2, whereas the 5 in the test above stays 5. For
// the request kinds 3 and 5 the limit is 0 whatever the file says.
TEST_F(AdvisorShell, CrossingsLimitByRequestKind)
{
    PutFolder(L"\\Cfg", With(StandardFiles(), L"General.properties", Lines({"Crossings;1", "MaxDist;700"})));
    const AdvisorPtr guidance = FreshAdvisor(L"\\Cfg", Settings(0));
    EXPECT_EQ(Of(guidance)->GetCrossingsLimit(), 2);
    EXPECT_EQ(Of(guidance)->GetMaxDistance(), 700);
    for (int32_t kind : {3, 5}) {
        const AdvisorPtr description = CreateAdvisor({}, RouteResult(kRouteStatusUsable), L"\\Cfg", Settings(0, kind));
        EXPECT_EQ(Of(description)->GetCrossingsLimit(), 0) << kind;
    }
}

TEST_F(AdvisorShell, ChangedSettingsReloadAtTheNextCreateAdvices)
{
    PutArchive(L"\\ConfigFiles\\Advisor.SFS", StandardFiles());
    const AdvisorPtr advisor = FreshAdvisor(L"\\ConfigFiles\\Advisor.SFS", Settings(0));
    ASSERT_FALSE(Of(advisor)->IsInert());
    EXPECT_EQ(Sentence(Of(advisor), L"TurnLeft"), L"Links abbiegen");

    advisor->UpdateGuidanceSettings(Settings(1));
    EXPECT_TRUE(AdvisorLoadState::Instance().IsReloadRequested());
    // Still the old text: the new settings have been noted, but nothing is read until
    // CreateAdvices runs.
    EXPECT_EQ(Sentence(Of(advisor), L"TurnLeft"), L"Links abbiegen");
    const OneItemRoute vehicle;
    // The result is ignored, as the call is made for the reload it triggers.
    advisor->CreateAdvices(vehicle.position, vehicle.sequence, false);
    EXPECT_FALSE(AdvisorLoadState::Instance().IsReloadRequested());
    EXPECT_EQ(Sentence(Of(advisor), L"TurnLeft"), L"Turn left");
}

TEST_F(AdvisorShell, ReloadWhileAnotherThreadsAdvisorReads)
{
    PutArchive(L"\\ConfigFiles\\Advisor.SFS", StandardFiles());
    const AdvisorPtr reader = FreshAdvisor(L"\\ConfigFiles\\Advisor.SFS", Settings(0));
    const AdvisorPtr writer =
        CreateAdvisor({}, RouteResult(kRouteStatusUsable), L"\\ConfigFiles\\Advisor.SFS", Settings(1));
    // These checks leave the test when they fail, so they stand before the thread starts:
    // destroying a std::thread that is still joinable terminates the process.
    ASSERT_FALSE(Of(reader)->IsInert()) << LastError() << " " << testing::PrintToString(LastErrorText());
    ASSERT_FALSE(Of(writer)->IsInert());

    std::atomic<bool> done{false};
    // The reading thread counts its mismatches here, and the test compares the sum once after the
    // join.
    std::atomic<int> wrong{0};
    std::thread reading([&] {
        while (!done) {
            // Taken anew in every pass and held to its end, so the tables cannot vanish in the
            // middle of the loop. The reader was created for language 0 and must see German
            // throughout, whatever the writer loads.
            const AdvisorConfigSnapshotPtr config = Of(reader)->GetConfig();
            for (const auto& [key, text] : config->tables.GetSentences())
                wrong += key.empty() || text.empty();
            if (config->tables.GetSentences().at(L"TurnLeft") != L"Links abbiegen")
                ++wrong;
            if (config->decisionTables.Evaluate(L"roundabouts", {{L"Exit", L"2"}, {L"Side", L"Right"}}) !=
                L"SecondExit")
                ++wrong;
        }
    });
    // Language switches reload the tables; pedestrian switches reset the whole configuration.
    for (int i = 0; i < 40; ++i) {
        writer->UpdateGuidanceSettings(Settings(i % 2));
        writer->CreateAdvices(PositionInfo(), RouteItemSequencePtr(), true);
        CreateAdvisor({}, RouteResult(kRouteStatusUsable), L"\\ConfigFiles\\Advisor.SFS",
                      Settings(i % 2, 0, i % 4 == 1));
    }
    // Must come before the join, which otherwise would wait for a loop that never ends.
    done = true;
    reading.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace

TEST_F(AdvisorShell, EncodeNextAdviceHandsOutEachAdviceOnceAcrossRebuilds)
{
    // Maps the sentence key to the code 4. The records below begin with 4, and decoding turns it
    // back into the key that GetPlainText returns.
    PutFolder(L"\\Cfg", With(StandardFiles(), L"ConfigFiles\\encode.properties", Lines({"Turn.Junctions.Left=4"})));
    const AdvisorPtr advisor = FreshAdvisor(L"\\Cfg", Settings(0));
    ASSERT_FALSE(Of(advisor)->IsInert());
    std::vector<uint8_t> buffer;
    // With no advices in the list there is nothing to encode.
    EXPECT_EQ(advisor->EncodeNextAdvice(buffer), 0);

    // Three advices read from a stream of records without texts, ids 1 to 3.
    std::vector<uint8_t> stream;
    for (uint8_t id = 1; id <= 3; ++id) {
        // A record without texts is 27 bytes long: the code comes first and the id is the byte at
        // index 19.
        const std::vector<uint8_t> record = {4, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0,
                                             0, 0, 0, 0, 0, id, 0, 0, 0, 0, 0, 0, 0};
        stream.insert(stream.end(), record.begin(), record.end());
    }
    ASSERT_TRUE(advisor->DecodeAdvices(stream.data(), uint32_t(stream.size())));
    AdviceIteratorPtr all = advisor->BuildAdvices();
    ASSERT_TRUE(all);
    EXPECT_STREQ(all->Get()->GetPlainText(), L"Turn.Junctions.Left");

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(advisor->EncodeNextAdvice(buffer), 27);
        // Record i occupies the bytes from 27 * i up to 27 * (i + 1), so the last one is 54 to 80.
        // The comparison covers the whole buffer, so each call must replace the former content
        // rather than append to it.
        EXPECT_EQ(buffer, std::vector<uint8_t>(stream.begin() + 27 * i, stream.begin() + 27 * (i + 1)));
    }
    EXPECT_EQ(advisor->EncodeNextAdvice(buffer), 0);

    // A rebuild empties the list; advices read again are not handed out a second time.
    advisor->UpdateGuidanceSettings(Settings(1));
    const OneItemRoute vehicle;
    advisor->CreateAdvices(vehicle.position, vehicle.sequence, false);
    ASSERT_TRUE(advisor->DecodeAdvices(stream.data(), uint32_t(stream.size())));
    // The list holds three advices again, yet they are the ones handed out above, so the answer is
    // 0.
    EXPECT_EQ(advisor->EncodeNextAdvice(buffer), 0);
}
