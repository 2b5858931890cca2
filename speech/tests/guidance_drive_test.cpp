// A drive through a small town on a route, the real advisor and speech composer over the
// English guidance data: the sentences spoken on the way, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "advisor/advisor.h"
#include "speech/tests/guidance_data_fixture.h"

namespace {

// North up Mill Road to a T-junction, left into West Street, right at the next T-junction
// into Church Lane, whose end is the destination.
const char* const kTown = R"(
road A 0,0 0,1500 street="Mill Road"
road W 0,1500 -600,1500 street="West Street"
road E 0,1500 600,1500 street="East Street"
road N -600,1500 -600,2100 street="Church Lane"
road F -600,1500 -1200,1500 street="Field Way"
route A W N
)";

class GuidanceDrive : public GuidanceDataTest {
protected:
    void SetUp() override
    {
        GuidanceDataTest::SetUp();
        InstallSpeechComposer();
    }
    void TearDown() override
    {
        if (used.route)
            ReleaseAdvisorConfig(six::IntfPtr<IRetrievalEngine>(dataset), used);
        AdviceComposerSlot::Clear();
        GuidanceDataTest::TearDown();
    }

    // The configuration is process-wide: an advisor of the other archive variant first makes
    // this one reload the English tables.
    AdvisorPtr MakeAdvisor(GuidanceSettings english)
    {
        RouteResult result(kRouteStatusUsable);
        result.route = route;
        used = result;
        english.pedestrian = 1;
        CreateAdvisor(six::IntfPtr<IRetrievalEngine>(dataset), result, L"\\ConfigFiles\\Advisor.SFS", english);
        english.pedestrian = 0;
        return CreateAdvisor(six::IntfPtr<IRetrievalEngine>(dataset), result, L"\\ConfigFiles\\Advisor.SFS", english);
    }

    RouteResult used;

    // The vehicle every few metres along the route; each new sentence once, in order.
    std::vector<std::wstring> Drive(const AdvisorPtr& advisor, int32_t step)
    {
        std::vector<std::wstring> spoken;
        const int32_t items = static_cast<int32_t>(map.GetRouteItems().size());
        for (int32_t index = 0; index < items; ++index) {
            RouteItemSequencePtr at = At(index);
            const ItemKey item = CurrentItemKey(*at);
            std::vector<GeoPoint> shape;
            at->GetShape(LinkPoint{item.position, item.itemId}, shape);
            if (shape.size() < 2)
                continue;
            for (int32_t metres = 0; metres < static_cast<int32_t>(item.length); metres += step) {
                const float share = static_cast<float>(metres) / static_cast<float>(item.length);
                PositionInfo position;
                position.linkNumber = item.itemId;
                position.matchedPosition.x = shape.front().x + (shape.back().x - shape.front().x) * share;
                position.matchedPosition.y = shape.front().y + (shape.back().y - shape.front().y) * share;
                AdviceIteratorPtr advices = advisor->CreateAdvices(position, at, false);
                if (!advices || !advices->IsValid())
                    continue;
                const std::wstring text = advices->Get()->GetPlainText();
                if (!text.empty() && (spoken.empty() || spoken.back() != text))
                    spoken.push_back(text);
            }
        }
        return spoken;
    }
};

TEST_F(GuidanceDrive, TheTownsTurnsAreAnnouncedInEnglishInOrder)
{
    Load(kTown);
    GuidanceSettings english;
    english.sentenceColumn = kEnglish;
    english.textToSpeech = 1;
    english.streetNameOptions = 4;
    const AdvisorPtr advisor = MakeAdvisor(english);
    const std::vector<std::wstring> expected = {
        L"In 1 kilometre turn left",
        L"In 400 metres turn left",
        L"Now turn left",
        L"In 400 metres turn right",
        L"Now turn right",
        L"In 400 metres you reach your destination",
        // The destination sign: Routing speaks what stands before it and ends guidance.
        L"You have reached your destination@",
    };
    EXPECT_EQ(Drive(advisor, 10), expected);
}

} // namespace
