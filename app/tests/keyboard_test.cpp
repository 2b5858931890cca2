// The on-screen keyboard: its key sets built from compiled layout dialogs and the button
// template, the layout switches with their posted roll commands, the keyboard popup loader
// and the records it refuses.
#include <map>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/cancellable_command.h"
#include "app/config_reader.h"
#include "app/controls/generic_button.h"
#include "app/controls/keyboard.h"
#include "app/controls/keyboard_roll_menu.h"
#include "app/controls/reposition_composite_object.h"
#include "app/dialog_table.h"
#include "app/general_helper.h"
#include "app/tests/control_fixture.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_text.h"

namespace {

// Stands in for the roll menu command: running from its first pass until told to finish.
class FakeSwitch : public CNavCancellableCommand {
public:
    // The name joins the IDs of the closing and the opening key set, so a command from set 351 to
    // set 350 logs itself as 351>350.
    FakeSwitch(int32_t close, int32_t open, std::vector<std::string>& log)
        : CNavCancellableCommand(0), name(std::to_string(close) + ">" + std::to_string(open)), log(log)
    {}
    void Do() override
    {
        // Uses up the one pass that can still follow a Cancel. Without this, that pass would find
        // the command finished and log a second run.
        if (skip) {
            skip = false;
            return;
        }
        // Finished here means no roll is under way, so only the pass that starts one is logged.
        // With finishNow false the later passes find the command unfinished and stay silent.
        if (IsFinished())
            log.push_back("run " + name);
        SetFinished(finishNow);
    }
    void Cancel() override
    {
        // Cancelling a command that is not running leaves no trace, so each cancel entry in the
        // log stands for a roll that was really cut short.
        if (IsFinished())
            return;
        log.push_back("cancel " + name);
        SetFinished(true);
        skip = true;
    }
    std::string name;
    // Refers to the fixture's log, which all switches share, so the entries of different commands
    // keep their true order.
    std::vector<std::string>& log;
    bool finishNow = false;
    bool skip = false;
};

// Built from iterators rather than from a C string, because compiled dialogs may hold zero bytes
// that would cut the text short.
std::string Bytes(const std::vector<uint8_t>& b)
{
    return std::string(b.begin(), b.end());
}

// Each file gets an object handle 300 above its dialog number, so dialog 63 has handle 363. The
// entry with ID -1 and no file name must stay the last one.
std::string Table(const std::map<int, std::string>& files)
{
    std::string text = "<DialogTable><Version>1</Version>";
    for (const auto& [number, file] : files)
        text += "<DialogInfo><DialogID>" + std::to_string(number) + "</DialogID><Filename>" + file +
                "</Filename><ObjectHandle>" + std::to_string(number + 300) + "</ObjectHandle></DialogInfo>";
    return text + "<DialogInfo><DialogID>-1</DialogID><Filename></Filename><ObjectHandle>0</ObjectHandle>"
                  "</DialogInfo></DialogTable>";
}

// The label and code go into the attributes unescaped, so neither may contain an apostrophe, an
// ampersand or a less-than sign. The code is hexadecimal text: 61 reaches the command builder as
// 0x61.
std::string Key(const std::string& label, int x, int y, const std::string& code)
{
    return "<KeyboardKey Text='" + label + "' X='" + std::to_string(x) + "' Y='" + std::to_string(y) +
           "' ButtonKeyboardHexCode='" + code + "'/>";
}

// A key set with the given key count and keys.
std::string KeySet(int id, int count, const std::string& keys)
{
    // The count is written as given and not checked against the keys, which lets a test announce
    // more keys than the record holds. The keys follow the inner composite as its siblings, yet
    // after loading they are found through GetEntries.
    return "<Dialog><CNavKeyboardRollMenu ClassVersion='1' RollMenuVersion='1' Direction='3' Duration='100' "
           "ImageID='0' CompositeVersion='1' " +
           Obj(At(0, 100, 200, 60), id) + " NumberOfKeys='" + std::to_string(count) +
           "' SpellerButtonTemplate='key.tpl'><CNavRepositionCompositeObject ClassVersion='1' "
           "Stacking='0' Gap='0' CompositeVersion='1' " +
           Obj(At(0, 0, 200, 60), 0) + "/>" + keys + "</CNavKeyboardRollMenu></Dialog>";
}

// NormalImage 21 is the image whose size SetUp registers. Keys take that size, so the Width and
// Height of 10 written here must not show up in a loaded key.
const char* const kTemplate =
    "<KeyboardButtonTemplate ClassVersion='1' IconNormal='0' IconPressed='0' IconHighlighted='0' "
    "IconGrayedOut='0' IconFocused='0' IconX='0' IconY='0' PressedShift='0' SecondPressedShift='0' Shadow='false' "
    "ImageButtonVersion='1' NormalImage='21' HighlightedImage='23' PressedImage='22' GrayedOutImage='24' "
    "FocusedImage='25' ButtonVersion='1' ObjectVersion='1' X='0' Y='0' Width='10' Height='10' ID='0' "
    "Focusable='true' Invisible='false' GrayedOut='false' Passive='false' HasNeighbours='false'/>";

// The panel's children: three layout buttons and a confirm button of the given class.
std::string Keyboard(int layout, const std::string& confirmClass = "CGUIButton", int layoutButtons = 3)
{
    // A record of layout 0 ends after its Layout attribute: it has no composite part, no button
    // panel and no children.
    if (layout == 0)
        return "<Dialog><CNavKeyboard ClassVersion='1' Layout='0'/></Dialog>";
    std::string buttons;
    // The layout buttons get the IDs 361 to 363 and the confirm button 364. With layoutButtons 2
    // the ID 363 is missing and the confirm button moves up to third place in the panel.
    for (int i = 0; i < layoutButtons; ++i)
        buttons += "<CGUIObject " + Obj(At(0, 0, 40, 40), 361 + i) + "/>";
    // Only the CGUIButton record carries a ClassVersion; a plain CGUIObject is written without
    // one, as for the layout buttons above.
    buttons += "<" + confirmClass + (confirmClass == "CGUIButton" ? " ClassVersion='1' " : " ") +
               Obj(At(0, 0, 40, 40), 364) + "/>";
    return "<Dialog><CNavKeyboard ClassVersion='1' Layout='" + std::to_string(layout) + "' CompositeVersion='1' " +
           Obj(At(0, 0, 320, 240), 349) +
           "><CNavRepositionCompositeObject ClassVersion='1' Stacking='2' Gap='0' "
           "CompositeVersion='1' " +
           Obj(At(0, 200, 200, 40), 360) + ">" + buttons + "</CNavRepositionCompositeObject></CNavKeyboard></Dialog>";
}

class KeyboardTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        DialogFolder = CTextString("");
        // Gives the template's normal image a width of 30 and a height of 20, from which the key
        // tests derive their expected sizes.
        tree->gfx.SetImageSize(21, 30, 20);
        CAppBuilders& builders = GetAppBuilders();
        builders.navCloseOpenRollMenuCommand.Install(
            [this](int32_t hidden, int32_t close, int32_t button, int32_t open, bool parentDisable) {
                // These checks run for every switch built, so each test that loads a keyboard with
                // layouts also verifies the arguments the builder receives.
                EXPECT_EQ(hidden, 0);
                EXPECT_EQ(button, 0);
                EXPECT_TRUE(parentDisable);
                // The fixture keeps the bare pointer to inspect and steer the command, and never
                // deletes it.
                switches.push_back(new FakeSwitch(close, open, log));
                return static_cast<CNavCancellableCommand*>(switches.back());
            });
        builders.navKeyboardCommand.Install([this](int32_t code) {
            // Codes are noted when a key's command is built, not when a key is pressed, so the
            // list tells how many keys were built and in which order.
            codes.push_back(code);
            return static_cast<CGUICommand*>(new CountingCommand());
        });
    }
    void TearDown() override
    {
        // The builders are shared by the whole process and the installed lambdas hold this
        // fixture's pointer, so they must be removed before the fixture is destroyed.
        GetAppBuilders().navCloseOpenRollMenuCommand.Install(nullptr);
        GetAppBuilders().navKeyboardCommand.Install(nullptr);
        ControlTest::TearDown();
    }
    // The pack: the dialog table, the keyboard popup, three key sets and the template.
    void Pack(const std::string& keyboard, std::map<std::string, std::string> replaced = {})
    {
        // The dialogs 63, 64 and 65 hold key sets 1, 2 and 3, whose object IDs are 351, 350 and
        // 352. A switch from layout 1 to layout 2 is therefore named 351>350, not the other way
        // round.
        std::map<std::string, std::string> files = {
            {"kbd.bin", Bytes(Compile(keyboard))},
            {"set1.bin", Bytes(Compile(KeySet(351, 2, Key("a", 5, 6, "61") + Key("Space", 40, 0, "20"))))},
            {"set2.bin", Bytes(Compile(KeySet(350, 1, Key("1", 0, 0, "31"))))},
            {"set3.bin", Bytes(Compile(KeySet(352, 0, "")))},
            {"key.tpl", Bytes(Compile(kTemplate))},
            {"dialogs.xml", Table({{52, "kbd.bin"}, {63, "set1.bin"}, {64, "set2.bin"}, {65, "set3.bin"}})},
        };
        // Applied last, so an entry with a known name overrides the default file and one with a
        // new name is added to the pack.
        for (auto& [name, text] : replaced)
            files[name] = text;
        std::map<std::string, std::vector<uint8_t>> members;
        for (auto& [name, text] : files)
            members[name] = std::vector<uint8_t>(text.begin(), text.end());
        Install(members);
        // Has to follow Install, since the dialog table is itself a member of the pack just
        // installed.
        CDialogManager::ReadDialogFilenames(CTextString("dialogs.xml"));
    }
    // Gives null when the loader returns nothing or an object of another class, so tests assert on
    // the result before using it.
    CNavKeyboard* LoadPopup() { return dynamic_cast<CNavKeyboard*>(GetGeneralHelper().LoadKeyboardPopup(tree->root)); }
    // One pass of the command loop.
    void Pass() { CGUICommandHandler::GetInstance()->Process(); }
    static bool Shown(CGUIObject* object) { return !object->IsInvisible(); }

    // Holds the switches in the order they were built. A test that loads several keyboards must
    // clear the list between them, or it would touch commands of an earlier keyboard.
    std::vector<FakeSwitch*> switches;
    std::vector<std::string> log;
    std::vector<int32_t> codes;
};

TEST_F(KeyboardTest, TheLoaderSetsUpAKeyboardHiddenWithItsThreeKeySetsAndSixSwitches)
{
    Pack(Keyboard(1));
    CNavKeyboard* keyboard = LoadPopup();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->GetParent(), tree->root);
    // The file says layout 1, but the loader leaves the keyboard in mode 5, the hidden state from
    // which the first switch starts.
    EXPECT_EQ(keyboard->GetMode(), 5);
    EXPECT_TRUE(keyboard->IsInvisible());
    EXPECT_TRUE(keyboard->IsPickThrough());
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(keyboard->GetKeySet(i), nullptr);
        EXPECT_EQ(keyboard->GetKeySet(i)->GetParent(), keyboard);
        // A tap on a key shown while its set rolls types.
        EXPECT_TRUE(keyboard->GetKeySet(i)->GetEntriesUsableWhileRolling());
    }
    std::vector<std::string> names;
    for (FakeSwitch* s : switches)
        names.push_back(s->name);
    // Two switches leave each key set, one for each of the other two, grouped by the set that
    // closes: first from 351, then from 350, then from 352.
    EXPECT_EQ(names, (std::vector<std::string>{"351>350", "351>352", "350>351", "350>352", "352>351", "352>350"}));
    // Keys type into the focused object: the keyboard holds no target.
    tree->handler->SetFocusedObject(keyboard->GetLayoutButton(1));
    EXPECT_EQ(keyboard->GetAttachedObject(), keyboard->GetLayoutButton(1));
}

TEST_F(KeyboardTest, KeysAreBuiltFromTheKeyTableAndTheButtonTemplate)
{
    // The factor is fixed point with 0x10000 as 1, so this doubles x: the key written at x 5 is
    // expected at 10. It is set before the popup loads, because the loaded positions already
    // include it.
    ScaleX = 2 * 0x10000;
    Pack(Keyboard(1));
    CNavKeyboard* keyboard = LoadPopup();
    ASSERT_NE(keyboard, nullptr);
    CNavRepositionCompositeObject* keys = keyboard->GetKeySet(0)->GetEntries();
    ASSERT_EQ(keys->GetNumberOfObjects(), 2u);
    // Covers all three key sets in loading order: a and Space from set 1, then the digit 1 from
    // set 2, and nothing from the empty set 3.
    EXPECT_EQ(codes, (std::vector<int32_t>{0x61, 0x20, 0x31}));
    auto* a = dynamic_cast<CNavGenericButton*>(keys->GetObjectByIndex(0));
    auto* space = dynamic_cast<CNavGenericButton*>(keys->GetObjectByIndex(1));
    ASSERT_TRUE(a && space);
    ASSERT_NE(a->GetLabel(), nullptr);
    EXPECT_STREQ(a->GetLabel()->GetText().GetData(), "a");
    // x scaled, y not (ScaleY 1); the size is the background image's.
    EXPECT_EQ(a->GetX(), Px(10));
    EXPECT_EQ(a->GetY(), Px(6));
    EXPECT_EQ(a->GetWidth(), Px(30));
    EXPECT_EQ(a->GetHeight(), Px(20));
    // The template marks its button focusable, but a key must not be. Keys type into the focused
    // object, so a key that took the focus would become its own target.
    EXPECT_FALSE(a->IsFocusable());
    EXPECT_NE(a->GetCommand(), nullptr);
    // A label of one character becomes the key's text, while Space gets icons instead. The
    // template's icon fields are all 0, so the numbers expected below follow from the label.
    EXPECT_EQ(space->GetLabel(), nullptr);
    const int32_t* icons = space->GetIconImages();
    EXPECT_EQ((std::vector<int32_t>(icons, icons + 5)), (std::vector<int32_t>{177, 616, 177, 615, 177}));
    EXPECT_EQ(keyboard->GetKeySet(2)->GetEntries()->GetNumberOfObjects(), 0u) << "key count 0";
}

TEST_F(KeyboardTest, ALongerLabelGetsTheOtherIcons)
{
    // Replaces only key set 2. Del is longer than one character but is not Space, so it also loses
    // its text and gets a second group of icons.
    Pack(Keyboard(1), {{"set2.bin", Bytes(Compile(KeySet(350, 1, Key("Del", 0, 0, "8"))))}});
    CNavKeyboard* keyboard = LoadPopup();
    ASSERT_NE(keyboard, nullptr);
    auto* del = dynamic_cast<CNavGenericButton*>(keyboard->GetKeySet(1)->GetEntries()->GetObjectByIndex(0));
    ASSERT_NE(del, nullptr);
    EXPECT_EQ(del->GetLabel(), nullptr);
    const int32_t* icons = del->GetIconImages();
    EXPECT_EQ((std::vector<int32_t>(icons, icons + 5)), (std::vector<int32_t>{178, 614, 178, 613, 178}));
}

struct SwitchCase {
    const char* name;
    std::vector<int32_t> layouts;  // switched in turn from the loader's hidden keyboard
    std::vector<std::string> runs; // the switch commands that ran, in order
    int32_t mode;
    // The button of the current layout is hidden, since a tap on it would lead nowhere: layout 2
    // gives true, false, true for the three layout buttons.
    bool shown[4]; // layout 1, 2, 3 buttons and the confirm button
    // Stays at the first set even after further switches, because the fake commands only log and
    // neither close nor open a set. For the layouts 2 and 3 in turn it is 2, although the mode
    // ends at 3.
    int opening;   // key set opened directly (1 to 3), 0 none
};

const SwitchCase kSwitches[] = {
    {"5 to 1 opens key set 1 without a command", {1}, {}, 1, {false, true, true, false}, 1},
    {"the same layout changes nothing", {1, 1}, {}, 1, {false, true, true, false}, 1},
    {"1 to 2 posts 351 to 350", {1, 2}, {"run 351>350"}, 2, {true, false, true, false}, 1},
    {"2 to 3 posts 350 to 352", {2, 3}, {"run 350>352"}, 3, {true, true, false, false}, 2},
    {"layout 4 shows key set 2 with the confirm button alone", {4}, {}, 4, {false, false, false, true}, 2},
    {"0 is terminal", {1, 0, 2, 5}, {}, 0, {false, true, true, false}, 1},
};

TEST_F(KeyboardTest, SwitchingLayouts)
{
    for (const SwitchCase& c : kSwitches) {
        SCOPED_TRACE(c.name);
        // All cases run in one fixture, and every load builds six more switches, so both lists
        // must start empty for each case.
        switches.clear();
        log.clear();
        Pack(Keyboard(1));
        // Owned here so that the keyboard is deleted at the end of the case, before the next one
        // is loaded under the same root.
        std::unique_ptr<CNavKeyboard> keyboard(LoadPopup());
        ASSERT_NE(keyboard, nullptr);
        // Each switch now completes in its first pass, so the following layout change finds
        // nothing to cancel and the log holds runs only.
        for (FakeSwitch* s : switches)
            s->finishNow = true;
        for (int32_t layout : c.layouts) {
            keyboard->SwitchLayout(layout);
            // SwitchLayout only posts the roll command; it takes a pass of the loop to run it and
            // fill the log.
            Pass();
        }
        EXPECT_EQ(log, c.runs);
        EXPECT_EQ(keyboard->GetMode(), c.mode);
        EXPECT_FALSE(keyboard->IsInvisible());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Shown(keyboard->GetLayoutButton(i + 1)), c.shown[i]) << "button " << i + 1;
        EXPECT_EQ(Shown(keyboard->GetConfirmButton()), c.shown[3]);
        // Open and visible together must hold for one key set alone, so a second set left on the
        // screen fails the case as well.
        for (int i = 0; i < 3; ++i) {
            CNavKeyboardRollMenu* set = keyboard->GetKeySet(i);
            EXPECT_EQ(!set->IsClosed() && Shown(set), c.opening == i + 1) << "key set " << i + 1;
        }
    }
}

TEST_F(KeyboardTest, TheButtonPanelStacksTheButtonsLeftAfterASwitch)
{
    Pack(Keyboard(1));
    std::unique_ptr<CNavKeyboard> keyboard(LoadPopup());
    ASSERT_NE(keyboard, nullptr);
    keyboard->SwitchLayout(1);
    // No pass follows, so the panel has to be arranged by SwitchLayout itself and not by the roll
    // command.
    keyboard->SwitchLayout(2);
    // Layout 1 and 3 buttons shown, side by side without gaps.
    EXPECT_EQ(keyboard->GetLayoutButton(1)->GetX(), 0);
    // With button 2 hidden, button 3 moves up to directly behind the 40 wide button 1, and the
    // panel shrinks from the 200 in its record to 2 * 40 = 80.
    EXPECT_EQ(keyboard->GetLayoutButton(3)->GetX(), Px(40));
    EXPECT_EQ(keyboard->GetButtonPanel()->GetWidth(), Px(80));
}

// The keyboard is loaded hidden, its keys with it: a key set rolled in by a switch shows its
// keys, or the screen kept the letters under the digits' mode key.
TEST_F(KeyboardTest, AKeySetRolledInByASwitchShowsItsKeys)
{
    Pack(Keyboard(1));
    std::unique_ptr<CNavKeyboard> keyboard(LoadPopup());
    ASSERT_NE(keyboard, nullptr);
    keyboard->SwitchLayout(1);
    CNavKeyboardRollMenu* digits = keyboard->GetKeySet(1);
    std::vector<CGUIObject*> keys;
    // Walks down through nested composites and keeps only the leaves, so the keys are found
    // however deep they sit. It is a std::function because the lambda has to call itself.
    std::function<void(CGUIObject*)> collect = [&](CGUIObject* o) {
        auto* composite = dynamic_cast<CGUICompositeObject*>(o);
        if (!composite) {
            keys.push_back(o);
            return;
        }
        for (uint32_t i = 0; i < composite->GetNumberOfObjects(); ++i)
            collect(composite->GetObjectByIndex(i));
    };
    collect(digits);
    // With an empty list the loops below would pass without checking anything.
    ASSERT_FALSE(keys.empty());
    for (CGUIObject* key : keys)
        EXPECT_FALSE(Shown(key)) << "hidden with the keyboard";
    // Taken before the switch and compared after it. As no pass runs in between, SwitchLayout
    // alone must reveal the keys while leaving the set's own visibility to the roll.
    const bool setShown = Shown(digits);
    keyboard->SwitchLayout(2);
    for (CGUIObject* key : keys)
        EXPECT_TRUE(Shown(key));
    EXPECT_EQ(Shown(digits), setShown) << "the roll shows the set itself";
}

TEST_F(KeyboardTest, ASecondQuickSwitchAbortsTheRollStillRunning)
{
    Pack(Keyboard(1));
    std::unique_ptr<CNavKeyboard> keyboard(LoadPopup());
    ASSERT_NE(keyboard, nullptr);
    keyboard->SwitchLayout(1);
    keyboard->SwitchLayout(2);
    // Starts the first roll. As finishNow is false here, it is still running when the next switch
    // arrives.
    Pass();
    keyboard->SwitchLayout(3);
    Pass();
    Pass();
    // The second switch cancels 351>350 before 350>352 runs. The two passes after it add one run
    // only: the cancelled command skips its leftover pass and the new one logs just its start.
    EXPECT_EQ(log, (std::vector<std::string>{"run 351>350", "cancel 351>350", "run 350>352"}));
    EXPECT_EQ(keyboard->GetMode(), 3);
}

TEST_F(KeyboardTest, AClickOnALayoutButtonSwitchesToItsLayout)
{
    Pack(Keyboard(1));
    std::unique_ptr<CNavKeyboard> keyboard(LoadPopup());
    ASSERT_NE(keyboard, nullptr);
    keyboard->SwitchLayout(1);
    // The layout comes from the pressed object, not from the click position, which is why 0, 0
    // will do as coordinates below.
    tree->handler->SetPressedObject(keyboard->GetLayoutButton(3));
    EXPECT_TRUE(keyboard->DoClick(0, 0));
    EXPECT_EQ(keyboard->GetMode(), 3);
    tree->handler->SetPressedObject(nullptr);
    EXPECT_TRUE(keyboard->DoClick(0, 0)) << "every click is consumed";
    EXPECT_EQ(keyboard->GetMode(), 3);
}

TEST_F(KeyboardTest, AKeyboardOfMode0KeepsTheLayoutsOfItsOwnFile)
{
    Pack(Keyboard(0));
    CNavKeyboard* keyboard = LoadPopup();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->GetParent(), tree->root);
    EXPECT_EQ(keyboard->GetMode(), 0);
    EXPECT_EQ(keyboard->GetNumberOfObjects(), 0u);
    // Mode 0 makes the loader skip the key sets, so no switch command is built, and the later
    // SwitchLayout call is ignored.
    EXPECT_TRUE(switches.empty());
    keyboard->SwitchLayout(1);
    EXPECT_EQ(keyboard->GetMode(), 0);
}

TEST_F(KeyboardTest, ALayoutDialogMissingOrNoKeySetIsRefusedAndNothingIsAdded)
{
    const std::string refusal = "CNavKeyboard::SetKeyboardLayouts: Can't find Keyboard layout file.\n";
    // The first case names a file that the pack does not contain; the second supplies a valid
    // dialog without a key set in it. Both must end in the same refusal.
    struct Case {
        const char* name;
        std::map<std::string, std::string> replaced;
    } cases[] = {
        {"missing file",
         {{"dialogs.xml", Table({{52, "kbd.bin"}, {63, "set1.bin"}, {64, "gone.bin"}, {65, "set3.bin"}})}}},
        {"no key set", {{"set3.bin", Bytes(Compile(InDialog("")))}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pack(Keyboard(1), c.replaced);
        // Counted before the load, so a keyboard that was already attached to the root when its
        // key sets failed would be noticed.
        const uint32_t before = tree->root->GetNumberOfObjects();
        trace.texts.clear();
        EXPECT_EQ(Thrown([&] { LoadPopup(); }), "ERROR: " + refusal);
        ASSERT_FALSE(trace.texts.empty());
        // Compares the last trace, since loading may report other problems before the refusal
        // itself.
        EXPECT_EQ(trace.texts.back(), "ERROR: " + refusal);
        EXPECT_EQ(tree->root->GetNumberOfObjects(), before);
    }
}

TEST_F(KeyboardTest, DamagedRecordsAreRefused)
{
    Pack(Keyboard(1));
    struct Case {
        const char* name;
        std::string dialog;
        std::string reason;
        size_t keys; // built from bytes the stream holds
    } cases[] = {
        {"panel without its buttons", Keyboard(1, "CGUIButton", 2), "CNavKeyboard::ReadFromStream: The first child", 0},
        {"confirm button of another class", Keyboard(1, "CGUIObject"), "CNavKeyboard::ReadFromStream: The first child",
         0},
        {"key count beyond the stream", KeySet(351, 3, Key("a", 0, 0, "61")), "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace.texts.clear();
        std::string message;
        {
            std::vector<uint8_t> bytes = Compile(c.dialog);
            std::map<std::string, std::vector<uint8_t>> members = {{"dlg.bin", bytes}};
            const std::string t = Bytes(Compile(kTemplate));
            // The template is supplied to every case, so that a refusal comes from the damaged
            // record and not from a missing template.
            members["key.tpl"] = std::vector<uint8_t>(t.begin(), t.end());
            Install(members);
            try {
                // If a damaged record did load, the dialog is deleted at once and the message
                // stays empty, which fails the check after the block.
                delete CGUIFactory::GetInstance()->LoadDialogFromFile("dlg.bin");
            } catch (const CGUIException& e) {
                message = e.GetMessage().GetData();
            }
        }
        EXPECT_NE(message, "") << "refused";
        if (!std::string(c.reason).empty()) {
            ASSERT_FALSE(trace.texts.empty());
            // Looks for the reason as part of the first trace, because the case table holds only
            // the beginning of the message.
            EXPECT_NE(trace.texts.front().find(c.reason), std::string::npos) << trace.texts.front();
        }
        EXPECT_EQ(codes.size(), c.keys) << "no key built from missing bytes";
        // The codes add up over the whole test, so they are dropped here to let the next case
        // count from zero.
        codes.clear();
    }
}

} // namespace
