#pragma once
// One key set of the on-screen keyboard: a roll menu whose keys are built from the key table
// of its record, each a copy of the button template with its label or icon, its position
// and a keyboard command that types its code into the focused object. Interface thread only.
#include "app/controls/roll_menu.h"
#include "base/text_string.h"

class CNavKeyboardRollMenu : public CNavRollMenu {
public:
    // A key shown while its set rolls in or out types when tapped: a tap right after the mode
    // key is not lost.
    CNavKeyboardRollMenu() { SetEntriesUsableWhileRolling(true); }
    ~CNavKeyboardRollMenu() override = default;

    // Version, the roll menu part, the key count, the template file name, then per key its
    // label, position and code. A count the stream does not hold is a streaming error.
    void ReadFromStream() override;

    const CTextString& GetTemplateFileName() const { return m_templateFileName; }

private:
    CTextString m_templateFileName;
};
