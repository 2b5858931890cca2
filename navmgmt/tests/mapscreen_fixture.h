/*
 * Builds the kit in the fixture's constructor and opens its core in SetUp, so a derived test
 * chooses its settings through the constructor and finds the core open in its body. When the core
 * asks for its TMC manager, the factory hands it a fake and keeps a reference in tmc, so test and
 * core share one object. A test then sets the scene through the session, with JunctionView for the
 * screen flags and Position for the fix.
 */
#pragma once
// The map screen's world for the tests: the kit with an open core whose TMC manager is the
// traffic tests' fake, a screen of 480 x 272 pixels, and positions made in code.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/service_slot.h"
#include "base/services/gfx_wrap_interface.h"
#include "navmgmt/tests/tmc_fixture.h"
#include "positioning/gps_position.h"

struct MapScreenSize : IGfxWrap {
    int32_t GetScreenWidth() override { return 480; }
    int32_t GetScreenHeight() override { return 272; }
};

// The getters hand out pointers into the object itself, so they are valid only while a reference
// to the position is held.
class FakePosition : public IGPSPosition {
public:
    int32_t GetFixClass() override { return fixClass; }
    int16_t GetSpeed() override { return 0; }
    const GPSInfo* GetGPSInfo() override { return &info; }
    const GPSRoadInfo* GetRoadInfo() override { return &road; }
    six::RefCntPtr<IPositionTarget> GetTarget() override { return {}; }
    bool QueryLinkObject(MapObjectPtr&) override { return false; }
    int16_t IsDeadReckoned() override { return 0; }
    bool IsOnMap() override { return false; }

    int32_t fixClass = kGpsValidFix;
    GPSInfo info;
    GPSRoadInfo road;
};

// The junction view switches of the kit's screen, each "" for no key.
inline std::string JunctionViewScreen(const std::string& statusIndicators, const std::string& speedWarning = "")
{
    // An empty argument leaves its key out, which differs from 0, where the key is present.
    std::string keys;
    if (!statusIndicators.empty())
        keys += "<StatusIndicators>" + statusIndicators + "</StatusIndicators>";
    if (!speedWarning.empty())
        keys += "<SpeedWarning>" + speedWarning + "</SpeedWarning>";
    return "<JunctionView><Screen Res=\"480x272\">" + keys + "</Screen></JunctionView>";
}

class MapScreenTest : public testing::Test {
protected:
    explicit MapScreenTest(const std::string& applicationSettings = JunctionViewScreen("0", "0"),
                           const std::string& userSettings = "")
        : kit(Options(applicationSettings, userSettings))
    {}
    void SetUp() override
    {
        ServiceSlot<IGfxWrap>::InstallObject(std::make_shared<MapScreenSize>());
        ASSERT_TRUE(kit.core);
        ASSERT_TRUE(kit.core->Open());
        session = CNavSessionState::Instance();
        ASSERT_TRUE(session);
    }
    void TearDown() override { ServiceSlot<IGfxWrap>::Clear(); }

    NavTestKitOptions Options(const std::string& applicationSettings, const std::string& userSettings)
    {
        NavTestKitOptions options;
        options.applicationSettings = applicationSettings;
        options.userSettings = userSettings;
        // The lambda captures the fixture, so the kit must not outlive it.
        options.factories.createTmcManager = [this](const CoreContext&, const std::wstring&) {
            tmc = six::RefCntPtr<FakeTmcManager>(new FakeTmcManager);
            return six::RefCntPtr<ICoreTmcManager>(tmc);
        };
        return options;
    }
    // shown: the junction view is on screen; dismissed: the user tapped it away.
    void JunctionView(bool shown, bool dismissed)
    {
        session->SetJunctionViewShown(shown);
        session->SetJunctionViewDismissed(dismissed);
    }
    // The returned pointer names the same object that the session was given.
    six::RefCntPtr<FakePosition> Position(int32_t fixClass, int32_t satellites = 0, int32_t course = 0)
    {
        six::RefCntPtr<FakePosition> position(new FakePosition);
        position->fixClass = fixClass;
        position->info.satellites = satellites;
        position->info.course = course;
        session->SetPosition(GpsPositionPtr(six::RefCntPtr<IGPSPosition>(position)));
        return position;
    }

    // Declared before kit on purpose of order: members are built from top to bottom, so tmc is
    // ready whenever the factory writes to it, and it is destroyed after the kit.
    six::RefCntPtr<FakeTmcManager> tmc;
    NavTestKit kit;
    std::shared_ptr<CNavSessionState> session;
};
