#pragma once
// The persistent fillers of the map screen's fields around the map control (object 160): the
// signpost header (173), the speed and altitude window (174), the street footers (172, 171),
// the speed-limit and warning icons (166 with 179 to 182), the schematic fields (165 with 175
// to 178), the junction-view and new-frame flags of the map control and the volume bar (145).
// The map interface's screen builders make them (InstallMapFieldFillerBuilders) and subscribe
// them to the event hub, which posts them again on each event of their kinds.
//
// The navigation-mode fields change only while the map control is in mode 0 (navigation): in
// the scrolling and route modes those fillers return before asking their formatter, and a
// missing map control is reported and thrown. Interface thread only.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "appcore/ui_names.h"
#include "navmgmt/mapscreen/header_formatter.h"
#include "navmgmt/mapscreen/info_window_formatter.h"
#include "navmgmt/mapscreen/schematic_formatter.h"
#include "navmgmt/mapscreen/speed_limit_formatter.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/mapscreen/street_footer_formatters.h"

// The signpost header: shown or hidden by the record; a header that becomes visible gets its
// name line in the first of the sign's fonts that fits, later updates keep that font.
class CHeaderFillerCmd : public CFillerCmdOf<HeaderSignData> {
public:
    CHeaderFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<HeaderSignData>> formatter);
    void Do() override;
};

// The info window: its speed field (child 1, value and unit) and altitude field (child 2).
class CInfoWindowFillerCmd : public CFillerCmdOf<InfoWindowData> {
public:
    static constexpr int32_t kSpeedFieldIndex = 1;
    static constexpr int32_t kAltitudeFieldIndex = 2;

    CInfoWindowFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<InfoWindowData>> formatter);
    void Do() override;
};

// The street being driven, the lower line of the footer box. While none of the schematic
// fields (175 to 178) shows, its label spans the footer with equal margins, both its initial
// right margin; otherwise it keeps its initial x offset and width. The first instance measures
// that layout and keeps it process-wide, since a later instance finds the label as an earlier
// one or the box's layout (which stretches it to its line) left it.
class CFromStreetFooterFillerCmd : public CFillerCmdOf<StreetFooterData> {
public:
    CFromStreetFooterFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<StreetFooterData>> formatter);
    void Do() override;

    int32_t GetSavedOffset() const { return m_savedOffset; }
    int32_t GetSavedWidth() const { return m_savedWidth; }
    int32_t GetCentredOffset() const { return m_centredOffset; }
    int32_t GetCentredWidth() const { return m_centredWidth; }

private:
    int32_t m_savedOffset = 0; // 16.16, the label's initial x offset in the footer
    int32_t m_savedWidth = 0;
    int32_t m_centredOffset = 0;
    int32_t m_centredWidth = 0;
    bool m_savedPending = true;
    bool m_centredPending = true;
};

// Forgets the label layout the from-street fillers keep process-wide, so that the next one
// measures the label anew: the switch to the map dialog calls it once the dialog is new.
void ResetFromStreetFooterLayout();

// The street of the next manoeuvre, the upper line of the footer box.
class CToStreetFooterFillerCmd : public CFillerCmdOf<StreetFooterData> {
public:
    CToStreetFooterFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<StreetFooterData>> formatter);
    void Do() override;
};

// The speed sign (text field 179), the warned-place icons 180 and 181 and the warning sign
// 182, by the record's icon states; a value outside the listed ones leaves its object alone.
class CSpeedLimitFillerCmd : public CFillerCmdOf<SpeedLimitData> {
public:
    static constexpr ui::ObjectId kSpeedSignId = ui::OBJ_SPEED_LIMIT_SIGN;
    static constexpr ui::ObjectId kSourceIconId = ui::OBJ_SPEED_LIMIT_SOURCE;
    static constexpr ui::ObjectId kAlertIconId = ui::OBJ_SPEED_LIMIT_ALERT;
    static constexpr ui::ObjectId kWarningIconId = ui::OBJ_SPEED_LIMIT_WARNING;

    CSpeedLimitFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<SpeedLimitData>> formatter);
    void Do() override;
};

// The schematic fields: the upper schematic 178 and one of the lower variants 177 (layout 0,
// no texts), 176 (layout 1) and 175 (layout 2), the last two with the distance texts and the
// approach gauge.
class CSchematicFillerCmd : public CFillerCmdOf<SchematicData> {
public:
    static constexpr ui::ObjectId kUpperId = ui::OBJ_UPPER_SCHEMATIC;
    static constexpr ui::ObjectId kLowerPlainId = ui::OBJ_LOWER_SCHEMATIC_PLAIN;
    static constexpr ui::ObjectId kLowerTextId = ui::OBJ_LOWER_SCHEMATIC_ONE;
    static constexpr ui::ObjectId kLowerPictureId = ui::OBJ_LOWER_SCHEMATIC_TWO;

    CSchematicFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<SchematicData>> formatter);
    void Do() override;
};

// Hands the session's junction-view flag to the map control, in every map mode.
class CMapJunctionViewFlagFillerCmd : public CFillerCmdOf<uint8_t> {
public:
    CMapJunctionViewFlagFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<uint8_t>> formatter);
    void Do() override;
};

// A finished map frame: the map control drops its drag rectangle at its next draw.
class CMapCtrlFillerCmd : public CFillerCmd {
public:
    explicit CMapCtrlFillerCmd(ui::ObjectId targetId);
    void Do() override;
};

// The volume bar's level from the volume in per cent, rounded up to whole steps, and its mute
// state.
class CVolumeFillerCmd : public CFillerCmdOf<VolumeIndicatorData> {
public:
    CVolumeFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<VolumeIndicatorData>> formatter);
    void Do() override;
};

// The next street on a text field of the narrow screens' layout: only the label's text, in
// navigation mode. No screen builder makes it.
class CToStreetSmartphoneFillerCmd : public CFillerCmdOf<StreetFooterData> {
public:
    CToStreetSmartphoneFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<StreetFooterData>> formatter);
    void Do() override;
};

// Fills the application's builders of the classes above with constructors that wrap the
// navigation-management formatter they are given.
void InstallMapFieldFillerBuilders();
