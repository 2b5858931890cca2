#pragma once
// A speech composer over a small English sentence table written as the advisor's table files
// under the device root, and builders of the advices it composes.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "advisor/advisor_config.h"
#include "advisor/tests/config_files.h"
#include "advisor/tests/described_map_fixture.h"
#include "speech/speech_composer.h"

class ComposerTest : public DescribedMapTest, protected AdvisorConfigFiles {
protected:
    // Turning left and right, the destination, the idle and destination sentences, the direction and
    // signpost phrases, connectors and spoken distances; announcements at 2000, 800 and 100 m.
    static Files EnglishTables()
    {
        return {
            {L"General.properties", Lines({"IdleTimeB;5000"})},
            {L"SOA.csv", Lines({
                             "TurnLeft.A1;In {in <distance1>} turn left<DI><SI>",
                             "TurnLeft.A2a;In {in <distance2>} turn left<DI><SI>",
                             "TurnLeft.A2b;turn left<DI><SI>",
                             "TurnLeft.A3;Now turn left<DI><SI>",
                             "TurnLeft.Static;After {in <distance_of_next_action>} turn left<DI><SI>",
                             "TurnRight.A1;In {in <distance1>} turn right<SI>",
                             "TurnRight.A2a;In {in <distance2>} turn right<SI>",
                             "TurnRight.A2b;turn right<SI>",
                             "TurnRight.A3;Now turn right<SI>",
                             "TurnRight.Static;After {in <distance_of_next_action>} turn right<SI>",
                             "Destination.A2a;In {in <distance2>} you reach your destination<DS>",
                             "Destination.A2b;you reach your destination<DS>@",
                             "Destination.A3;You have reached your destination<DS>",
                             "Destination.Static;Arrive at your destination<DS>",
                             "Destination.Left; on the left",
                             "Destination.Right; on the right",
                             "DestinationAdvice;Then you reach your destination",
                             "AppendingDestinationAdvice;, then you reach your destination",
                             "SOA.IdleTime.NoRN;Follow the road for <follow_distance>",
                             "SOA.IdleTime.TypeAB.NoChangeOfRN;Stay on <RN> for <follow_distance>",
                             "DI_onto; onto <RN>",
                             "DI_stay; staying on <RN>",
                             "SI_RealSignpost; towards #<Sign>#",
                             "SI_Exit_No; at exit #<HwyExitNo># towards #<Sign>#",
                             "SI_Exit; at the exit towards #<Sign>#",
                             "ShortCA;, then immediately ",
                             "NormalCA;, then shortly after ",
                             "Request.Near;Soon <Advice2b for next action>",
                             "Request.Far;Follow the road for {in <distance_of_next_action>}",
                         })},
            {L"SpokenDistances.csv", Lines({"2.0km;two kilometres", "1.0km;one kilometre", "900m;900 metres",
                                            "800m;800 metres", "700m;700 metres", "500m;500 metres", "300m;300 metres",
                                            "200m;200 metres", "3km;three kilometres", "vkm;a few kilometres"})},
            {L"SOD.csv", Lines({"SOD.TurnLeft.Bt.d1;2000", "SOD.TurnLeft.Bt.d2;800", "SOD.TurnLeft.Bt.d3;100",
                                "SOD.TurnRight.Bt.d1;2000", "SOD.TurnRight.Bt.d2;800", "SOD.TurnRight.Bt.d3;100",
                                "SOD.Destination.Bt.d1;2000", "SOD.Destination.Bt.d2;800", "SOD.Destination.Bt.d3;100",
                                "B2B.ShortDBA;150", "B2B.NormalDBA;300"})},
            {L"StreetDirection_TTS.csv",
             Lines({"north*; northwards on #<ToStreet>#", "*road; along #<ToStreet>#", "*; onto #<ToStreet>#"})},
            {L"DecisionTables.csv",
             Lines({"Module;driverRequest", "Condition;StreetType;RN_Changes;IsDistanceMoreThanRange",
                    "Value;B;No;No;Request.Near", "Value;B;Yes;No;Request.Near", "Value;B;No;Yes;Request.Far",
                    "Value;B;Yes;Yes;Request.Far"})},
        };
    }

    // The files with lines put before one file's own: the first row of a key wins, so they
    // also replace rows of the same keys.
    static Files Plus(Files files, const std::wstring& name, const std::string& lines)
    {
        for (auto& [fileName, bytes] : files)
            if (fileName == name)
                bytes = lines + bytes;
        return files;
    }

    // Writes the files under "\Cfg" and gives the composer the tables loaded from them.
    void UseTables(const Files& files, GuidanceSettings settingsToUse = GuidanceSettings())
    {
        const std::filesystem::path folder = Host(L"\\Cfg");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const auto& [name, bytes] : files)
            std::ofstream(folder / std::filesystem::path(name), std::ios::binary) << bytes;
        auto snapshot = std::make_shared<AdvisorConfigSnapshot>();
        const bool tts = (settingsToUse.textToSpeech & 0xFFu) != 0;
        snapshot->tables.LoadGeneralProperties(L"\\Cfg\\");
        snapshot->tables.LoadSentences(L"\\Cfg\\", settingsToUse.sentenceColumn, tts);
        snapshot->tables.LoadSodTable(L"\\Cfg\\", settingsToUse.distanceColumn);
        snapshot->tables.LoadStreetDirections(L"\\Cfg\\", settingsToUse.sentenceColumn);
        snapshot->tables.LoadDecisionTables(snapshot->decisionTables, L"\\Cfg\\");
        config = snapshot;
        settings = settingsToUse;
        composer.SetConfig(config);
        composer.SetGuidanceSettings(settings);
    }

    static GuidanceSettings TextToSpeech(uint32_t streetNameOptions)
    {
        GuidanceSettings tts;
        tts.textToSpeech = 1;
        tts.streetNameOptions = streetNameOptions;
        return tts;
    }

    // An advice as the advisor's walk leaves it: its sentence key, decision and street type;
    // each walk index at a junction of its own unless the test moves it.
    static Advice MakeAdvice(const std::wstring& key, int32_t walkIndex, int32_t approach,
                             const std::wstring& streetType = L"Bt")
    {
        Advice advice;
        advice.text = key;
        advice.details.decisionKey.Set(key);
        advice.details.streetType.Set(streetType);
        advice.details.walkIndex = walkIndex;
        advice.base.junctionItemId = walkIndex;
        advice.details.approachLength = approach;
        advice.base.distance = approach;
        return advice;
    }

    // Composes the advice (and the one after it) at the distance; the composed copy comes back
    // into the advice.
    bool Compose(Advice& advice, int32_t distance, const Advice* next = nullptr, int32_t requested = 0)
    {
        advice.base.distance = distance;
        AdviceList list;
        list.AddAdvice(advice);
        if (next)
            list.AddAdvice(*next);
        const bool composed = composer.ComposeAdvice(list, LaneInfo(), requested);
        list.GetAdvice(0, advice);
        return composed;
    }
    // The text composed for a fresh copy of the advice at the distance.
    std::wstring SpokenAt(const Advice& advice, int32_t distance, const Advice* next = nullptr)
    {
        Advice copy = advice;
        Compose(copy, distance, next);
        return copy.text;
    }

    // The opening the composer says ahead of the advice, first composed at start (where it
    // says nothing yet, as the advisor's first call finds it).
    std::wstring OpeningAt(const Advice& advice, int32_t start)
    {
        Advice first = advice;
        EXPECT_TRUE(Compose(first, start)) << start;
        EXPECT_EQ(first.text, L"") << start;
        AdviceList list;
        list.AddAdvice(first);
        EXPECT_TRUE(composer.ComposeAhead(list)) << start;
        list.GetAdvice(0, first);
        return first.text;
    }

    struct DriveStep {
        int32_t distance;
        const wchar_t* text;
        int32_t manoeuvreCode;
        int16_t approachProgress;
    };
    // Drives towards the advice: each step composes the advice as the list holds it, at the
    // step's distance, the way the advisor hands it over call after call.
    void ExpectDrive(const Advice& advice, std::initializer_list<DriveStep> steps)
    {
        for (const DriveStep& step : steps) {
            Advice copy = advice;
            EXPECT_TRUE(Compose(copy, step.distance)) << "at " << step.distance;
            EXPECT_EQ(copy.text, step.text) << "at " << step.distance;
            EXPECT_EQ(copy.base.manoeuvreCode, step.manoeuvreCode) << "at " << step.distance;
            EXPECT_EQ(copy.base.approachProgress, step.approachProgress) << "at " << step.distance;
        }
    }

    CSpeechComposer composer;
    AdvisorConfigSnapshotPtr config;
    GuidanceSettings settings;
};
