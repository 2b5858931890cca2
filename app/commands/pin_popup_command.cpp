/*
 * Runs the PIN popups by mode: a prepare mode shows the digit fields, hangs a filler on the last
 * one and binds further commands of the same class to the popup's buttons. The unlock binds a
 * check to OK, which compares the typed digits with the stored PIN, then either closes the popup
 * and passes on the follow-up or counts a wrong entry. The keypad's OK clicks the popup's own OK.
 * Objects are looked up by id at each use, so a popup that has gone is simply not found. Whoever
 * hands the follow-up on must clear the member first.
 */
#include "app/commands/pin_popup_command.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "base/secure_wipe.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/kept_object.h"
#include "app/commands/load_popup_cmd.h"
#include "app/commands/requester.h"
#include "app/config_reader.h"
#include "app/controls/fade_rectangle.h"
#include "app/controls/key_input_field.h"
#include "app/controls/keyboard.h"
#include "app/controls/keyboard_roll_menu.h"
#include "app/controls/picture_animator.h"
#include "app/controls/pin_input_field.h"
#include "app/controls/reposition_composite_object.h"
#include "app/dialog_table.h"
#include "app/fillers/pin_info_filler.h"
#include "app/fillers/pin_popup_filler.h"
#include "app/general_helper.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/device/pin_protection.h"
#include "navmgmt/route/route_cmds.h"

namespace {

constexpr ui::ObjectId kWaitAnimation = ui::OBJ_BUSY_ANIMATION_ROOT;
constexpr int32_t kKeyboard = 349;
constexpr ui::ObjectId kLockedScreenObject = ui::OBJ_LOCKED_SCREEN;
constexpr ui::ObjectId kFadeRectangle = ui::OBJ_FADE_RECTANGLE;
constexpr int32_t kOkButton = 681;
constexpr int32_t kCancelButton = 682;
constexpr int32_t kChangePinButton = 685;
constexpr int32_t kNewPinOkButton = 684;
constexpr int32_t kNewPinCancelButton = 686;
// Indexes 0 to 3 are the first group and 4 to 7 the second; the ids skip 675, so they cannot be
// computed from the index.
constexpr std::array<int32_t, 8> kDigitFields = {671, 672, 673, 674, 676, 677, 678, 679};
constexpr int32_t kPinLength = 4;
constexpr int32_t kHiddenKeyboardLayout = 5;
constexpr ui::TextId kTextUnlock = ui::TXT_PIN_UNLOCK;
constexpr ui::TextId kTextChangePin = ui::TXT_PIN_CHANGE;
constexpr ui::TextId kTextWrongPin = ui::TXT_PIN_WRONG;
constexpr ui::TextId kTextOk = ui::TXT_OK;
// Shown by the information popup: 1 returns to the PIN popup to start again.
constexpr int32_t kInfoAfterWrongPins = 1;
constexpr int32_t kWrongEntriesForResetCode = 3;

const char* const kMissingButton = "CNavHandlePinProtectionPopupCmd::Do:  pButton cannot be found.\n";
const char* const kMissingChangePin = "CNavHandlePinProtectionPopupCmd::Do:  pChangePinButton cannot be found.\n";
const char* const kMissingCancel = "CNavHandlePinProtectionPopupCmd::Do:  pCanclePinButton cannot be found.\n";
const char* const kMissingCheckButton = "CPopUpPinFillerCmd::Do:  pButton cannot be found.\n";
// Indexed by the digit's position in Check, so the order must follow the first four entries of
// m_fields.
const char* const kMissingField[kPinLength] = {"CPopUpPinFillerCmd::Do:  pPinFieldA1 cannot be found.\n",
                                               "CPopUpPinFillerCmd::Do:  pPinFieldA2 cannot be found.\n",
                                               "CPopUpPinFillerCmd::Do:  pPinFieldA3 cannot be found.\n",
                                               "CPopUpPinFillerCmd::Do:  pPinFieldA4 cannot be found.\n"};
const char* const kUnreadablePin = "CPopUpPinFillerCmd::Do:  Could not read PIN.\n";

// A copy of a field's text, cleared before its buffer is freed.
class FieldText {
public:
    explicit FieldText(const CNavKeyInputField& field) : m_text(field.GetText()) {}
    // The byte length is used, not the character count, so the whole text is covered when a
    // character takes several bytes.
    ~FieldText() { SecureWipe(const_cast<char*>(m_text.GetData()), static_cast<size_t>(m_text.GetByteLength())); }
    // A copy would hold the digits in a second buffer, so copying is ruled out.
    FieldText(const FieldText&) = delete;
    FieldText& operator=(const FieldText&) = delete;
    const CTextString& Get() const { return m_text; }

private:
    CTextString m_text;
};

// The typed PIN: the first four characters as 8-bit characters, and how many were typed.
struct Entry {
    uint8_t bytes[kPinLength] = {};
    int32_t length = 0;
    ~Entry() { SecureWipe(bytes, sizeof bytes); }
    // The length goes on counting past four while the bytes stop there, so an overlong entry is
    // noticed. Fields holding 1, 2, 3 and 45 give the bytes 1234 but the length 5, which Check
    // turns down.
    void Append(const CTextString& text)
    {
        const int count = text.GetLength();
        // One element more than the characters, for the terminator; an empty text still gets a
        // valid buffer.
        std::vector<char> latin(static_cast<size_t>(count) + 1);
        text.CopyToLatin1(latin.data());
        for (int i = 0; i < count; ++i) {
            if (length < kPinLength)
                bytes[length] = static_cast<uint8_t>(latin[static_cast<size_t>(i)]);
            ++length;
        }
        // The 8-bit copy holds typed digits too, and the vector would free its buffer without
        // clearing it.
        SecureWipe(latin.data(), latin.size());
    }
};

// Every byte is compared whatever the earlier ones gave, so the time tells nothing.
bool SameFourBytes(const uint8_t* a, const uint8_t* b)
{
    // Differences are gathered with OR, so a later equal byte cannot undo an earlier mismatch:
    // 0x31 against 0x33 leaves 0x02 set to the end. Being volatile, the value must be read and
    // written on each pass, which keeps the loop from being cut short.
    volatile uint8_t difference = 0;
    for (int i = 0; i < kPinLength; ++i)
        difference = static_cast<uint8_t>(difference | (a[i] ^ b[i]));
    return difference == 0;
}

// Returns the exception instead of throwing it, so callers write "throw Report(...)" and the
// compiler sees that the path ends there.
CGUIException Report(const char* text)
{
    return CGUITrace::ReportError("ERROR: ", CTextString(text));
}

using appcore::Post;

// Null is accepted: the cast yields null and the second test skips it. A composite has to pass the
// change on to its children, a plain object has none.
void SetVisibleWithChildren(CGUIObject* object)
{
    if (auto* composite = dynamic_cast<CGUICompositeObject*>(object))
        composite->SetInvisibleRecursively(false, false);
    else if (object)
        object->SetInvisible(false);
}

void SetFocusableWithChildren(CGUIObject* object)
{
    if (auto* composite = dynamic_cast<CGUICompositeObject*>(object))
        composite->SetFocusableRecursively(true, true);
    else if (object)
        object->SetFocusable(true);
}

// An existing label is reused and only its text changes; a button without one is given a label by
// the text id.
void SetLabelTextId(CGUIButton& button, int32_t textId)
{
    if (CGUIText* label = button.GetLabel())
        label->SetTextID(textId);
    else
        button.SetLabel(textId);
}

// The keypad's OK takes the free cell after the bottom row's last key, at a key's size: on
// the panel's column at the keyboard's edge it stood apart, a second OK beside the popup's.
// Positions are the keyboard's own, with the digits opened (their keys at rest).
void PlaceKeypadOk(CNavKeyboard& keyboard)
{
    CGUIButton* ok = keyboard.GetConfirmButton();
    CGUIObject* panel = keyboard.GetButtonPanel();
    CNavKeyboardRollMenu* digits = keyboard.GetKeySet(1);
    CGUICompositeObject* keys = digits ? digits->GetEntries() : nullptr;
    if (!ok || !panel || !keys)
        return;
    // One pass finds the rightmost key of the lowest row and its left neighbour, whatever order
    // the keys come in. With keys at (0,0), (40,0), (0,30) and (40,30) it ends with last at
    // (40,30) and beforeLast at (0,30).
    CGUIObject* last = nullptr;
    CGUIObject* beforeLast = nullptr;
    for (uint32_t i = 0; i < keys->GetNumberOfObjects(); ++i) {
        CGUIObject* key = keys->GetObjectByIndex(i);
        if (!key)
            continue;
        const bool below = !last || key->GetY() > last->GetY();
        if (below || (key->GetY() == last->GetY() && key->GetX() > last->GetX())) {
            // A lower row starts afresh: keeping the neighbour from the row above would give a
            // pitch measured across two rows.
            beforeLast = below ? nullptr : last;
            last = key;
        } else if (key->GetY() == last->GetY() && (!beforeLast || key->GetX() > beforeLast->GetX())) {
            // Catches a key that comes after the rightmost one but lies closer to it than the
            // neighbour found so far.
            beforeLast = key;
        }
    }
    // A bottom row with a single key gives no pitch, so OK stays where it was.
    if (!last || !beforeLast)
        return;
    // Measured from left edge to left edge, so the gap between two keys is included.
    const int32_t pitch = last->GetX() - beforeLast->GetX();
    ok->Reposition(0, 0, last->GetWidth(), last->GetHeight(), nullptr);
    if (CGUIText* label = ok->GetLabel()) {
        label->SetWidth(last->GetWidth());
        label->SetHeight(last->GetHeight());
    }
    // The key's position is relative to its list, and the list's to the menu, so the three offsets
    // are added to reach the keyboard's coordinates; the pitch then moves one cell to the right.
    panel->Reposition(digits->GetX() + keys->GetX() + last->GetX() + pitch,
                      digits->GetY() + keys->GetY() + last->GetY(), last->GetWidth(), last->GetHeight(), nullptr);
    // Drawn over the digits' menu, as its keys are.
    keyboard.BringToFront(panel);

    // The keys and OK on a card of their own, centred on them: without it the screen under the
    // popup, dimmed, showed its texts between the keys.
    if (!CurrentGfxWrap)
        return;
    const int32_t cardWidth =
        static_cast<int32_t>(static_cast<int64_t>(CurrentGfxWrap->GetImgWidth(ui::IMG_PIN_KEYPAD)) * ImageScaleX);
    // The leftmost key may be in any row, so all keys are searched, not just the bottom row.
    int32_t left = last->GetX();
    for (uint32_t i = 0; i < keys->GetNumberOfObjects(); ++i)
        if (CGUIObject* key = keys->GetObjectByIndex(i))
            left = std::min(left, key->GetX());
    const int32_t right = last->GetX() + pitch + last->GetWidth();
    // The distance the menu must move to centre the card on the keys and OK. With the list at 10,
    // left 0, right 116 and a card 140 wide, it is 10 + (0 + 116 - 140) / 2 = -2; the list then
    // sits at 12, which leaves 12 on both sides.
    const int32_t shift = keys->GetX() + (left + right - cardWidth) / 2;
    digits->SetImage(ui::IMG_PIN_KEYPAD);
    digits->Reposition(digits->GetX() + shift, digits->GetY(), cardWidth, digits->GetHeight(), nullptr);
    // The list moves against the menu by the same amount, so the keys stay where they were and
    // OK's place, worked out above, still fits. Run again, the shift comes to 0, so repeated calls
    // do not make the card wander.
    keys->Reposition(keys->GetX() - shift, keys->GetY(), keys->GetWidth(), keys->GetHeight(), nullptr);
    keyboard.InvalidateArea();
}

CGUICommand* LoadInfoPopup(ui::ObjectId parentObjectId, CGUICommand* filler)
{
    auto* load =
        new CNavLoadPopupCmd(CNavHandlePinProtectionPopupCmd::kInfoPopup, parentObjectId, kFadeRectangle, filler, {});
    load->SetModalDialog(true);
    return load;
}

} // namespace

// Made at the first call and shared from then on, so the installing code and AttachFiller see the
// same slot.
CPinPopupFillerBuilders& GetPinPopupFillerBuilders()
{
    static CPinPopupFillerBuilders builders;
    return builders;
}

CNavHandlePinProtectionPopupCmd::CNavHandlePinProtectionPopupCmd() : CGUICommand(0), m_fields(kDigitFields) {}

CNavHandlePinProtectionPopupCmd::CNavHandlePinProtectionPopupCmd(ui::DialogId popup, int32_t mode,
                                                                 CGUICommand* followUp)
    : CGUICommand(0), m_popup(popup), m_mode(mode), m_followUp(followUp), m_fields(kDigitFields)
{}

// Only a follow-up that was never handed on is still set here. Without a handler instance nothing
// is removed.
CNavHandlePinProtectionPopupCmd::~CNavHandlePinProtectionPopupCmd()
{
    if (m_followUp)
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(m_followUp);
}

// The reads must keep this order, as the stream has no other guide. A streamed command has no
// follow-up.
void CNavHandlePinProtectionPopupCmd::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavHandlePinProtectionPopupCmd");
    m_popup = ui::ReadDialogId("Popup");
    m_mode = CurrentStreamReader->ReadInt("Mode");
}

// Looked up at each call and not kept, since the popup can be closed between two commands; callers
// must expect null.
CGUIObject* CNavHandlePinProtectionPopupCmd::Popup() const
{
    return FindRootObject(GetDialogTable().GetDialogObjectHandle(m_popup));
}

// The search stays inside the popup because both popups use the ids 671 to 674.
CGUIObject* CNavHandlePinProtectionPopupCmd::Find(int32_t id) const
{
    CGUIObject* popup = Popup();
    return popup ? popup->GetObjectByID(id) : nullptr;
}

// For objects a mode cannot do without: the exception leaves the mode half done and ends in Do's
// catch.
CGUIObject* CNavHandlePinProtectionPopupCmd::Need(int32_t id, const char* missingText) const
{
    CGUIObject* object = Find(id);
    if (!object)
        throw Report(missingText);
    return object;
}

// The popup's own keyboard comes first; only with the flag set does one elsewhere in the object
// tree count.
CNavKeyboard* CNavHandlePinProtectionPopupCmd::Keyboard(bool anywhere) const
{
    if (auto* keyboard = dynamic_cast<CNavKeyboard*>(Find(kKeyboard)))
        return keyboard;
    return anywhere ? dynamic_cast<CNavKeyboard*>(FindRootObject(kKeyboard)) : nullptr;
}

void CNavHandlePinProtectionPopupCmd::Do()
{
    try {
        if (auto* animation = dynamic_cast<CNavPictureAnimator*>(FindRootObject(kWaitAnimation)))
            animation->StopAnimation(true);
        switch (m_mode) {
        // The old digits go before the popup is prepared. Focus comes last because ShowFirstField
        // puts the focus on the first field even when that one is already filled.
        case kUnlock:
            Clear();
            KeyboardInfo();
            PrepareUnlock();
            Focus();
            break;
        case kAsk:
            KeyboardInfo();
            PrepareAsk(false);
            Focus();
            break;
        case kAskBeforeChange:
            KeyboardInfo();
            PrepareAsk(true);
            Focus();
            break;
        // Differs from kNewPin in the keyboard: its attached object is greyed and its OK bound,
        // but keys and layout buttons keep their visibility.
        case kNewPinGreyTarget:
            GreyKeyboardTarget();
            BindKeypadOk();
            PrepareNewPin();
            Focus();
            break;
        case kNewPin:
            KeyboardInfo();
            PrepareNewPin();
            Focus();
            break;
        case kClose:
            GetGeneralHelper().ExecuteCommand(new CNavDestroyPopupCmd(m_popup, kFadeRectangle, true, nullptr));
            break;
        case kSwitchOff:
            // The device services record the request; the lock stays shut.
            GetGeneralHelper().ExecuteCommand(new CSuspendDeviceCmd());
            Focus();
            break;
        case kContinue:
            Focus();
            break;
        case kStartAgain:
            Clear();
            break;
        case kAttachInfo:
            KeyboardInfo();
            Focus();
            break;
        case kAttachAndStartAgain:
            KeyboardInfo();
            Clear();
            break;
        case kCheck:
            Check();
            break;
        default:
            break;
        }
    } catch (...) {
        // The popup stays as it is: closing it here would open the lock.
        CGUITrace::ReportError("ERROR: ", "CNavHandlePinProtectionPopupCmd::Do(): Caught an exception while executing "
                                          "this command with given ID " +
                                              CTextString(m_mode) + " .\n");
    }
    // Runs after a caught exception too. The popup is fetched anew, as the mode just run may have
    // closed it.
    if (CGUIObject* popup = Popup())
        MatchKeypadOk(*popup);
}

void CNavHandlePinProtectionPopupCmd::Clear()
{
    for (int32_t id : m_fields) {
        if (auto* field = dynamic_cast<CNavPinInputField*>(Find(id))) {
            field->SetTextID(0);
            field->SetText(CTextString());
        }
    }
    // The list covers both popups; ids the current one lacks are not found and are skipped. OK
    // must not be usable while the fields are empty.
    for (int32_t id : {kOkButton, kNewPinOkButton, kChangePinButton})
        if (CGUIObject* button = Find(id))
            button->SetGrayedOut(true);
    Focus();
}

// Goes to the first empty field: with 671 and 672 filled, 673 gets the focus. When 671 to 674 are
// all filled, the entry popup's OK gets it. Fields that are not found are passed over.
void CNavHandlePinProtectionPopupCmd::Focus()
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        auto* field = dynamic_cast<CNavKeyInputField*>(Find(m_fields[i]));
        if (!field)
            continue;
        bool empty = false;
        {
            // The inner block ends the copy's life, and so wipes it, as soon as its length is
            // known.
            FieldText text(*field);
            empty = text.Get().GetLength() == 0;
        }
        if (empty) {
            field->SetFocus();
            return;
        }
        if (i == 3 || i == 7) {
            if (CGUIObject* ok = Find(kOkButton))
                ok->SetFocus();
            return;
        }
    }
}

void CNavHandlePinProtectionPopupCmd::KeyboardInfo()
{
    CNavKeyboard* keyboard = Keyboard(true);
    if (!keyboard)
        return;
    // The keypad's OK confirms the entry: bound to the reset code's popup, a press after the
    // PIN showed the code instead of unlocking. The code shows after three wrong PINs, and
    // when a new PIN is stored.
    keyboard->SetOkCommand(new CNavPinKeypadOkCmd(m_popup));
    // Everything is shown first and the unwanted parts are hidden afterwards; the other way round
    // this recursive call would bring them back.
    keyboard->SetInvisibleRecursively(false, false);
    keyboard->SetPassiveRecursively(false, false);
    // Shown whole, the letters and the symbols lay over the digits and the switches took
    // clicks: a PIN is typed on the digits and OK alone.
    for (int set : {0, 2})
        if (CNavKeyboardRollMenu* keys = keyboard->GetKeySet(set))
            keys->SetInvisibleRecursively(true, true);
    for (int layout = 1; layout <= 3; ++layout)
        if (CGUIObject* button = keyboard->GetLayoutButton(layout))
            button->SetInvisible(true);
    PlaceKeypadOk(*keyboard);
    keyboard->InvalidateArea();
}

void CNavHandlePinProtectionPopupCmd::BindKeypadOk()
{
    if (CNavKeyboard* keyboard = Keyboard(true)) {
        keyboard->SetOkCommand(new CNavPinKeypadOkCmd(m_popup));
        PlaceKeypadOk(*keyboard);
    }
}

// Goes through the popup's own button, so whatever command is bound there runs, be it the check or
// the closing. Each popup has one of the two ids, and a hidden or greyed button is passed over, so
// an unfinished entry does nothing.
void CNavPinKeypadOkCmd::Do()
{
    CGUI* root = CGUI::GetInstance();
    CGUIObject* popup = root ? root->GetObjectByID(GetDialogTable().GetDialogObjectHandle(m_popup)) : nullptr;
    if (!popup)
        return;
    for (int32_t id : {kOkButton, kNewPinOkButton}) {
        auto* ok = dynamic_cast<CGUIButton*>(popup->GetObjectByID(id));
        if (!ok || ok->IsInvisible() || ok->IsGrayedOut())
            continue;
        ok->SetFocus();
        ok->DoClick(-1, -1);
        return;
    }
}

// Only a keyboard inside the popup is asked, so the target of one elsewhere is never greyed.
void CNavHandlePinProtectionPopupCmd::GreyKeyboardTarget()
{
    CNavKeyboard* keyboard = Keyboard(false);
    CGUIObject* target = keyboard ? keyboard->GetAttachedObject() : nullptr;
    if (auto* composite = dynamic_cast<CGUICompositeObject*>(target))
        composite->SetGrayedOutRecursively(true, true);
    else if (target)
        target->SetGrayedOut(true);
}

void CNavHandlePinProtectionPopupCmd::ShowFirstField()
{
    CGUIObject* first = Find(m_fields[0]);
    if (!first)
        return;
    SetVisibleWithChildren(first);
    SetFocusableWithChildren(first);
    first->SetFocus();
}

// The filler sits on the group's last field. The unlock passes 671 to 674 and four zeros with OK
// 681 and puts it on 674; a new PIN passes all eight with OK 684 and puts it on 679. Without the
// field or an installed builder it returns before a command is made.
void CNavHandlePinProtectionPopupCmd::AttachFiller(int32_t mode, int32_t okButton, int32_t lastField, bool bothGroups)
{
    auto* field = dynamic_cast<CNavKeyInputField*>(Find(lastField));
    CPinPopupFillerBuilders& builders = GetPinPopupFillerBuilders();
    if (!field || !builders.popUpPinFillerCmd.IsInstalled())
        return;
    std::array<int32_t, 8> fields = m_fields;
    if (!bothGroups)
        fields[4] = fields[5] = fields[6] = fields[7] = 0;
    field->SetFillerCommand(
        builders.popUpPinFillerCmd(GetDialogTable().GetDialogObjectHandle(m_popup), mode, okButton, fields));
    field->SetInvisible(false);
}

void CNavHandlePinProtectionPopupCmd::PrepareUnlock()
{
    // The locked screen is shown but kept out of the focus, which belongs to the digit fields.
    if (CGUIObject* locked = FindRootObject(kLockedScreenObject)) {
        locked->SetInvisible(false);
        if (auto* composite = dynamic_cast<CGUICompositeObject*>(locked))
            composite->SetFocusableRecursively(false, true);
    }
    ShowFirstField();
    AttachFiller(kUnlock, kOkButton, m_fields[3], false);

    auto* ok = dynamic_cast<CGUIButton*>(Need(kOkButton, kMissingButton));
    // The check on OK takes the follow-up over; it runs once the right PIN closed the popup.
    CGUICommand* followUp = m_followUp;
    // Cleared before the new command takes the pointer; otherwise this one's destructor would
    // remove a follow-up the check still needs.
    m_followUp = nullptr;
    // The same check stays on OK from press to press, which is what lets its count of wrong
    // entries grow. Preparing the popup again binds a new check, whose count starts at 0.
    ok->SetCommand(new CNavHandlePinProtectionPopupCmd(m_popup, kCheck, followUp));
    SetLabelTextId(*ok, kTextUnlock);
    ok->InvalidateArea();
    ok->SetInvisible(false);

    Need(kChangePinButton, kMissingChangePin)->SetInvisible(true);

    auto* cancel = dynamic_cast<CGUIButton*>(Need(kCancelButton, kMissingCancel));
    cancel->SetInvisible(false);
    // Cancelling must not get past the lock, so the button asks for the device to be switched off
    // and leaves the popup open.
    cancel->SetCommand(new CNavHandlePinProtectionPopupCmd(kEntryPopup, kSwitchOff, nullptr));
}

void CNavHandlePinProtectionPopupCmd::PrepareAsk(bool beforeChange)
{
    ShowFirstField();
    AttachFiller(beforeChange ? kAskBeforeChange : kAsk, kOkButton, m_fields[3], false);

    auto* ok = dynamic_cast<CGUIButton*>(Need(kOkButton, kMissingButton));
    // OK only closes the popup here; no check is bound to it, unlike in the unlock.
    ok->SetCommand(new CNavDestroyPopupCmd(m_popup, kFadeRectangle, true, nullptr));
    ok->SetInvisible(false);

    CGUIObject* change = Need(kChangePinButton, kMissingChangePin);
    // Hidden first in both uses, so a button left visible by an earlier use does not stay; the
    // change case shows it again below, greyed.
    change->SetInvisible(true);

    auto* cancel = dynamic_cast<CGUIButton*>(Need(kCancelButton, kMissingCancel));
    cancel->SetInvisible(false);
    cancel->SetCommand(new CNavHandlePinProtectionPopupCmd(kEntryPopup, kClose, nullptr));

    if (beforeChange) {
        SetLabelTextId(*ok, kTextChangePin);
        ok->InvalidateArea();
        change->SetInvisible(false);
        change->SetGrayedOut(true);
    }
}

void CNavHandlePinProtectionPopupCmd::PrepareNewPin()
{
    ShowFirstField();
    // Both new-PIN modes pass mode 3 to the filler, since its slot takes only 0 to 3; kNewPin's
    // own value 4 must not be passed here.
    AttachFiller(kNewPinGreyTarget, kNewPinOkButton, m_fields[7], true);

    auto* ok = dynamic_cast<CGUIButton*>(Need(kNewPinOkButton, kMissingButton));
    ok->SetCommand(new CNavDestroyPopupCmd(m_popup, kFadeRectangle, true, nullptr));
    ok->SetInvisible(false);

    auto* cancel = dynamic_cast<CGUIButton*>(Need(kNewPinCancelButton, kMissingCancel));
    cancel->SetInvisible(false);
    cancel->SetCommand(new CNavHandlePinProtectionPopupCmd(kNewPinPopup, kClose, nullptr));
}

// Exceptions thrown here end in Do's catch, so a missing field or an unreadable PIN neither opens
// the lock nor counts as a wrong entry.
void CNavHandlePinProtectionPopupCmd::Check()
{
    CGUIObject* ok = Need(kOkButton, kMissingCheckButton);
    Entry entry;
    for (int32_t i = 0; i < kPinLength; ++i) {
        auto* field = dynamic_cast<CNavKeyInputField*>(Find(m_fields[static_cast<size_t>(i)]));
        if (!field)
            throw Report(kMissingField[i]);
        FieldText text(*field);
        entry.Append(text.Get());
    }
    // An entry of any other length is not compared and not counted: OK is greyed and the typed
    // digits stay for completion.
    if (entry.length != kPinLength) {
        ok->SetGrayedOut(true);
        return;
    }

    bool right = false;
    {
        PinData stored;
        const bool read = CPinFormatter().GetData(stored);
        // With no PIN stored every entry is wrong; the bytes are compared all the same.
        right = read && SameFourBytes(entry.bytes, stored.pinBlock) && stored.pinStored;
        // Comes before the throw, so that a failed read leaves nothing of the PIN on the stack
        // either.
        SecureWipe(&stored, sizeof stored);
        if (!read)
            throw Report(kUnreadablePin);
    }

    CGUIObject* popup = Popup();
    if (right) {
        if (CNavKeyboard* keyboard = Keyboard(false))
            keyboard->SwitchLayout(kHiddenKeyboardLayout);
        // The locked screen covers the whole dialog and takes every press: unlocked, it goes.
        if (CGUIObject* locked = FindRootObject(kLockedScreenObject)) {
            locked->SetInvisible(true);
            // The dimming may cover it; its fade-out must not bring it back.
            if (auto* fade = dynamic_cast<CNavFadeRectangle*>(FindRootObject(kFadeRectangle)))
                fade->Uncover(locked);
        }
        // Handed to the closing command and cleared here, so that this command's destructor does
        // not remove it before it has run.
        CGUICommand* followUp = m_followUp;
        m_followUp = nullptr;
        GetGeneralHelper().ExecuteCommand(new CNavDestroyPopupCmd(m_popup, kFadeRectangle, false, followUp));
        return;
    }

    // Only complete entries get this far. The first and second wrong ones bring the message box;
    // the third sets the count back to 0 and shows the reset code, so the next code comes with the
    // sixth.
    ++m_wrongEntries;
    ok->SetGrayedOut(false);
    // The parent is needed to load the information popup; without one the entry is still counted,
    // but nothing is shown.
    CGUIObject* parent = popup ? popup->GetParent() : nullptr;
    if (!parent)
        return;
    if (m_wrongEntries >= kWrongEntriesForResetCode) {
        m_wrongEntries = 0;
        auto* filler = new CShowPinInfoFillerCmd(GetDialogTable().GetDialogObjectHandle(m_popup),
                                                 std::make_unique<CPinResetCodeFormatter>(), kInfoAfterWrongPins);
        GetGeneralHelper().ExecuteCommand(LoadInfoPopup(ui::IdOf(*parent), filler));
        return;
    }
    // Closing the message runs kContinue, which sets the focus again. The fields are emptied
    // straight after posting, which also greys the OK enabled above.
    Post(new CMessageBoxRequester(kTextWrongPin, MessageBoxIcon::kInformation, kTextOk,
                                  new CNavHandlePinProtectionPopupCmd(kEntryPopup, kContinue, nullptr), {}));
    Clear();
}

// The streamed slot makes a default command that ReadFromStream then fills in. The other is for
// code and passes no follow-up, so an unlock that needs one must construct the command directly.
void InstallPinPopupCommandBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    builders.streamed.navHandlePinProtectionPopupCmd.Install([] { return new CNavHandlePinProtectionPopupCmd(); });
    builders.navHandlePinProtectionPopupCmd.Install([](ui::DialogId popup, int32_t mode) -> CGUICommand* {
        return new CNavHandlePinProtectionPopupCmd(popup, mode, nullptr);
    });
}

// Both slots get an empty builder, so neither can make this command until it is installed again.
void UninstallPinPopupCommandBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    builders.streamed.navHandlePinProtectionPopupCmd.Install({});
    builders.navHandlePinProtectionPopupCmd.Install({});
}
