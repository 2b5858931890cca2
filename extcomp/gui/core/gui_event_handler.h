#pragma once
// The single dispatcher's interaction state: the focused, highlighted, pressed and picked
// objects, pointer mode, the input lock and the stack of modal dialogs. It owns none of the
// objects; each object tells it when it is deleted, so the pointers never dangle.
// Interface thread only; no lock.
#include <cstdint>
#include <vector>

#include "extcomp/gui/core/gui_list.h"

class CGUIEvent;
class CGUIEventReceiver;
class CGUIObject;

// Told of each object while it is being deleted: for holders of object pointers outside the
// handler, who must forget them then, since a freed address may be reused by a new object.
class IObjectDeletionWatcher {
public:
    virtual void OnObjectDeleted(CGUIObject* object) = 0;

protected:
    ~IObjectDeletionWatcher() = default;
};

class CGUIEventHandler {
public:
    // The single handler; CreateInstance does nothing when it exists.
    static CGUIEventHandler* CreateInstance();
    static void DeleteInstance();
    static CGUIEventHandler* GetInstance();

    CGUIEventHandler(const CGUIEventHandler&) = delete;
    CGUIEventHandler& operator=(const CGUIEventHandler&) = delete;

    // Dispatches one event, or none (then only the focus is given to the first object that
    // takes it when nobody has it). The caller keeps the event. Exceptions of the receivers
    // pass through.
    void HandleEvent(CGUIEvent* event);

    CGUIObject* GetFocusedObject() const { return m_focused; }
    // With none, the current holder is asked to release the focus (its answer is not used);
    // an object is made the focused one without being asked anything.
    void SetFocusedObject(CGUIObject* object);
    // A control greyed while it had the focus gets it back once it is enabled again, unless
    // something else took the focus meanwhile: a press, a key, a new dialog, any SetFocus.
    // The first object that takes the focus at the next event while nobody has it is only a
    // stand-in and gives it back. Called by the control after its focus was cleared.
    void OnFocusGreyedOut(CGUIObject* object);
    void OnEnabledAgain(CGUIObject* object);
    // Clears every reference to an object that is being deleted, then tells the watchers.
    void OnObjectDeleted(CGUIObject* object);
    // A watcher removes itself before it goes; adding one twice adds it once.
    void AddDeletionWatcher(IObjectDeletionWatcher* watcher);
    void RemoveDeletionWatcher(IObjectDeletionWatcher* watcher);

    // A dialog already on the stack moves to its top. The pressed object and the focus do not
    // stay outside the new modal dialog. None is refused.
    void SetModalDialog(CGUIObject* dialog);
    // The next dialog down becomes modal again; a dialog not on the stack changes nothing.
    void ReleaseModalDialog(CGUIObject* dialog);
    CGUIObject* GetModalDialog() const;
    bool IsModalDialog(const CGUIObject* object) const;

    CGUIObject* GetHighlightedObject() const { return m_highlighted; }
    void SetHighlightedObject(CGUIObject* object) { m_highlighted = object; }
    CGUIObject* GetPreviouslyHighlightedObject() const { return m_previouslyHighlighted; }
    void SetPreviouslyHighlightedObject(CGUIObject* object) { m_previouslyHighlighted = object; }
    CGUIObject* GetPressedObject() const { return m_pressed; }
    void SetPressedObject(CGUIObject* object) { m_pressed = object; }
    CGUIObject* GetPickedObject() const { return m_picked; }
    void SetPickedObject(CGUIObject* object) { m_picked = object; }
    CGUIObject* GetCurrentDispatchObject() const { return m_dispatch; }
    void SetCurrentDispatchObject(CGUIObject* object) { m_dispatch = object; }
    // Controls show their focus look only while the user works with the keys.
    bool IsPointerMode() const { return m_pointerMode; }
    void SetPointerMode(bool value) { m_pointerMode = value; }
    // Set by the application while dialogs are replaced or animated: every event is dropped.
    bool IsInputLocked() const { return m_inputLock; }
    void SetInputLock(bool value) { m_inputLock = value; }
    // For a DoButtonUp receiver: this release over another object is the pressed object's click
    // after all, as its content moved under a pointer that stayed (a list that re-sorts between
    // press and release). The click follows the walk while the pressed object still exists.
    void TakeReleaseAsClick() { m_releaseIsClick = true; }
    bool IsLeftButtonHeld() const { return m_leftButtonHeld; }
    void SetLeftButtonHeld(bool value) { m_leftButtonHeld = value; }
    // Pixels.
    int32_t GetLastPointerX() const { return m_lastX; }
    int32_t GetLastPointerY() const { return m_lastY; }
    void SetLastPointerPosition(int32_t x, int32_t y)
    {
        m_lastX = x;
        m_lastY = y;
    }

private:
    CGUIEventHandler() = default;
    ~CGUIEventHandler() = default;

    // Inside the modal dialog: the dialog itself or below it.
    static bool IsInside(CGUIObject* object, CGUIObject* dialog);
    // Inside the modal dialog, or no modal dialog is set.
    bool IsInsideModal(CGUIObject* object) const;

    // Asks the object's behaviour and then the object, and so on up the parents, until one
    // consumes the call; ends after stopAfter has been asked, or when the object being asked
    // is destroyed. True when a call consumed it.
    template <class Call> bool Walk(CGUIObject* start, Call call, CGUIObject* stopAfter = nullptr);

    void HandleKeyDown(int32_t keyCode);
    void HandleKeyUp();
    void HandlePointerMove(int32_t x, int32_t y);
    void HandleLeftButtonDown(int32_t x, int32_t y);
    void HandleLeftButtonUp(int32_t x, int32_t y);
    void HandleDoubleClick(int32_t x, int32_t y);
    void HandleLongPress(int32_t x, int32_t y);

    CGUIObject* m_previouslyHighlighted = nullptr;
    CGUIObject* m_focused = nullptr;
    CGUIObject* m_highlighted = nullptr;
    CGUIObject* m_pressed = nullptr;
    CGUIObject* m_picked = nullptr;
    CGUIList<CGUIObject*> m_modalStack; // the last one is the modal dialog
    bool m_leftButtonHeld = false;
    bool m_releaseIsClick = false; // asked for during the current release's DoButtonUp walk
    int32_t m_lastX = 0;
    int32_t m_lastY = 0;
    bool m_pointerMode = true;
    bool m_inputLock = false;
    CGUIObject* m_dispatch = nullptr;
    CGUIObject* m_greyedFocus = nullptr; // lost the focus only by being greyed (OnFocusGreyedOut)
    bool m_standInFocus = false;         // the focus is the stand-in's while m_greyedFocus waits
    bool m_givingFirstFocus = false;     // HandleEvent's FocusFirst is under way
    std::vector<IObjectDeletionWatcher*> m_deletionWatchers;
};
