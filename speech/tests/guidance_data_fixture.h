#pragma once
// The English guidance data built from data/guidance/ into the device's "\ConfigFiles" folder
// and loaded as the advisor loads it, for the composer tests.
#include <filesystem>
#include <memory>
#include <string>

#include "advisor/advisor.h"
#include "advisor/advisor_config.h"
#include "speech/tests/composer_fixture.h"
#include "tools/guidancedata/guidance_data.h"

#ifndef NAV_GUIDANCE_DATA_DIR
#error "NAV_GUIDANCE_DATA_DIR names the authored guidance data"
#endif

class GuidanceDataTest : public ComposerTest {
protected:
    static constexpr int32_t kEnglish = 1;

    void SetUp() override
    {
        ComposerTest::SetUp();
        std::string error;
        ASSERT_TRUE(guidancedata::WriteAdvisorArchives(NAV_GUIDANCE_DATA_DIR, Host(L"\\ConfigFiles"), error)) << error;
    }

    // The tables of one archive as the advisor loads them, in the language column, the text-to-speech
    // or recorded form and the distance column given.
    AdvisorConfigSnapshotPtr LoadTables(const std::wstring& archive, bool textToSpeech, int32_t distanceColumn = 0,
                                        int32_t language = kEnglish)
    {
        CAdvisorConfig advisorConfig;
        std::wstring path = L"\\ConfigFiles\\" + archive;
        advisorConfig.SetConfigPath(path);
        auto snapshot = std::make_shared<AdvisorConfigSnapshot>();
        CAdvisorTables& tables = snapshot->tables;
        const std::wstring folder = advisorConfig.GetFolder();
        EXPECT_TRUE(tables.CheckVersion(folder)) << tables.GetVersionText();
        EXPECT_TRUE(tables.LoadGeneralProperties(folder));
        EXPECT_TRUE(tables.LoadSentences(folder, language, textToSpeech));
        EXPECT_TRUE(tables.LoadSodTable(folder, distanceColumn));
        EXPECT_TRUE(tables.LoadStreetDirections(folder, language));
        EXPECT_TRUE(tables.LoadDecisionTables(snapshot->decisionTables, folder));
        return snapshot;
    }

    // The advisors' configuration is process-wide and keeps its archive mounted: an advisor over
    // a folder without tables unmounts it while this test's archive layer still runs.
    static void ReleaseAdvisorConfig(const six::IntfPtr<IRetrievalEngine>& map, const RouteResult& route)
    {
        GuidanceSettings other;
        other.pedestrian = 1;
        CreateAdvisor(map, route, L"\\NoAdvisorConfig", other);
    }

    // The composer over the English text-to-speech tables of the car archive.
    void UseEnglish(GuidanceSettings english = TextToSpeech(4u))
    {
        english.sentenceColumn = kEnglish;
        config = LoadTables(L"Advisor.SFS", true, english.distanceColumn);
        settings = english;
        composer.SetConfig(config);
        composer.SetGuidanceSettings(settings);
    }
};
