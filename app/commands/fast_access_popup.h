#pragma once
// The fast access popup's handler (command id 31): a category button starts the search of
// the nearest points of interest of its favourite category with the popup's fillers, a list
// entry makes its result the destination and switches to the map, the back button ends the
// search and closes the popup (object 507, deleted once the roll menu has closed). A failure
// is reported and closes popup 39. Interface thread only.
#include <cstdint>

#include "extcomp/gui/core/gui_command.h"
#include "appcore/ui_names.h"

class CNavHandleFastAccessPopupCmd : public CGUICommand {
public:
    static constexpr ui::DialogId kPopupDialog = ui::DLG_FAST_ACCESS_POPUP;
    static constexpr ui::ObjectId kPopupId = ui::OBJ_FAST_ACCESS_POPUP_ROOT;
    static constexpr ui::ObjectId kTitleId = ui::OBJ_FAST_ACCESS_TITLE;
    enum Button : int32_t { kClose = 0, kRemovePopup = 1, kStart = 2, kChoose = 3 };

    CNavHandleFastAccessPopupCmd();
    CNavHandleFastAccessPopupCmd(int32_t button, int32_t value, ui::ObjectId fadeRectangle);
    // Class version, button, fade rectangle id, value.
    void ReadFromStream() override;
    void Do() override;

    int32_t GetButton() const { return m_button; }
    int32_t GetValue() const { return m_value; }
    ui::ObjectId GetFadeRectangle() const { return m_fadeRectangle; }

private:
    int32_t m_button = kClose;
    int32_t m_value = 0; // the category (start) or the entry's result handle
    ui::ObjectId m_fadeRectangle{};
};
