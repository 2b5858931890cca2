/*
 * Lets walk tests run an advisor on a written map and configuration while the sentences come from
 * a composer the test can look into. A test loads a map, which supplies the route and the dataset,
 * then writes the configuration with PutConfig, and only then calls MakeAdvisor. SetUp installs a
 * factory that creates the FakeComposer and keeps a pointer to it in the fixture. Of and AdvicesOf
 * give access to the advisor's state, and PositionAt makes vehicle positions on the route.
 */
#pragma once
// An advisor over a described map: its configuration written as a plain folder beside the
// map, a composer stand-in that shows what it was asked, and a drive along the route.
#include <fstream>
#include <string>
#include <vector>

#include "advisor/advisor.h"
#include "advisor/tests/described_map_fixture.h"

// Writes "key@distance" as the sentence; phase distances 500 and 100 m.
class FakeComposer : public IAdviceComposer {
public:
    void SetConfig(AdvisorConfigSnapshotPtr config) override { this->config = std::move(config); }
    void SetGuidanceSettings(const GuidanceSettings& settings) override { this->settings = settings; }
    void ResetCurrentAdvice() override { ++resets; }
    bool ComposeAdvice(AdviceList& advices, const LaneInfo&, bool requested) override
    {
        Advice first;
        // With an empty list lastRequested and lastCount keep the values of an earlier call.
        if (!advices.GetAdvice(0, first))
            return false;
        lastRequested = requested;
        lastCount = advices.GetCount();
        // GetAdvice filled a copy, so the new text has to be stored back. "TurnLeft" at distance
        // 120 becomes "TurnLeft@120", and composing the same advice again would append a second
        // distance.
        first.text += L"@" + std::to_wstring(first.base.distance);
        advices.SetAdvice(0, first);
        return true;
    }
    bool ComposeAhead(AdviceList&) override
    {
        // Only counts the call; the false result reports that nothing was composed ahead.
        ++aheads;
        return false;
    }
    bool ComposeStaticAdvices(AdviceList& advices, const CCountrySpecifics&) override
    {
        for (int32_t i = 0; i < advices.GetCount(); ++i) {
            Advice advice;
            advices.GetAdvice(i, advice);
            // The suffix shows that an advice came through here: "TurnLeft" becomes
            // "TurnLeft.Static".
            advice.text += L".Static";
            advices.SetAdvice(i, advice);
        }
        return advices.GetCount() > 0;
    }
    int32_t GetDistance2() const override { return 500; }
    int32_t GetDistance3() const override { return 100; }

    AdvisorConfigSnapshotPtr config;
    GuidanceSettings settings;
    int resets = 0;
    int aheads = 0;
    bool lastRequested = false;
    int32_t lastCount = 0;
};

class AdviceWalkTest : public DescribedMapTest {
protected:
    void SetUp() override
    {
        DescribedMapTest::SetUp();
        // The factory captures the fixture, so TearDown has to empty the slot before the fixture
        // goes away. Should it run more than once, composer points to the latest object.
        AdviceComposerSlot::Install([this] {
            composer = std::make_shared<FakeComposer>();
            return composer;
        });
    }
    void TearDown() override
    {
        AdviceComposerSlot::Clear();
        composer.reset();
        DescribedMapTest::TearDown();
    }

    // Right-driving angle ranges, two decision modules and the destination.
    static std::vector<std::string> General(int crossings)
    {
        // Angles to the left are negative, and their minimum is the one nearer to zero: slight
        // left runs from -5 to -45.
        return {"Crossings;" + std::to_string(crossings),
                "minAngleStraightAhead;-5",
                "maxAngleStraightAhead;5",
                "minAngleSlightRight;5",
                "maxAngleSlightRight;45",
                "minAngleToTheRight;45",
                "maxAngleToTheRight;135",
                "minAngleHardRight;135",
                "maxAngleHardRight;170",
                "minAngleReturn;-170",
                "maxAngleReturn;170",
                "minAngleHardLeft;-135",
                "maxAngleHardLeft;-170",
                "minAngleToTheLeft;-45",
                "maxAngleToTheLeft;-135",
                "minAngleSlightLeft;-5",
                "maxAngleSlightLeft;-45"};
    }
    static std::vector<std::string> Tables()
    {
        // T_Street has to stay first and four lines long, because a walk test removes the module
        // by erasing the first four lines. The last field of a value line becomes the advice's
        // text, so Left gives "TurnLeft".
        return {"Module;T_Street",
                "Condition;Relative_Direction_Of_TS",
                "Value;Left;TurnLeft",
                "Value;Right;TurnRight",
                "Module;Destination",
                "Condition;Kind_Of_Approaching_Destination",
                "Value;IS_Is_Part_Of_DS;Arrive+approaching_destination",
                "Value;Approaching;Arrive"};
    }
    void PutFile(const std::wstring& name, const std::vector<std::string>& lines)
    {
        std::filesystem::create_directories(Host(L"\\Cfg"));
        // Binary mode keeps the line ends as written; text mode on Windows would turn them into
        // "\r\r\n". An existing file is replaced.
        std::ofstream out(Host(L"\\Cfg") / name, std::ios::binary);
        for (const std::string& line : lines)
            out << line << "\r\n";
    }
    void PutConfig(const std::vector<std::string>& general, const std::vector<std::string>& tables)
    {
        PutFile(L"Version.txt", {"6.2.12"});
        PutFile(L"General.properties", general);
        PutFile(L"SOA.csv", {"TurnLeft;Links abbiegen;Turn left"});
        PutFile(L"SpokenDistances.csv", {"D100;In 100 Metern;In 100 metres"});
        PutFile(L"RouteNumbers.csv", {"RN_A;Autobahn;motorway"});
        PutFile(L"SOD.csv", {"Announce1;800;0.5"});
        PutFile(L"DecisionTables.csv", tables);
    }
    // The configuration is process-wide: an advisor with the other pedestrian flag first makes
    // the wanted one reset it and load this test's folder.
    AdvisorPtr MakeAdvisor(int32_t requestKind = 0)
    {
        RouteResult result(kRouteStatusUsable);
        result.route = route;
        GuidanceSettings settings;
        settings.purpose = requestKind;
        settings.pedestrian = 1;
        // The advisor made here is dropped at once; the call matters only for the change of the
        // flag.
        CreateAdvisor(six::IntfPtr<IRetrievalEngine>(dataset), result, L"\\Cfg", settings);
        settings.pedestrian = 0;
        return CreateAdvisor(six::IntfPtr<IRetrievalEngine>(dataset), result, L"\\Cfg", settings);
    }
    static Advisor* Of(const AdvisorPtr& advisor)
    {
        // Gives null for an advisor of another type. The plain pointer holds no reference, so the
        // caller has to keep the AdvisorPtr while using it.
        auto* wrapper = dynamic_cast<AdvisorWrapper*>(advisor.Get());
        return wrapper ? wrapper->GetAdvisor() : nullptr;
    }
    static std::vector<Advice> AdvicesOf(const AdviceList& list)
    {
        std::vector<Advice> out;
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            Advice advice;
            list.GetAdvice(i, advice);
            out.push_back(advice);
        }
        return out;
    }
    // The vehicle on the route's item at the index, at the point a share of its shape along.
    PositionInfo PositionAt(int32_t index, RouteItemSequencePtr& at, float share = 0.0f)
    {
        at = At(index);
        const ItemKey item = CurrentItemKey(*at);
        std::vector<GeoPoint> shape;
        at->GetShape(LinkPoint{item.position, item.itemId}, shape);
        PositionInfo position;
        position.linkNumber = item.itemId;
        // With fewer than two points the matched position keeps its default.
        if (shape.size() >= 2) {
            // Goes straight from the first point to the last: between x = 100 and x = 200 a share
            // of 0.25 gives 125. Points in between are ignored, so on a bent shape the position
            // can lie beside the road.
            position.matchedPosition.x = shape.front().x + (shape.back().x - shape.front().x) * share;
            position.matchedPosition.y = shape.front().y + (shape.back().y - shape.front().y) * share;
        }
        return position;
    }

    // Null until the installed factory has run.
    std::shared_ptr<FakeComposer> composer;
};
