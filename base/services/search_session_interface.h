#pragma once
// The search session manager, as far as the settings use it.
class ISearchSessionManager {
public:
    virtual ~ISearchSessionManager() = default;
    virtual void LoadNearbySearchSettings() = 0;
};
