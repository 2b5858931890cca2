#pragma once
// The handler behind every button of the map screen's additional popup (command id 11): 2D or
// 3D view, day or night, route blocking, the stored target's destinations, nearby search, the
// info popup and the like. Each button carries one value (0 to 23); Do runs the value's action
// in two steps, the second of which needs the map control (160) and the toolbox button (156)
// for every value. A failure is reported; unlike the other popup handlers it closes no popup,
// the popup having gone before the button's command ran. Interface thread only.
#include <cstdint>

#include "extcomp/gui/core/gui_command.h"
#include "appcore/ui_names.h"

class CNavCloseMapPopupAdditionalCommand : public CGUICommand {
public:
    static constexpr int32_t kMapScreenId = 161;
    static constexpr ui::ObjectId kToolboxButtonId = ui::OBJ_TOOLBOX_CLOSE;
    static constexpr ui::ObjectId kSingleClickCancelId = ui::OBJ_MAP_POPUP_CANCEL;
    static constexpr ui::ObjectId kPopupParentId = ui::OBJ_MAP_ROOT;
    static constexpr ui::ObjectId kFadeRectangleId = ui::OBJ_FADE_RECTANGLE;

    // The stream form: value 0 until read.
    CNavCloseMapPopupAdditionalCommand();
    explicit CNavCloseMapPopupAdditionalCommand(int32_t button);
    // Class version, button value.
    void ReadFromStream() override;
    void Do() override;

    int32_t GetButton() const { return m_button; }

protected:
    // Step 1, then step 2; any failure comes back as one report naming the value.
    void HandleCmds();

private:
    void RunAction();
    void RunAfterAction();

    int32_t m_button = 0;
};
