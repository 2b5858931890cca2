/*
 * Runs route commands against a core opened for the test and lets the test read their effects
 * back. The factory set in Options supplies the recording routing when the core asks for one, and
 * SetUp then subscribes one recorder for each hub kind under test. A test puts a plan into the
 * session with Plan, executes a command with Run, and compares Names, TakeKinds and the routing's
 * Take with what it expects. Take and TakeKinds empty their logs, so each check sees what happened
 * since the previous one. TearDown waits for job threads before it removes the recorders, because
 * a late job could still reach them.
 */
#pragma once
// The route commands' world: the kit with an open core whose Routing records what it is asked
// (its route description made in code), the main object, the route plan filled with named
// points, and recorders of hub kinds.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "appcore/nav_app_core.h"
#include "appcore/nav_event_hub.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/route_manager.h"
#include "navilib/routing_impl.h"
#include "navmgmt/tests/support/nav_test_kit.h"

// Calls as "calculate 1" (guidance flag), "guide", "stop guidance 0|1", "avoid <from entry>",
// "clear avoidances", "simulate <maximum>"; guidance as the test sets it.
class RecordingRouting : public IRouting {
public:
    bool IsGuidanceActive() override { return guidance; }
    // Gives the same text as the overload below called with true, so the record does not tell the
    // two apart.
    void StopGuidance() override { Note("stop guidance 1"); }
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
    int32_t CalculateRouteAndGuide(const RouteManagerPtr&, TargetPtr*, IRouteCalculationDrawer*,
                                   GuidedRouteOptions options) override
    {
        // The four flags stand side by side without separators, in the order pass through, U-turn,
        // pedestrian zone, avoidances. With only the first and the last set the call reads "guide
        // 1001".
        Note("guide " + std::to_string(options.passThrough) + std::to_string(options.allowUTurn) +
             std::to_string(options.pedestrianZone) + std::to_string(options.useAvoidances));
        return 8;
    }
    int32_t CalculateRoute(const RouteManagerPtr&, TargetPtr*, IRouteCalculationDrawer*, bool guidance, bool) override
    {
        Note("calculate " + std::to_string(guidance));
        return 8;
    }
    bool StartSimulation(const RouteManagerPtr&, int32_t maximum, IRouteCalculationDrawer*, SimulationOptions) override
    {
        Note("simulate " + std::to_string(maximum));
        return true;
    }
    bool CalculateDetour(int32_t, IRouteCalculationDrawer*, bool, bool) override { return false; }
    bool IsDetourActive() override { return false; }
    void StopGuidance(bool synchronous) override { Note("stop guidance " + std::to_string(synchronous)); }
    // Whole records win over plain texts; with both lists empty the answer is a null description,
    // which stands for having no route. Each call builds a new list and sets it to its first
    // entry, so a reader that moved through an earlier list does not affect this one.
    RouteDescriptionPtr GetRouteDescription(const RouteManagerPtr&) override
    {
        if (!records.empty()) {
            RouteDescriptionPtr list(new RouteDescriptionList);
            for (const RouteDescriptionEntry& record : records)
                static_cast<RouteDescriptionList*>(list.Get())->Append(record);
            list->First();
            return list;
        }
        if (entries.empty())
            return {};
        RouteDescriptionPtr list(new RouteDescriptionList);
        for (const std::wstring& text : entries) {
            RouteDescriptionEntry entry;
            entry.text = text;
            static_cast<RouteDescriptionList*>(list.Get())->Append(entry);
        }
        list->First();
        return list;
    }
    RouteDescriptionPtr GetCurrentRouteDescription() override { return {}; }
    bool AvoidRouteSection(const RouteDescriptionEntry& from, const RouteItemSequencePtr&, bool) override
    {
        // Each wide character is cut down to one char, so only ASCII entry texts come out readable
        // in the record.
        Note("avoid " + std::string(from.text.begin(), from.text.end()));
        return true;
    }
    bool ClearAvoidances(bool) override
    {
        Note("clear avoidances");
        // The answer is whatever the test has set; the call does not reset it, so repeated calls
        // keep giving the same value.
        return blockedSections;
    }
    void RequestAdvicesAsync(bool) override {}
    void StopSimulation() override {}
    bool GetLaneInfo(std::vector<RoutingLane>&) override { return false; }

    // Hands over the calls noted so far and leaves an empty record. It takes the lock because a
    // job thread may be adding a call at the same moment.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return std::exchange(calls_, {});
    }

    bool guidance = false;
    std::vector<std::wstring> entries;          // the route description's entry texts
    std::vector<RouteDescriptionEntry> records; // whole entries, before entries
    bool blockedSections = false;               // what ClearAvoidances answers

private:
    void Note(const std::string& call)
    {
        std::lock_guard<std::mutex> guard(lock_);
        calls_.push_back(call);
    }
    RouteTypeWeight weight_;
    RouteProfile profile_;
    PreferenceFactors factors_;
    AdviceShapeHolder shapes_;
    std::mutex lock_; // calls_: the main object's jobs call from their threads
    std::vector<std::string> calls_;
};

// A route plan of a given length.
class SizedRoutePlan : public RouteManagerImpl {
public:
    using RouteManagerImpl::RouteManagerImpl;
    // Does not depend on the points, so a test can choose a distance without building geometry for
    // it.
    int32_t GetTotalLength() override { return length; }
    int32_t length = 0;
};

// Appends its hub kind to the fixture's log when it runs.
class HubKindRecorder : public CGUICommand {
public:
    // Keeps a reference to the log, so the log must outlive the recorder. The kind is only written
    // down here; which event triggers the recorder is decided by the subscription.
    HubKindRecorder(int32_t kind, std::vector<int32_t>& log) : CGUICommand(0), kind_(kind), log_(log) {}
    void Do() override { log_.push_back(kind_); }

private:
    int32_t kind_;
    std::vector<int32_t>& log_; // interface thread only
};

class RouteCommandTest : public testing::Test {
protected:
    // SetUp creates the recorders in this order and TearDown pairs them with the kinds by index,
    // so the two sequences must stay aligned.
    static constexpr int32_t kKinds[] = {5, 8, 12, 18, 19, 26, 28};

    explicit RouteCommandTest(const std::string& applicationSettings = "") : kit(Options(applicationSettings)) {}

    // Called while kit is being initialised, before the members declared after it exist. The
    // factory therefore has to run later: routing's own initialiser follows kit's, and a pointer
    // stored too early would be overwritten with null.
    NavTestKitOptions Options(const std::string& applicationSettings)
    {
        NavTestKitOptions options;
        options.applicationSettings = applicationSettings;
        options.factories.createRouting = [this](const CoreContext&) {
            // The counting pointer returned below does the owning; the fixture keeps a plain
            // pointer that is valid only as long as the routing is held elsewhere.
            routing = new RecordingRouting;
            return six::RefCntPtr<ICoreRouting>(routing);
        };
        return options;
    }
    void SetUp() override
    {
        ASSERT_TRUE(kit.core);
        ASSERT_TRUE(kit.core->Open());
        // Asking for the routing here lets the factory fill in the routing pointer, which is
        // checked a few lines below.
        ASSERT_TRUE(kit.core->GetRouting(true));
        session = CNavSessionState::Instance();
        app = CNavAppCore::Instance();
        ASSERT_TRUE(session && app && routing);
        for (int32_t kind : kKinds) {
            recorders.push_back(new HubKindRecorder(kind, kinds));
            CNavEventHub::Instance()->Subscribe(static_cast<HubEvent>(kind), recorders.back(), 0);
        }
        // Runs whatever opening and subscribing have queued and forgets the kinds it logged, so
        // each test starts with an empty log.
        kit.Pump();
        kinds.clear();
    }
    void TearDown() override
    {
        // Jobs come first: one still running could raise events or queue commands while the
        // recorders are being taken away.
        WaitForJobs();
        // The hub lets go of each recorder before the handler removes it. The loop runs over the
        // recorders that were really made, so a SetUp that stopped early is handled too.
        for (size_t i = 0; i < recorders.size(); ++i)
            CNavEventHub::Instance()->UnsubscribeCommand(static_cast<HubEvent>(kKinds[i]), recorders[i]);
        for (CGUICommand* recorder : recorders)
            kit.Handler().RemoveCommand(recorder);
        // Null when SetUp failed before it fetched the session.
        if (session)
            session->SetSimulationActive(false);
        kit.Pump();
    }
    // The main object's jobs run on threads of their own: pumps until none holds it.
    void WaitForJobs()
    {
        // A limit for a job that does not end: after ten seconds the wait is given up without
        // failing the test.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            kit.Pump();
            MutexGuard guard(CNavAppCore::RouteJobLock());
            // A null app counts 0, so the wait also ends at once after a SetUp that failed early.
            if (app.use_count() <= 2) // the fixture's and the accessor's
                break;
            // Released before the sleep so that a job needing this lock can go on and finish.
            guard.Unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Executes what the last job queued just before it let go of the main object.
        kit.Pump();
    }
    // Adding only queues the command; the pump executes it on the calling thread. A refused
    // command ends this helper, but the test body that called it goes on.
    void Run(CGUICommand* command)
    {
        ASSERT_TRUE(kit.Handler().AddCommand(command));
        kit.Pump();
    }
    TargetPtr Point(const std::wstring& name)
    {
        TargetPtr target = ::CreateTarget(kit.core->GetContext());
        target->SetName(name.c_str());
        return target;
    }
    // A plan of n points "P0".. as the session's, of the given length.
    std::shared_ptr<SizedRoutePlan> Plan(int n, int32_t length = 0)
    {
        auto plan = std::make_shared<SizedRoutePlan>(kit.core->GetContext());
        // Index -1 appends, so Plan(3) gives "P0", "P1", "P2" in that order.
        for (int i = 0; i < n; ++i)
            plan->Insert(Point(L"P" + std::to_wstring(i)), -1);
        plan->length = length;
        session->SetRouteManager(plan);
        return plan;
    }
    // The names of the plan's points, "position" for a position point.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        const std::shared_ptr<IRouteManager> plan = session->GetRouteManager();
        // Without a plan in the session the result is an empty list, the same as for a plan
        // without points.
        for (int32_t i = 0; plan && i < plan->GetCount(); ++i) {
            TargetPtr point;
            plan->GetAt(point, i);
            if (point->GetKind() == kTargetCurrentPosition) {
                names.push_back("position");
                continue;
            }
            const wchar_t* name = point->GetName();
            // A point without a name is shown as "-", so it still takes its place in the list.
            names.push_back(name ? Narrow(CTextString(name)) : "-");
        }
        return names;
    }
    std::vector<int32_t> TakeKinds()
    {
        // Events may still be waiting in the handler; without this pump their kinds would turn up
        // in the next check.
        kit.Pump();
        return std::exchange(kinds, {});
    }

    // Declared first and so destroyed last: the session and main object references below are
    // released while the kit still exists.
    NavTestKit kit;
    RecordingRouting* routing = nullptr; // the core's
    std::shared_ptr<CNavSessionState> session;
    std::shared_ptr<CNavAppCore> app;
    std::vector<int32_t> kinds; // interface thread only
    std::vector<CGUICommand*> recorders;
};
