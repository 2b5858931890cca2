/*
 * Drives the PIN popups: each pass reads the typed digits, compares them with the stored PIN where
 * the mode needs it, and sets which buttons can be pressed and what they do. Nothing is stored or
 * removed during the pass itself; that is left to the commands bound to the buttons. Such commands
 * are chained from the last step to the first, and a command not yet taken over by the next one is
 * discarded if building fails. Each Do ends by matching the keypad's confirm key to the popup's OK
 * button.
 */
#include "app/fillers/pin_popup_filler.h"

#include <vector>

#include "app/builders.h"
#include "app/controls/key_input_field.h"
#include "app/controls/keyboard.h"
#include "app/dialog_table.h"
#include "app/fillers/pin_info_filler.h"
#include "app/fillers/status_fillers.h"
#include "app/general_helper.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "appcore/ui_names.h"
#include "base/secure_wipe.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Also the index at which the second group starts in the field list. The eight field IDs and the
// eight texts of kMissingField are laid out for this value and must change with it.
constexpr int32_t kPinLength = 4;
constexpr int32_t kKeyboard = 349;
constexpr int32_t kOkButton = 681;
constexpr int32_t kNewPinOkButton = 684;
constexpr ui::ObjectId kFadeRectangle = ui::OBJ_FADE_RECTANGLE;
constexpr ui::ObjectId kNoFadeRectangle{};
constexpr ui::TextId kTextWrongPin = ui::TXT_PIN_WRONG;
constexpr ui::TextId kTextUnreadablePin = ui::TXT_PIN_UNREADABLE;
constexpr ui::TextId kTextPinsDiffer = ui::TXT_PIN_DIFFERENT;
constexpr ui::TextId kTextOk = ui::TXT_OK;
constexpr int32_t kHandlerStartAgain = 8;
constexpr int32_t kHandlerAskBeforeChange = 2;
constexpr int32_t kHandlerNewPin = 3;
constexpr int32_t kHandlerNewPinWithKeyboard = 4;
constexpr int32_t kSetPinRemove = 0;
constexpr int32_t kSetPinStore = 1;
constexpr int32_t kInfoAfterWrongPins = 1;
constexpr int32_t kWrongEntriesForResetCode = 3;

const char* const kNoParent = "CPinFillerCmd::Do:  Could not get Parent Dialog.\n";
const char* const kMissingButton = "CPopUpPinFillerCmd::Do:  pButton cannot be found.\n";
const char* const kMissingButtons = "CPopUpPinFillerCmd::Do:  Buttons cannot be found.\n";
const char* const kUnreadablePin = "CPopUpPinFillerCmd::Do:  Could not read PIN.\n";
const char* const kUnreadablePinOpening = "CPinFillerCmd::Do:  Could not read PIN.\n";
const char* const kUnknownMode = "CPopUpPinFillerCmd::Do: Unknown command to switch to.\n";
const char* const kCaught = "CPopUpPinFillerCmd::Do: Caught an exception.\n";
// Indexed like the field IDs: 0 to 3 are the first group, 4 to 7 the repeated entry.
const char* const kMissingField[8] = {"CPopUpPinFillerCmd::Do:  pPinFieldA1 cannot be found.\n",
                                      "CPopUpPinFillerCmd::Do:  pPinFieldA2 cannot be found.\n",
                                      "CPopUpPinFillerCmd::Do:  pPinFieldA3 cannot be found.\n",
                                      "CPopUpPinFillerCmd::Do:  pPinFieldA4 cannot be found.\n",
                                      "CPopUpPinFillerCmd::Do:  pPinFieldB1 cannot be found.\n",
                                      "CPopUpPinFillerCmd::Do:  pPinFieldB2 cannot be found.\n",
                                      "CPopUpPinFillerCmd::Do:  pPinFieldB3 cannot be found.\n",
                                      "CPopUpPinFillerCmd::Do:  pPinFieldB4 cannot be found.\n"};

CGUIException Report(const char* text)
{
    return CGUITrace::ReportError("ERROR: ", CTextString(text));
}

// Gives null when there is no GUI or no such object. Callers look objects up again for each use
// instead of keeping pointers, as a popup may be gone by then.
CGUIObject* RootObject(int32_t id)
{
    CGUI* root = CGUI::GetInstance();
    return root ? root->GetObjectByID(id) : nullptr;
}

// A command built here and not handed on is the handler's to delete.
void Discard(CGUICommand* command)
{
    // Null is accepted, so a caller need not know whether its command was ever built.
    if (!command)
        return;
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(command);
}

// One group of four digit fields as typed: the first four characters as 8-bit characters
// (those above U+00FF dropped) and how many characters the fields hold. Wiped on the way out.
struct Entry {
    uint8_t bytes[kPinLength] = {};
    int32_t length = 0;
    Entry() = default;
    // Not copyable, so the digits are not spread over several objects.
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry() { SecureWipe(bytes, sizeof bytes); }

    // Exactly four: more characters make the entry as incomplete as fewer do.
    bool Complete() const { return length == kPinLength; }
    // Counts every character but keeps only the first four. Fields holding "1", "2", "3" and "45"
    // give the bytes 1234 and a length of 5, so the surplus is noticed instead of being cut off
    // silently.
    void Append(const CNavKeyInputField& field)
    {
        CTextString text = field.GetText();
        const int count = text.GetLength();
        // One element more than there are characters leaves room for a terminator, and the zero
        // fill gives every element a defined value.
        std::vector<char> latin(static_cast<size_t>(count) + 1);
        text.CopyToLatin1(latin.data());
        for (int i = 0; i < count; ++i) {
            if (length < kPinLength)
                bytes[length] = static_cast<uint8_t>(latin[static_cast<size_t>(i)]);
            ++length;
        }
        // The vector would release its memory without clearing it, so the digits are wiped while
        // it still exists.
        SecureWipe(latin.data(), latin.size());
        SecureWipe(const_cast<char*>(text.GetData()), static_cast<size_t>(text.GetByteLength()));
    }
};

// Every byte is compared whatever the earlier ones gave, so the time tells nothing.
bool SameFourBytes(const uint8_t* a, const uint8_t* b)
{
    // Collects the differing bits of all four pairs. For "1234" and "1235" the first three pairs
    // give 0 and the last gives 1, so the result is not 0; a bit once set is never cleared. The
    // volatile keeps the compiler from ending the loop early.
    volatile uint8_t difference = 0;
    for (int i = 0; i < kPinLength; ++i)
        difference = static_cast<uint8_t>(difference | (a[i] ^ b[i]));
    return difference == 0;
}

// Reads four fields from index first on, so 0 gives the first group and 4 the second. Fields are
// appended in list order, which makes that order the order of the digits. The first missing field
// throws with the text of the same index.
void ReadGroup(CGUIObject& popup, const std::array<int32_t, 8>& fields, size_t first, Entry& entry)
{
    for (size_t i = first; i < first + kPinLength; ++i) {
        auto* field = dynamic_cast<CNavKeyInputField*>(popup.GetObjectByID(fields[i]));
        if (!field)
            throw Report(kMissingField[i]);
        entry.Append(*field);
    }
}

// Focus is given only after the object has been enabled. A null object is skipped.
void Enable(CGUIObject* object, bool focus)
{
    if (!object)
        return;
    object->SetGrayedOut(false);
    if (focus)
        object->SetFocus();
}

} // namespace

// The keypad's confirm key follows the popup's OK button: it can be pressed only while an OK
// button is both visible and enabled. Without a keyboard or confirm key there is nothing to do.
// Call it after the OK button's state has been settled, since it only reads that state.
void MatchKeypadOk(CGUIObject& popup)
{
    CGUIObject* root = CGUI::GetInstance();
    auto* keyboard = root ? dynamic_cast<CNavKeyboard*>(root->GetObjectByID(kKeyboard)) : nullptr;
    CGUIButton* keypadOk = keyboard ? keyboard->GetConfirmButton() : nullptr;
    if (!keypadOk)
        return;
    bool pressable = false;
    // Both IDs are tried, because the popup for a new PIN has another OK button than the one for
    // an entry; an absent one does not count.
    for (int32_t id : {kOkButton, kNewPinOkButton})
        if (CGUIObject* ok = popup.GetObjectByID(id))
            pressable = pressable || (!ok->IsInvisible() && !ok->IsGrayedOut());
    // Avoids a needless redraw. With pressable true and the key still greyed the sides differ, so
    // the key is enabled below; with the key already enabled they agree.
    if (keypadOk->IsGrayedOut() == !pressable)
        return;
    keypadOk->SetGrayedOut(!pressable);
    keypadOk->InvalidateArea();
}

// The result of reading the first group. The last two flags are filled only for a complete entry
// and stay false otherwise, and right is never true without readable.
struct CPopUpPinFillerCmd::GroupState {
    bool complete = false;
    bool readable = false;
    bool right = false;
};

// Keeps the popup's ID beside the base's target, because Do finds the popup through the GUI root
// on each pass and OpenPopup uses the ID as the parent of the popup it loads.
CPopUpPinFillerCmd::CPopUpPinFillerCmd(ui::ObjectId popupId, std::unique_ptr<IFillerDataSource<PinData>> formatter,
                                       int32_t mode, int32_t buttonId, const std::array<int32_t, 8>& fields)
    : CFillerCmdOf<PinData>(popupId, std::move(formatter)), m_popupId(popupId), m_buttonId(buttonId), m_mode(mode),
      m_fields(fields)
{}

CPopUpPinFillerCmd::CPopUpPinFillerCmd(ui::ObjectId popupId, std::unique_ptr<CPinFormatter> formatter, int32_t mode,
                                       int32_t buttonId, const std::array<int32_t, 8>& fields)
    : CPopUpPinFillerCmd(popupId,
                         formatter ? std::make_unique<CFormatterSource<CPinFormatter, PinData>>(std::move(formatter))
                                   : std::unique_ptr<IFillerDataSource<PinData>>(),
                         mode, buttonId, fields)
{}

// Looks up the popup and its buttons, then leaves the work to the method for the mode. An
// exception is caught here and not passed on, so the keypad is matched and a kOpenPopup command
// removed in either case. That removal must stay the last step, as the handler may delete this
// object.
void CPopUpPinFillerCmd::Do()
{
    try {
        CGUIObject* popup = RootObject(m_popupId);
        if (!popup || !popup->GetParent())
            throw Report(kNoParent);
        CGUIObject* okObject = popup->GetObjectByID(m_buttonId);
        // Not checked here, because the modes differ in what they need; kOpenPopup uses neither
        // button. Each method tests its own.
        auto* ok = dynamic_cast<CGUIButton*>(okObject);
        auto* change = dynamic_cast<CGUIButton*>(popup->GetObjectByID(kChangePinButton));
        switch (m_mode) {
        case kUnlock:
            Unlock(*popup, ok, change);
            break;
        case kAsk:
            Ask(*popup, ok);
            break;
        case kAskBeforeChange:
            AskBeforeChange(*popup, ok, change);
            break;
        case kNewPin:
            NewPin(*popup, ok);
            break;
        case kOpenPopup:
            OpenPopup();
            break;
        default:
            // Only reported, not thrown: the pass goes on to the redraw and the unblocking below.
            CGUITrace::ReportError("ERROR: ", CTextString(kUnknownMode));
            break;
        }
        popup->InvalidateArea();
        // Reached only when the mode's method has not thrown.
        GetGeneralHelper().ExecuteCommand(new CNavUnblockInputCmd());
    } catch (...) {
        // The popup's animations release their own input blocks: no unblock here.
        ReportCaught(kCaught);
    }
    // Also after a refusal, which may have greyed OK.
    if (CGUIObject* popup = RootObject(m_popupId))
        MatchKeypadOk(*popup);
    // Posted once for each use of the setting: kept, every use would leave one more behind.
    if (m_mode == kOpenPopup)
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(this);
}

// False means there is no source and nothing was read. True with an incomplete entry means the
// stored PIN was not fetched at all, so callers must look at complete before the other two flags.
bool CPopUpPinFillerCmd::ReadGroupA(CGUIObject& popup, GroupState& state)
{
    if (!Source())
        return false;
    Entry entry;
    ReadGroup(popup, m_fields, 0, entry);
    state.complete = entry.Complete();
    if (!state.complete)
        return true;
    PinData stored;
    state.readable = Source()->GetData(stored);
    // With no PIN stored every entry is wrong; the bytes are compared all the same.
    state.right = state.readable && SameFourBytes(entry.bytes, stored.pinBlock) && stored.pinStored;
    // Wiped as soon as the comparison is done; only the flags leave this method.
    SecureWipe(&stored, sizeof stored);
    return true;
}

void CPopUpPinFillerCmd::Unlock(CGUIObject& popup, CGUIButton* ok, CGUIObject* change)
{
    if (!ok)
        throw Report(kMissingButton);
    // Greyed before anything is read, so each early return and each throw below leaves the button
    // locked.
    ok->SetGrayedOut(true);
    if (change)
        change->SetInvisible(true);
    GroupState state;
    if (!ReadGroupA(popup, state))
        return;
    if (!state.complete)
        return;
    // Says only that the stored PIN cannot be read. Whether the entry matches it is not looked at
    // in this mode.
    if (!state.readable)
        throw Report(kUnreadablePin);
    // Whatever was typed: the check bound to OK decides.
    Enable(ok, true);
}

// Only the number of digits matters: four enable the OK button, any other number greys it. An
// unreadable stored PIN is no error here, unlike in the modes around it.
void CPopUpPinFillerCmd::Ask(CGUIObject& popup, CGUIButton* ok)
{
    if (!ok)
        throw Report(kMissingButton);
    GroupState state;
    if (!ReadGroupA(popup, state))
        return;
    if (state.complete)
        Enable(ok, false);
    else
        ok->SetGrayedOut(true);
}

// Until four digits are there, both buttons are greyed, with the change button already visible. A
// right entry makes OK remove the PIN and the change button lead to the popup for a new one. A
// wrong entry leaves both pressable, but each then brings up a message or the reset code instead.
void CPopUpPinFillerCmd::AskBeforeChange(CGUIObject& popup, CGUIButton* ok, CGUIButton* change)
{
    if (!ok || !change)
        throw Report(kMissingButtons);
    ok->SetGrayedOut(true);
    change->SetInvisible(false);
    change->SetGrayedOut(true);
    GroupState state;
    if (!ReadGroupA(popup, state) || !state.complete)
        return;
    if (!state.readable)
        throw Report(kUnreadablePin);

    CAppBuilders& builders = GetAppBuilders();
    const ui::DialogId dialog = GetDialogTable().GetDialogIDByObjectHandle(m_popupId);
    CGUIObject* parent = popup.GetParent();
    if (state.right) {
        // Handed to the command that removes the PIN, as the step that comes after it. No digits
        // are passed for a removal.
        CGUICommand* close = builders.navDestroyPopupCmd(dialog, kFadeRectangle, true, nullptr);
        ok->SetCommand(new CSetPinCmd(kSetPinRemove, nullptr, close));
        Enable(ok, true);

        // First link of a chain built backwards: this handler goes into the load command, and that
        // into the command closing the present popup. When it runs, the popup closes first, which
        // is why the new one is attached to the parent and not to the popup itself.
        CGUICommand* handler = builders.navHandlePinProtectionPopupCmd(kNewPinPopup, kHandlerNewPinWithKeyboard);
        CGUICommand* load = nullptr;
        try {
            load = builders.navLoadPopupCmd(kNewPinPopup, parent ? ui::IdOf(*parent) : ui::ObjectId{}, kFadeRectangle,
                                            handler, {.loadKeyboard = true});
        } catch (...) {
            Discard(handler);
            throw;
        }
        CGUICommand* closeThenLoad = nullptr;
        try {
            closeThenLoad = builders.navDestroyPopupCmd(dialog, kFadeRectangle, true, load);
        } catch (...) {
            // The handler now belongs to the load command, so only the latter is discarded.
            Discard(load);
            throw;
        }
        change->SetCommand(closeThenLoad);
        Enable(change, false);
        return;
    }

    // Counts complete entries that were wrong, across the passes of this command. The first two
    // give the message box; the third reaches 3, gives the reset code and sets the count back to
    // 0, so the next wrong entry is number 1 again.
    ++m_wrongEntries;
    Enable(ok, false);
    Enable(change, false);
    if (!parent)
        return;
    const bool resetCode = m_wrongEntries >= kWrongEntriesForResetCode;
    if (resetCode)
        m_wrongEntries = 0;
    // One command for each button, so that none has two owners.
    ok->SetCommand(MakeWrongPinCommand(popup, resetCode));
    change->SetCommand(MakeWrongPinCommand(popup, resetCode));
}

// Builds a new command on each call, which the caller must hand on. With resetCode it loads the
// information popup; otherwise it is a message box whose follow-up restarts the entry.
CGUICommand* CPopUpPinFillerCmd::MakeWrongPinCommand(CGUIObject& popup, bool resetCode) const
{
    CAppBuilders& builders = GetAppBuilders();
    if (resetCode) {
        auto* info =
            new CShowPinInfoFillerCmd(m_popupId, std::make_unique<CPinResetCodeFormatter>(), kInfoAfterWrongPins);
        info->SetPersistent(true);
        CGUIObject* parent = popup.GetParent();
        try {
            return builders.navLoadPopupCmd(kInfoPopup, parent ? ui::IdOf(*parent) : ui::ObjectId{}, kNoFadeRectangle,
                                            info, {});
        } catch (...) {
            // If loading cannot be prepared, the filler has no owner yet and is removed before the
            // exception goes on.
            Discard(info);
            throw;
        }
    }
    const ui::DialogId dialog = GetDialogTable().GetDialogIDByObjectHandle(m_popupId);
    CGUICommand* again = builders.navHandlePinProtectionPopupCmd(dialog, kHandlerStartAgain);
    try {
        return builders.messageBoxRequester(kTextWrongPin, MessageBoxIcon::kInformation, kTextOk, again,
                                            {.fade = false});
    } catch (...) {
        Discard(again);
        throw;
    }
}

// Compares the two groups and prepares the OK button: equal PINs bind the storing command,
// different ones a message. Until both groups are filled, OK stays greyed with its former command.
void CPopUpPinFillerCmd::NewPin(CGUIObject& popup, CGUIButton* ok)
{
    if (!ok)
        throw Report(kMissingButton);
    ok->SetGrayedOut(true);
    if (!Source())
        return;
    Entry first;
    Entry second;
    ReadGroup(popup, m_fields, 0, first);
    ReadGroup(popup, m_fields, kPinLength, second);
    // Tests only the sum. Lengths of 3 and 5 also give 8 and pass, but are told apart below as
    // different PINs.
    if (first.length + second.length != 2 * kPinLength)
        return;

    CAppBuilders& builders = GetAppBuilders();
    const ui::DialogId dialog = GetDialogTable().GetDialogIDByObjectHandle(m_popupId);
    // The lengths come first: equal lengths that add up to 8 are 4 each, so all four bytes of both
    // groups are really filled when they are compared.
    const bool same = first.length == second.length && SameFourBytes(first.bytes, second.bytes);
    if (same) {
        // Once stored, the information popup says so with the new PIN's reset code, which the
        // user keeps for a forgotten PIN: the popup used to close without a word.
        auto* info =
            new CShowPinInfoFillerCmd(CShowPinInfoFillerCmd::kInfoPopupObject,
                                      std::make_unique<CPinResetCodeFormatter>(), CShowPinInfoFillerCmd::kAfterNewPin);
        info->SetPersistent(true);
        CGUIObject* parent = popup.GetParent();
        CGUICommand* confirm = nullptr;
        try {
            // Loaded under the parent, because the PIN popup is already closed when this command
            // runs.
            confirm = builders.navLoadPopupCmdSetUp(kInfoPopup, parent ? ui::IdOf(*parent) : ui::ObjectId{},
                                                    kFadeRectangle, info, {}, true, false);
        } catch (...) {
            Discard(info);
            throw;
        }
        CGUICommand* close = nullptr;
        try {
            close = builders.navDestroyPopupCmd(dialog, kFadeRectangle, true, confirm);
        } catch (...) {
            Discard(confirm);
            throw;
        }
        // The command keeps its own copy of the PIN and wipes it when it goes.
        ok->SetCommand(new CSetPinCmd(kSetPinStore, second.bytes, close));
    } else {
        // Runs after the message and starts the entry again in the same dialog.
        CGUICommand* again = builders.navHandlePinProtectionPopupCmd(dialog, kHandlerStartAgain);
        CGUICommand* message = nullptr;
        try {
            message = builders.messageBoxRequester(kTextPinsDiffer, MessageBoxIcon::kInformation, kTextOk, again,
                                                   {.fade = false});
        } catch (...) {
            Discard(again);
            throw;
        }
        ok->SetCommand(message);
    }
    // Enabled also when the PINs differ, since the message appears only when the user presses OK.
    Enable(ok, true);
}

// Chooses the popup by whether a PIN is stored: with one, the entry popup that asks for it before
// a change; without, the popup for a new PIN. Here the command's popup ID names the object under
// which that popup is loaded.
void CPopUpPinFillerCmd::OpenPopup()
{
    CAppBuilders& builders = GetAppBuilders();
    bool isSet = false;
    // Two answers in one call: the return value says whether the state could be read, isSet
    // whether there is a PIN. The second counts only if the first is true.
    if (!CPinProtection().IsPinSet(&isSet)) {
        // A one-shot box: it removes itself after its run.
        CGUICommand* box =
            builders.messageBoxRequester(kTextUnreadablePin, MessageBoxIcon::kInformation, kTextOk, nullptr, {});
        // Given to the handler before the throw, so the message does not depend on the rest of
        // this pass.
        if (CGUICommandHandler* commands = CGUICommandHandler::GetInstance())
            commands->AddCommand(box);
        throw Report(kUnreadablePinOpening);
    }
    const ui::DialogId popup = isSet ? kEntryPopup : kNewPinPopup;
    CGUICommand* handler =
        builders.navHandlePinProtectionPopupCmd(popup, isSet ? kHandlerAskBeforeChange : kHandlerNewPin);
    CGUICommand* load = nullptr;
    try {
        load = builders.navLoadPopupCmd(popup, m_popupId, kFadeRectangle, handler,
                                        {.loadKeyboard = true, .stopWaitCursor = isSet, .popUpDiaIsParent = isSet});
    } catch (...) {
        Discard(handler);
        throw;
    }
    // Executed at once, unlike the commands of the other modes, which wait for a button.
    GetGeneralHelper().ExecuteCommand(load);
}
