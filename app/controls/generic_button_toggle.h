#pragma once
// A two-state button: each click flips it between off and on and posts its command. Drawn
// from seven background images stretched over the button, an icon of five images at its own
// size at an icon offset, and a label. The icon offset is 16.16 screen pixels. Every image
// id held was requested once and is freed once; the command and the label belong to the
// button. Interface thread only.
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_object.h"

class CGUICommand;
class CGUICompositeObject;
class CGUIText;

class CNavGenericButtonToggle : public CGUIObject {
public:
    // The factory's form: off, no images, no command, no label.
    CNavGenericButtonToggle();
    // Off, no images, no label; the icon offset is taken as given (screen units).
    CNavGenericButtonToggle(int32_t x, int32_t y, int32_t iconX, int32_t iconY, int32_t width, int32_t height,
                            CGUICompositeObject* parent, int32_t id, CGUICommand* command);
    // A copy of a template: its place, size, parent, id, state, icon offset, label and
    // images, each image requested again. The command is not shared: the copy has none.
    CNavGenericButtonToggle(const CNavGenericButtonToggle& templ);
    CNavGenericButtonToggle& operator=(const CNavGenericButtonToggle&) = delete;
    ~CNavGenericButtonToggle() override;

    // Flips the state; posts the command and consumes the click when there is one.
    bool DoClick(int32_t x, int32_t y) override;
    // A replaced command goes to the command handler for removal.
    void SetCommand(CGUICommand* command);
    CGUICommand* GetCommand() const { return m_command; }
    void SetBackgroundImages(int32_t offNormal, int32_t offFocused, int32_t offPressed, int32_t onNormal,
                             int32_t onFocused, int32_t onPressed, int32_t disabled);
    void SetIconImages(int32_t off, int32_t offPressed, int32_t on, int32_t onPressed, int32_t disabled);
    void SetIconOffset(int32_t x, int32_t y);
    // Text id -1 gives a string label; below -1 is reported and thrown.
    void SetLabel(int32_t textId);
    void SetLabelText(const CTextString& text);
    CGUIText* GetLabel() const { return m_label; }
    int32_t GetOffNormalImage() const { return m_background[kOffNormal]; }

    // A drawing failure is reported, not thrown; the drawing still counts as done.
    bool DoDraw() override;
    // Version, background and icon images, icon offset, command, label, the object part.
    void ReadFromStream() override;

    // The state, read and set directly by the button's users.
    bool m_on = false;

private:
    // The stream's order of the images.
    enum { kOffNormal, kDisabled, kOnNormal, kOnFocused, kOnPressed, kOffFocused, kOffPressed, kBackgroundCount };
    enum { kIconOff, kIconDisabled, kIconOn, kIconOnPressed, kIconOffPressed, kIconCount };

    static void ReleaseCommand(CGUICommand* command);
    // The images, the command and the label, as the destructor gives them back.
    void ReleaseOwn() noexcept;

    int32_t m_background[kBackgroundCount] = {};
    int32_t m_icons[kIconCount] = {};
    int32_t m_iconX = 0;
    int32_t m_iconY = 0;
    CGUICommand* m_command = nullptr; // owned through the command handler
    CGUIText* m_label = nullptr;      // owned
};
