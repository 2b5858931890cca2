#pragma once
// CNav2LineTextFieldStore: the entry field of the store popups, an extended two-line field
// whose upper line is a caption and whose lower line takes the typed text. While focused the
// lower line's cursor shows; in numeric mode the keyboard switches to its digit layout and the
// window input lets only digits and backspace through. After each key it grays out its
// dependent objects while the entry is empty and enables them once it has text (with a partner
// field, only when the partner has text too). Interface thread only.
#include <cstdint>

#include "app/controls/db_text_field.h"
#include "appcore/ui_names.h"

class CNavSearchInputField;

class CNav2LineTextFieldStore : public CNavExtended2LineTextField {
public:
    static constexpr ui::ObjectId kKeyboardId = ui::OBJ_KEYBOARD_ROOT;
    // The strict entry stops numeric input at this many characters.
    static constexpr int32_t kStrictLength = 6;

    CNav2LineTextFieldStore();
    CNav2LineTextFieldStore(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                            int32_t id, int32_t textX, int32_t maxTextWidth, int32_t upperTextId,
                            const CTextString& lower, int32_t normalImage, int32_t iconImage, bool buttonVisible,
                            int32_t value, int32_t firstDependent, int32_t secondDependent, int32_t thirdDependent,
                            bool numeric, int32_t partnerId);
    // Turns the window input's character filter off.
    ~CNav2LineTextFieldStore() override;

    // The focus hook: called by SetFocus once the field is the focused object.
    void Invalidate() override;
    bool ReleaseFocus() override;
    // Key-down events go to the lower line (unless the strict entry is full); see the source.
    bool DoUserEvent(CGUIEvent& event) override;
    // Version, the three dependent ids, numeric mode, partner id, then the extended field.
    void ReadFromStream() override;

    bool IsNumeric() const { return m_numeric; }
    // In numeric mode the keyboard, once it has its key sets, shows the digits with its button
    // panel greyed: the focus hook's keyboard step, again for a keyboard that came after it.
    void ShowDigitKeys();
    int32_t GetPartnerId() const { return m_partnerId; }
    // Set by the popup commands: numeric entries stop at six characters.
    bool m_strictEntry = false;

private:
    CNavSearchInputField* LowerLine();
    bool HandleKey(CGUIEvent& event);

    int32_t m_dependentIds[3] = {};
    bool m_numeric = false;
    int32_t m_partnerId = 0;
};
