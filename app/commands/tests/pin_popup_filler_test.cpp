// The PIN popups' filler on kit popups 77, 78 and 79 prepared by the real handler: each mode's
// buttons by entry (short, right, wrong, none stored, unreadable), the third wrong PIN before a
// change, two groups of a new PIN, the settings' opening of the popup that fits and the filler
// gone after it, and a trace and debug output that never hold the digits or the PIN.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/builders.h"
#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/load_popup_cmd.h"
#include "app/commands/pin_filler_builders.h"
#include "app/commands/pin_popup_command.h"
#include "app/commands/requester.h"
#include "app/commands/settings_command_builders.h"
#include "app/commands/tests/popup_fixture.h"
#include "app/commands/tests/support/requester_kit.h"
#include "app/controls/fade_rectangle.h"
#include "app/controls/keyboard.h"
#include "app/controls/pin_input_field.h"
#include "app/fillers/pin_info_filler.h"
#include "app/fillers/pin_popup_filler.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "navmgmt/device/pin_protection.h"

namespace {

// Places whole pixels in the upper 16 bits: Px(240) is 240 * 65536 = 15728640.
constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}
constexpr ui::ObjectId kMain{100}; // the requester kit's dialog: the root's last child
// The object that the settings' filler is created for. It comes back as the parent in the expected
// loads, the 485 in "78 485 2 1011 78 2".
constexpr ui::ObjectId kSettingsContainer{485};
// The first group is in popups 78 and 79, the second in 79 alone. Type and TypeAndRun fill the
// first unless told otherwise.
constexpr std::array<int32_t, 4> kGroupA = {671, 672, 673, 674};
constexpr std::array<int32_t, 4> kGroupB = {676, 677, 678, 679};
// Four characters without a terminating zero, so this is not usable as a C string.
const uint8_t kStoredPin[4] = {'4', '7', '3', '9'};

// Writes one single-digit field with an empty text. The ids of the neighbours make the chain; 0
// stands at an end that has none. Font 3 in the text must be the one registered by the fixture.
std::string PinField(int32_t id, int32_t x, int32_t previous, int32_t next)
{
    return "<CNavPinInputField ClassVersion='1' PinCellHeight='12' PinCellCount='1' CursorHeight='12' "
           "EmptyCursorX='2' PreviousFieldID='" +
           std::to_string(previous) + "' NextFieldID='" + std::to_string(next) +
           "' KeyFieldVersion='1' BackgroundImage='0' CellHeight='12' UsableWidth='10' CellCount='1' "
           "CellSpacing='0' InputFieldVersion='1' Editable='true' NormalColour='0' FocusColour='0' "
           "PressedColour='0' CursorPosition='0' CompositeVersion='1' " +
           KitDialogs::Object(id, x, 10, 12, 14) +
           "><CGUIText TextVersion='1' Template='NO_TEMPLATE' NormalColor='FFFFFF' FocusedColor='FFFF00' "
           "GrayedColor='808080' PressedColor='00FFFF' Font='3' FontSize='12' FontParameter='0' SingleLine='true' "
           "VerticalAlignment='0' HorizontalAlignment='0' OffsetX='0' OffsetY='0' TextWidth='10' TextHeight='12' "
           "TextID='-1' Text=''/><CGUICursor ClassVersion='1' BlinkInterval='500' Colour='0' On='true' " +
           KitDialogs::Object(0, 0, 0, 1, 12) + "/></CNavPinInputField>";
}

// Links the four ids in order, 14 pixels apart. It takes no starting position, so the two groups
// of popup 79 lie on top of each other; the tests reach fields by id, which makes the overlap
// harmless here.
std::string Group(const std::array<int32_t, 4>& ids)
{
    std::string xml;
    for (size_t i = 0; i < ids.size(); ++i)
        xml += PinField(ids[i], static_cast<int32_t>(i) * 14, i ? ids[i - 1] : 0, i + 1 < ids.size() ? ids[i + 1] : 0);
    return xml;
}

// Its data source tells when the filler is deleted.
class WatchedSource : public IFillerDataSource<PinData> {
public:
    // The flag has to outlive the source, because the destructor writes to it. The filler owns its
    // source through a unique_ptr, so the flag turns true when the filler is destroyed.
    explicit WatchedSource(bool* deleted) : deleted_(deleted) {}
    ~WatchedSource() override { *deleted_ = true; }
    // Delivers nothing. The settings test still expects a different result for each state of the
    // flash file, so its outcome does not come from this source.
    bool GetData(PinData&) override { return false; }

private:
    bool* deleted_;
};

// Builds the popups with the real handler, filler, load, close and message commands, so a test
// sees the commands that the filler binds to the buttons. The usual course is to open a popup,
// change the flash if the case asks for it, type and run the filler, and then look at the buttons
// or press one.
class PinFillerTest : public testing::Test {
protected:
    PinFillerTest()
    {
        // Needed before a popup is loaded, as the digit fields' text refers to font 3.
        kit.fillers.nav.tree->gfx.RegisterFont(3, "sans", 14, 0);
        new CNavFadeRectangle(0, 0, Px(320), Px(240), box.dialog, 2, 128, 30);
        // Stands in the main dialog for the container from which the settings open a PIN popup.
        kit.fillers.AddComposite(kSettingsContainer, box.dialog);
        // The information popup needs just the object that its filler works on and button 4, its
        // OK. The root ids of these popups are ten times the dialog number, which Open depends on.
        kit.dialogs.Add(77, 770,
                        KitPopup(770, "<CGUICompositeObject ClassVersion='1' " +
                                          KitDialogs::Object(CShowPinInfoFillerCmd::kInfoPopupObject, 0, 0, 80, 40) +
                                          "/>" + KitButton(4)));
        // One group of digits with OK 681, cancel 682 and the change-PIN button 685.
        kit.dialogs.Add(78, 780, KitPopup(780, Group(kGroupA) + KitButton(681) + KitButton(682) + KitButton(685)));
        // Two groups of digits with OK 684 and cancel 686. The filler sits on 679, the last field
        // of the second group.
        kit.dialogs.Add(79, 790, KitPopup(790, Group(kGroupA) + Group(kGroupB) + KitButton(684) + KitButton(686)));
        kit.dialogs.Add(52, 349, KitKeyboard(2));
        box.AddMessageBoxDialogs(false);
        kit.dialogs.Install();
        // Only the two the filler builds: the kit's requester animations stay.
        GetAppBuilders().navLoadPopupCmd.Install([](ui::DialogId dialog, ui::ObjectId parent, ui::ObjectId fade,
                                                    CGUICommand* followUp, PopupLoadOptions options) -> CGUICommand* {
            return new CNavLoadPopupCmd(dialog, parent, fade, followUp, options);
        });
        GetAppBuilders().navDestroyPopupCmd.Install(
            [](ui::DialogId dialog, ui::ObjectId fade, bool keyboard, CGUICommand* next) {
                return new CNavDestroyPopupCmd(dialog, fade, keyboard, next);
            });
        // This form of the load also sets whether the dialog is modal. The last flag has no name
        // and is ignored.
        GetAppBuilders().navLoadPopupCmdSetUp.Install([](ui::DialogId dialog, ui::ObjectId parent, ui::ObjectId fade,
                                                         CGUICommand* followUp, PopupLoadOptions options, bool modal,
                                                         bool) -> CGUICommand* {
            auto* load = new CNavLoadPopupCmd(dialog, parent, fade, followUp, options);
            load->SetModalDialog(modal);
            return load;
        });
        InstallPinPopupCommandBuilders();
        InstallPinPopupFillerBuilders();
        // The real message command is installed, so a test can recognise it by its type on a
        // button and can also press the button to open the box.
        GetAppBuilders().messageBoxRequester.Install([](ui::TextId text, int32_t icon, ui::TextId label,
                                                        CGUICommand* command, MessageBoxStyle style) -> CGUICommand* {
            return new CMessageBoxRequester(text, icon, label, command, style);
        });
        // Each test begins with 4739 stored; those that need no PIN or a broken record change the
        // file themselves.
        StorePin();
    }
    ~PinFillerTest() override
    {
        // Installing an empty builder takes out whatever is there at the end. That includes the
        // load builder of the settings test, whose lambda refers to variables local to that test.
        GetAppBuilders().messageBoxRequester.Install({});
        UninstallPinPopupFillerBuilders();
        UninstallPinPopupCommandBuilders();
        GetAppBuilders().navLoadPopupCmd.Install({});
        GetAppBuilders().navLoadPopupCmdSetUp.Install({});
        GetAppBuilders().navDestroyPopupCmd.Install({});
    }

    std::filesystem::path FlashFile() const { return kit.fillers.nav.root.Path() / "UserFlash.bin"; }
    void StorePin() const
    {
        // The old file goes first, so a record that a case has cut short cannot get in the way of
        // storing.
        std::filesystem::remove(FlashFile());
        ASSERT_TRUE(CPinProtection().StorePin(kStoredPin));
    }
    // May be called when there is no file; remove then reports false instead of an error.
    void ClearFlash() const { std::filesystem::remove(FlashFile()); }
    // A record cut short: the flash cannot be read.
    void DamageFlash() const
    {
        // Overwrites the file with 12 zero bytes and closes it at the end of the statement, before
        // a filler can read it.
        std::ofstream(FlashFile(), std::ios::binary | std::ios::trunc) << std::string(12, '\0');
    }

    // The popup loaded under the main dialog with its handler in the mode, as the settings do.
    void Open(int32_t dialog, int32_t mode)
    {
        // The load's follow-up is the handler, and the handler is what puts the filler on the last
        // digit field. Both must have happened by the end of the pump, which the two ASSERTs
        // check: the popup's root exists and Filler finds its command.
        auto* load = new CNavLoadPopupCmd(ui::DialogId(dialog), kMain, ui::OBJ_FADE_RECTANGLE,
                                          new CNavHandlePinProtectionPopupCmd(ui::DialogId(dialog), mode, nullptr), {});
        kit.PostOnce(load);
        kit.Pump();
        ASSERT_NE(kit.Object(dialog * 10), nullptr);
        ASSERT_NE(Filler(), nullptr);
    }
    CNavKeyInputField* Field(int32_t id) const { return dynamic_cast<CNavKeyInputField*>(kit.Object(id)); }
    // The filler of the popup's last digit field.
    CPopUpPinFillerCmd* Filler() const
    {
        // Popup 79 is recognised by its root 790 and keeps its filler on 679; otherwise the filler
        // is looked up on 674. With neither popup open the result is null.
        CNavKeyInputField* last = Field(kit.Object(790) ? 679 : 674);
        return last ? dynamic_cast<CPopUpPinFillerCmd*>(last->GetFillerCommand()) : nullptr;
    }
    void Type(const std::string& entry, const std::array<int32_t, 4>& fields = kGroupA)
    {
        // Writes an empty text past the end of the entry, so each call replaces the whole group.
        // The fields are used without a null check, so the popup must be open and complete.
        for (size_t i = 0; i < fields.size(); ++i)
            Field(fields[i])->SetText(CTextString(i < entry.size() ? entry.substr(i, 1).c_str() : ""));
    }
    // The field posts its filler after an input event; the input block shows the unblock.
    void TypeAndRun(const std::string& entry, const std::array<int32_t, 4>& fields = kGroupA)
    {
        Type(entry, fields);
        // Input is locked by hand first, so a later Unblocked() can only mean that the filler's
        // run released it. The filler belongs to its field and the same object is run for each
        // entry, which is why its count of wrong entries carries on.
        CGUIEventHandler::GetInstance()->SetInputLock(true);
        ASSERT_TRUE(kit.Handler().AddCommand(Filler()));
        kit.Pump();
    }
    bool Unblocked() const { return !CGUIEventHandler::GetInstance()->IsInputLocked(); }
    CGUIButton* Button(int32_t id) const { return dynamic_cast<CGUIButton*>(kit.Object(id)); }
    CGUIObject* Focused() const { return CGUIEventHandler::GetInstance()->GetFocusedObject(); }
    bool Reported(const std::string& text) const
    {
        const auto& texts = kit.fillers.trace.texts;
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // Runs whatever command the button holds now, even if the button is greyed. The button must
    // exist and have a command, or the ASSERT or the lookup fails.
    void Press(int32_t button)
    {
        ASSERT_TRUE(kit.Handler().AddCommand(Button(button)->GetCommand()));
        kit.Pump();
    }

    // Must stay ahead of box, which is constructed from it.
    CommandTestKit kit;
    RequesterKit box{kit};
};

// The general report that follows a specific one such as kUnreadable, when the filler's run ends
// in an exception.
const char* const kCaught = "ERROR: CPopUpPinFillerCmd::Do: Caught an exception.\n";
const char* const kUnreadable = "ERROR: CPopUpPinFillerCmd::Do:  Could not read PIN.\n";

// Modes 0 and 1 only arm OK: at the fourth digit, right or wrong; mode 0 gives it the focus
// and refuses an unreadable record, which posts no unblock.
TEST_F(PinFillerTest, UnlockAndAskArmOkAtTheFourthDigit)
{
    // The state of the record when the filler runs; the popup itself opens with a good record in
    // each case.
    enum Flash { kStored, kNone, kDamaged };
    struct Case {
        int32_t mode;
        const char* entry;
        Flash flash;
        bool okEnabled, okFocused, reported;
    };
    // OK depends on the number of digits, not on their value: 8265 arms it just as 4739 does, even
    // with no PIN stored. The damaged record separates the modes: mode 0 reports it and leaves OK
    // greyed, while mode 1 arms OK without a report.
    const Case cases[] = {
        {0, "473", kStored, false, false, false},  {0, "4739", kStored, true, true, false},
        {0, "8265", kStored, true, true, false},   {0, "8265", kNone, true, true, false},
        {0, "4739", kDamaged, false, false, true}, {1, "473", kStored, false, false, false},
        {1, "8265", kStored, true, false, false},  {1, "4739", kDamaged, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.entry + " " + std::to_string(c.flash));
        // Repairs what the previous case did to the flash before the popup is opened again.
        StorePin();
        Open(78, c.mode);
        if (c.flash == kNone)
            ClearFlash();
        if (c.flash == kDamaged)
            DamageFlash();
        kit.fillers.trace.texts.clear();
        // Puts the focus on a known field, so that finding it on OK afterwards is the filler's
        // doing.
        kit.Object(671)->SetFocus();
        TypeAndRun(c.entry);
        EXPECT_EQ(!Button(681)->IsGrayedOut(), c.okEnabled);
        EXPECT_EQ(Focused() == Button(681), c.okFocused);
        EXPECT_TRUE(Button(685)->IsInvisible());
        EXPECT_EQ(Reported(kUnreadable), c.reported);
        EXPECT_EQ(Reported(kCaught), c.reported);
        // After a reported failure the lock set by TypeAndRun is still in place, as the run ended
        // before its unblock.
        EXPECT_EQ(Unblocked(), !c.reported);
        // Deletes the popup along with its filler, so the next case starts with a new one.
        delete kit.Object(780);
    }
}

// Before a change: the right PIN arms the removal on OK and the new-PIN popup on the change
// button; wrong ones give each button a command of its own, message 822, and the third the
// reset code, after which the count starts again.
TEST_F(PinFillerTest, AskBeforeChangeArmsBothButtonsByTheEntry)
{
    Open(78, CPopUpPinFillerCmd::kAskBeforeChange);
    // One filler serves the whole test, so the wrong entries add up from case to case.
    CPopUpPinFillerCmd* filler = Filler();
    struct Case {
        const char* entry;
        int32_t wrongAfter;
        int32_t shows; // 0 nothing, 822 the message, 77 the reset code
    };
    // Traced: 473 is short and changes nothing, 8265 and 8266 count 1 and 2, and 8267 is the
    // third, which offers the reset code and sets the count back to 0, so 8268 counts 1 again. The
    // counting happens when the filler runs on the fourth digit, before a button is pressed.
    const Case cases[] = {{"473", 0, 0}, {"8265", 1, 822}, {"8266", 2, 822}, {"8267", 0, 77}, {"8268", 1, 822}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        TypeAndRun(c.entry);
        EXPECT_EQ(filler->GetWrongEntries(), c.wrongAfter);
        EXPECT_TRUE(Unblocked());
        EXPECT_FALSE(Button(685)->IsInvisible());
        // In this mode both buttons follow the entry together: greyed while it is short, enabled
        // once four digits are there, even wrong ones, since the press then leads to the message
        // or the reset code.
        EXPECT_EQ(Button(681)->IsGrayedOut(), c.shows == 0);
        EXPECT_EQ(Button(685)->IsGrayedOut(), c.shows == 0);
        if (c.shows == 0)
            continue;
        CGUICommand* ok = Button(681)->GetCommand();
        CGUICommand* change = Button(685)->GetCommand();
        EXPECT_NE(ok, change) << "no command has two owners";
        // Both buttons have to give the same answer to a wrong PIN, each through its own command
        // object, as a button deletes the command it owns.
        for (CGUICommand* command : {ok, change}) {
            if (c.shows == 822) {
                EXPECT_NE(dynamic_cast<CMessageBoxRequester*>(command), nullptr);
                continue;
            }
            auto* load = dynamic_cast<CNavLoadPopupCmd*>(command);
            ASSERT_NE(load, nullptr);
            EXPECT_EQ(load->GetDialogNumber(), 77);
            EXPECT_EQ(load->GetParentObjectId(), kMain);
            // The reset code is loaded without a fade rectangle and without a keyboard. Its filler
            // is given the PIN popup's root, 780, as its target.
            EXPECT_EQ(load->GetFadeRectangleId(), ui::ObjectId{});
            EXPECT_FALSE(load->GetLoadKeyboard());
            auto* info = dynamic_cast<CShowPinInfoFillerCmd*>(load->GetFollowUpCommand());
            ASSERT_NE(info, nullptr);
            EXPECT_TRUE(info->IsPersistent());
            EXPECT_EQ(info->GetTargetID(), 780);
        }
    }
    // Message 822's OK starts the entry again.
    const int opened = static_cast<int>(std::count(box.log->events.begin(), box.log->events.end(), "open"));
    // The last case, 8268, left the message command on both buttons. The change button is the one
    // pressed here, which shows that it answers a wrong PIN as OK does.
    Press(685);
    EXPECT_EQ(std::count(box.log->events.begin(), box.log->events.end(), "open"), opened + 1);
    box.Click(0);
    kit.Pump();
    EXPECT_EQ(Focused(), kit.Object(671));

    // One wrong entry is still counted at this point and does not hold back the right PIN.
    TypeAndRun("4739");
    EXPECT_FALSE(Button(681)->IsGrayedOut());
    EXPECT_EQ(Focused(), Button(681));
    // The change button now carries a chain: close popup 78 with its keyboard, then load popup 79
    // under the main dialog with a keyboard, then run the handler in new-PIN mode. Each link is
    // reached through the follow-up of the one before.
    auto* close = dynamic_cast<CNavDestroyPopupCmd*>(Button(685)->GetCommand());
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetDialogNumber(), 78);
    EXPECT_TRUE(close->GetDestroyKeyboard());
    auto* load = dynamic_cast<CNavLoadPopupCmd*>(close->GetFollowUpCommand());
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->GetDialogNumber(), 79);
    EXPECT_EQ(load->GetParentObjectId(), kMain);
    EXPECT_TRUE(load->GetLoadKeyboard());
    auto* next = dynamic_cast<CNavHandlePinProtectionPopupCmd*>(load->GetFollowUpCommand());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetMode(), CNavHandlePinProtectionPopupCmd::kNewPin);

    // OK removes the PIN and closes the popup.
    Press(681);
    // Pumps until the popup is gone, so the check of the record does not depend on how many rounds
    // the removal and the closing take.
    kit.PumpUntil([&] { return kit.Object(780) == nullptr; });
    // Starts as true, so the check below can pass only if IsPinSet really wrote false.
    bool isSet = true;
    EXPECT_TRUE(CPinProtection().IsPinSet(&isSet));
    EXPECT_FALSE(isSet);
}

TEST_F(PinFillerTest, AskBeforeChangeWithNoPinOrAnUnreadableRecord)
{
    Open(78, CPopUpPinFillerCmd::kAskBeforeChange);
    // The record is taken away after the opening, so the filler meets the missing PIN when it
    // runs. The digits of the old PIN are then treated as a wrong entry, with the count at 1 and
    // the message on OK.
    ClearFlash();
    TypeAndRun("4739");
    EXPECT_EQ(Filler()->GetWrongEntries(), 1);
    EXPECT_NE(dynamic_cast<CMessageBoxRequester*>(Button(681)->GetCommand()), nullptr);

    // An unreadable record is not the user's mistake: the count stays at the 1 from the step
    // before, while the failure is reported and the input lock remains.
    DamageFlash();
    kit.fillers.trace.texts.clear();
    TypeAndRun("4739");
    EXPECT_EQ(Filler()->GetWrongEntries(), 1);
    EXPECT_TRUE(Reported(kUnreadable));
    EXPECT_TRUE(Reported(kCaught));
    EXPECT_FALSE(Unblocked());
}

// A new PIN: OK waits for all eight digits, shows message 858 for two different groups and
// stores the PIN when both agree; the information popup then confirms it (the popup closed
// without a word) and its OK only closes it.
TEST_F(PinFillerTest, NewPinTakesTwoEqualGroups)
{
    // Taking a new PIN starts here from an empty record, so the PIN read back at the end can only
    // come from this entry.
    ClearFlash();
    Open(79, CNavHandlePinProtectionPopupCmd::kNewPin);
    // The first group is only filled in; the filler runs once the second is filled, as it sits on
    // the last field of that group. Seven digits in total keep OK greyed.
    Type("1234");
    TypeAndRun("123", kGroupB);
    EXPECT_TRUE(Button(684)->IsGrayedOut());

    // Eight digits are enough to arm OK although 1234 and 1235 differ. The difference shows on the
    // press, which opens a message and leaves the popup in place.
    TypeAndRun("1235", kGroupB);
    EXPECT_FALSE(Button(684)->IsGrayedOut());
    EXPECT_EQ(Focused(), Button(684));
    const int opened = static_cast<int>(std::count(box.log->events.begin(), box.log->events.end(), "open"));
    Press(684);
    EXPECT_EQ(std::count(box.log->events.begin(), box.log->events.end(), "open"), opened + 1);
    box.Click(0);
    kit.Pump();

    // Both groups are entered afresh, as the mismatch means that neither can be taken for the PIN.
    Type("1234");
    TypeAndRun("1234", kGroupB);
    EXPECT_FALSE(Button(684)->IsGrayedOut());
    Press(684);
    kit.PumpUntil([&] { return kit.Object(790) == nullptr; });
    // Reads the record back through the formatter instead of trusting the popup. The length of 4
    // is given explicitly, so the comparison does not need a terminating zero in pinBlock.
    PinData stored;
    ASSERT_TRUE(CPinFormatter().GetData(stored));
    EXPECT_TRUE(stored.pinStored);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.pinBlock), 4), "1234");

    // Waits for three things in this order: the popup, its button and the button's command. The
    // popup can be there before its OK has been bound, and the short-circuit keeps a missing
    // button from being dereferenced.
    kit.PumpUntil([&] { return kit.Object(770) != nullptr && Button(4) && Button(4)->GetCommand(); });
    auto* close = dynamic_cast<CNavDestroyPopupCmd*>(Button(4)->GetCommand());
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetDialogNumber(), 77);
    Press(4);
    // The information popup has to vanish without bringing 790 back, which would ask for the new
    // PIN a second time.
    kit.PumpUntil([&] { return kit.Object(770) == nullptr; });
    EXPECT_EQ(kit.Object(790), nullptr) << "nothing leads back to the new-PIN popup";
}

// Fault: the keyboard's OK stayed pressable while the popup's OK was greyed, and a press on it
// then did nothing. It follows the popup's OK: at the opening, as digits come and go, after a
// wrong PIN clears the fields, and in the new-PIN popup.
TEST_F(PinFillerTest, TheKeypadOkIsGreyedWhileThePopupsOkIs)
{
    // The keyboard is opened before the popups and stays through both of them, so a greyed state
    // left over from the first popup would show up in the second.
    auto* keyboard = dynamic_cast<CNavKeyboard*>(kit.dialogs.Open(52));
    ASSERT_NE(keyboard, nullptr);
    keyboard->SetParent(box.dialog);
    CGUIButton* keypadOk = keyboard->GetConfirmButton();
    ASSERT_NE(keypadOk, nullptr);

    Open(78, CNavHandlePinProtectionPopupCmd::kUnlock);
    EXPECT_TRUE(Button(681)->IsGrayedOut());
    EXPECT_TRUE(keypadOk->IsGrayedOut()) << "opened empty";
    struct Step {
        const char* entry;
        bool greyed;
    };
    // The entries go back and forth between short and full, so OK must also be greyed again when a
    // digit is taken away. The wrong PIN 8265 enables it as well, since in the unlock only the
    // number of digits counts.
    for (const Step& step : {Step{"47", true}, Step{"8265", false}, Step{"826", true}, Step{"4739", false}}) {
        SCOPED_TRACE(step.entry);
        TypeAndRun(step.entry);
        EXPECT_EQ(Button(681)->IsGrayedOut(), step.greyed);
        EXPECT_EQ(keypadOk->IsGrayedOut(), step.greyed);
    }
    // Running the filler enables both buttons first. The press then finds the PIN wrong and clears
    // the fields, and both have to turn grey again without another digit being typed.
    TypeAndRun("8265");
    Press(681);
    EXPECT_TRUE(Button(681)->IsGrayedOut()) << "a wrong PIN clears the fields";
    EXPECT_TRUE(keypadOk->IsGrayedOut());
    delete kit.Object(780);
    kit.Pump();

    ClearFlash();
    Open(79, CNavHandlePinProtectionPopupCmd::kNewPin);
    // Right after the opening only the agreement of the two buttons is checked; the steps below
    // test the actual states.
    EXPECT_EQ(keypadOk->IsGrayedOut(), Button(684)->IsGrayedOut());
    Type("1234");
    // Seven digits keep the keypad's OK grey, eight equal ones release it, and going back to two
    // digits in the second group greys it again.
    TypeAndRun("123", kGroupB);
    EXPECT_TRUE(keypadOk->IsGrayedOut());
    TypeAndRun("1234", kGroupB);
    EXPECT_FALSE(Button(684)->IsGrayedOut());
    EXPECT_FALSE(keypadOk->IsGrayedOut());
    TypeAndRun("12", kGroupB);
    EXPECT_TRUE(keypadOk->IsGrayedOut());
    // The keyboard outlives the popups, so the command set on its OK is cleared at the end.
    keyboard->SetOkCommand(nullptr);
}

// The settings' filler loads 78 to ask before a change or 79 for a new PIN, refuses an
// unreadable record with message 823, and is gone after each run.
TEST_F(PinFillerTest, OpeningFromTheSettingsPicksThePopupAndLeavesNoFillerBehind)
{
    // Each load is recorded as dialog, parent, fade rectangle, the four options as 0 or 1, and the
    // handler's popup and mode.
    std::vector<std::string> loads;
    int loadRuns = 0;
    GetAppBuilders().navLoadPopupCmd.Install([&](int32_t dialog, int32_t parent, int32_t fade, CGUICommand* followUp,
                                                 PopupLoadOptions options) -> CGUICommand* {
        // The binding needs exactly four members in PopupLoadOptions, and their order sets the
        // digits: 1011 is with keyboard, not invisible, stopping the wait cursor and with the
        // popup as parent.
        const auto [keyboard, invisible, stopWait, popupIsParent] = options;
        auto* handler = dynamic_cast<CNavHandlePinProtectionPopupCmd*>(followUp);
        loads.push_back(std::to_string(dialog) + " " + std::to_string(parent) + " " + std::to_string(fade) + " " +
                        std::to_string(keyboard) + std::to_string(invisible) + std::to_string(stopWait) +
                        std::to_string(popupIsParent) + " " +
                        (handler ? std::to_string(handler->GetPopup()) + " " + std::to_string(handler->GetMode())
                                 : std::string("none")));
        // The command returned here does not take the follow-up over, so it is removed by hand;
        // left registered, it would blur the check that nothing stays behind.
        kit.Handler().RemoveCommand(followUp);
        return new CountingCommand(&loadRuns);
    });
    enum Flash { kStored, kNone, kDamaged };
    struct Case {
        Flash flash;
        const char* load; // "" none
    };
    // A stored PIN leads to popup 78 in mode 2, which asks before the change; no PIN leads to
    // popup 79 in mode 3, for a new one. For the damaged record the load is empty, meaning that
    // none may be made.
    const Case cases[] = {{kStored, "78 485 2 1011 78 2"}, {kNone, "79 485 2 1000 79 3"}, {kDamaged, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flash);
        if (c.flash == kStored)
            StorePin();
        if (c.flash == kNone)
            ClearFlash();
        if (c.flash == kDamaged)
            DamageFlash();
        kit.fillers.trace.texts.clear();
        loads.clear();
        loadRuns = 0;
        const int messages = static_cast<int>(std::count(box.log->events.begin(), box.log->events.end(), "open"));
        bool deleted = false;
        // No field owns this filler. It is handed to the command handler alone, so it has to be
        // gone after its run.
        auto* filler = new CPopUpPinFillerCmd(kSettingsContainer, std::make_unique<WatchedSource>(&deleted),
                                              CPopUpPinFillerCmd::kOpenPopup, 664, {});
        // Counted with the filler already created, so the lower number expected at the end
        // includes its removal.
        const uint32_t registered = box.Registered();
        ASSERT_TRUE(kit.Handler().AddCommand(filler));
        kit.Pump();
        EXPECT_TRUE(deleted);
        EXPECT_EQ(loads, c.load[0] ? std::vector<std::string>{c.load} : std::vector<std::string>{});
        EXPECT_EQ(loadRuns, c.load[0] ? 1 : 0);
        // This text begins with CPinFillerCmd and so differs from kUnreadable, the report of the
        // popup modes.
        EXPECT_EQ(Reported("ERROR: CPinFillerCmd::Do:  Could not read PIN.\n"), c.flash == kDamaged);
        EXPECT_EQ(Reported(kCaught), c.flash == kDamaged);
        EXPECT_EQ(std::count(box.log->events.begin(), box.log->events.end(), "open"),
                  messages + (c.flash == kDamaged ? 1 : 0));
        // The message has to be answered first, or its own commands would still be registered when
        // the count is compared.
        if (c.flash == kDamaged) {
            box.Click(0);
            kit.Pump();
        }
        EXPECT_LT(box.Registered(), registered) << "nothing left behind";
    }
    // The settings' builder makes the same filler.
    CGUICommand* built = GetSettingsFillerBuilders().popUpPinFillerCmd(kSettingsContainer, 4, 664);
    // The builder gets the mode as the plain number 4, which must come out as kOpenPopup. This
    // filler is never queued, so the test removes it itself.
    auto* filler = dynamic_cast<CPopUpPinFillerCmd*>(built);
    ASSERT_NE(filler, nullptr);
    EXPECT_EQ(filler->GetMode(), CPopUpPinFillerCmd::kOpenPopup);
    EXPECT_EQ(filler->GetButtonId(), 664);
    kit.Handler().RemoveCommand(built);
}

TEST_F(PinFillerTest, MissingPopupButtonsOrFieldsAreReported)
{
    struct Case {
        int32_t dialog, mode, missing;
        const char* text;
    };
    // Each row opens a fresh popup and takes one object away. The last row removes the root 780
    // itself, so the filler fails before it gets to a button or field; the delete at the end of
    // that row then gets null, which does nothing.
    const Case cases[] = {
        {78, 0, 681, "ERROR: CPopUpPinFillerCmd::Do:  pButton cannot be found.\n"},
        {78, 2, 685, "ERROR: CPopUpPinFillerCmd::Do:  Buttons cannot be found.\n"},
        {78, 1, 672, "ERROR: CPopUpPinFillerCmd::Do:  pPinFieldA2 cannot be found.\n"},
        {79, 4, 678, "ERROR: CPopUpPinFillerCmd::Do:  pPinFieldB3 cannot be found.\n"},
        {78, 1, 780, "ERROR: CPinFillerCmd::Do:  Could not get Parent Dialog.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        Open(c.dialog, c.mode);
        CPopUpPinFillerCmd* filler = Filler();
        // A copy that outlives the field, which takes its own filler with it.
        auto* kept = new CPopUpPinFillerCmd(filler->GetPopupId(), std::make_unique<CPinFormatter>(), filler->GetMode(),
                                            filler->GetButtonId(), filler->GetFields());
        // Done while the popup is still complete, since Type uses each field without a null check.
        Type("4739");
        kit.fillers.trace.texts.clear();
        delete kit.Object(c.missing);
        CGUIEventHandler::GetInstance()->SetInputLock(true);
        ASSERT_TRUE(kit.Handler().AddCommand(kept));
        kit.Pump();
        // Two texts and no more: the name of what is missing, then the general report. The run
        // stops at the first missing object, and the input lock set just before stays on.
        ASSERT_EQ(kit.fillers.trace.texts.size(), 2u);
        EXPECT_EQ(kit.fillers.trace.texts[0], c.text);
        EXPECT_EQ(kit.fillers.trace.texts[1], kCaught);
        EXPECT_FALSE(Unblocked());
        // The copy belongs to no field and survives its run, so it is taken out by hand before the
        // next row.
        kit.Handler().RemoveCommand(kept);
        delete kit.Object(c.dialog * 10);
    }
}

// Typing, checking, changing and setting a PIN leaves neither the digits nor the PIN in the
// interface's trace or the debug output.
TEST_F(PinFillerTest, TheTraceAndTheDebugOutputHoldNeitherTheDigitsNorThePin)
{
    const char* previous = std::getenv("ORVANTA_DEBUG");
    // Kept as a copy, since changing the variable can invalidate the pointer that getenv returned.
    const std::string kept = previous ? previous : "";
    setenv("ORVANTA_DEBUG", "1", 1);
    testing::internal::CaptureStderr();
    Open(78, CPopUpPinFillerCmd::kUnlock);
    TypeAndRun("8265");
    // Damaging the record makes the filler report an error while digits are in the fields, a
    // moment when they could easily slip into a text.
    DamageFlash();
    TypeAndRun("8265");
    // Puts a readable PIN back, because the next popup has to recognise 4739 as the right one.
    StorePin();
    delete kit.Object(780);
    Open(78, CPopUpPinFillerCmd::kAskBeforeChange);
    // Three wrong entries take the filler through the message and the reset code, and 4739 then
    // arms the removal that the press on OK carries out.
    for (const char* entry : {"8265", "8265", "8265", "4739"})
        TypeAndRun(entry);
    Press(681);
    kit.PumpUntil([&] { return kit.Object(780) == nullptr; });
    Open(79, CNavHandlePinProtectionPopupCmd::kNewPin);
    // Both groups are equal, so the press on 684 goes on to store 5162 and the output of the
    // storing is covered too.
    Type("5162");
    TypeAndRun("5162", kGroupB);
    Press(684);
    const std::string output = testing::internal::GetCapturedStderr();
    // The variable is restored before the checks, and it is removed rather than set to an empty
    // text if it did not exist.
    if (previous)
        setenv("ORVANTA_DEBUG", kept.c_str(), 1);
    else
        unsetenv("ORVANTA_DEBUG");

    // Makes sure that the trace was not empty, as a search for the digits in an empty list would
    // pass without proving anything.
    EXPECT_TRUE(Reported(kUnreadable)) << "the unreadable record was reported";
    // Each PIN is searched for as digits and as the hexadecimal codes of its characters: 5162
    // becomes 35 31 36 32.
    for (const std::string& secret : {std::string("4739"), std::string("8265"), std::string("5162"),
                                      std::string("34373339"), std::string("38323635"), std::string("35313632")}) {
        EXPECT_EQ(output.find(secret), std::string::npos) << secret;
        for (const std::string& text : kit.fillers.trace.texts)
            EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
}

} // namespace
