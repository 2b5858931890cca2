#pragma once
// The handlers of the store-route popup (dialog 31, command id 27) and of the wait-for-search
// popup (dialog 46, command id 61). One integer selects the action; the popup is closed by
// the popup destruction command, whose follow-up carries the storage command, so the route is
// stored or renamed after the popup has gone. A failure is reported and closes the popup.
// Interface thread only.
#include <cstdint>

#include "extcomp/gui/core/gui_command.h"
#include "appcore/ui_ids.h"
#include "appcore/ui_names.h"

class CNavHandleStoreRoutePopupCmd : public CGUICommand {
public:
    static constexpr ui::DialogId kPopup = ui::DLG_STORE_ROUTE_POPUP;
    enum Button : int32_t { kSetUp = 0, kStore = 1 };
    enum Mode : int32_t { kStoreRoute = 0, kRename = 1 };

    CNavHandleStoreRoutePopupCmd();
    CNavHandleStoreRoutePopupCmd(int32_t button, int32_t mode, ui::ObjectId fadeRectangle, bool destroyKeyboard);
    // Class version, button, mode, fade rectangle id, destroy-keyboard flag.
    void ReadFromStream() override;
    // Set-up binds the cancel (478) and store (477) buttons and focuses the name's input
    // line (476); store hands the typed name on after closing the popup.
    void Do() override;

    int32_t GetButton() const { return m_button; }
    int32_t GetMode() const { return m_mode; }
    ui::ObjectId GetFadeRectangle() const { return m_fadeRectangle; }
    bool GetDestroyKeyboard() const { return m_destroyKeyboard; }

private:
    void SetUp();
    void Store();

    int32_t m_button = kSetUp;
    int32_t m_mode = kStoreRoute;
    ui::ObjectId m_fadeRectangle{};
    bool m_destroyKeyboard = false;
};

class CNavHandleWaitForSearchPopupCmd : public CGUICommand {
public:
    static constexpr ui::DialogId kPopup = ui::DLG_WAIT_FOR_SEARCH_POPUP;
    static constexpr int32_t kTextId = ui::TXT_CALCULATING;
    static constexpr ui::ObjectId kAnimationId = ui::OBJ_WAIT_FOR_SEARCH_ANIMATION;
    enum Action : int32_t { kOpen = 0, kClose = 1, kFill = 2 };

    CNavHandleWaitForSearchPopupCmd();
    CNavHandleWaitForSearchPopupCmd(int32_t action, int32_t textId, ui::ObjectId fadeRectangle);
    // Class version, action, fade rectangle id, text id.
    void ReadFromStream() override;
    // Open loads the popup under object 14 with a fill as its follow-up; fill shows the text
    // and starts the animation (619) when there is one; close stops it and closes the popup.
    void Do() override;

    int32_t GetAction() const { return m_action; }
    int32_t GetTextId() const { return m_textId; }
    ui::ObjectId GetFadeRectangle() const { return m_fadeRectangle; }

private:
    ui::ObjectId m_fadeRectangle{};
    int32_t m_action = kOpen;
    int32_t m_textId = 0;
};
