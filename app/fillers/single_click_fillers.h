#pragma once
// The popups that a click on the map opens: the single-click dialog of map functions (161)
// and the send-position popup (297). Both persistent through their hub subscriptions (kinds
// 12 and 2), dropped by the hub once their popup has gone. Interface thread only.
#include <cstdint>
#include <functional>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "appcore/ui_names.h"
#include "navmgmt/info/selection_state_formatters.h"
#include "navmgmt/map/map_popup_formatters.h"
#include "navmgmt/map/send_position_formatter.h"

class CNavGenericButton;

// The map toggles' pictures by their states, the route buttons greyed out by the map popup
// state, the block button's command, label and pictures by the block state (left as they are
// while it is greyed out), and the favourite buttons by the route planning dialog's record,
// which each run reads from a formatter of its own.
class CSingleClickDlgFillerCmd : public CFillerCmdOf<MapPopupState> {
public:
    static constexpr ui::ObjectId kDialogId = ui::OBJ_SINGLE_CLICK_POPUP;
    static constexpr ui::ObjectId kFirstToggleId = ui::OBJ_MAP_POPUP_3D;
    static constexpr ui::ObjectId kSecondToggleId = ui::OBJ_MAP_POPUP_NIGHT;
    static constexpr ui::ObjectId kStopoverId = ui::OBJ_MAP_POPUP_STOPOVER;
    static constexpr ui::ObjectId kNextDestinationId = ui::OBJ_MAP_POPUP_NEXT_DESTINATION;
    static constexpr ui::ObjectId kBlockId = ui::OBJ_MAP_POPUP_BLOCK;
    static constexpr ui::ObjectId kDestinationGuideId = ui::OBJ_MAP_POPUP_GUIDE;
    static constexpr ui::ObjectId kFavouritesId = ui::OBJ_MAP_POPUP_FAVOURITES;
    static constexpr ui::ObjectId kHomeId = ui::OBJ_MAP_POPUP_HOME;
    static constexpr ui::ObjectId kBlockDialogId = ui::OBJ_BLOCK_POPUP;

    using RoutePlanningSource = IFillerDataSource<SingleClickDlgData>;
    // Makes the route planning dialog's source of one run.
    using RoutePlanningMaker = std::function<std::unique_ptr<RoutePlanningSource>()>;

    // Without a maker each run reads a CSingleClickDlgFormatter.
    CSingleClickDlgFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<MapPopupState>> formatter,
                             RoutePlanningMaker routePlanning = {});
    CSingleClickDlgFillerCmd(ui::ObjectId targetId, std::unique_ptr<CMapPopupStateFormatter> formatter);
    void Do() override;

private:
    void SetBlockButton(CNavGenericButton& button, int32_t blockState);

    RoutePlanningMaker m_routePlanning;
};

// In the navigation mode only: the address field (298) of the popup shows the current
// position's two lines; a text the field lacks is skipped.
class CMapSendPositionPopupFillerCmd : public CFillerCmdOf<SendPositionData> {
public:
    static constexpr ui::ObjectId kPopupId = ui::OBJ_SEND_POSITION_POPUP;
    static constexpr ui::ObjectId kAddressFieldId = ui::OBJ_SEND_POSITION_ADDRESS;

    CMapSendPositionPopupFillerCmd(ui::ObjectId targetId,
                                   std::unique_ptr<IFillerDataSource<SendPositionData>> formatter);
    CMapSendPositionPopupFillerCmd(ui::ObjectId targetId, std::unique_ptr<CSendPositionFormatter> formatter);
    void Do() override;
};
