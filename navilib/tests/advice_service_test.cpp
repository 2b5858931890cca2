/*
 * Checks when AdviceService makes its advisor and what it hands to it. The fixture gives the
 * service a factory whose advisors record what they receive and stay reachable in made, so a test
 * drives the service through SetRoute, GetAdvice and the setters and then reads the archive,
 * settings and spoken phases from the fakes. The tests look at made right after SetRoute, so the
 * factory has to run inside that call. The fakes answer with empty iterators; the advices
 * themselves play no part.
 */
#include <gtest/gtest.h>

#include "advisor/advisor.h"
#include "base/tests/file_test_root.h"
#include "navilib/advice_service.h"
#include "navilib/navigation_server_config.h"
#include "routing/position_info.h"

using namespace Onboard;

namespace {

// Here said is the input, set by a test as what this advisor has already spoken. The other data
// fields are recordings; built and updates are kept apart so that settings given at construction
// can be told from those sent later.
struct FakeAdvisor : IAdvisor {
    const wchar_t* GetVersion() override { return L"6.2.12"; }
    const ComponentError* GetLastError() override { return nullptr; }
    AdviceIteratorPtr CreateAdvices(const PositionInfo&, const RouteItemSequencePtr&, bool requested) override
    {
        lastRequested = requested;
        ++advices;
        return AdviceIteratorPtr();
    }
    AdviceIteratorPtr BuildAdvices() override { return AdviceIteratorPtr(); }
    int32_t EncodeNextAdvice(std::vector<uint8_t>&) override { return 0; }
    bool DecodeAdvices(const uint8_t*, uint32_t) override { return false; }
    void UpdateGuidanceSettings(const GuidanceSettings& s) override { updates.push_back(s); }
    SpokenPhases GetSpokenPhases() override { return said; }
    void CarrySpokenPhases(const SpokenPhases& phases) override { carried.push_back(phases); }

    SpokenPhases said;
    std::vector<SpokenPhases> carried;
    GuidanceSettings built;
    std::wstring archive;
    std::vector<GuidanceSettings> updates;
    int advices = 0;
    bool lastRequested = false;
};

class AdviceServiceTest : public FileTestRoot {
protected:
    std::unique_ptr<AdviceService> Make()
    {
        // The service receives a pointer to config and the factory captures this, so a service
        // must not outlive the fixture; the tests hold it in a local variable.
        return std::make_unique<AdviceService>(six::IntfPtr<IRetrievalEngine>(), &config,
                                               [this](const six::IntfPtr<IRetrievalEngine>&, const RouteResult&,
                                                      const std::wstring& archive, GuidanceSettings settings) {
                                                   // made keeps its own reference, so a fake can still
                                                   // be read after the service has let go of it, as
                                                   // after a second SetRoute. Its index is the order of
                                                   // creation.
                                                   made.push_back(six::RefCntPtr<FakeAdvisor>(new FakeAdvisor));
                                                   made.back()->archive = archive;
                                                   made.back()->built = settings;
                                                   return AdvisorPtr(made.back());
                                               });
    }
    NavigationServerConfig config{nullptr};
    std::vector<six::RefCntPtr<FakeAdvisor>> made;
    PositionInfo position{};
};

TEST_F(AdviceServiceTest, SettingsBeforeTheRouteGoInByConstructionLaterOnesAtTheNextAdvice)
{
    auto service = Make();
    // Without a route there is no advisor to ask, and GetAdvice answers with an empty pointer
    // instead of making one.
    EXPECT_FALSE(service->GetAdvice(position, RouteItemSequencePtr(), true));
    EXPECT_FALSE(service->HasAdvisor());
    GuidanceSettings settings;
    settings.distanceColumn = 3;
    service->SetGuidanceSettings(settings);
    ASSERT_TRUE(service->SetRoute(RouteResult(kRouteStatusUsable)));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->built.distanceColumn, 3);
    EXPECT_TRUE(made[0]->updates.empty());

    service->SetAdviceVariant(7);
    EXPECT_EQ(service->GetAdviceVariant(), 7);
    // The new variant waits in the service until the next GetAdvice, where it arrives as
    // sentenceColumn.
    EXPECT_TRUE(made[0]->updates.empty());
    service->GetAdvice(position, RouteItemSequencePtr(), true);
    ASSERT_EQ(made[0]->updates.size(), 1u);
    EXPECT_EQ(made[0]->updates[0].sentenceColumn, 7);
    EXPECT_TRUE(made[0]->lastRequested);
    // Handed over once.
    service->GetAdvice(position, RouteItemSequencePtr(), false);
    EXPECT_EQ(made[0]->updates.size(), 1u);
    service->ClearRoute();
    EXPECT_FALSE(service->HasAdvisor());
}

TEST_F(AdviceServiceTest, ArchiveVariantFollowsTheSettingsFlags)
{
    const std::wstring plain = config.GetAdvisorArchive(false, false);
    struct Case {
        uint8_t fse, pedestrian;
        std::wstring archive;
    };
    // The last four characters of the plain name give way to the variant's ending. With both flags
    // set the pedestrian archive wins over the FSE one.
    const Case cases[] = {{0, 0, plain},
                          {1, 0, plain.substr(0, plain.size() - 4) + L"_FSE.SFS"},
                          {1, 1, plain.substr(0, plain.size() - 4) + L"_FOOT.SFS"},
                          {0, 1, plain.substr(0, plain.size() - 4) + L"_FOOT.SFS"}};
    for (const Case& c : cases) {
        // Each case needs a new service, because the archive is chosen when the advisor is made.
        auto service = Make();
        GuidanceSettings settings;
        settings.fseVariant = c.fse;
        settings.pedestrian = c.pedestrian;
        service->SetGuidanceSettings(settings);
        ASSERT_TRUE(service->SetRoute(RouteResult(kRouteStatusUsable)));
        EXPECT_EQ(made.back()->archive, c.archive) << int(c.fse) << int(c.pedestrian);
    }
}

// Mended: the background route taken over on the way made a new advisor, which said the
// manoeuvre's middle phase again ("In 200 metres", then "In 180 metres" 60 m on). A continued
// route hands what was said to the new advisor; a new guidance and a recalculation do not.
TEST_F(AdviceServiceTest, AContinuedRouteHandsWhatWasSaidToTheNextAdvisor)
{
    auto service = Make();
    ASSERT_TRUE(service->SetRoute(RouteResult(kRouteStatusUsable)));
    // Has to be set before the next SetRoute, which asks the old advisor for its phases; the
    // argument true marks the route as a continued one.
    made.back()->said = SpokenPhases{42, SpokenPhases::kMiddle};
    ASSERT_TRUE(service->SetRoute(RouteResult(kRouteStatusUsable), true));
    ASSERT_EQ(made.size(), 2u);
    ASSERT_EQ(made[1]->carried.size(), 1u);
    EXPECT_EQ(made[1]->carried[0].junctionItemId, 42);
    EXPECT_EQ(made[1]->carried[0].said, SpokenPhases::kMiddle);

    made.back()->said = SpokenPhases{43, SpokenPhases::kFar};
    // Without the flag the phases 43 and kFar stay behind, although the old advisor has them to
    // give.
    ASSERT_TRUE(service->SetRoute(RouteResult(kRouteStatusUsable)));
    EXPECT_TRUE(made.back()->carried.empty());
    // Nothing said yet: nothing to hand on.
    ASSERT_TRUE(service->SetRoute(RouteResult(kRouteStatusUsable), true));
    EXPECT_TRUE(made.back()->carried.empty());
}

} // namespace
