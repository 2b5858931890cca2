#pragma once
// The roll menu commands (command ids 1, 2 and 3 of the dialog streams; built in code by
// fillers, switches and the keyboard). Each is a multi-pass command: its first pass starts
// the roll, later passes wait for the menu's flag, the last pass shows and focuses the new
// button. Interface thread only.
//
// The optional failure command is built in code only (never streamed) and owned like the
// follow-up; a Do that fails posts it once. The map toolbox gives its input unblock there, so
// input blocked for a roll that never ends is released.
#include <cstdint>

#include "app/cancellable_command.h"
#include "app/commands/kept_object.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command.h"

class CNavFadeRectangle;

// The fade rectangle an open or close command darkens the screen with, held in kept; null
// where the id is ui::ObjectId{} (none). Throws, reporting missingText, when it is missing or of
// another kind.
CNavFadeRectangle* NeedFadeRectangle(CKeptObject& kept, ui::ObjectId id, const char* className,
                                     const char* missingText);

// The follow-up and failure commands the open and close commands own: registered with the
// command handler, only posted, removed when replaced and with the owner.
class CNavOwnedCommand {
public:
    CNavOwnedCommand() = default;
    CNavOwnedCommand(const CNavOwnedCommand&) = delete;
    CNavOwnedCommand& operator=(const CNavOwnedCommand&) = delete;
    ~CNavOwnedCommand() { Set(nullptr); }
    // The same command again changes nothing.
    void Set(CGUICommand* command);
    CGUICommand* Get() const { return m_command; }
    void Post() const;

private:
    CGUICommand* m_command = nullptr;
};

class CNavOpenRollMenuCommand : public CGUICommand {
public:
    // The stream form.
    CNavOpenRollMenuCommand();
    // A fade rectangle of ui::ObjectId{} (0) is none.
    CNavOpenRollMenuCommand(ui::ObjectId oldButtonId, ui::ObjectId newButtonId, ui::ObjectId menuId,
                            ui::ObjectId fadeRectangleId, const bool& parentDisable);

    // Class version, menu id, new button id, old button id, fade rectangle id,
    // "ParentDisable", the nested follow-up.
    void ReadFromStream() override;
    void Do() override;

    // Replaces the follow-up; the previous one is removed from the command handler.
    void SetFollowUpCommand(CGUICommand* command) { m_followUp.Set(command); }
    CGUICommand* GetFollowUpCommand() const { return m_followUp.Get(); }
    void SetFailureCommand(CGUICommand* command) { m_failure.Set(command); }
    CGUICommand* GetFailureCommand() const { return m_failure.Get(); }

    int32_t GetMenuId() const { return m_menuId; }
    int32_t GetNewButtonId() const { return m_newButtonId; }
    int32_t GetOldButtonId() const { return m_oldButtonId; }
    ui::ObjectId GetFadeRectangleId() const { return m_fadeRectangleId; }
    bool GetParentDisable() const { return m_parentDisable; }

private:
    bool m_parentDisable = false;
    int32_t m_menuId = 0;
    int32_t m_newButtonId = 0;
    int32_t m_oldButtonId = 0;
    ui::ObjectId m_fadeRectangleId{}; // ui::ObjectId{}: none
    // Looked up on the first pass that needs them and kept.
    CKeptObject m_fadeRectangle;
    CKeptObject m_newButton;
    CKeptObject m_menu;
    bool m_started = false;
    CNavOwnedCommand m_followUp;
    CNavOwnedCommand m_failure;
};

class CNavCloseRollMenuCommand : public CGUICommand {
public:
    // The stream form.
    CNavCloseRollMenuCommand();
    // The follow-up is taken over.
    CNavCloseRollMenuCommand(ui::ObjectId oldButtonId, ui::ObjectId menuId, ui::ObjectId newButtonId,
                             ui::ObjectId fadeRectangleId, CGUICommand* followUp);

    // Class version, new button id, menu id, old button id, fade rectangle id, the nested
    // follow-up.
    void ReadFromStream() override;
    void Do() override;

    void SetFollowUpCommand(CGUICommand* command) { m_followUp.Set(command); }
    CGUICommand* GetFollowUpCommand() const { return m_followUp.Get(); }
    void SetFailureCommand(CGUICommand* command) { m_failure.Set(command); }
    CGUICommand* GetFailureCommand() const { return m_failure.Get(); }

    int32_t GetMenuId() const { return m_menuId; }
    int32_t GetNewButtonId() const { return m_newButtonId; }
    int32_t GetOldButtonId() const { return m_oldButtonId; }
    ui::ObjectId GetFadeRectangleId() const { return m_fadeRectangleId; }

private:
    int32_t m_newButtonId = 0;
    int32_t m_oldButtonId = 0;
    ui::ObjectId m_fadeRectangleId{}; // ui::ObjectId{}: none
    CNavOwnedCommand m_followUp;
    bool m_started = false;
    int32_t m_menuId = 0;
    CNavOwnedCommand m_failure;
};

// Rolls one menu in, then another out (the keyboard's layout switches among others).
class CNavCloseOpenRollMenuCommand : public CNavCancellableCommand {
public:
    // The stream form.
    CNavCloseOpenRollMenuCommand();
    // A hidden or new button id of 0 is none.
    CNavCloseOpenRollMenuCommand(ui::ObjectId hiddenButtonId, ui::ObjectId closingMenuId, ui::ObjectId newButtonId,
                                 ui::ObjectId openingMenuId, const bool& parentDisable);

    // Class version, closing menu id, hidden button id, opening menu id, new button id,
    // "ParentDisable".
    void ReadFromStream() override;
    void Do() override;
    // Only while running: finished at once, both phases cleared, the next Do does nothing.
    // A closing roll already started runs to its end on its own.
    void Cancel() override;

    void SetFailureCommand(CGUICommand* command) { m_failure.Set(command); }
    CGUICommand* GetFailureCommand() const { return m_failure.Get(); }

    int32_t GetClosingMenuId() const { return m_closingMenuId; }
    int32_t GetHiddenButtonId() const { return m_hiddenButtonId; }
    int32_t GetOpeningMenuId() const { return m_openingMenuId; }
    int32_t GetNewButtonId() const { return m_newButtonId; }
    bool GetParentDisable() const { return m_parentDisable; }

private:
    bool m_parentDisable = false;
    bool m_closingStarted = false;
    bool m_openingStarted = false;
    int32_t m_closingMenuId = 0;
    int32_t m_hiddenButtonId = 0; // 0: none
    int32_t m_openingMenuId = 0;
    int32_t m_newButtonId = 0; // 0: none
    bool m_skip = false;
    CNavOwnedCommand m_failure;
};
