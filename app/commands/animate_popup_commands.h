#pragma once
// The open and close animations of an animated popup (command ids 4 and 5). Both run over
// several handler passes: the first pass starts the popup's animation and blocks input, the
// last one posts the follow-up and one CNavUnblockInputCmd. Streamed on buttons, built in code
// by the requesters, the popup load and destroy commands and the fillers. Interface thread only.
//
// A popup given as an object without id is held through the event handler's deletion watch:
// once deleted it is forgotten and the next pass ends in the catch. Every catch that ends a
// command whose first pass blocked input posts the unblock, so a popup that vanished between
// passes never leaves input blocked.
#include <cstdint>

#include "appcore/ui_ids.h"

#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_event_handler.h"

class CGUIObject;
class CNavAnimatedPopup;
class CNavFadeRectangle;

// The popup held by id or, without one, by pointer under the deletion watch.
class CNavPopupReference : public IObjectDeletionWatcher {
public:
    CNavPopupReference() = default;
    explicit CNavPopupReference(int32_t popupId) : m_popupId(popupId) {}
    // Stores the id when the object has one, else the pointer.
    explicit CNavPopupReference(CNavAnimatedPopup* popup);
    ~CNavPopupReference();
    CNavPopupReference(const CNavPopupReference&) = delete;
    CNavPopupReference& operator=(const CNavPopupReference&) = delete;

    void SetId(int32_t popupId) { m_popupId = popupId; }
    int32_t GetId() const { return m_popupId; }
    // The popup, or none when it is gone or was never there.
    CNavAnimatedPopup* Find() const;
    void OnObjectDeleted(CGUIObject* object) override;

private:
    int32_t m_popupId = 0;
    CNavAnimatedPopup* m_popup = nullptr; // only without an id; forgotten when deleted
};

class CNavOpenAnimatePopupCommand : public CGUICommand {
public:
    // The stream form: no popup, no fade rectangle, modal, fade time 0.
    CNavOpenAnimatePopupCommand();
    CNavOpenAnimatePopupCommand(const int32_t& popupId, const ui::ObjectId& fadeRectangleId, CGUICommand* followUp,
                                bool ownsFollowUp);
    CNavOpenAnimatePopupCommand(CNavAnimatedPopup* popup, const ui::ObjectId& fadeRectangleId, CGUICommand* followUp,
                                bool ownsFollowUp);
    // Removes the follow-up from the handler when it owns it.
    ~CNavOpenAnimatePopupCommand() override;

    // Class version, popup id, fade rectangle id, modal flag, owns flag, the nested follow-up.
    void ReadFromStream() override;
    void Do() override;

    void SetModal(bool modal) { m_modal = modal; }
    bool IsModal() const { return m_modal; }
    // Negative: the rectangle keeps its own time.
    void SetFadeTime(int32_t milliseconds) { m_fadeTime = milliseconds; }
    // False: an opening that ends leaves input blocked for whoever started it, who ends the
    // block once the popup is set up (a failure still ends it here).
    void SetUnblockWhenOpen(bool unblock) { m_unblockWhenOpen = unblock; }
    // An object of the popup that takes the focus once it is open (else the modal dialog's
    // first); it lives as long as the popup.
    void SetFocusWhenOpen(CGUIObject* object) { m_focusWhenOpen = object; }
    // The opening ended and left its block to be ended by its starter.
    bool LeftBlock() const { return m_leftBlock; }
    int32_t GetPopupId() const { return m_popup.GetId(); }
    ui::ObjectId GetFadeRectangleId() const { return m_fadeRectangleId; }
    CGUICommand* GetFollowUp() const { return m_followUp; }
    bool OwnsFollowUp() const { return m_ownsFollowUp; }

private:
    CGUICommand* m_followUp = nullptr;
    ui::ObjectId m_fadeRectangleId{};
    CNavPopupReference m_popup;
    bool m_modal = true;
    bool m_ownsFollowUp = false;
    int32_t m_fadeTime = 0;      // ms
    bool m_inputBlocked = false; // set by this command's first pass, not yet released
    bool m_unblockWhenOpen = true;
    CGUIObject* m_focusWhenOpen = nullptr;
    bool m_leftBlock = false;
};

class CNavCloseAnimatePopupCommand : public CGUICommand {
public:
    // The stream form: nothing set.
    CNavCloseAnimatePopupCommand();
    // Focus object 0: the first focusable object of the root gets the focus afterwards.
    CNavCloseAnimatePopupCommand(const int32_t& popupId, const ui::ObjectId& fadeRectangleId,
                                 const ui::ObjectId& focusObjectId, CGUICommand* followUp);
    CNavCloseAnimatePopupCommand(CNavAnimatedPopup* popup, const ui::ObjectId& fadeRectangleId,
                                 const ui::ObjectId& focusObjectId, CGUICommand* followUp);
    // Always removes the follow-up from the handler.
    ~CNavCloseAnimatePopupCommand() override;

    // Class version, popup id, fade rectangle id, focus object id, the nested follow-up.
    void ReadFromStream() override;
    void Do() override;

    bool IsClosing() const { return m_closing; }
    int32_t GetPopupId() const { return m_popup.GetId(); }
    ui::ObjectId GetFadeRectangleId() const { return m_fadeRectangleId; }
    ui::ObjectId GetFocusObjectId() const { return m_focusObjectId; }
    CGUICommand* GetFollowUp() const { return m_followUp; }

private:
    bool m_closing = false;
    CGUICommand* m_followUp = nullptr; // owned through the handler
    ui::ObjectId m_fadeRectangleId{};
    ui::ObjectId m_focusObjectId{};
    CNavPopupReference m_popup;
    bool m_inputBlocked = false; // set by this command's first pass, not yet released
};
