#pragma once
// The GPS status popup (object 365): the fix's time, coordinates, altitude, heading,
// satellites, dilution and speed, as many address lines as its formatter was made for, and
// the save position button greyed out while the position cannot be used. Subscribed by the
// popup's handler to the hub's position kind, it runs while the popup exists. Interface
// thread only.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "appcore/ui_names.h"
#include "navmgmt/info/gps_info_formatter.h"

// The popup's data source: the GPS record and the address line count it fills.
class IGPSDialogSource : public IFillerDataSource<GPSInfoData> {
public:
    virtual uint32_t GetAddressLineCount() const = 0;
};

// CGPSInfoFormatter as the popup filler's source.
class CGPSDialogFormatterSource : public IGPSDialogSource {
public:
    explicit CGPSDialogFormatterSource(std::unique_ptr<CGPSInfoFormatter> formatter) : m_formatter(std::move(formatter))
    {}
    bool GetData(GPSInfoData& record) override { return m_formatter->GetData(record); }
    uint32_t GetAddressLineCount() const override { return m_formatter->GetAddressLineCount(); }

private:
    std::unique_ptr<CGPSInfoFormatter> m_formatter;
};

class CGPSDialogFillerCmd : public CFillerCmdOf<GPSInfoData> {
public:
    static constexpr ui::ObjectId kPopupId = ui::OBJ_GPS_POPUP;
    static constexpr int32_t kSavePositionButtonId = 104;
    // The popup's three address lines, top down.
    static constexpr int32_t kAddressLineIds[3] = {372, 373, 374};

    CGPSDialogFillerCmd(ui::ObjectId targetId, std::unique_ptr<IGPSDialogSource> formatter);
    CGPSDialogFillerCmd(ui::ObjectId targetId, std::unique_ptr<CGPSInfoFormatter> formatter);
    void Do() override;

private:
    IGPSDialogSource* m_dialogSource; // owned through the base
};
