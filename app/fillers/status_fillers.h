#pragma once
// The status bar's indicators (objects 323 to 328 in the row of the status-bar sub-dialog)
// and the GPS connection label of the GPS detection popup. Each indicator filler is
// persistent: the status set subscribes it to the hub kind that moves its state, and the
// hub runs it at once and on every event of that kind. Battery, direction, GPS, logbook and
// TMC keep the last state they showed, so a repeated state draws nothing; the sound
// indicator keeps none. A hidden indicator takes no room: the row (a reposition composite)
// is laid out again whenever one hides or shows. Interface thread only.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "app/fillers/formatter_source.h"
#include "appcore/ui_names.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"

class CGUICompositeObject;

// The steps the battery, direction, GPS and TMC indicators share.
template <class Record> class CStatusIndicatorFillerCmd : public CFillerCmdOf<Record> {
public:
    int32_t GetLastState() const { return m_lastState; }

protected:
    CStatusIndicatorFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<Record>> formatter,
                              int32_t initialState)
        : CFillerCmdOf<Record>(targetId, std::move(formatter)), m_lastState(initialState)
    {}

    int32_t m_lastState;
};

class CStatusBatteryFillerCmd : public CStatusIndicatorFillerCmd<int32_t> {
public:
    static constexpr int32_t kInitialState = 7;
    static constexpr int32_t kHiddenState = 6;

    CStatusBatteryFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<int32_t>> formatter);
    CStatusBatteryFillerCmd(ui::ObjectId targetId, std::unique_ptr<CBatteryIndicatorFormatter> formatter);
    void Do() override;
};

class CStatusDirectionFillerCmd : public CStatusIndicatorFillerCmd<int32_t> {
public:
    static constexpr int32_t kInitialState = 9;
    static constexpr int32_t kHiddenState = 8;
    // Sector 0 (north) to 7 clockwise: text ids 98 to 105.
    static constexpr int32_t kFirstTextId = ui::TXT_COMPASS_N;

    CStatusDirectionFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<int32_t>> formatter);
    CStatusDirectionFillerCmd(ui::ObjectId targetId, std::unique_ptr<CCompassIndicatorFormatter> formatter);
    void Do() override;

private:
    // The letter's colours as the dialog gives them, kept at the first run.
    bool m_dialogColoursKept = false;
    uint32_t m_dialogColours[4] = {}; // normal, focused, grayed, pressed
};

class CStatusGPSFillerCmd : public CStatusIndicatorFillerCmd<GpsIndicatorData> {
public:
    static constexpr int32_t kInitialState = 4;
    static constexpr int32_t kHiddenState = 3;

    CStatusGPSFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<GpsIndicatorData>> formatter);
    CStatusGPSFillerCmd(ui::ObjectId targetId, std::unique_ptr<CGPSIndicatorFormatter> formatter);
    void Do() override;
};

class CStatusLogbookFillerCmd : public CStatusIndicatorFillerCmd<int32_t> {
public:
    static constexpr int32_t kInitialState = 2;

    CStatusLogbookFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<int32_t>> formatter);
    CStatusLogbookFillerCmd(ui::ObjectId targetId, std::unique_ptr<CLogbookIndicatorFormatter> formatter);
    void Do() override;
};

class CStatusTMCFillerCmd : public CStatusIndicatorFillerCmd<TmcIndicatorData> {
public:
    static constexpr int32_t kInitialState = 4;
    static constexpr int32_t kHiddenState = 3;

    CStatusTMCFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<TmcIndicatorData>> formatter);
    CStatusTMCFillerCmd(ui::ObjectId targetId, std::unique_ptr<CTMCIndicatorFormatter> formatter);
    void Do() override;
};

// Shows the indicator only while the sound is muted and the indicators are shown; lays the
// row out on every run, changed or not.
class CStatusSoundFillerCmd : public CFillerCmdOf<VolumeIndicatorData> {
public:
    CStatusSoundFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<VolumeIndicatorData>> formatter);
    CStatusSoundFillerCmd(ui::ObjectId targetId, std::unique_ptr<CVolumeIndicatorFormatter> formatter);
    void Do() override;
};

// The GPS detection popup's connection label (object 614): text 731 while the GPS state is 0
// or 3, else 732; its indicator (object 609, the target) the status bar's fix or no-fix picture.
// Posted once.
class CStatusGPSConnectionFillerCmd : public CFillerCmdOf<GpsIndicatorData> {
public:
    static constexpr int32_t kLabelId = 614;
    static constexpr int32_t kNotConnectedTextId = ui::TXT_GPS_NOT_CONNECTED;
    static constexpr int32_t kConnectedTextId = ui::TXT_GPS_CONNECTED;

    CStatusGPSConnectionFillerCmd(ui::ObjectId targetId,
                                  std::unique_ptr<IFillerDataSource<GpsIndicatorData>> formatter);
    CStatusGPSConnectionFillerCmd(ui::ObjectId targetId, std::unique_ptr<CGPSIndicatorFormatter> formatter);
    void Do() override;
};

// The members of a dialog's status set, as the switch-to commands choose them.
enum StatusSetMember : uint32_t {
    kStatusBattery = 1u << 0,
    kStatusDirection = 1u << 1,
    kStatusGps = 1u << 2,
    kStatusLogbook = 1u << 3,
    kStatusTmc = 1u << 4,
    kStatusSound = 1u << 5,
    kStatusAll = 0x3Fu,
};

// The status set of a dialog: for each member, in the order battery, direction, GPS,
// logbook, TMC, sound, a new formatter and filler and a posted subscription of the filler
// to its hub kind for its object. The subscriptions run on the next pass of the command
// loop; the hub posts each filler at once. Without a command handler nothing is built.
void CreateStatusFillers(uint32_t members);

// The map dialog's status fillers (the builders the map interface builds its set with).
void InstallStatusFillerBuilders();
