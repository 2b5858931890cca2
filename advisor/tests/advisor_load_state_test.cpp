/*
 * Checks which parts of the configuration AdvisorLoadState reads again when settings change. The
 * tests rewrite files between calls: an old value in the next snapshot means the file was not
 * reread, a new one that it was. A language change reloads only the language tables, while a
 * change of the archive flags reloads everything. PrepareForAdvisor loads at once;
 * OnSettingsChanged only records a request, which ReloadIfRequested then carries out.
 */
#include <gtest/gtest.h>

#include "advisor/advisor_config.h"
#include "advisor/advisor_errors.h"
#include "advisor/tests/advisor_config_fixture.h"

namespace {

// The distance column is fixed at 0, so a reload seen in these tests comes from the language or
// one of the flags.
GuidanceSettings Settings(int32_t language, bool pedestrian = false, bool beep = false, bool tts = false)
{
    GuidanceSettings s;
    s.sentenceColumn = language;
    s.distanceColumn = 0;
    s.pedestrian = pedestrian ? 1 : 0;
    s.fseVariant = beep ? 1 : 0;
    s.textToSpeech = tts ? 1 : 0;
    return s;
}

class AdvisorLoadRules : public AdvisorConfigTest {
protected:
    AdvisorConfigSnapshotPtr Prepare(const GuidanceSettings& settings)
    {
        // A new text for each call, so a change made to it by one call cannot reach the next.
        std::wstring path = L"\\Cfg";
        return state.PrepareForAdvisor(path, settings);
    }
    static std::wstring Sentence(const AdvisorConfigSnapshotPtr& config, const wchar_t* key)
    {
        const auto& sentences = config->tables.GetSentences();
        const auto it = sentences.find(key);
        // A missing key shows up as a readable mismatch instead of an exception from at().
        return it == sentences.end() ? L"<missing>" : it->second;
    }

    AdvisorLoadState state;
};

TEST_F(AdvisorLoadRules, SameSettingsReloadNothingAndAnotherLanguageOnlyItsTables)
{
    PutFolder(L"\\Cfg", StandardFiles());
    const AdvisorConfigSnapshotPtr first = Prepare(Settings(0));
    ASSERT_TRUE(first);
    EXPECT_TRUE(state.IsLoaded());
    EXPECT_EQ(Sentence(first, L"TurnLeft"), L"Links abbiegen");

    // All three files change together, so the checks below show which were reread: the sentence
    // becomes "New", while Crossings stays 3 and the module stays Roundabouts.
    PutFile(L"\\Cfg\\SOA.csv", Lines({"TurnLeft;Neu;New"}));
    PutFile(L"\\Cfg\\General.properties", Lines({"Crossings;9"}));
    PutFile(L"\\Cfg\\DecisionTables.csv", Lines({"Module;Other", "Condition;X"}));
    const AdvisorConfigSnapshotPtr same = Prepare(Settings(0));
    // Compares the pointers: with equal settings the same snapshot is handed out, not an equal
    // copy.
    EXPECT_EQ(same, first);

    const AdvisorConfigSnapshotPtr english = Prepare(Settings(1));
    EXPECT_EQ(Sentence(english, L"TurnLeft"), L"New");
    EXPECT_EQ(english->tables.GetGeneral().at(L"Crossings"), L"3");
    ASSERT_EQ(english->decisionTables.GetModules().size(), 1u);
    EXPECT_EQ(english->decisionTables.GetModules()[0].GetName(), L"Roundabouts");
    EXPECT_TRUE(english->tables.GetStreetDirections().empty());
    // The earlier snapshot is untouched by the reload.
    EXPECT_EQ(Sentence(first, L"TurnLeft"), L"Links abbiegen");

    const AdvisorConfigSnapshotPtr spoken = Prepare(Settings(1, false, false, true));
    // A direction row holds a pair of columns for each language. Language 1 takes the third and
    // fourth of Nord*;nach Norden;North*;northbound.
    const CAdvisorTables::DirectionList directions{{L"North*", L"northbound"}};
    EXPECT_EQ(spoken->tables.GetStreetDirections(), directions);
    EXPECT_EQ(Sentence(spoken, L"TurnLeft"), L"Please turn left");
    // Without text-to-speech the directions of the earlier load stay.
    EXPECT_EQ(Prepare(Settings(0))->tables.GetStreetDirections(), directions);
}

TEST_F(AdvisorLoadRules, ArchiveFlagsResetTheWholeConfiguration)
{
    PutFolder(L"\\Cfg", StandardFiles());
    ASSERT_TRUE(Prepare(Settings(0)));
    PutFile(L"\\Cfg\\General.properties", Lines({"Crossings;9"}));
    PutFile(L"\\Cfg\\DecisionTables.csv", Lines({"Module;Fork", "Condition;Side", "Value;Left;KeepLeft"}));

    // The pedestrian flag is the only setting that differs, yet the general settings and the
    // decision tables are both read again.
    const AdvisorConfigSnapshotPtr foot = Prepare(Settings(0, true));
    EXPECT_EQ(foot->tables.GetGeneral().at(L"Crossings"), L"9");
    ASSERT_EQ(foot->decisionTables.GetModules().size(), 1u); // only the modules of the last load
    EXPECT_EQ(foot->decisionTables.GetModules()[0].GetName(), L"Fork");

    // The beep flag counts only while the pedestrian flag is clear.
    EXPECT_EQ(Prepare(Settings(0, true, true)), foot);
    PutFile(L"\\Cfg\\General.properties", Lines({"Crossings;4"}));
    const AdvisorConfigSnapshotPtr car = Prepare(Settings(0, false, true));
    EXPECT_EQ(car->tables.GetGeneral().at(L"Crossings"), L"4");
    PutFile(L"\\Cfg\\General.properties", Lines({"Crossings;5"}));
    // Only the beep flag changes here, and with the pedestrian flag clear that is enough for a
    // full reload: Crossings goes from 4 to 5.
    const AdvisorConfigSnapshotPtr plain = Prepare(Settings(0, false, false));
    EXPECT_EQ(plain->tables.GetGeneral().at(L"Crossings"), L"5");
    EXPECT_EQ(plain->decisionTables.GetModules().size(), 1u);
}

TEST_F(AdvisorLoadRules, FailedLoadIsRetriedByTheNextAdvisor)
{
    PutFolder(L"\\Cfg", Without(StandardFiles(), L"General.properties"));
    EXPECT_FALSE(Prepare(Settings(0)));
    EXPECT_EQ(LastError(), kAdvisorErrorGeneral);
    EXPECT_FALSE(state.IsLoaded());
    // With nothing loaded, the change is refused and leaves no request behind.
    EXPECT_FALSE(state.OnSettingsChanged(Settings(1)));
    EXPECT_FALSE(state.IsReloadRequested());

    PutFile(L"\\Cfg\\General.properties", Lines({"MaxDist;10"}));
    // The same settings as in the failed call must not pass for already loaded, or the file added
    // since would be ignored.
    EXPECT_TRUE(Prepare(Settings(0)));
    EXPECT_TRUE(state.IsLoaded());
}

TEST_F(AdvisorLoadRules, WithoutDecisionTablesTheConfigurationStillCountsAsLoaded)
{
    PutFolder(L"\\Cfg", Without(StandardFiles(), L"DecisionTables.csv"));
    std::wstring path = L"\\Cfg";
    const AdvisorConfigSnapshotPtr config = state.PrepareForAdvisor(path, Settings(0));
    // Unlike a missing General.properties, missing decision tables still yield a snapshot, only
    // with no modules in it.
    ASSERT_TRUE(config);
    EXPECT_TRUE(state.IsLoaded());
    EXPECT_TRUE(config->decisionTables.GetModules().empty());
    // Error 8 was reported; the language tables loaded after it raise nothing.
    EXPECT_EQ(LastError(), kAdvisorErrorDecisionTables);
}

TEST_F(AdvisorLoadRules, ChangedSettingsRequestAReload)
{
    PutFolder(L"\\Cfg", StandardFiles());
    const AdvisorConfigSnapshotPtr german = Prepare(Settings(0));
    EXPECT_TRUE(state.OnSettingsChanged(Settings(0, false, true))); // beep alone: nothing to reload
    EXPECT_FALSE(state.IsReloadRequested());
    // Without a pending request the current snapshot comes back unchanged.
    EXPECT_EQ(state.ReloadIfRequested(Settings(0)), german);

    EXPECT_TRUE(state.OnSettingsChanged(Settings(1)));
    EXPECT_TRUE(state.IsReloadRequested());
    const AdvisorConfigSnapshotPtr english = state.ReloadIfRequested(Settings(1));
    EXPECT_FALSE(state.IsReloadRequested());
    EXPECT_EQ(Sentence(english, L"TurnLeft"), L"Turn left");
    // The values were remembered with the request: the next advisor finds them loaded.
    EXPECT_EQ(Prepare(Settings(1)), english);
}

} // namespace
