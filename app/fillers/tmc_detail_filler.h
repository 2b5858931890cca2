#pragma once
// The traffic message popup (popup dialog 36, container 461): one message in detail, with the
// road sign, the direction, the location and event texts, the icons and the buttons that suit
// the message's state. A message that has gone meanwhile closes the popup and says so; the
// box's button reopens the TMC list, or applies the user's choices when the map is on top.
// Interface thread only.
//
// The detail formatter's record read as the popup shows it: distance value, distance unit and
// country code are the entry control's three labels; the road number is the sign's text, in
// the sign's colours; the pictures are the icons; decision state 1 (no choice to make) shows
// only the cancel button, any other the avoid and ignore buttons; the flag is the direction
// (0 the one way, else the other); location texts 1 to 4 are the popup's fourth, first,
// third and second fields, the main text its detail field; a message without a location
// cannot be shown on the map.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "appcore/ui_names.h"
#include "navmgmt/tmc/sign_post_info_formatter.h"

class CTMCDetailFillerCmd : public CFillerCmdOf<SignPostInfoData> {
public:
    static constexpr ui::ObjectId kContainerId = ui::OBJ_TMC_MESSAGE_POPUP_ROOT;
    static constexpr ui::DialogId kMessagePopup = ui::DLG_TMC_MESSAGE_POPUP;
    // Layout dialogs: with the direction and the four fields, and without.
    static constexpr ui::DialogId kFullLayout = ui::DLG_TMC_LAYOUT_ONE;
    static constexpr ui::DialogId kShortLayout = ui::DLG_TMC_LAYOUT_TWO;
    static constexpr ui::ObjectId kDirectionImageId = ui::OBJ_TMC_DIRECTION_IMAGE;
    static constexpr ui::ObjectId kFirstFieldId = ui::OBJ_TMC_FIELD_1;
    static constexpr ui::ObjectId kSecondFieldId = ui::OBJ_TMC_FIELD_2;
    static constexpr ui::ObjectId kThirdFieldId = ui::OBJ_TMC_FIELD_3;
    static constexpr ui::ObjectId kFourthFieldId = ui::OBJ_TMC_FIELD_4;
    static constexpr ui::ObjectId kDetailFieldId = ui::OBJ_TMC_DETAIL_TEXT;
    static constexpr ui::ObjectId kAvoidButtonId = ui::OBJ_TMC_AVOID_BUTTON;
    static constexpr ui::ObjectId kIgnoreButtonId = ui::OBJ_TMC_IGNORE_BUTTON;
    static constexpr ui::ObjectId kCancelButtonId = ui::OBJ_TMC_CANCEL_BUTTON;
    static constexpr ui::ObjectId kShowOnMapButtonId = ui::OBJ_TMC_SHOW_ON_MAP;
    static constexpr ui::ObjectId kEntryControlId = ui::OBJ_TMC_DETAIL_ENTRY;
    static constexpr ui::ObjectId kRoadSignId = ui::OBJ_TMC_ROAD_SIGN;
    // Image 590 + 1 for direction 0.
    static constexpr int32_t kDirectionImage = ui::IMG_TMC_DIRECTION_ONE;
    // The map dialog's root object: on top, the gone message's box applies the choices.
    static constexpr ui::ObjectId kMapDialogId = ui::OBJ_MAP_ROOT;
    // The gone message's box: text, icon kind and button label.
    static constexpr ui::TextId kGoneText = ui::TXT_TMC_NO_MESSAGE;
    static constexpr ui::TextId kGoneButtonText = ui::TXT_CLOSE;

    CTMCDetailFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<SignPostInfoData>> formatter);
    CTMCDetailFillerCmd(ui::ObjectId targetId, std::unique_ptr<CSignPostInfoFormatter> formatter);
    void Do() override;

private:
    void Fill(CGUICompositeObject& popup, const SignPostInfoData& record);
    static void CloseGoneMessage();
};
