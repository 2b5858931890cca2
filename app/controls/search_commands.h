#pragma once
// The search commands that the complex search list and the search dialogs hold: the search
// dialog filler and the search trigger. Both classes live above this library (the dialog
// fillers, the GUI commands) and derive these; the dialogs build the filler through the
// builder of the application's table, the dialog switch commands hand the trigger to the list.
// Interface thread only.
#include <cstdint>

#include "appcore/ui_ids.h"
#include "base/text_string.h"
#include "extcomp/gui/core/gui_command.h"

class CGUIObject;
class CNavSearchItemRequester;

// The search dialog's filler (CSearchDialogFillerCmd) as the list and its dialog see it.
class CNavSearchDialogFiller : public CGUICommand {
public:
    explicit CNavSearchDialogFiller(uint32_t priority) : CGUICommand(priority) {}
    // Cleared, the next run refreshes the dialog without moving the focus.
    virtual void SetApplyFocus(bool apply) = 0;
    // The dialog's open-options and close-options buttons as the filler resolved them; none
    // before its first run or for a dialog without them.
    virtual CGUIObject* GetOpenOptionsButton() = 0;
    virtual CGUIObject* GetCloseOptionsButton() = 0;
    // The formatter the filler owns; none where the filler keeps none.
    virtual CNavSearchItemRequester* GetDataSource() const { return nullptr; }
};

// The search trigger family (CNavSearchTriggerCmd) as the list sees it: each run starts a
// search for the text in the list. The list sets both before each post.
class CNavSearchTrigger : public CGUICommand {
public:
    explicit CNavSearchTrigger(uint32_t priority) : CGUICommand(priority) {}
    // The id of the list the search fills.
    virtual void SetTargetId(ui::ObjectId id) = 0;
    virtual void SetSearchText(const CTextString& text) = 0;
};
