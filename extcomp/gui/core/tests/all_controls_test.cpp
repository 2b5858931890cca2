// One dialog with an object of every framework control, compiled, packed, loaded into a root on a
// headless window and driven through the run loop by window events.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/tests/file_test_root.h"
#include "extcomp/gui/core/gfx_wrap_ergl_win.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_anchor_layouter.h"
#include "extcomp/gui/core/gui_binary_stream_reader.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_check_box.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_hotkeys_behaviour.h"
#include "extcomp/gui/core/gui_image_button.h"
#include "extcomp/gui/core/gui_input_field.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_multi_toggle_button.h"
#include "extcomp/gui/core/gui_num_pad.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_pulldown_menu.h"
#include "extcomp/gui/core/gui_radio_button.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
#include "extcomp/gui/core/gui_scrollable_list.h"
#include "extcomp/gui/core/gui_slider.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_window.h"
#include "extcomp/gui/core/gui_windows_input_source.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "extcomp/gui/core/tests/support/scripted_input_source.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"
#include "platform/window.h"
#include "tools/dialogc/dialog_compiler.h"
#include "tools/guipack/guipack_writer.h"

namespace {

// Screen size in pixels. The root, the headless window and the main dialog share it, and the click
// positions written as numbers in the script assume this layout.
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
// Fill value for the 16-bit screen before an object is drawn alone; a pixel that still holds it
// counts as not drawn.
constexpr uint16_t kUntouched = 0x1234;

// The attributes shared by the objects of both dialogs. The result has no space at its end, so a
// caller can close the tag right after it.
std::string Obj(const std::string& geometry, int id, bool focusable = true)
{
    return "ObjectVersion='1' " + geometry + " ID='" + std::to_string(id) + "' Focusable='" +
           (focusable ? "true" : "false") +
           "' Invisible='false' GrayedOut='false' Passive='false' "
           "HasNeighbours='false'";
}

// Pixels relative to the parent: the radio button at 0,0 lies in a group at 270,40.
std::string At(int x, int y, int w, int h)
{
    return "X='" + std::to_string(x) + "' Y='" + std::to_string(y) + "' Width='" + std::to_string(w) + "' Height='" +
           std::to_string(h) + "'";
}

// The text child of a control. Font 3 is the one that SetUp registers, so the two numbers have to
// agree.
std::string Label(const std::string& text, int width = 60, int height = 20)
{
    return "<CGUIText TextVersion='1' Template='NO_TEMPLATE' NormalColor='FFFFFF' FocusedColor='FFFF00' "
           "GrayedColor='808080' PressedColor='00FFFF' Font='3' FontSize='12' FontParameter='0' SingleLine='true' "
           "VerticalAlignment='1' HorizontalAlignment='1' OffsetX='0' OffsetY='0' TextWidth='" +
           std::to_string(width) + "' TextHeight='" + std::to_string(height) + "' TextID='-1' Text='" + text + "'/>";
}

// The label gets the full size of the button, so its centred text is centred in the button too.
std::string Button(int id, int x, int y, int w, int h, const std::string& label)
{
    return "<CGUIButton ClassVersion='1' " + Obj(At(x, y, w, h), id) + ">" + Label(label, w, h) + "</CGUIButton>";
}

// A bare object without children, enough for list entries and for the two faces of the
// multi-toggle button.
std::string Plain(int id, int x, int y, int w, int h)
{
    return "<CGUIObject " + Obj(At(x, y, w, h), id) + "/>";
}

// Closes its own tag and so carries no label; it serves the scroll bar arrows. The labelled image
// button is written out in AllControls.
std::string ImageButton(int id, int x, int y, int w, int h)
{
    return "<CGUIImageButton ClassVersion='1' NormalImage='21' HighlightedImage='22' PressedImage='23' "
           "GrayedOutImage='24' FocusedImage='25' ButtonVersion='1' " +
           Obj(At(x, y, w, h), id) + "/>";
}

// Gives the elements button 36 image ids: eight border pieces and a centre for each of four
// states. The text ends in a space so that further attributes can follow directly.
std::string Frames()
{
    static const char* const states[] = {"Normal", "Highlighted", "Pressed", "GrayedOut"};
    static const char* const frames[] = {"Bottom",     "Top",     "Left",     "Right",
                                         "BottomLeft", "TopLeft", "TopRight", "BottomRight"};
    std::string attributes;
    // State s and piece f get id 100 + 10 * s + f: Pressed (2) with Left (2) is 122. The highest
    // is 137, below the centres that start at 140.
    for (int s = 0; s < 4; ++s)
        for (int f = 0; f < 8; ++f)
            attributes += std::string(states[s]) + frames[f] + "='" + std::to_string(100 + 10 * s + f) + "' ";
    for (int s = 0; s < 4; ++s)
        attributes += std::string(states[s]) + "Center='" + std::to_string(140 + s) + "' ";
    return attributes;
}

// Ids of the objects the script visits.
enum : int {
    kDialog = 1,
    kPlain = 2,
    kButton = 3,
    kImageButton = 4,
    kElements = 5,
    // AllControls writes this id as the literal 6 in the hotkey's ObjectID, so a change here has
    // to be made there as well.
    kCheck = 6,
    kImageCheck = 7,
    kImage = 8,
    kTextField = 9,
    kSlider = 10,
    kImageSlider = 11,
    kGroup = 12,
    kRadio = 13,
    kImageRadio = 14,
    // Its two children take 16 and 17, which have no names here.
    kToggle = 15,
    kField = 18,
    kCursor = 19,
    kList = 20,
    kMenu = 30,
    kMenuHeader = 31,
    // The twelve keys take 41 to 52, in the order of the names in AllControls.
    kPad = 40,
    // The title bar and the window's buttons take 61 to 65.
    kWindow = 60,
    kBox = 70,
};

// Builds the main dialog as one composite over the whole screen. Keys and list entries are made in
// loops first and then spliced into their parents.
std::string AllControls()
{
    std::string keys;
    const char* const names[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "<", "0", "C"};
    // Keys of 40 pixels stand in three columns, 45 apart. Key 7 is n = 6, so it has id 47 and lies
    // at 5,95; key 0 is n = 10, id 51, at 50,140. The script clicks these two by number.
    for (int n = 0; n < 12; ++n)
        keys += Button(41 + n, 5 + 45 * (n % 3), 5 + 45 * (n / 3), 40, 40, names[n]);
    std::string entries;
    // Entries are 24 pixels apart, the list's row height of 20 plus its spacing of 4. Six need
    // about 144 pixels and the list is 72 high, so its down arrow has something to scroll to.
    for (int n = 0; n < 6; ++n)
        entries += Plain(101 + n, 0, 24 * n, 80, 20);
    // The starting values are what the script builds on: check boxes off, sliders at 0 of 10,
    // radio button One on, the field holding "ab" with its cursor at 2, the menu closed and the
    // window at its full height. KeyContent 72 is the character code of H, which the hotkey step
    // types. Objects that are not looked up by id carry ID 0.
    return "<Dialog><CGUICompositeObject ClassVersion='1' " + Obj(At(0, 0, kWidth, kHeight), kDialog) + ">" +
           "<CGUIHotkeysBehaviour ClassVersion='1'><Hotkey KeyContent='72' ObjectID='6' ClickAlways='false'/>"
           "</CGUIHotkeysBehaviour>" +
           "<CGUIObject " + Obj(At(10, 10, 40, 20), kPlain) +
           ">"
           "<CGUIAnchorLayouter Right='true' Left='false' Bottom='true' Top='false'/></CGUIObject>" +
           Button(kButton, 60, 10, 60, 20, "Btn") +
           "<CGUIImageButton ClassVersion='1' NormalImage='21' HighlightedImage='22' PressedImage='23' "
           "GrayedOutImage='24' FocusedImage='25' ButtonVersion='1' " +
           Obj(At(130, 10, 60, 20), kImageButton) + ">" + Label("Img") + "</CGUIImageButton>" +
           "<CGUIElementsButton ClassVersion='1' " + Frames() + "ButtonVersion='1' " +
           Obj(At(200, 10, 60, 20), kElements) + ">" + Label("Elem") + "</CGUIElementsButton>" +
           "<CGUICheckBox ClassVersion='1' Checked='false' " + Obj(At(270, 10, 20, 20), kCheck) + "/>" +
           "<CGUIImageCheckBox ClassVersion='1' CheckedNormal='31' CheckedHighlighted='32' CheckedPressed='33' "
           "CheckedGrayedOut='34' CheckedFocused='35' UncheckedNormal='41' UncheckedHighlighted='42' "
           "UncheckedPressed='43' UncheckedGrayedOut='44' UncheckedFocused='45' Checked='false' " +
           Obj(At(300, 10, 20, 20), kImageCheck) + "/>" + "<CGUIImage ClassVersion='1' ImageID='7' Stretch='true' " +
           Obj(At(330, 10, 30, 20), kImage, false) + "/>" + "<CGUITextField ClassVersion='1' BackgroundImageID='8' " +
           Obj(At(370, 10, 100, 20), kTextField, false) + ">" + Label("Field", 100, 20) + "</CGUITextField>" +
           "<CGUISlider ClassVersion='1' Value='0' Minimum='0' Maximum='10' " + Obj(At(10, 40, 120, 20), kSlider) +
           "/>" +
           "<CGUIImageSlider ClassVersion='1' TrackImage='11' KnobImage='12' HighlightedKnobImage='13' "
           "PressedKnobImage='14' SliderVersion='1' Value='0' Minimum='0' Maximum='10' " +
           Obj(At(140, 40, 120, 20), kImageSlider) + "/>" +
           "<CGUIRadioButtonGroup ClassVersion='1' CompositeVersion='1' " + Obj(At(270, 40, 200, 20), kGroup) + ">" +
           "<CGUIRadioButton ClassVersion='1' Checked='true' " + Obj(At(0, 0, 90, 20), kRadio) + ">" +
           Label("One", 70) + "</CGUIRadioButton>" +
           "<CGUIImageRadioButton ClassVersion='1' CheckedPressed='11' CheckedHighlighted='12' CheckedNormal='13' "
           "UncheckedPressed='14' UncheckedHighlighted='15' UncheckedNormal='16' RadioVersion='1' Checked='false' " +
           Obj(At(100, 0, 90, 20), kImageRadio) + ">" + Label("Two", 70) + "</CGUIImageRadioButton>" +
           "</CGUIRadioButtonGroup>" + "<CGUIMultiToggleButton ClassVersion='1' CompositeVersion='1' " +
           Obj(At(480, 10, 60, 20), kToggle) + ">" + Plain(16, 0, 0, 60, 20) + Plain(17, 0, 0, 60, 20) +
           "</CGUIMultiToggleButton>" +
           "<CGUIInputField ClassVersion='1' Editable='true' NormalColour='FFFFFF' FocusColour='FFFF00' "
           "PressedColour='00FFFF' CursorPosition='2' CompositeVersion='1' " +
           Obj(At(10, 70, 150, 20), kField) + ">" + Label("ab", 150) +
           "<CGUICursor ClassVersion='1' BlinkInterval='0' Colour='FF0000' On='true' " +
           Obj(At(0, 0, 1, 12), kCursor, false) + "/></CGUIInputField>" +
           "<CGUIScrollableList ClassVersion='1' BackgroundImageID='40' FullHeight='false' ShrinkAtEnd='false' "
           "RowHeight='20' MaxHeight='72' Open='true' Spacing='4' ScrollBarSide='3' RepeatInterval='100' "
           "CompositeVersion='1' " +
           Obj(At(170, 70, 100, 72), kList) + ">" + "<CGUIImage ClassVersion='1' ImageID='40' Stretch='true' " +
           Obj(At(0, 0, 84, 72), 0, false) + "/>" + "<CGUIScrollBar ClassVersion='1' CompositeVersion='1' " +
           Obj(At(84, 0, 16, 72), 0) + ">" + "<CGUIImage ClassVersion='1' ImageID='30' Stretch='true' " +
           Obj(At(0, 0, 16, 72), CGUIScrollBar::kTrackID, false) + "/>" +
           ImageButton(CGUIScrollBar::kUpArrowID, 0, 0, 16, 16) +
           ImageButton(CGUIScrollBar::kDownArrowID, 0, 56, 16, 16) + "</CGUIScrollBar>" + entries +
           "</CGUIScrollableList>" + "<CGUIPulldownMenu ClassVersion='1' Open='false' CompositeVersion='1' " +
           Obj(At(280, 70, 100, 20), kMenu) + ">" + Button(kMenuHeader, 0, 0, 100, 20, "Menu") +
           Button(32, 0, 0, 100, 20, "Item 1") + Button(33, 0, 0, 100, 20, "Item 2") + "</CGUIPulldownMenu>" +
           "<CGUINumPad ClassVersion='1' MaxLength='4' CompositeVersion='1' " + Obj(At(400, 70, 145, 190), kPad) + ">" +
           keys + "</CGUINumPad>" +
           "<CGUIWindow ClassVersion='1' Minimized='false' RestoreHeight='150' CompositeVersion='1' " +
           Obj(At(10, 280, 200, 150), kWindow) + ">" + "<CGUITitleBar ClassVersion='1' CompositeVersion='1' " +
           Obj(At(0, 0, 200, 25), 61) + ">" + Label("Window", 200, 25) + "</CGUITitleBar>" +
           Button(62, 147, 122, 50, 25, "OK") + Button(63, 147, 97, 50, 25, "Cancel") +
           Button(64, 150, 3, 20, 20, "_") + Button(65, 175, 3, 20, 20, "X") + "</CGUIWindow>" +
           "</CGUICompositeObject></Dialog>";
}

// The message box is itself the outermost object of this dialog, so closing it leaves the root
// empty. Button 71 is its OK.
std::string BoxDialog()
{
    return "<Dialog><CGUIMessageBox ClassVersion='1' Message='Saved' CompositeVersion='1' " +
           Obj(At(200, 150, 200, 100), kBox, false) + ">" + Button(71, 50, 60, 100, 30, "OK") +
           "</CGUIMessageBox></Dialog>";
}

// A step of the script: window events, then a check once the loop has handled them.
struct Step {
    // Shown with a failing check, to tell which step it belongs to.
    std::string name;
    // A function rather than a list, because a click needs the place where its target was last
    // drawn, and the box does not exist until a late step. Null means that the step sends nothing.
    std::function<std::vector<plat::WindowEvent>()> events; // asked when the step starts
    // Runs inside the loop's sleep, between two passes.
    std::function<void()> check;
};

// Sets up a root, a software screen and an input source on one headless window, loads dialogs from
// XML through the compiler and the pack, and plays a script of steps inside the real run loop.
// Load and Run rely on what SetUp creates.
class AllControlsTest : public FileTestRoot {
protected:
    void SetUp() override
    {
        // Comes first, since the language file below is written under the test root it prepares.
        FileTestRoot::SetUp();
        std::string error;
        // Load compiles against this schema, so without it no dialog can be built.
        ASSERT_TRUE(schema.AddFile(dialogc::DefaultSchemaPath(), error)) << error;
        ASSERT_TRUE(gfx.Init());
        ASSERT_TRUE(gfx.CreateScreen(0, 0));
        // Framework coordinates carry 16 fraction bits; Px converts from pixels, and the shifts by
        // 16 further down convert back.
        root = std::make_unique<CGUI>(0, 0, Px(kWidth), Px(kHeight), 0);
        // Load goes through the factory, so both singletons have to exist before the first dialog;
        // TearDown deletes them.
        CGUIBinaryStreamReader::CreateInstance();
        CGUIFactory::CreateInstance();
        // Global properties are in place before a dialog is loaded or drawn.
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        properties.SetGlobalIntegerProperty(-21, 3);
        properties.SetGlobalIntegerProperty(-20, 14);
        properties.SetGlobalIntegerProperty(-29, 0xFFFFFF);
        properties.SetGlobalFloatProperty(-19, 0.0f);
        properties.SetGlobalIntegerProperty(-24, 0x0000FF);
        properties.SetGlobalIntegerProperty(-25, 0x00FF00);
        properties.SetGlobalIntegerProperty(-26, 0xFF0000);
        properties.SetGlobalIntegerProperty(-14, 3);
        properties.SetGlobalFloatProperty(-13, 12.0f);
        properties.SetGlobalIntegerProperty(-16, 0x202020);
        gfx.RegisterFont(3, "DejaVu Sans", 14, 0);
        // From here on the loop takes its input from the events pushed to the window. The source
        // is a member of the fixture, so TearDown detaches it before it is destroyed.
        CGUIInputSource::SetCurrent(&source);
        // The prefix joins the two paths below: the file is written under res/ and loaded without
        // that directory. The bytes before Yes are the UTF-8 byte order mark.
        CGUIResourceFileHandler::GetInstance()->prefix = "res\\";
        WriteHost("res/language_files/test.lng", "\xEF\xBB\xBFYes\nNo\n");
        CGUILocalisationHandler::GetInstance()->LoadLocalisationFile("language_files/test.lng");
    }
    void TearDown() override
    {
        CGUIInputSource::SetCurrent(nullptr);
        CGUIFactory::DeleteInstance();
        CGUIBinaryStreamReader::DeleteInstance();
        // The root goes while the graphics wrapper is still up, the reverse of the order in SetUp.
        root.reset();
        gfx.DeInit();
        FileTestRoot::TearDown();
    }

    // Takes a dialog from XML to objects by the way the program uses: compile, pack, then read
    // through the resource handler and the factory. The result is not yet in the root; the caller
    // adds it. A failure is recorded in the test and gives null.
    CGUIObject* Load(const std::string& xml, const std::string& name)
    {
        const dialogc::Result compiled = dialogc::Compile(xml, schema);
        // An ASSERT cannot be used in a function that returns a value, so after a compile error
        // the load is still tried.
        EXPECT_TRUE(compiled.error.empty()) << compiled.error;
        // The handler holds a pointer into the old pack, so it has to let go before the assignment
        // below replaces those bytes.
        CGUIResourceFileHandler::GetInstance()->UnloadResourceFile();
        pack = guipack::Build({{name, compiled.bytes}}).bytes;
        // pack is a member so that the bytes behind this pointer outlive the call.
        CGUIResourceFileHandler::GetInstance()->SetResourceData(pack.data(), static_cast<uint32_t>(pack.size()));
        try {
            return CGUIFactory::GetInstance()->LoadDialogFromFile(name.c_str());
        } catch (const CGUIException& e) {
            // Turns the exception into a test failure with its message, so that the test can stop
            // at its own null check.
            ADD_FAILURE() << e.GetMessage().GetData();
        }
        return nullptr;
    }

    // Runs the loop over the steps; each step's events are pushed once the previous step was
    // checked, and it is checked a few passes after its last event.
    void Run(std::vector<Step>& steps)
    {
        // next is the step whose check is still to come, and checkAt the sleep count from which it
        // may run.
        size_t next = 0;
        int checkAt = 0;
        auto push = [&](int sleeps) {
            // Presses of different steps are never a double click.
            clock.now += 1000;
            const std::vector<plat::WindowEvent> events =
                steps[next].events ? steps[next].events() : std::vector<plat::WindowEvent>{};
            for (const plat::WindowEvent& e : events)
                window.Push(e);
            // Leaves one pass for each event and three more for handling and drawing: a click of
            // three events pushed at sleep 10 is checked at sleep 16.
            checkAt = sleeps + static_cast<int>(events.size()) + 3;
        };
        // The first step is pushed before the loop starts, counting from sleep 0.
        push(0);
        // The loop's own sleep drives the script, so events and checks run on the same thread and
        // fall between passes. The hook refers to locals of this function and is of use only while
        // Run is active.
        clock.onSleep = [&](int sleeps) {
            if (sleeps > 2000)
                CGUI::GetInstance()->Quit(); // a loop that does not end fails
            if (sleeps < checkAt)
                return;
            SCOPED_TRACE(steps[next].name);
            // An ASSERT in a check leaves only that check; the script still goes on to the next
            // step.
            steps[next].check();
            if (++next == steps.size()) {
                CGUI::GetInstance()->Quit();
                return;
            }
            // The next step starts in the same sleep in which the previous one was checked.
            push(sleeps);
        };
        // Asks for a full draw, so that the first pass has a frame to produce.
        root->Invalidate();
        root->Run();
        // Catches a loop that ended early, whether by the sleep limit or by itself, with steps
        // left over.
        EXPECT_EQ(next, steps.size()) << "the script ran to its end";
    }

    // Looks below the root, so a dialog has to be added before its objects can be found.
    CGUIObject* Find(int id) { return root->GetObjectByID(id); }

    // Stands in for real time: the script moves it forward and hangs on its sleep hook.
    DrivenClock clock;
    // Declared before the graphics wrapper and the input source, which are built on it; members
    // are destroyed in reverse order, so it outlives both.
    plat::HeadlessWindow window{kWidth, kHeight};
    CGfxWrapeRGLwin gfx{window};
    CurrentGfxWrapScope current{&gfx};
    CGUIWindowsInputSource source{window};
    // Held by pointer because it is created only after the screen and has to go before the
    // graphics wrapper is shut down.
    std::unique_ptr<CGUI> root;
    dialogc::Schema schema;
    // The pack that the resource handler currently points into; Load replaces it.
    std::vector<uint8_t> pack;
};

// x and y are whole window pixels, not framework coordinates. The other fields keep their
// defaults.
plat::WindowEvent Pointer(plat::WindowEvent::Type type, int32_t x, int32_t y)
{
    plat::WindowEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    return e;
}

// A left click at a pixel.
std::vector<plat::WindowEvent> ClickAt(int32_t x, int32_t y)
{
    // The move comes first so that the pointer is already over the target when the button goes
    // down.
    return {Pointer(plat::WindowEvent::PointerMove, x, y), Pointer(plat::WindowEvent::ButtonDown, x, y),
            Pointer(plat::WindowEvent::ButtonUp, x, y)};
}

// Run counts the result as one event however long the text is, so longer text would use up the
// spare passes. The script types one character at a time.
std::vector<plat::WindowEvent> Typed(const std::u16string& text)
{
    plat::WindowEvent e;
    e.type = plat::WindowEvent::Text;
    e.text = text;
    // One event per unit is handed out: a poll each.
    return std::vector<plat::WindowEvent>(1, e);
}

// A click at the centre of an object as last drawn.
std::vector<plat::WindowEvent> Click(CGUIObject* at)
{
    // A missing target is recorded and gives no events, so the script goes on instead of reading
    // through null.
    EXPECT_NE(at, nullptr);
    if (!at)
        return {};
    const CNavRect r = at->GetDrawnScreenRect();
    // The centre is taken in framework units and then cut to pixels: the button from 60,10 to
    // 120,30 is clicked at 90,20.
    return ClickAt(((r.x1 + r.x2) / 2) >> 16, ((r.y1 + r.y2) / 2) >> 16);
}

// Every visible object, parents before children.
void Collect(CGUIObject* object, std::vector<CGUIObject*>& all)
{
    // Leaves out the whole branch, whatever the children say of themselves.
    if (object->IsInvisible())
        return;
    all.push_back(object);
    // Only composites have children to visit; other objects end the recursion.
    if (auto* composite = dynamic_cast<CGUICompositeObject*>(object))
        for (uint32_t n = 0; n < composite->GetNumberOfObjects(); ++n)
            Collect(composite->GetObjectByIndex(n), all);
}

// Loads the main dialog, checks that each control has its class, then runs one script over them.
// Steps build on earlier ones, so their order matters. Their lambdas refer to locals of this test,
// which works because Run finishes before it returns.
TEST_F(AllControlsTest, EveryControlLoadsDrawsInsideItselfAndAnswersAClick)
{
    // Created before the load, so that errors traced while the dialog is read are caught too.
    TraceRecorder trace;
    CGUIObject* dialog = Load(AllControls(), "all.bin");
    // Lists each traced error as its own failure, before a null dialog ends the test.
    for (const std::string& text : trace.texts)
        ADD_FAILURE() << text;
    ASSERT_NE(dialog, nullptr);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(trace.texts.empty()) << trace.texts.front();
    root->AddObject(dialog);

    // A cast gives null for an object of the wrong class as well as for a missing one, and the
    // loop below refuses both. The pointers hold until the message box step deletes the dialog.
    auto* check = dynamic_cast<CGUICheckBox*>(Find(kCheck));
    auto* imageCheck = dynamic_cast<CGUIImageCheckBox*>(Find(kImageCheck));
    auto* slider = dynamic_cast<CGUISlider*>(Find(kSlider));
    auto* imageSlider = dynamic_cast<CGUIImageSlider*>(Find(kImageSlider));
    auto* radio = dynamic_cast<CGUIRadioButton*>(Find(kRadio));
    auto* imageRadio = dynamic_cast<CGUIImageRadioButton*>(Find(kImageRadio));
    auto* toggle = dynamic_cast<CGUIMultiToggleButton*>(Find(kToggle));
    auto* field = dynamic_cast<CGUIInputField*>(Find(kField));
    auto* list = dynamic_cast<CGUIScrollableList*>(Find(kList));
    auto* menu = dynamic_cast<CGUIPulldownMenu*>(Find(kMenu));
    auto* pad = dynamic_cast<CGUINumPad*>(Find(kPad));
    auto* win = dynamic_cast<CGUIWindow*>(Find(kWindow));
    for (CGUIObject* o : std::vector<CGUIObject*>{check, imageCheck, slider, imageSlider, radio, imageRadio, toggle,
                                                  field, list, menu, pad, win})
        ASSERT_NE(o, nullptr);
    // Layouters and behaviours hang on an object and are not its children, so they are reached
    // through it and not by id.
    EXPECT_NE(dynamic_cast<CGUIAnchorLayouter*>(Find(kPlain)->GetLayouter()), nullptr);
    EXPECT_NE(dynamic_cast<CGUIHotkeysBehaviour*>(dialog->GetBehaviour()), nullptr);
    EXPECT_NE(Find(kCursor), nullptr);

    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    std::vector<Step> steps;
    steps.push_back({"first frame", nullptr, [&] {
                         // Each object drawn alone, through the framework's draw with its clip, on an
                         // untouched screen leaves every pixel outside its rectangle as it was (a
                         // button's round ends reach a pixel past its corner and rely on that clip).
                         std::vector<CGUIObject*> all;
                         Collect(dialog, all);
                         // This bound and the one on drawnInside keep the step from passing
                         // because hardly anything was collected or drawn.
                         EXPECT_GT(all.size(), 45u);
                         int drawnInside = 0;
                         // Opens the whole screen for drawing, so that only an object's own clip
                         // can hold it back.
                         gfx.SetInvalidArea(0, 0, Px(kWidth), Px(kHeight));
                         for (CGUIObject* object : all) {
                             uint16_t* pixels = window.Pixels();
                             // Filled anew for each object, so that pixels of the one before are
                             // not counted against it.
                             std::fill(pixels, pixels + kWidth * kHeight, kUntouched);
                             object->HandleDraw(CNavRect(0, 0, Px(kWidth), Px(kHeight)));
                             const CNavRect r = object->GetScreenRect();
                             const int32_t x1 = r.x1 >> 16, y1 = r.y1 >> 16;
                             // The far edges are rounded up, so a partly covered pixel counts as
                             // inside: 10.5 becomes 11, while 10.0 stays 10.
                             const int32_t x2 = (r.x2 + 0xFFFF) >> 16, y2 = (r.y2 + 0xFFFF) >> 16;
                             int outside = 0, inside = 0;
                             for (int32_t y = 0; y < kHeight; ++y)
                                 for (int32_t x = 0; x < kWidth; ++x) {
                                     if (pixels[y * kWidth + x] == kUntouched)
                                         continue;
                                     // x2 and y2 are the first pixels past the rectangle, hence
                                     // the >=.
                                     if (x < x1 || x >= x2 || y < y1 || y >= y2)
                                         ++outside;
                                     else
                                         ++inside;
                                 }
                             // Adds one for an object that drew at least one pixel of its own;
                             // objects without a look add nothing.
                             drawnInside += inside > 0;
                             EXPECT_EQ(outside, 0) << "object " << object->GetID() << " at " << x1 << "," << y1 << " "
                                                   << x2 - x1 << "x" << y2 - y1;
                         }
                         EXPECT_GT(drawnInside, 20);
                         // The single draws have overwritten the screen, so a whole frame is asked
                         // for before the clicks start.
                         root->Invalidate();
                     }});
    // The plain buttons have no state to read back, so the focus shows that the click arrived.
    steps.push_back({"button", [&] { return Click(Find(kButton)); },
                     [&] { EXPECT_EQ(handler->GetFocusedObject(), Find(kButton)); }});
    steps.push_back({"image button", [&] { return Click(Find(kImageButton)); },
                     [&] { EXPECT_EQ(handler->GetFocusedObject(), Find(kImageButton)); }});
    steps.push_back({"elements button", [&] { return Click(Find(kElements)); },
                     [&] { EXPECT_EQ(handler->GetFocusedObject(), Find(kElements)); }});
    steps.push_back({"check box", [&] { return Click(check); }, [&] { EXPECT_TRUE(check->IsChecked()); }});
    // H has the code 72 of the dialog's hotkey, which clicks the check box. The step before
    // switched it on, so this second click switches it off again.
    steps.push_back({"hotkey", [&] { return Typed(u"H"); }, [&] { EXPECT_FALSE(check->IsChecked()); }});
    steps.push_back(
        {"image check box", [&] { return Click(imageCheck); }, [&] { EXPECT_TRUE(imageCheck->IsChecked()); }});
    // The slider runs from 10 to 130, so a click at 120 is about nine tenths along, well over 5 of
    // 10. The loose bound leaves room for the knob's width.
    steps.push_back({"slider", [&] { return ClickAt(120, 50); }, [&] { EXPECT_GT(slider->GetValue(), 5); }});
    // The same distance along a track from 140 to 260.
    steps.push_back({"image slider", [&] { return ClickAt(250, 50); }, [&] { EXPECT_GT(imageSlider->GetValue(), 5); }});
    // Comes before the plain radio button, which starts checked: clicking that one first would
    // change nothing. Each of the two steps also checks that the other button went off.
    steps.push_back({"image radio button", [&] { return Click(imageRadio); },
                     [&] {
                         EXPECT_TRUE(imageRadio->IsChecked());
                         EXPECT_FALSE(radio->IsChecked());
                     }});
    steps.push_back({"radio button", [&] { return Click(radio); },
                     [&] {
                         EXPECT_TRUE(radio->IsChecked());
                         EXPECT_FALSE(imageRadio->IsChecked());
                     }});
    // The first child, index 0, shows at the start, and one click moves on to the second.
    steps.push_back(
        {"multi-toggle", [&] { return Click(toggle); }, [&] { EXPECT_EQ(toggle->GetIndexOfVisibleChild(), 1); }});
    // Also gives the field the focus that the typing step needs.
    steps.push_back(
        {"input field", [&] { return Click(field); }, [&] { EXPECT_EQ(handler->GetFocusedObject(), field); }});
    // The field starts with "ab", so a c put in at the end makes "abc".
    steps.push_back({"typing", [&] { return Typed(u"c"); },
                     [&] { EXPECT_EQ(field->GetContent()->GetText(), CTextString("abc")); }});
    // Any move off the first row will do; how far one click scrolls is not fixed here.
    steps.push_back({"list arrow", [&] { return Click(list->GetScrollBar()->GetDownArrow()); },
                     [&] { EXPECT_GT(list->GetTopIndex(), 0u); }});
    steps.push_back({"menu header", [&] { return Click(Find(kMenuHeader)); }, [&] { EXPECT_TRUE(menu->IsOpen()); }});
    steps.push_back(
        {"pad key 7", [&] { return Click(Find(47)); }, [&] { EXPECT_EQ(pad->GetText(), CTextString("7")); }});
    // Follows key 7 and expects both digits, so it also shows that the pad appends and does not
    // replace.
    steps.push_back(
        {"pad key 0", [&] { return Click(Find(51)); }, [&] { EXPECT_EQ(pad->GetText(), CTextString("70")); }});
    // A minimized window keeps only the height of its title bar.
    steps.push_back({"window minimize", [&] { return Click(win->GetMinimizeButton()); },
                     [&] {
                         EXPECT_TRUE(win->IsMinimized());
                         EXPECT_EQ(win->GetHeight(), CGUITitleBar::kHeight);
                     }});
    // The same button brings the window back to the RestoreHeight of 150 given in the dialog.
    steps.push_back({"window restore", [&] { return Click(win->GetMinimizeButton()); },
                     [&] {
                         EXPECT_FALSE(win->IsMinimized());
                         EXPECT_EQ(win->GetHeight(), Px(150));
                     }});
    // The message box, in a dialog of its own, comes last: once it holds the focus nothing else
    // can take it.
    CGUIMessageBox* box = nullptr;
    steps.push_back({"message box", nullptr, [&] {
                         // Takes the dialog out of the root as well; the next step counts one
                         // object there. The control pointers fetched at the start are dead from
                         // here on, so later steps must not use them.
                         delete dialog;
                         dialog = nullptr;
                         // Set in the check, so the next step finds the box when it is asked for
                         // its events. If the load fails, box stays null and clickOK sends
                         // nothing.
                         box = dynamic_cast<CGUIMessageBox*>(Load(BoxDialog(), "box.bin"));
                         ASSERT_NE(box, nullptr);
                         root->AddObject(box);
                         root->Invalidate();
                     }});
    // The box's OK: the first click gives it the focus, the second closes the box.
    auto clickOK = [&] { return box ? Click(box->GetOKButton()) : std::vector<plat::WindowEvent>{}; };
    steps.push_back({"first click on OK", clickOK, [&] {
                         ASSERT_NE(box, nullptr);
                         EXPECT_EQ(handler->GetFocusedObject(), box->GetOKButton());
                         EXPECT_EQ(root->GetNumberOfObjects(), 1u);
                     }});
    // The closed box has left the root, so the check looks only at the root's count and no longer
    // at box.
    steps.push_back({"second click on OK", clickOK, [&] { EXPECT_EQ(root->GetNumberOfObjects(), 0u); }});
    Run(steps);
    // Looks at the trace once more, now for errors reported while the script ran.
    EXPECT_TRUE(trace.texts.empty()) << trace.texts.front();
}

} // namespace
