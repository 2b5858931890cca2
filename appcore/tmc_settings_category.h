#pragma once
// The TMC page (type 5: how the traffic receiver chooses its station, and whether traffic
// messages recalculate the route) and the GPS page (type 7: receiver type, ports and baud
// rate). Interface thread only.
#include <cstdint>

#include "appcore/settings_category.h"

class TmcSettingsCategory final : public SettingsCategory {
public:
    TmcSettingsCategory();

    bool Save() override;
    // Sends a changed scan mode to the receiver at once, before the page is confirmed.
    bool ApplyLive(CDialogPage& options) override;
    int32_t GetType() const override { return 5; }

    int32_t GetCurrentScanMode() const { return m_currentScanMode; }

private:
    // The mode last sent to the receiver; 0 (search by itself) when none is stored.
    int32_t m_currentScanMode = 0;
};

// The station search switched the stored scan mode from 1 to 0: the next TMC page shows the
// stored mode instead of its own. Process-wide.
void FlagTmcScanChange();

class GpsSettingsCategory final : public SettingsCategory {
public:
    GpsSettingsCategory();

    // Writes nothing: the GPS values go back through the store's own snapshot. True when
    // nothing changed, false when something did.
    bool Save() override { return !IsChanged(); }
    bool ApplyLive(CDialogPage&) override { return true; }
    int32_t GetType() const override { return 7; }
};

constexpr int32_t kTmcScanOptionId = 243;
constexpr int32_t kTmcRecalculationOptionId = 246;
