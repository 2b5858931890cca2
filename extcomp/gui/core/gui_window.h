#pragma once
// Framed composite controls: a title bar that drags its parent, a movable window with OK,
// Cancel, minimize and close buttons, and a message box with one OK button. Each draws its
// whole rectangle in a frame colour and the rectangle 2 pixels inside in a second colour.
// Interface thread only; no lock.
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_composite_object.h"

class CGUIButton;
class CGUIText;

class CGUITitleBar : public CGUICompositeObject {
public:
    static constexpr int32_t kHeight = 25 << 16;

    // The factory's form: no title.
    CGUITitleBar();
    // Across the parent's width at its top; the title single-line at (15, 5).
    CGUITitleBar(CGUICompositeObject* parent, const CTextString& title);
    CGUITitleBar(CGUICompositeObject* parent, int32_t titleTextId);
    ~CGUITitleBar() override;

    CGUIText* GetTitle() const { return m_title; }

    bool DoDraw() override;
    // Moves the parent by the drag distance; always consumed.
    bool DoDrag(int32_t dx, int32_t dy, int32_t x, int32_t y) override;
    // Version 1 only, the title, then the composite part.
    void ReadFromStream() override;

private:
    void Init();

    CGUIText* m_title = nullptr; // owned, may be none
};

class CGUIWindow : public CGUICompositeObject {
public:
    // The factory's form: no children until the stream supplies them.
    CGUIWindow();
    // Title bar, OK, Cancel, minimize and close button, in that child order.
    CGUIWindow(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id);

    bool DoDraw() override;
    // Reacts to its own buttons; the close button deletes the window.
    bool DoClick(int32_t x, int32_t y) override;
    // Version, minimized flag, restore height, then the composite part, whose first five
    // children must be the title bar and four buttons: anything else is a streaming error.
    void ReadFromStream() override;

    virtual bool IsMinimized() { return m_minimized; }
    virtual void InitContent() {}
    // Hides the window and everything in it; the window deletes itself right after.
    virtual void OnClose();
    virtual void OnOK() {}
    virtual void OnCancel() {}
    virtual void OnRestore() {}
    virtual void OnMinimize() {}
    // Deletes the button of that role and keeps the given one, which is not made a child here.
    virtual void SetOKButton(CGUIButton* button);
    virtual void SetCancelButton(CGUIButton* button);

    CGUITitleBar* GetTitleBar() const { return m_titleBar; }
    CGUIButton* GetOKButton() const { return m_okButton; }
    CGUIButton* GetCancelButton() const { return m_cancelButton; }
    CGUIButton* GetMinimizeButton() const { return m_minimizeButton; }
    CGUIButton* GetCloseButton() const { return m_closeButton; }
    int32_t GetRestoreHeight() const { return m_restoreHeight; }

private:
    void ToggleMinimized();

    CGUITitleBar* m_titleBar = nullptr;     // child 0
    CGUIButton* m_okButton = nullptr;       // child 1
    CGUIButton* m_cancelButton = nullptr;   // child 2
    CGUIButton* m_minimizeButton = nullptr; // child 3
    CGUIButton* m_closeButton = nullptr;    // child 4
    bool m_minimized = false;
    int32_t m_restoreHeight = 0;
};

class CGUIMessageBox : public CGUICompositeObject {
public:
    // The factory's form: no message, no button; takes the focus when it can.
    CGUIMessageBox();
    // The OK button centred near the bottom; brought to the front of the parent, then focused.
    CGUIMessageBox(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                   const CTextString& message);

    const CTextString& GetMessage() const { return m_message; }
    CGUIButton* GetOKButton() const { return m_okButton; }

    // The message only while the box's top is on the screen.
    bool DoDraw() override;
    // Once the box holds the focus it keeps it.
    bool ReleaseFocus() override { return false; }
    // Deletes the box when its OK button already had the focus; never consumed.
    bool DoClick(int32_t x, int32_t y) override;
    bool DoDrag(int32_t, int32_t, int32_t, int32_t) override { return false; }
    // Version, message, then the composite part, whose first child must be the OK button.
    // A refusal is reported and thrown: the rest of the record would be misread.
    void ReadFromStream() override;

private:
    CTextString m_message;
    CGUIButton* m_okButton = nullptr; // child 0
};
