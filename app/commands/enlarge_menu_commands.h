#pragma once
// The enlarge menu commands (command ids 7 and 8 of the dialog streams; built in code by
// fillers and the route planning entry menu, by ids or by objects). Multi-pass like the roll
// menu commands: the first pass starts the animation, the last shows and focuses the new
// button. The objects are kept through the deletion watch: one deleted while the menu moves
// ends the command through its catch. Interface thread only.
#include <cstdint>

#include "app/commands/kept_object.h"
#include "app/commands/roll_menu_commands.h"
#include "appcore/ui_ids.h"
#include "extcomp/gui/core/gui_command.h"

class CNavEnlargeMenu;

class CNavOpenEnlargeMenuCommand : public CGUICommand {
public:
    // The stream form.
    CNavOpenEnlargeMenuCommand();
    // A fade rectangle of ui::ObjectId{} (0) is none.
    CNavOpenEnlargeMenuCommand(ui::ObjectId oldButtonId, ui::ObjectId newButtonId, ui::ObjectId menuId,
                               ui::ObjectId fadeRectangleId);
    // The objects are kept as given; their ids stand for them in reports.
    CNavOpenEnlargeMenuCommand(CGUIObject* oldButton, CGUIObject* newButton, CNavEnlargeMenu* menu,
                               ui::ObjectId fadeRectangleId);

    // Class version, menu id, new button id, old button id, fade rectangle id.
    void ReadFromStream() override;
    void Do() override;

    ui::ObjectId GetMenuId() const { return m_menuId; }
    ui::ObjectId GetNewButtonId() const { return m_newButtonId; }
    ui::ObjectId GetOldButtonId() const { return m_oldButtonId; }
    ui::ObjectId GetFadeRectangleId() const { return m_fadeRectangleId; }

protected:
    CGUIObject* GetMenu() const { return m_menu.Get(); }
    CGUIObject* GetOldButton() const { return m_oldButton.Get(); }
    CGUIObject* GetNewButton() const { return m_newButton.Get(); }

private:
    CKeptObject m_menu;
    CKeptObject m_oldButton;
    CKeptObject m_newButton;
    bool m_started = false;
    ui::ObjectId m_fadeRectangleId{}; // ui::ObjectId{}: none
    ui::ObjectId m_menuId{};
    ui::ObjectId m_newButtonId{};
    ui::ObjectId m_oldButtonId{};
    CKeptObject m_fadeRectangle;
};

class CNavCloseEnlargeMenuCommand : public CGUICommand {
public:
    // The stream form.
    CNavCloseEnlargeMenuCommand();
    // The follow-up is taken over.
    CNavCloseEnlargeMenuCommand(ui::ObjectId oldButtonId, ui::ObjectId menuId, ui::ObjectId newButtonId,
                                ui::ObjectId fadeRectangleId, CGUICommand* followUp);
    CNavCloseEnlargeMenuCommand(CGUIObject* oldButton, CGUIObject* newButton, CNavEnlargeMenu* menu,
                                ui::ObjectId fadeRectangleId);

    // Class version, new button id, menu id, old button id, fade rectangle id, the nested
    // follow-up.
    void ReadFromStream() override;
    void Do() override;

    void SetFollowUpCommand(CGUICommand* command) { m_followUp.Set(command); }
    CGUICommand* GetFollowUpCommand() const { return m_followUp.Get(); }
    ui::ObjectId GetMenuId() const { return m_menuId; }
    ui::ObjectId GetNewButtonId() const { return m_newButtonId; }
    ui::ObjectId GetOldButtonId() const { return m_oldButtonId; }
    ui::ObjectId GetFadeRectangleId() const { return m_fadeRectangleId; }

private:
    CKeptObject m_menu;
    bool m_started = false;
    ui::ObjectId m_newButtonId{};
    ui::ObjectId m_menuId{};
    ui::ObjectId m_oldButtonId{};
    ui::ObjectId m_fadeRectangleId{}; // ui::ObjectId{}: none
    CKeptObject m_newButton;
    CKeptObject m_oldButton;
    CKeptObject m_fadeRectangle;
    CNavOwnedCommand m_followUp;
};
