#pragma once
// The framework's plain push button: a bar with rounded ends and an optional label that
// posts its command when it is clicked (or Enter is pressed while it has the focus).
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_object.h"

class CGUICommand;
class CGUIText;

class CGUIButton : public CGUIObject {
public:
    // The factory's form: no command, no label.
    CGUIButton();
    // Text id 0 gives no label; -1 gives a label holding an empty string; below -1 is refused.
    CGUIButton(int32_t x, int32_t y, int32_t width, int32_t height, int32_t textId, CGUICompositeObject* parent,
               int32_t id, CGUICommand* command);
    // An empty string gives no label.
    CGUIButton(int32_t x, int32_t y, int32_t width, int32_t height, const CTextString& label,
               CGUICompositeObject* parent, int32_t id, CGUICommand* command);
    // The command goes back to the command handler while that exists: the handler deletes an
    // idle command at once and a busy one when it completes.
    ~CGUIButton() override;

    // The old command, when replaced, goes to the handler for removal; the new one is not posted.
    void SetCommand(CGUICommand* command);
    CGUICommand* GetCommand() const { return m_command; }
    CGUIText* GetLabel() const { return m_label; }
    void SetLabel(int32_t textId);
    void SetLabelText(const CTextString& text);

    // Posts the command and consumes the click; without a command the ancestors get it.
    bool DoClick(int32_t x, int32_t y) override;
    bool DoDraw() override;
    // Command and label, then the object part.
    void ReadFromStream() override;

protected:
    // Deletes the held label and takes the given one (or none) over, owned by the button.
    void ReplaceLabel(CGUIText* label);

private:
    CGUIText* MakeLabel(int32_t textId);
    static void ReleaseCommand(CGUICommand* command);

    CGUICommand* m_command = nullptr; // owned through the command handler
    CGUIText* m_label = nullptr;      // owned
};
