#pragma once
// The TMC status popup (object 491): the tuned station's frequency and name, the reception as
// four images, and the settings controls of the station scan (499) and of the TMC category's
// second option (500). The popup's handler subscribes one filler to the settings-changed kind
// and one to the TMC status kind; the first run on a popup gives the controls their entries,
// later runs move their current entries and grayed states. Interface thread only.
#include <cstdint>
#include <memory>

#include "app/builders.h"
#include "app/fillers/filler_cmd.h"
#include "appcore/ui_names.h"
#include "navmgmt/tmc/tmc_settings_formatter.h"

class CGUIObject;
class CNavSettingsControl;
class CSettingsOption;

class CTMCStatusPopupFillerCmd : public CFillerCmdOf<TmcSettingsData> {
public:
    static constexpr int32_t kPopupId = 491;
    static constexpr ui::ObjectId kFrequencyId = ui::OBJ_TMC_FREQUENCY;
    static constexpr ui::ObjectId kStationId = ui::OBJ_TMC_STATION;
    static constexpr ui::ObjectId kStationScanControlId = ui::OBJ_TMC_STATION_SCAN;
    static constexpr ui::ObjectId kSecondControlId = ui::OBJ_TMC_SECOND_OPTION;
    // The reception images, left to right.
    static constexpr int32_t kReceptionImageIds[4] = {501, 502, 503, 504};
    // The settings category of the TMC options.
    static constexpr int32_t kCategory = 5;

    CTMCStatusPopupFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<TmcSettingsData>> formatter);
    CTMCStatusPopupFillerCmd(ui::ObjectId targetId, std::unique_ptr<CTmcSettingsFormatter> formatter);
    void Do() override;

private:
    void ShowReception(CGUIObject& popup, int32_t reception);
    void Configure(CNavSettingsControl& scan, CNavSettingsControl& second, const TmcSettingsData& record);
    void Refresh(CNavSettingsControl& scan, CNavSettingsControl& second, const TmcSettingsData& record);
};
