#pragma once
// A Routing component whose calculations wait until the test releases them, and the fixture
// of the main object's route jobs over the town core with it and a recorder of hub kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "appcore/nav_event_hub.h"
#include "appcore/tests/nav_app_core_fixture.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "navilib/routing_impl.h"

namespace appcore_test {

// Each calculation counts itself while it runs and waits for the gate; the answer is code.
class BlockingRouting : public IRouting {
public:
    bool IsGuidanceActive() override { return guidance; }
    void StopGuidance() override {}
    void ForgetRoute() override {}
    bool SetRouteTypeWeight(const RouteTypeWeight& weight) override
    {
        weight_ = weight;
        return true;
    }
    RouteTypeWeight GetRouteTypeWeight() override { return weight_; }
    void SetRouteProfile(const RouteProfile& profile) override { profile_ = profile; }
    RouteProfile GetRouteProfile() override { return profile_; }
    void SetPreferenceFactors(const PreferenceFactors& factors) override { factors_ = factors; }
    PreferenceFactors GetPreferenceFactors() override { return factors_; }
    void SetPreferenceFactor(int32_t index, float value) override { factors_.factors.at(index) = value; }
    float GetPreferenceFactor(int32_t index) override { return factors_.factors.at(index); }
    bool ArePreferenceFactorsSet() override { return factors_.valid != 0; }
    AdviceShapeHolder& GetAdviceShapeHolder() override { return shapes_; }
    int32_t CalculateRouteAndGuide(const RouteManagerPtr&, TargetPtr* failed, IRouteCalculationDrawer*,
                                   GuidedRouteOptions) override
    {
        return Run("guide", failed);
    }
    int32_t CalculateRoute(const RouteManagerPtr&, TargetPtr* failed, IRouteCalculationDrawer*, bool, bool) override
    {
        return Run("plan", failed);
    }
    bool StartSimulation(const RouteManagerPtr&, int32_t, IRouteCalculationDrawer*, SimulationOptions) override
    {
        return Run("simulate", nullptr) == 8;
    }
    bool CalculateDetour(int32_t length, IRouteCalculationDrawer* progress, bool, bool) override
    {
        // The end of a detour, without a drawer, never waits.
        if (!progress && length == 0) {
            Note("end detour");
            return true;
        }
        return Run("detour " + std::to_string(length), nullptr) == 8;
    }
    bool IsDetourActive() override { return false; }
    void StopGuidance(bool) override { Note("stop guidance"); }
    RouteDescriptionPtr GetRouteDescription(const RouteManagerPtr&) override { return {}; }
    RouteDescriptionPtr GetCurrentRouteDescription() override { return {}; }
    bool AvoidRouteSection(const RouteDescriptionEntry&, const RouteItemSequencePtr&, bool) override { return false; }
    bool ClearAvoidances(bool) override { return false; }
    void RequestAdvicesAsync(bool) override {}
    void StopSimulation() override {}
    bool GetLaneInfo(std::vector<RoutingLane>&) override { return false; }

    // Lets every calculation run, now and later.
    void Open()
    {
        std::lock_guard<std::mutex> guard(lock_);
        open_ = true;
        wake_.notify_all();
    }
    // Waits until a calculation runs; false after five seconds.
    bool WaitForRunning()
    {
        std::unique_lock<std::mutex> guard(lock_);
        return wake_.wait_for(guard, std::chrono::seconds(5), [this] { return running_ > 0; });
    }
    int MostAtOnce()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return mostAtOnce_;
    }
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return calls_;
    }

    int32_t code = 8;
    bool guidance = false;

private:
    void Note(const std::string& call)
    {
        std::lock_guard<std::mutex> guard(lock_);
        calls_.push_back(call);
    }
    int32_t Run(const std::string& call, TargetPtr* failed)
    {
        std::unique_lock<std::mutex> guard(lock_);
        calls_.push_back(call);
        mostAtOnce_ = std::max(mostAtOnce_, ++running_);
        wake_.notify_all();
        wake_.wait(guard, [this] { return open_; });
        --running_;
        if (failed)
            failed->Reset();
        return code;
    }

    RouteTypeWeight weight_;
    RouteProfile profile_;
    PreferenceFactors factors_;
    AdviceShapeHolder shapes_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool open_ = false;              // guarded by lock_
    int running_ = 0;                // guarded by lock_
    int mostAtOnce_ = 0;             // guarded by lock_
    std::vector<std::string> calls_; // guarded by lock_
};

// Appends its hub kind to a shared log when it runs.
class KindRecorder : public CGUICommand {
public:
    KindRecorder(int32_t kind, std::vector<int32_t>& log) : CGUICommand(0), kind_(kind), log_(log) {}
    void Do() override { log_.push_back(kind_); }

private:
    int32_t kind_;
    std::vector<int32_t>& log_; // interface thread only
};

class RouteJobs : public AppCoreOnTown {
protected:
    static constexpr int32_t kKinds[] = {8, 9, 12, 17, 18, 19};

    void CustomiseCore(NaviLibCoreSetup& setup) override
    {
        setup.factories.createRouting = [this](const CoreContext&) {
            routing = new BlockingRouting;
            return six::RefCntPtr<ICoreRouting>(routing);
        };
    }
    void SetUp() override
    {
        AppCoreOnTown::SetUp();
        ASSERT_TRUE(naviCore->GetRouting(true));
        for (int32_t kind : kKinds)
            CNavEventHub::Instance()->Subscribe(static_cast<HubEvent>(kind),
                                                recorders.emplace_back(new KindRecorder(kind, kinds)), 0);
    }
    void TearDown() override
    {
        if (routing)
            routing->Open();
        WaitForJobs();
        for (size_t i = 0; i < std::size(kKinds); ++i)
            CNavEventHub::Instance()->UnsubscribeCommand(static_cast<HubEvent>(kKinds[i]), recorders[i]);
        RunQueue();
        AppCoreOnTown::TearDown();
    }
    void RunQueue()
    {
        for (int pass = 0; pass < 20; ++pass)
            CGUICommandHandler::GetInstance()->Process();
    }
    // Runs the queue until the job lock is free and nothing more arrives.
    void WaitForJobs()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            RunQueue();
            // The lock is held from a job's first step to its last; a started job that has not
            // taken it yet still holds its reference to the main object.
            MutexGuard guard(CNavAppCore::RouteJobLock());
            if (core.use_count() <= 2) // the test's and the accessor's
                break;
            guard.Unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        RunQueue();
    }
    std::vector<int32_t> TakeKinds()
    {
        RunQueue();
        return std::exchange(kinds, {});
    }
    bool Calculating() { return CNavSessionState::Instance()->IsCalculating(); }

    GuiTestTree tree;
    BlockingRouting* routing = nullptr; // the core's
    std::vector<int32_t> kinds;         // interface thread only
    std::vector<KindRecorder*> recorders;
};

} // namespace appcore_test
