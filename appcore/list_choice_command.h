#pragma once
// The answer of a list-box popup: the popup writes the user's choice into the command with
// SetChoice and then posts it; the command's Do acts on it. Every command handed to a list box
// derives from this one, so the popup needs to know no other.
#include <cstdint>

#include "extcomp/gui/core/gui_command.h"

class CListChoiceCommand : public CGUICommand {
public:
    CListChoiceCommand() : CGUICommand(0) {}

    // What the value stands for is the popup's (for a result list, the chosen line's handle);
    // chosen is false when the popup was left without a choice.
    virtual void SetChoice(int32_t value, bool chosen)
    {
        m_value = value;
        m_chosen = chosen;
    }

    int32_t GetValue() const { return m_value; }
    bool IsChosen() const { return m_chosen; }

private:
    int32_t m_value = 0;
    bool m_chosen = false;
};
