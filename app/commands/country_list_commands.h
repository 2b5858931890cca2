#pragma once
// The search dialogs' country list command (command id 15 of the dialog streams; built in
// code by the search dialog filler) and the wait cursor command. Interface thread only.
#include <cstdint>

#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command.h"

class CNavOpenCloseCountryListCommand : public CGUICommand {
public:
    enum Mode : int32_t { kToggle = 0, kClose = 1, kOpen = 2 };

    // The stream form.
    CNavOpenCloseCountryListCommand();
    // No filler command until SetFiller.
    CNavOpenCloseCountryListCommand(ui::ObjectId listId, const int32_t& mode);

    // Class version, list id, mode.
    void ReadFromStream() override;
    // A missing list changes nothing; other modes than the three do nothing. Exceptions are
    // left to the command handler.
    void Do() override;

    // Posted after each closing. Not owned: an earlier one is only forgotten, never removed
    // (the switch gives each new dialog's filler, which the hub keeps).
    void SetFiller(CGUICommand* filler) { m_filler = filler; }
    CGUICommand* GetFiller() const { return m_filler; }
    ui::ObjectId GetListId() const { return m_listId; }
    int32_t GetMode() const { return m_mode; }

private:
    ui::ObjectId m_listId{};
    CGUICommand* m_filler = nullptr; // not owned
    int32_t m_mode = kToggle;
};

// Starts or stops the animated wait cursor, object 379.
class CNavShowHideWaitCursorCmd : public CGUICommand {
public:
    static constexpr ui::ObjectId kWaitCursorId = ui::OBJ_BUSY_ANIMATION_ROOT;

    explicit CNavShowHideWaitCursorCmd(bool show);
    void Do() override;
    bool GetShow() const { return m_show; }

private:
    bool m_show;
};
