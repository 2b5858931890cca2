#pragma once
// The map page (type 1: the map and its style) and the route page (type 3: the routing
// profile and the options its rules in ApplicationSettings.xml allow). Interface thread only.
#include <cstdint>
#include <string>

#include "appcore/settings_category.h"

class MapSettingsCategory final : public SettingsCategory {
public:
    MapSettingsCategory();

    // Another map than the one in use is switched by a map setting command, which asks first
    // while guidance runs; the same map only stores the values.
    bool Save() override;
    bool ApplyLive(CDialogPage& options) override;
    int32_t GetType() const override { return 1; }

    // Writes every item, re-applies the stored map style and saves the user settings; true
    // when the category has items.
    bool CommitValues();
    const std::wstring& GetPendingMapPath() const { return m_pendingMapPath; }

private:
    std::wstring m_pendingMapPath; // the map chosen on the page
};

class RouteSettingsCategory final : public SettingsCategory {
public:
    RouteSettingsCategory();

    bool Save() override;
    // Keeps route type and priorities within what the chosen profile allows.
    bool ApplyLive(CDialogPage& options) override;
    int32_t GetType() const override { return 3; }

private:
    // Selects the entry with the value, else the first, in item and option alike.
    void Force(SettingsOptionItemBase& item, CSettingsOption& option, int32_t value);

    int32_t m_routingOption = 0;
    int32_t m_routeType = 0;
    int32_t m_highwayPriority = 0;
    int32_t m_tollRoadPriority = 0;
    int32_t m_ferryPriority = 0;
    bool m_profileChanged = false;
    bool m_routeOptionsChanged = false;
};

// Option ids of the two pages.
constexpr int32_t kMapOptionId = 199;
constexpr int32_t kMapStyleOptionId = 801;
constexpr int32_t kRoutingProfileOptionId = 351;
constexpr int32_t kRouteTypeOptionId = 333;
constexpr int32_t kConsiderTmcOptionId = 389;
constexpr int32_t kHighwayOptionId = 334;
constexpr int32_t kTollRoadOptionId = 336;
constexpr int32_t kFerryOptionId = 335;
constexpr int32_t kAutoContinueOptionId = 601;
