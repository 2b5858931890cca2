// The PIN popups' handler on kit popups 77, 78 and 79 loaded as the start loads the PIN popup:
// entries checked through one OK button (short, wrong, the third wrong showing the reset code,
// right), no PIN stored and an unreadable record, cancel switching off, the focus step, the
// bindings each mode prepares, missing buttons, the stream form, and a trace and debug output
// that never hold the digits or the PIN.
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
#include "app/cancellable_command.h"
#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/load_popup_cmd.h"
#include "app/commands/pin_popup_command.h"
#include "app/commands/tests/popup_fixture.h"
#include "app/commands/tests/support/requester_kit.h"
#include "app/controls/fade_rectangle.h"
#include "app/controls/keyboard.h"
#include "app/controls/keyboard_roll_menu.h"
#include "app/controls/pin_input_field.h"
#include "app/dialog_table.h"
#include "app/fillers/pin_info_filler.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_text.h"
#include "navmgmt/device/pin_protection.h"
#include "platform/device_services.h"

namespace {

// Moves a whole pixel count into the upper 16 bits, so Px(320) is 320 * 65536 = 20971520. The
// result has to fit an int32_t, which limits the argument to less than 32768.
constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}
constexpr ui::ObjectId kMain{100}; // the requester kit's dialog: the root's last child
// The chained digit fields that popups 78 and 79 both begin with. Type fills these unless it is
// given another four.
constexpr int32_t kFirstFields[4] = {671, 672, 673, 674};
// The same four digits that the fixture's constructor stores through CPinProtection; the two have
// to be changed together, or the right entry would count as a wrong one.
const char* const kPin = "4739";

// A one-cell PIN digit field as the dialog compiler writes it, chained to its neighbours.
std::string PinField(int32_t id, int32_t x, int32_t previous, int32_t next)
{
    // Font 3 in the text part is the font the fixture registers before a popup is loaded. The text
    // starts empty, so a freshly opened popup has no digit filled. A neighbour id of 0 is what
    // Group passes at either end of a chain.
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

// Builds one field for each id, 14 pixels apart, and links each to the ids beside it. For {671,
// 672, 673, 674} with x = 0, field 672 sits at 14 with previous 671 and next 673, while 671 gets
// previous 0 and 674 gets next 0.
std::string Group(const std::array<int32_t, 4>& ids, int32_t x)
{
    std::string xml;
    for (size_t i = 0; i < ids.size(); ++i)
        xml +=
            PinField(ids[i], x + static_cast<int32_t>(i) * 14, i ? ids[i - 1] : 0, i + 1 < ids.size() ? ids[i + 1] : 0);
    return xml;
}

// Wraps ready-made child markup in a container. An empty string for the children gives an empty
// container, which is how popup 77 gets the object that the information filler works on.
std::string Composite(int32_t id, const std::string& children)
{
    return "<CGUICompositeObject ClassVersion='1' " + KitDialogs::Object(id, 0, 0, 80, 40) + ">" + children +
           "</CGUICompositeObject>";
}

class Idle : public CGUICommand {
public:
    // Does nothing when run; its use is its type. The recording builder in
    // EachModePreparesItsPopup returns one, and a dynamic_cast to Idle then proves that the field
    // holds the command that builder made.
    Idle() : CGUICommand(0) {}
    void Do() override {}
};

// Sets up the dialogs, builders and flash that the handler works with, and a stored PIN of 4739. A
// test opens a popup through the command queue, sets the digits straight into the fields and then
// runs the command bound to a button. The flash helpers change the record between those steps.
class PinPopupTest : public testing::Test {
protected:
    PinPopupTest()
    {
        // The digit fields' text names font 3, so it is registered before a popup holding such
        // fields is loaded.
        kit.fillers.nav.tree->gfx.RegisterFont(3, "sans", 14, 0);
        // No pointer is kept, because the object is given box.dialog as its parent. Open names a
        // fade rectangle by id for its load, and so do the close commands checked below.
        new CNavFadeRectangle(0, 0, Px(320), Px(240), box.dialog, 2, 128, 30);
        // The locked screen's object, hidden until the unlock shows it.
        CGUICompositeObject* locked = kit.fillers.AddComposite(687, box.dialog);
        kit.fillers.AddObject(688, locked);
        locked->SetInvisible(true);
        // In these popups the root object's id is ten times the dialog number: 77 holds 770, 78
        // holds 780 and 79 holds 790. EachModePreparesItsPopup relies on this when it looks up
        // c.dialog * 10. Button 4 is the information popup's OK.
        kit.dialogs.Add(77, 770, KitPopup(770, Composite(CShowPinInfoFillerCmd::kInfoPopupObject, "") + KitButton(4)));
        // The popup with one group of digits: 681 is OK, 682 cancel and 685 the change-PIN button.
        // Button 685 has no counterpart in popup 79, so checks on it have to be limited to 78.
        kit.dialogs.Add(
            78, 780, KitPopup(780, Group({671, 672, 673, 674}, 0) + KitButton(681) + KitButton(682) + KitButton(685)));
        // The popup with two groups of digits, where 684 is OK and 686 cancel. Its first group
        // reuses the ids of popup 78, so the two popups must not be open together if a lookup by
        // id is to find the right field.
        kit.dialogs.Add(79, 790,
                        KitPopup(790, Group({671, 672, 673, 674}, 0) + Group({676, 677, 678, 679}, 0) + KitButton(684) +
                                          KitButton(686)));
        // The keyboard and its three key sets. The test of the digits-only keyboard hands dialogs
        // 63, 64 and 65 to SetKeyboardLayouts; the others that need a keyboard open dialog 52
        // alone.
        kit.dialogs.Add(52, 349, KitKeyboard(2));
        kit.dialogs.Add(63, 351, KitKeySet(351));
        kit.dialogs.Add(64, 350, KitKeySet(350));
        kit.dialogs.Add(65, 352, KitKeySet(352));
        kit.dialogs.Add(66, 0, kKeyTemplate);
        box.AddMessageBoxDialogs(false);
        // A button streamed with the handler, and one with a later class version.
        auto streamed = [](int32_t id, const std::string& version) {
            // Both variants share the popup and the mode and differ in the button's id and the
            // class version, so a refusal of the second comes down to the version.
            return "<CGUIButton ClassVersion='1' " + KitDialogs::Object(id, 0, 0, 10, 10) +
                   "><CNavHandlePinProtectionPopupCmd ClassVersion='" + version +
                   "' Popup='79' Mode='8'/></CGUIButton>";
        };
        kit.dialogs.Add(12, 120, KitDialogs::Dialog(120, streamed(121, "1")));
        kit.dialogs.Add(13, 130, KitDialogs::Dialog(130, streamed(131, "2")));
        kit.dialogs.Install();
        // Paired with the uninstall in the destructor, as the builders are shared state that would
        // otherwise carry over into the next test.
        InstallPinPopupCommandBuilders();
        // The information popup's OK closes it through the builder.
        GetAppBuilders().navDestroyPopupCmd.Install(
            [](ui::DialogId dialog, ui::ObjectId fade, bool keyboard, CGUICommand* next) {
                return new CNavDestroyPopupCmd(dialog, fade, keyboard, next);
            });
        // Starts from no record at all, so that the PIN stored next does not depend on what an
        // earlier step left in the file.
        ClearFlash();
        CPinProtection lock;
        const uint8_t pin[4] = {'4', '7', '3', '9'};
        // An EXPECT, since googletest's ASSERT macros return from the function and so cannot be
        // used in a constructor.
        EXPECT_TRUE(lock.StorePin(pin));
        // Resets the device counters, which lets the cancel test expect a suspend count of exactly
        // 1.
        plat::ClearDeviceRecord();
    }
    ~PinPopupTest() override
    {
        // The cleanup stands here rather than at the end of the tests because a failed ASSERT
        // leaves a test early. It matters most for popUpPinFillerCmd: one test installs a lambda
        // that refers to its own local vector, which is gone once that test returns.
        GetAppBuilders().navDestroyPopupCmd.Install({});
        GetPinPopupFillerBuilders().popUpPinFillerCmd.Install({});
        UninstallPinPopupCommandBuilders();
    }

    std::filesystem::path FlashFile() const { return kit.fillers.nav.root.Path() / "UserFlash.bin"; }
    // Removing a file that does not exist is no error for std::filesystem::remove, so this may be
    // called before a record was ever written.
    void ClearFlash() const { std::filesystem::remove(FlashFile()); }
    // A record cut short: the flash cannot be read.
    void DamageFlash() const
    {
        // Replaces whatever is there with 12 zero bytes. The stream is a temporary and closes at
        // the end of the statement, so the bytes are in the file before the next command reads it.
        std::ofstream(FlashFile(), std::ios::binary | std::ios::trunc) << std::string(12, '\0');
    }

    // The popup loaded under the main dialog as the start loads it, its handler in the mode as
    // the load's follow-up.
    void Open(int32_t dialog, int32_t mode)
    {
        // Three commands are nested: the load runs the handler once the popup is there, and the
        // handler carries a counting command as its own follow-up. followUpRuns therefore stays 0
        // through opening and wrong entries and rises once the handler lets its follow-up run.
        auto* load = new CNavLoadPopupCmd(
            ui::DialogId(dialog), kMain, ui::OBJ_FADE_RECTANGLE,
            new CNavHandlePinProtectionPopupCmd(ui::DialogId(dialog), mode, new CountingCommand(&followUpRuns)),
            {.stopWaitCursor = true, .popUpDiaIsParent = true});
        load->SetModalDialog(true);
        kit.PostOnce(load);
        kit.Pump();
    }
    // Runs a handler on a popup that is already open, with no follow-up. Open must have come
    // first, as nothing is loaded here.
    void Run(int32_t dialog, int32_t mode)
    {
        kit.PostOnce(new CNavHandlePinProtectionPopupCmd(ui::DialogId(dialog), mode, nullptr));
        kit.Pump();
    }
    // What the user typed, one digit a field.
    void Type(const std::string& entry, const int32_t (&fields)[4] = kFirstFields)
    {
        // Positions past the end of the entry are set to an empty text, so a shorter entry also
        // clears what was there before: "47" gives 4, 7 and two empty fields. The ASSERT leaves
        // only this helper; the calling test goes on.
        for (size_t i = 0; i < 4; ++i) {
            auto* field = dynamic_cast<CNavPinInputField*>(kit.Object(fields[i]));
            ASSERT_NE(field, nullptr);
            field->SetText(CTextString(i < entry.size() ? entry.substr(i, 1).c_str() : ""));
        }
    }
    CGUIButton* Button(int32_t id) const { return dynamic_cast<CGUIButton*>(kit.Object(id)); }
    // Gives null both when the button is missing and when its command is of another type, so one
    // ASSERT_NE on the result covers both cases.
    CNavHandlePinProtectionPopupCmd* Handler(int32_t button) const
    {
        CGUIButton* b = Button(button);
        return b ? dynamic_cast<CNavHandlePinProtectionPopupCmd*>(b->GetCommand()) : nullptr;
    }
    // OK pressed: its own command runs, greyed or not (the PIN filler un-greys it as digits come).
    void PressOk()
    {
        // Takes the command bound at the moment of the press. Button 681 belongs to popup 78, so
        // this helper does not serve popup 79, whose OK is 684.
        CGUIButton* ok = Button(681);
        ASSERT_NE(ok, nullptr);
        ASSERT_TRUE(kit.Handler().AddCommand(ok->GetCommand()));
        kit.Pump();
    }
    // Counts the "open" events logged since the fixture was built. The total does not fall when a
    // box is closed, so callers compare it with a count taken earlier.
    int MessagesShown() const
    {
        return static_cast<int>(std::count(box.log->events.begin(), box.log->events.end(), "open"));
    }
    // Compares whole texts, so the expected string needs the exact spacing and the closing
    // newline.
    bool Reported(const std::string& text) const
    {
        const auto& texts = kit.fillers.trace.texts;
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    CGUIObject* Focused() const { return CGUIEventHandler::GetInstance()->GetFocusedObject(); }
    // The message box shown since, answered with its OK: the entering goes on at the first
    // empty field.
    void AnswerMessage(int messagesBefore)
    {
        // An unchanged count means that no box is waiting, as after a short entry, after the third
        // wrong one or after an unreadable record, and there is nothing to click.
        if (MessagesShown() == messagesBefore)
            return;
        box.Click(0);
        kit.Pump();
        EXPECT_EQ(Focused(), kit.Object(671));
    }

    // Declared before box, because box is built from a reference to it and members are initialised
    // in the order of their declaration.
    CommandTestKit kit;
    RequesterKit box{kit};
    // Commands get the address of this counter, so it belongs to the fixture rather than to a
    // helper whose locals end before the command runs.
    int followUpRuns = 0;
    int ranCommands = 0;
};

// Through one OK button: a short entry counts nothing; wrong ones show message 822 and clear
// the fields, the third shows the reset code instead and starts counting again; the right one
// closes the popup and runs the follow-up once.
TEST_F(PinPopupTest, EntriesThroughOneOkButton)
{
    Open(78, CNavHandlePinProtectionPopupCmd::kUnlock);
    ASSERT_NE(kit.Object(780), nullptr);
    // The opening handler has bound a second handler, in check mode, to OK. That one object holds
    // the count of wrong entries and stays bound through the whole loop, so the pointer is good
    // until the right PIN closes the popup; it is not used after that.
    CNavHandlePinProtectionPopupCmd* check = Handler(681);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->GetMode(), CNavHandlePinProtectionPopupCmd::kCheck);

    // What is expected after each press. wrongAfter is the handler's current count, while
    // messagesAfter is a running total for the whole test.
    struct Case {
        const char* entry;
        int32_t wrongAfter;
        int messagesAfter;
        bool resetCodeShown;
        bool okGreyed;
    };
    // Traced: 473 is short and leaves both counts at 0. 8265 and 8266 bring the wrong entries to 1
    // and 2 with a message each. 8267 is the third, so the count drops to 0, the messages stay at
    // 2 and popup 77 opens. 8268 then counts as the first again, with message number 3.
    const Case cases[] = {
        {"473", 0, 0, false, true},  {"8265", 1, 1, false, true}, {"8266", 2, 2, false, true},
        {"8267", 0, 2, true, false}, {"8268", 1, 3, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Taken before the press, so that AnswerMessage can tell whether this entry brought up a
        // box.
        const int messagesBefore = MessagesShown();
        Type(c.entry);
        PressOk();
        EXPECT_EQ(check->GetWrongEntries(), c.wrongAfter);
        EXPECT_EQ(MessagesShown(), c.messagesAfter);
        EXPECT_EQ(kit.Object(770) != nullptr, c.resetCodeShown);
        EXPECT_EQ(Button(681)->IsGrayedOut(), c.okGreyed);
        EXPECT_NE(kit.Object(780), nullptr);
        EXPECT_EQ(followUpRuns, 0);
        AnswerMessage(messagesBefore);
        // The reset code's OK returns to the PIN popup, which starts again.
        if (kit.Object(770)) {
            // Button 4 is in the information popup, and its command is the close command that
            // comes from the builder installed in the constructor. The focus on 671 shows that the
            // PIN popup beneath is ready for a new entry.
            ASSERT_NE(Button(4), nullptr);
            ASSERT_TRUE(kit.Handler().AddCommand(Button(4)->GetCommand()));
            kit.Pump();
            EXPECT_EQ(kit.Object(770), nullptr);
            EXPECT_EQ(Focused(), kit.Object(671));
        }
    }
    // One wrong entry is still counted here, from 8268, so this also shows that a pending count
    // does not stop the right PIN.
    Type(kPin);
    PressOk();
    EXPECT_EQ(kit.Object(780), nullptr);
    EXPECT_EQ(followUpRuns, 1);
    // The streamed part is evaluated only if the check fails, when the list has at least one text,
    // so front() is not called on an empty list.
    EXPECT_TRUE(kit.fillers.trace.texts.empty()) << kit.fillers.trace.texts.front();
}

TEST_F(PinPopupTest, NoPinStoredIsWrongAndAnUnreadableRecordCountsNothing)
{
    // The popup opens while a good record is stored and each case changes the flash afterwards.
    // The results thus depend on what the check reads when OK is pressed, not on the state at
    // opening.
    Open(78, CNavHandlePinProtectionPopupCmd::kUnlock);
    CNavHandlePinProtectionPopupCmd* check = Handler(681);
    ASSERT_NE(check, nullptr);
    struct Case {
        const char* what;
        std::function<void()> flash;
        int32_t wrongAfter;
        int messagesAfter;
        bool reported;
    };
    // The order matters, since both cases share one handler: the unreadable record leaves the
    // count at 0, and the missing PIN then raises it to 1. The other way round, the expected count
    // for the unreadable record would be 1.
    const Case cases[] = {
        {"unreadable", [this] { DamageFlash(); }, 0, 0, true},
        {"none stored", [this] { ClearFlash(); }, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, or the reports of the unreadable record would still be found in
        // the case that expects none.
        kit.fillers.trace.texts.clear();
        const int messagesBefore = MessagesShown();
        c.flash();
        Type(kPin);
        PressOk();
        EXPECT_EQ(check->GetWrongEntries(), c.wrongAfter);
        EXPECT_EQ(MessagesShown(), c.messagesAfter);
        // One failed read leaves two reports: the first says what went wrong, and the second comes
        // from the handler that caught the exception and names its mode, 11, the one bound to OK.
        EXPECT_EQ(Reported("ERROR: CPopUpPinFillerCmd::Do:  Could not read PIN.\n"), c.reported);
        EXPECT_EQ(Reported("ERROR: CNavHandlePinProtectionPopupCmd::Do(): Caught an exception while executing this "
                           "command with given ID 11 .\n"),
                  c.reported);
        EXPECT_NE(kit.Object(780), nullptr);
        AnswerMessage(messagesBefore);
    }
    EXPECT_EQ(followUpRuns, 0);
}

TEST_F(PinPopupTest, CancelInTheUnlockPopupSwitchesOffAndRefocuses)
{
    Open(78, CNavHandlePinProtectionPopupCmd::kUnlock);
    CNavHandlePinProtectionPopupCmd* cancel = Handler(682);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->GetMode(), CNavHandlePinProtectionPopupCmd::kSwitchOff);
    Type("47");
    // The cancel button's own command is queued directly. Two digits are filled at this point, so
    // the first empty field is the third, 673, and the focus has to land there rather than at the
    // start.
    ASSERT_TRUE(kit.Handler().AddCommand(cancel));
    kit.Pump();
    EXPECT_EQ(plat::GetDeviceRecord().suspendCount, 1u);
    EXPECT_EQ(Focused(), kit.Object(673));
    EXPECT_NE(kit.Object(780), nullptr);
    EXPECT_EQ(followUpRuns, 0);
}

TEST_F(PinPopupTest, TheFocusGoesToTheFirstEmptyFieldOrToOkOnceTheFourthIsFilled)
{
    Open(78, CNavHandlePinProtectionPopupCmd::kAsk);
    struct Case {
        const char* entry;
        int32_t focused;
    };
    // Type rewrites all four fields, so the cases do not build on each other. With 4739 no field
    // is empty and the focus goes to OK; nothing is checked, and the popup stays open for the next
    // case.
    for (const Case& c : {Case{"", 671}, Case{"47", 673}, Case{"473", 674}, Case{"4739", 681}}) {
        Type(c.entry);
        Run(78, CNavHandlePinProtectionPopupCmd::kContinue);
        EXPECT_EQ(Focused(), kit.Object(c.focused)) << c.entry;
    }
}

// Each use prepares its popup: the PIN filler on the last digit field, OK and cancel bound,
// the change-PIN button shown or hidden, and the keypad's OK confirming as OK does.
TEST_F(PinPopupTest, EachModePreparesItsPopup)
{
    // Each call to the builder is recorded as one string: popup object, filler mode, OK button,
    // then the eight field ids.
    std::vector<std::string> fillers;
    GetPinPopupFillerBuilders().popUpPinFillerCmd.Install(
        [&](int32_t popup, int32_t mode, int32_t ok, const std::array<int32_t, 8>& fields) -> CGUICommand* {
            std::string call = std::to_string(popup) + " " + std::to_string(mode) + " " + std::to_string(ok);
            for (int32_t id : fields)
                call += " " + std::to_string(id);
            fillers.push_back(call);
            return new Idle;
        });
    // Opened before the popups and placed under the main dialog, where it outlives each popup of
    // the loop. The keypad checks at the end of each case read its confirm button.
    CGUIObject* keyboard = kit.dialogs.Open(52);
    ASSERT_NE(keyboard, nullptr);
    keyboard->SetParent(box.dialog);

    // One row for each mode. A popup with one group passes 0 for the last four field ids. Modes 3
    // and 4 both expect filler mode 3, so the two openings share one filler behaviour. An okMode
    // of 11 is the check handler, expected for the unlock alone.
    struct Case {
        int32_t dialog, mode;
        std::string filler;
        int32_t fillerField, ok, okMode, okLabel;
        int32_t cancel, cancelMode;
        bool changeShown, changeGreyed;
    };
    // okMode -1: the OK button closes the popup; okLabel -1: no label set.
    const Case cases[] = {
        // The unlock clears first, which greys the change-PIN button too.
        {78, 0, "780 0 681 671 672 673 674 0 0 0 0", 674, 681, 11, 856, 682, 6, false, true},
        {78, 1, "780 1 681 671 672 673 674 0 0 0 0", 674, 681, -1, -1, 682, 5, false, false},
        {78, 2, "780 2 681 671 672 673 674 0 0 0 0", 674, 681, -1, 854, 682, 5, true, true},
        {79, 3, "790 3 684 671 672 673 674 676 677 678 679", 679, 684, -1, -1, 686, 5, false, false},
        {79, 4, "790 3 684 671 672 673 674 676 677 678 679", 679, 684, -1, -1, 686, 5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Emptied so that the comparison also proves that the opening asked for exactly one
        // filler.
        fillers.clear();
        Open(c.dialog, c.mode);
        ASSERT_NE(kit.Object(c.dialog * 10), nullptr);
        EXPECT_EQ(fillers, std::vector<std::string>{c.filler});
        // The filler sits on the last digit field of the popup: 674 with one group, 679 with two.
        auto* field = dynamic_cast<CNavKeyInputField*>(kit.Object(c.fillerField));
        ASSERT_NE(field, nullptr);
        EXPECT_NE(dynamic_cast<Idle*>(field->GetFillerCommand()), nullptr);
        EXPECT_EQ(Focused(), kit.Object(671));

        CGUIButton* ok = Button(c.ok);
        ASSERT_NE(ok, nullptr);
        EXPECT_FALSE(ok->IsInvisible());
        // Outside the unlock, OK starts out as a plain close of this popup, taking the keyboard
        // with it. In the unlock it is a handler that has to carry the caller's follow-up, since
        // that runs only after the PIN has been accepted.
        if (c.okMode < 0) {
            auto* close = dynamic_cast<CNavDestroyPopupCmd*>(ok->GetCommand());
            ASSERT_NE(close, nullptr);
            EXPECT_EQ(close->GetDialogNumber(), c.dialog);
            EXPECT_EQ(close->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
            EXPECT_TRUE(close->GetDestroyKeyboard());
        } else {
            CNavHandlePinProtectionPopupCmd* check = Handler(c.ok);
            ASSERT_NE(check, nullptr);
            EXPECT_EQ(check->GetMode(), c.okMode);
            EXPECT_NE(check->GetFollowUp(), nullptr) << "the follow-up passed on to the check";
        }
        // With -1 the label is not looked at; the row does not claim that there is none.
        if (c.okLabel >= 0) {
            ASSERT_NE(ok->GetLabel(), nullptr);
            EXPECT_TRUE(ok->GetLabel()->HasTextID());
            EXPECT_EQ(ok->GetLabel()->GetTextID(), c.okLabel);
        }
        CNavHandlePinProtectionPopupCmd* cancel = Handler(c.cancel);
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->GetPopup(), c.dialog);
        EXPECT_EQ(cancel->GetMode(), c.cancelMode);
        // Button(685) is null in popup 79, and the lines below use it without a check.
        if (c.dialog == 78) {
            EXPECT_EQ(!Button(685)->IsInvisible(), c.changeShown);
            EXPECT_EQ(Button(685)->IsGrayedOut(), c.changeGreyed);
        }
        // Only the unlock may show the locked screen's object. The end of the loop hides it again,
        // so a later mode cannot pass or fail because of an earlier one.
        EXPECT_EQ(!kit.Object(687)->IsInvisible(), c.mode == 0);

        // In every mode the keypad's OK confirms: it showed the reset code, or (mode 3) did
        // nothing. While the popup's OK is greyed it does nothing; then it runs OK's command.
        CGUICommand* keypadOk = static_cast<CNavKeyboard*>(keyboard)->GetConfirmButton()->GetCommand();
        ASSERT_NE(dynamic_cast<CNavPinKeypadOkCmd*>(keypadOk), nullptr);
        // The counter runs on over the five rows, so each row compares with its own starting
        // value.
        const int32_t commandsBefore = ranCommands;
        // Replacing OK's command after the popup was prepared shows that the keypad looks up the
        // command when it is pressed, rather than keeping the one bound at opening.
        ok->SetCommand(new CountingCommand(&ranCommands));
        ok->SetGrayedOut(true);
        ASSERT_TRUE(kit.Handler().AddCommand(keypadOk));
        kit.Pump();
        EXPECT_EQ(ranCommands, commandsBefore);
        ok->SetGrayedOut(false);
        // The same command object is queued a second time, so it has to survive its first run, the
        // one that did nothing.
        ASSERT_TRUE(kit.Handler().AddCommand(keypadOk));
        kit.Pump();
        EXPECT_EQ(ranCommands, commandsBefore + 1);
        EXPECT_EQ(Focused(), ok);
        // The popup goes before the next one opens because 78 and 79 share the ids 671 to 674. The
        // keypad's command was set up for this popup, so it is cleared as well.
        delete kit.Object(c.dialog * 10);
        static_cast<CNavKeyboard*>(keyboard)->SetOkCommand(nullptr);
        kit.Object(687)->SetInvisible(true);
    }
    EXPECT_TRUE(kit.fillers.trace.texts.empty()) << kit.fillers.trace.texts.front();
}

// The keyboard the unlock shows keeps to the PIN's digits and OK: shown whole, its letters and
// symbols lay over the digits and its switches took clicks.
TEST_F(PinPopupTest, TheKeyboardShownForAPinKeepsToItsDigits)
{
    // Supplies the command that the keyboard's layout switches ask for, and is emptied again at
    // the end of the test.
    GetAppBuilders().navCloseOpenRollMenuCommand.Install(
        [](int32_t, int32_t, int32_t, int32_t, bool) { return new KitLayoutSwitch(); });
    auto* keyboard = dynamic_cast<CNavKeyboard*>(kit.dialogs.Open(52));
    ASSERT_NE(keyboard, nullptr);
    keyboard->SetParent(box.dialog);
    keyboard->SetKeyboardLayouts(63, 64, 65);
    // The layout is chosen before the popup opens, so the checks below see what the opening in
    // mode 0 made of it.
    keyboard->SwitchLayout(4);
    Open(78, 0);
    EXPECT_FALSE(keyboard->IsInvisible());
    // Stops the test if a key set was not loaded, since the next lines dereference all three.
    ASSERT_TRUE(keyboard->GetKeySet(0) && keyboard->GetKeySet(1) && keyboard->GetKeySet(2));
    EXPECT_FALSE(keyboard->GetKeySet(1)->IsInvisible()) << "the digits";
    EXPECT_TRUE(keyboard->GetKeySet(0)->IsInvisible()) << "the letters";
    EXPECT_TRUE(keyboard->GetKeySet(2)->IsInvisible()) << "the symbols";
    // Layout buttons are numbered from 1, whereas the key sets above are numbered from 0.
    for (int layout = 1; layout <= 3; ++layout)
        EXPECT_TRUE(keyboard->GetLayoutButton(layout)->IsInvisible()) << layout;
    // OK has to be visible and also not passive, as the digits alone would leave no way to confirm
    // on the keyboard.
    EXPECT_FALSE(keyboard->GetConfirmButton()->IsInvisible());
    EXPECT_FALSE(keyboard->GetConfirmButton()->IsPassive());
    keyboard->SetOkCommand(nullptr);
    GetAppBuilders().navCloseOpenRollMenuCommand.Install({});
}

TEST_F(PinPopupTest, AMissingButtonIsReportedAndThePopupStaysOpen)
{
    struct Case {
        int32_t mode;
        int32_t missing;
        const char* text;
    };
    // The buttons are removed one after another from a single popup, so the gaps add up. In the
    // second row 682 is gone too, yet 685 is the one reported; in the last row all three are gone
    // and 681 comes first. The last row's delete gets a null pointer, which does nothing.
    const Case cases[] = {
        {1, 682, "ERROR: CNavHandlePinProtectionPopupCmd::Do:  pCanclePinButton cannot be found.\n"},
        {0, 685, "ERROR: CNavHandlePinProtectionPopupCmd::Do:  pChangePinButton cannot be found.\n"},
        {11, 681, "ERROR: CPopUpPinFillerCmd::Do:  pButton cannot be found.\n"},
        {0, 681, "ERROR: CNavHandlePinProtectionPopupCmd::Do:  pButton cannot be found.\n"},
    };
    // Opened once for all rows; a fresh popup for each would bring the removed buttons back.
    Open(78, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        kit.fillers.trace.texts.clear();
        delete kit.Object(c.missing);
        Type(kPin);
        kit.PostOnce(
            new CNavHandlePinProtectionPopupCmd(ui::DLG_PIN_POPUP, c.mode, new CountingCommand(&followUpRuns)));
        kit.Pump();
        // Exactly two texts are allowed: the missing button and the handler's report with its
        // mode. Each handler also carries a follow-up, and the count of 0 after the loop shows
        // that a failed run does not reach it.
        ASSERT_EQ(kit.fillers.trace.texts.size(), 2u);
        EXPECT_EQ(kit.fillers.trace.texts[0], c.text);
        EXPECT_EQ(kit.fillers.trace.texts[1], "ERROR: CNavHandlePinProtectionPopupCmd::Do(): Caught an exception while "
                                              "executing this command with given ID " +
                                                  std::to_string(c.mode) + " .\n");
        EXPECT_NE(kit.Object(780), nullptr);
    }
    EXPECT_EQ(followUpRuns, 0);
}

// Reading, trying and checking entries leaves neither the typed digits nor the stored PIN in
// the interface's trace or the debug output.
TEST_F(PinPopupTest, TheTraceAndTheDebugOutputHoldNeitherTheDigitsNorThePin)
{
    const char* previous = std::getenv("ORVANTA_DEBUG");
    // Copied, because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string kept = previous ? previous : "";
    setenv("ORVANTA_DEBUG", "1", 1);
    // Capturing starts before the popup opens, so the output of the opening is searched as well.
    testing::internal::CaptureStderr();
    Open(78, CNavHandlePinProtectionPopupCmd::kUnlock);
    // A short entry and three wrong ones. The third wrong one opens the reset code instead of a
    // message, so AnswerMessage has nothing to click and popup 77 stays open over the steps that
    // follow.
    for (const char* entry : {"826", "8265", "8265", "8265"}) {
        const int messagesBefore = MessagesShown();
        Type(entry);
        PressOk();
        AnswerMessage(messagesBefore);
    }
    DamageFlash();
    Type("8265");
    PressOk();
    // The damaged record is removed before the PIN is stored again, so that the last entry meets a
    // readable one and is accepted.
    ClearFlash();
    CPinProtection lock;
    const uint8_t pin[4] = {'4', '7', '3', '9'};
    ASSERT_TRUE(lock.StorePin(pin));
    Type(kPin);
    PressOk();
    const std::string output = testing::internal::GetCapturedStderr();
    // An unset variable and an empty one differ, so the variable is removed if it was not there
    // before.
    if (previous)
        setenv("ORVANTA_DEBUG", kept.c_str(), 1);
    else
        unsetenv("ORVANTA_DEBUG");

    EXPECT_EQ(followUpRuns, 1);
    // This and the next check keep the search from passing on empty output: both the trace and the
    // debug output must have received something.
    EXPECT_FALSE(kit.fillers.trace.texts.empty()) << "the unreadable record was reported";
    EXPECT_NE(output.find("cannot be read"), std::string::npos) << "the lock reported too: " << output;
    // The digits are looked for as typed, with spaces between them, and as the hexadecimal codes
    // of their characters: 4739 is 34 37 33 39 and 8265 is 38 32 36 35.
    for (const std::string& secret : {std::string(kPin), std::string("8265"), std::string("826"),
                                      std::string("4 7 3 9"), std::string("34373339"), std::string("38323635")}) {
        EXPECT_EQ(output.find(secret), std::string::npos) << secret;
        for (const std::string& text : kit.fillers.trace.texts)
            EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
}

TEST_F(PinPopupTest, TheStreamFormReadsItsFieldsAndRefusesALaterVersion)
{
    // Loads the button whose command was written into the dialog. A streamed handler has its popup
    // and mode from the attributes and no follow-up.
    CGUIObject* loaded = kit.dialogs.Open(12);
    ASSERT_NE(loaded, nullptr);
    auto* handler = dynamic_cast<CNavHandlePinProtectionPopupCmd*>(
        dynamic_cast<CGUIButton*>(loaded->GetObjectByID(121))->GetCommand());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetPopup(), 79);
    EXPECT_EQ(handler->GetMode(), 8);
    EXPECT_EQ(handler->GetFollowUp(), nullptr);

    kit.fillers.trace.texts.clear();
    CGUIObject* refused = nullptr;
    // Both ways of refusing are accepted, an exception or a null result. The report checked at the
    // end ties the refusal to the version and not to some other loading error.
    try {
        refused = CGUIFactory::GetInstance()->LoadDialogFromFile(GetDialogTable().GetDialogFilename(13));
    } catch (const CGUIException&) {
    }
    EXPECT_EQ(refused, nullptr);
    // Does nothing when the dialog was refused as expected, and frees it if the check above
    // failed.
    delete refused;
    EXPECT_TRUE(Reported("ERROR: CNavHandlePinProtectionPopupCmd::ReadFromStream: Incompatible class version! "
                         "Current version is 1, read version is 2.\n"));
}

} // namespace
