#pragma once
// The on-screen keyboard popup: a button panel (three buttons that switch between key sets
// and a confirm button) over up to three key sets loaded from layout dialogs, shown one at a
// time. Switches between key sets roll one set in and the next out through posted commands.
// The keyboard holds no target: its keys type into whatever object has the focus.
//
// Layouts: 0 off (terminal: later switches are ignored), 1 to 3 key set 1 to 3, 4 key set 2
// alone with the confirm button, 5 hidden. Interface thread only.
#include <array>
#include <cstdint>

#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_composite_object.h"

class CGUIButton;
class CGUICommand;
class CGUIObject;
class CNavCancellableCommand;
class CNavKeyboardRollMenu;

class CNavKeyboard : public CGUICompositeObject {
public:
    // Object ids of the key sets' roll menus.
    static constexpr ui::ObjectId kKeySet1Id = ui::OBJ_KEYS_LETTERS;
    static constexpr ui::ObjectId kKeySet2Id = ui::OBJ_KEYS_DIGITS;
    static constexpr ui::ObjectId kKeySet3Id = ui::OBJ_KEYS_SYMBOLS;

    CNavKeyboard() = default;
    // Removes the switch commands from the handler; the key sets go with the children.
    ~CNavKeyboard() override;

    // Version and layout; a layout of 0 ends the record. Otherwise the composite part, whose
    // child 0 is the button panel with the layout 1, 2 and 3 buttons and the confirm button
    // (a CGUIButton) as its children 0 to 3; without them the record is refused.
    void ReadFromStream() override;
    // The pressed layout button switches to its layout; every click is consumed.
    bool DoClick(int32_t x, int32_t y) override;

    // Loads the key sets from the three layout dialogs (by number) and hides the keyboard;
    // nothing while the layout is 0. A dialog missing, unreadable or whose root is no key set
    // is reported and thrown; the key sets loaded before it stay.
    void SetKeyboardLayouts(int32_t first, int32_t second, int32_t third);
    void SwitchLayout(int32_t layout);
    // The confirm button's command; the previous one is removed.
    void SetOkCommand(CGUICommand* command);
    CGUIObject* GetButtonPanel() const { return m_panel; }
    // The current layout; 0 is a keyboard that is not set up.
    int32_t GetMode() const { return m_layout; }
    // What the keys type into: the focused object.
    CGUIObject* GetAttachedObject() const;

    CNavKeyboardRollMenu* GetKeySet(int index) const { return m_keySets[index]; }
    CGUIObject* GetLayoutButton(int layout) const;
    CGUIButton* GetConfirmButton() const { return m_confirmButton; }

private:
    // Switch commands in the order: 351 to 350, 351 to 352, 350 to 351, 350 to 352,
    // 352 to 351, 352 to 350.
    enum { k1To2, k1To3, k2To1, k2To3, k3To1, k3To2, kSwitchCount };

    void CreateRollMenuCommands();
    void Post(int which);
    static void Show(CGUIObject* object, bool visible);
    // The key set and its keys shown, then its roll opening started.
    static void OpenKeySet(CNavKeyboardRollMenu* keySet);

    int32_t m_layout = 0;
    CGUIObject* m_layout2Button = nullptr;
    CGUIObject* m_layout3Button = nullptr;
    CGUIObject* m_layout1Button = nullptr;
    CGUIButton* m_confirmButton = nullptr;
    CGUIObject* m_panel = nullptr;                                  // child 0
    std::array<CNavKeyboardRollMenu*, 3> m_keySets{};               // children
    std::array<CNavCancellableCommand*, kSwitchCount> m_switches{}; // the handler's
};
