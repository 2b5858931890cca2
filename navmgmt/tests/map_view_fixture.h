/*
 * Turns what a command does into lists of short text lines that a test compares as a whole, so the
 * order of calls is checked along with their arguments. A test sets the public fields of the
 * recorders and the settings, sends a command through Run, which queues and pumps it, and then
 * takes the lines. Taking empties a list, so each check covers only what happened since the last
 * one. Routing's list is locked because a job thread writes to it; the map's lines and the hub
 * kinds belong to the interface thread. SetUp must open the core before the routing pointer is
 * usable, and TearDown waits for running jobs before it takes anything apart.
 */
#pragma once
// The map commands' world: the kit with an open core whose Routing records what it is asked
// besides the route fixture's calls (advice repeats and detours, a detour state the test
// sets), a recording map target in the slot, hub kinds 8, 19 and 23 recorded, settings
// written in code, and the main object's jobs waited for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "appcore/dialog_history.h"
#include "appcore/hub_event.h"
#include "base/service_slot.h"
#include "navmgmt/map/map_view_target.h"
#include "navmgmt/tests/mapscreen_fixture.h"
#include "navmgmt/tests/route_fixture.h"
#include "platform/device_services.h"

// "repeat advice 1", "detour <length> <flag><show>".
class DetourRouting : public RecordingRouting {
public:
    // std::to_string has no bool version, so the flag is promoted to int and reads "1" or "0". The
    // other recorders rely on this too.
    void RequestAdvicesAsync(bool repeat) override { Note("repeat advice " + std::to_string(repeat)); }
    bool IsDetourActive() override { return detour; }
    // Reports success without calculating anything and ignores the drawer. A length of 500 with
    // flag set and show clear is noted as "detour 500 10".
    bool CalculateDetour(int32_t length, IRouteCalculationDrawer*, bool flag, bool show) override
    {
        Note("detour " + std::to_string(length) + " " + std::to_string(flag) + std::to_string(show));
        return true;
    }
    std::vector<std::string> TakeOwn()
    {
        // Copying and emptying happen under one lock, so a call noted from the job thread lands
        // either in this result or in the next, and is not lost between the two.
        std::lock_guard<std::mutex> guard(lock_);
        return std::exchange(calls_, {});
    }
    // Only the test changes this; CalculateDetour leaves it as it is.
    bool detour = false;

private:
    void Note(const std::string& call)
    {
        std::lock_guard<std::mutex> guard(lock_);
        calls_.push_back(call);
    }
    std::mutex lock_; // calls_: the blocking job calls from its thread
    std::vector<std::string> calls_;
};

// Each call as a line; what the getters answer as the test sets it.
class RecordingMapTarget : public IMapViewTarget {
public:
    void Redraw() override { Note("redraw"); }
    void SetStreetNames(bool on) override { Note("street names " + std::to_string(on)); }
    double GetScale() override { return scale; }
    // Stores as well as notes, so a command that reads the scale back sees its own change. Night
    // mode and the 3D view work the same way, which is what makes the toggles alternate.
    void SetScale(double resolution) override
    {
        scale = resolution;
        Note("scale " + Number(resolution));
    }
    void SetNightMode(bool on) override
    {
        night = on;
        Note("night " + std::to_string(on));
    }
    bool IsNightMode() override { return night; }
    void SetOrientation(int32_t orientation) override { Note("orientation " + std::to_string(orientation)); }
    void SetAutoZoomMode(int32_t mode) override { Note("auto zoom " + std::to_string(mode)); }
    void EnableDrawingThread(bool on) override { Note("drawing thread " + std::to_string(on)); }
    void Set3DView(bool on) override
    {
        threeD = on;
        Note("3D " + std::to_string(on));
    }
    bool Is3DView() override { return threeD; }
    // Only whether a plan was given is noted, not which one.
    void SetRoute(std::shared_ptr<IRouteManager> route) override { Note(route ? "route plan" : "no route"); }
    // A null rectangle means the whole view; otherwise the corners follow in the order x1, y1, x2,
    // y2.
    void FitRouteIntoRect(bool wholeRoute, const Rect* rect) override
    {
        Note(std::string("fit ") + (wholeRoute ? "whole " : "ahead ") +
             (rect ? std::to_string(rect->x1) + "," + std::to_string(rect->y1) + "," + std::to_string(rect->x2) + "," +
                         std::to_string(rect->y2)
                   : "view"));
    }
    void ShowResultItem(TargetPtr item, int32_t mode) override
    {
        // A null item and an item without a name both read "-".
        const wchar_t* name = item ? item->GetName() : nullptr;
        Note("show " + (name ? Narrow(CTextString(name)) : std::string("-")) + " " + std::to_string(mode));
    }
    void SetCentre(const GeoPoint& centre) override { Note("centre " + Number(centre.x) + "," + Number(centre.y)); }
    void SetViewRect(const Rect& r) override
    {
        Note("view rect " + std::to_string(r.x1) + "," + std::to_string(r.y1) + "," + std::to_string(r.x2) + "," +
             std::to_string(r.y2));
    }
    void ZoomIn() override { Note("zoom in"); }
    void ZoomOut() override { Note("zoom out"); }
    void ResumeDrawing(bool redraw) override { Note("resume " + std::to_string(redraw)); }
    bool GetRouteRect(Rect& out) override
    {
        // The rectangle is copied out even when the answer is false; callers go by the return
        // value. Zero width or height counts as no rectangle.
        out = routeRect;
        return routeRect.x2 > routeRect.x1 && routeRect.y2 > routeRect.y1;
    }
    void SetLaneInfoShown(bool shown) override
    {
        laneInfo = shown;
        Note("lane info " + std::to_string(shown));
    }
    void ApplyPositionArrowOffsets() override { Note("arrow offsets"); }
    void RestoreLastVisibleArea() override { Note("last area"); }
    void ApplyAutoZoomSettings() override { Note("auto zoom settings"); }
    double GetAutoZoomScale() override { return autoZoomScale; }
    bool HasValidFix() override { return fix; }

    std::vector<std::string> Take() { return std::exchange(calls_, {}); }

    double scale = 1.0;
    double autoZoomScale = 1.0;
    bool night = false;
    bool threeD = false;
    bool laneInfo = false;
    bool fix = true;
    Rect routeRect;

private:
    static std::string Number(double value)
    {
        // to_string writes six decimals, so 7.5 comes as "7.500000" and is cut to "7.5". The
        // search for the last character that is not 0 stops at the point, which protects the zero
        // in 40.
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        // A whole number is left with its point, as "25.", and loses it here.
        if (text.back() == '.')
            text.pop_back();
        return text;
    }
    void Note(const std::string& call) { calls_.push_back(call); }
    std::vector<std::string> calls_; // interface thread only
};

// Each brightness call as (value, maximum).
class RecordingDeviceServices : public plat::IDeviceServices {
public:
    void SetBrightness(uint32_t value, uint32_t maximum) override { values.emplace_back(value, maximum); }
    void Set24Hours(bool) override {}
    std::vector<std::pair<uint32_t, uint32_t>> values;
};

// Owns the kit and the recorders around it. The kit is declared first and therefore destroyed
// last, after the references to session, core object and map have been dropped.
class MapViewCommandTest : public testing::Test {
protected:
    using Bytes = std::vector<uint8_t>;
    // Recorders are created in this order, and TearDown pairs the two by index.
    static constexpr int32_t kKinds[] = {8, 19, 23};

    MapViewCommandTest() : kit(Options()) {}

    NavTestKitOptions Options()
    {
        NavTestKitOptions options;
        // The factory captures the fixture while the kit is being initialised, before the routing
        // member gets its null. It must therefore not run until construction is over; SetUp is
        // where the core is opened and asked for its routing.
        options.factories.createRouting = [this](const CoreContext&) {
            routing = new DetourRouting;
            // The returned reference owns the object. The raw pointer kept by the fixture is good
            // only as long as that ownership lasts.
            return six::RefCntPtr<ICoreRouting>(routing);
        };
        return options;
    }
    void SetUp() override
    {
        ASSERT_TRUE(kit.core && kit.core->Open());
        ASSERT_TRUE(kit.core->GetRouting(true));
        ServiceSlot<IMapViewTarget>::InstallObject(map);
        session = CNavSessionState::Instance();
        app = CNavAppCore::Instance();
        ASSERT_TRUE(session && app && routing);
        for (int32_t kind : kKinds) {
            recorders.push_back(new HubKindRecorder(kind, kinds));
            CNavEventHub::Instance()->Subscribe(static_cast<HubEvent>(kind), recorders.back(), 0);
        }
        // Runs what opening the core and subscribing may have queued, then drops those kinds so
        // that a test starts with an empty list.
        kit.Pump();
        kinds.clear();
    }
    void TearDown() override
    {
        // Comes first, because a job still running could use the session, the map slot or the hub
        // while they are being taken apart.
        WaitForJobs();
        for (size_t i = 0; i < recorders.size(); ++i)
            CNavEventHub::Instance()->UnsubscribeCommand(static_cast<HubEvent>(kKinds[i]), recorders[i]);
        // The hub has let go of the recorders by now, so it queues none of them again after they
        // are removed from the handler.
        for (CGUICommand* recorder : recorders)
            kit.Handler().RemoveCommand(recorder);
        session->SetSimulationActive(false);
        kit.Pump();
        ServiceSlot<IMapViewTarget>::Clear();
        // The request state is reached through free functions and not through the fixture, so it
        // is reset here or the next test would start with it.
        ResetRouteRequestState();
    }
    // The main object's jobs run on threads of their own: pumps until none holds it.
    void WaitForJobs()
    {
        // Gives up quietly after ten seconds, so a stuck job does not hang the run here.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            kit.Pump();
            // The count is read under the route job lock, and the lock is released before the
            // sleep so that jobs can take it meanwhile. A job holding the object makes the count
            // at least 3.
            MutexGuard guard(CNavAppCore::RouteJobLock());
            if (app.use_count() <= 2) // the fixture's and the accessor's
                break;
            guard.Unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Handles what a job queued between the last pump and the moment it let go.
        kit.Pump();
    }
    void Run(CGUICommand* command)
    {
        // A failed assertion leaves only this function; the calling test goes on.
        ASSERT_TRUE(kit.Handler().AddCommand(command));
        kit.Pump();
    }
    std::vector<int32_t> TakeKinds()
    {
        // Pumps first, so that events still waiting in the queue are counted.
        kit.Pump();
        return std::exchange(kinds, {});
    }
    void Set(const wchar_t* key, const wchar_t* value)
    {
        ASSERT_TRUE(kit.settings->SetString(kSettingsUser, key, value));
    }
    std::wstring Get(const wchar_t* key)
    {
        std::wstring value;
        kit.settings->GetString(kSettingsUser, key, value);
        return value;
    }
    void SetList(const wchar_t* key, const std::vector<std::wstring>& values)
    {
        // Lists go to the application settings, while Set and Get work on the user settings.
        ASSERT_TRUE(kit.settings->SetStringList(kSettingsApplication, key, values));
    }
    TargetPtr Point(const std::wstring& name)
    {
        TargetPtr target = ::CreateTarget(kit.core->GetContext());
        target->SetName(name.c_str());
        return target;
    }
    // A plan of n points "P0".. as the session's.
    std::shared_ptr<IRouteManager> Plan(int n)
    {
        auto plan = std::make_shared<RouteManagerImpl>(kit.core->GetContext());
        for (int i = 0; i < n; ++i)
            plan->Insert(Point(L"P" + std::to_wstring(i)), -1);
        // Session and test share the one plan, so a later SetReachedCount in the test is seen by
        // the code under test.
        session->SetRouteManager(plan);
        return plan;
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        const std::shared_ptr<IRouteManager> plan = session->GetRouteManager();
        // Without a plan the loop does not run and the list is empty. A reached point named P0
        // reads "P0+".
        for (int32_t i = 0; plan && i < plan->GetCount(); ++i) {
            TargetPtr point;
            plan->GetAt(point, i);
            names.push_back(Narrow(CTextString(point->GetName())) + (point->IsReached() ? "+" : ""));
        }
        return names;
    }
    GpsPositionPtr Position(int32_t fixClass, float longitude, float latitude)
    {
        six::RefCntPtr<FakePosition> position(new FakePosition);
        // The fix class is stored as given, so a test can pair coordinates with a class that says
        // there is no fix.
        position->fixClass = fixClass;
        position->info.longitude = longitude;
        position->info.latitude = latitude;
        return GpsPositionPtr(six::RefCntPtr<IGPSPosition>(position));
    }

    NavTestKit kit;
    DetourRouting* routing = nullptr; // the core's
    std::shared_ptr<RecordingMapTarget> map = std::make_shared<RecordingMapTarget>();
    std::shared_ptr<CNavSessionState> session;
    std::shared_ptr<CNavAppCore> app;
    std::vector<int32_t> kinds; // interface thread only
    std::vector<CGUICommand*> recorders;
};
