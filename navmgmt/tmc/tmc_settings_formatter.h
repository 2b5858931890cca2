#pragma once
// The TMC page of the settings popup: the receiver's reception, frequency and station above
// the options of the TMC settings category, and the buttons that make the tuner search for a
// station.
#include <cstdint>

#include "base/text_string.h"
#include "navmgmt/device/settings_dlg_formatter.h"

// The settings page's record (its changed flag untouched) and the receiver's state.
struct TmcSettingsData : SettingsDialogData {
    int32_t reception = 3; // 3 no tuner or no signal, 0 weak, 2 medium, 1 good
    CTextString frequency; // "101.7 MHz"
    CTextString station;
};

class CTmcSettingsFormatter : public CNavFormatter {
public:
    explicit CTmcSettingsFormatter(int32_t category) : m_category(category) {}

    // True always. Without a TMC manager the page reads as without a tuner.
    bool GetData(TmcSettingsData& d);

private:
    int32_t m_category;
};

// Sends the tuner the search of the stored scan mode, in the direction (0 or 1) of its
// button. The button owns it and posts it on every click.
class CTmcStationScanCmd : public CNavCommand {
public:
    explicit CTmcStationScanCmd(int32_t direction) : CNavCommand(nullptr, Owner::kButton), m_direction(direction) {}

protected:
    void Execute() override;

private:
    int32_t m_direction;
};

// The hub event the station scan fires after searching in scan mode 1.
