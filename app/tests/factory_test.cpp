/*
 * Checks how numeric class ids in compiled dialog streams become controls, commands and
 * behaviours, and how the scaled factories change the measures of what they build. The helpers
 * write a dialog as XML text, which is compiled against the schema and loaded through the
 * installed factories; the tests then fetch the objects by their ids and compare them. Small test
 * classes are put into the program's shared class table and command slot to stand for application
 * classes, so the fixture has to restore both after each test. Factories can only be installed
 * when none are present, which is why the old ones are deleted first.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/gui_scaled_factory.h"
#include "app/my_factory.h"
#include "app/tests/app_fixture.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_image_button.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
#include "extcomp/gui/core/gui_scrollable_list.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/tests/compiled_dialog_fixture.h"

namespace {

// Scales are 16.16 fixed point: 0x18000 / 0x10000 is 1.5 and 0x14000 / 0x10000 is 1.25. The tests
// use a different scale for each axis, so a mix-up of the two shows in the results.
constexpr int32_t kOne = 0x10000;
constexpr int32_t kOneAndHalf = 0x18000;
constexpr int32_t kOneAndQuarter = 0x14000;

// A command with the stream of the taskbar command: class version, show flag.
class FlagCommand : public CGUICommand {
public:
    FlagCommand() : CGUICommand(0) { ++alive; }
    ~FlagCommand() override { --alive; }
    void ReadFromStream() override
    {
        // The reads follow the field order of the schema entry: the version first, which also
        // refuses a record of another version, then the flag.
        CGUIFactory::ReadClassVersion("FlagCommand");
        show = CurrentStreamReader->ReadBool("Show") != 0;
    }
    void Do() override {}
    bool show = true;
    // Counts the living instances, so that a test can tell whether a failed load has leaked its
    // command.
    static inline int alive = 0;
};

// An application control of the simplest stream: class version, object part.
class PlainControl : public CGUIObject {
public:
    // Reads just the two fields that the three control entries of the test schema share, so this
    // one class can serve ids 7, 15 and 21.
    void ReadFromStream() override
    {
        CGUIFactory::ReadClassVersion("PlainControl");
        CGUIObject::ReadFromStream();
    }
    // A static function, so that its address can be stored as the constructor in a class table
    // entry.
    static CGUIObject* Make() { return new PlainControl(); }
};

// The ids tie the XML names to the program's tables: 7, 15 and 21 are looked up as controls, 10 as
// a command. The fields must stand in the order in which ReadFromStream reads them.
const char* const kTestClasses = R"(<Schema>
  <Class name="FlagCommand" id="10" kind="command"><Int name="ClassVersion"/><Bool name="Show"/></Class>
  <Class name="InfoControl" id="7"><Int name="ClassVersion"/><Part name="Object"/></Class>
  <Class name="ListControl" id="21"><Int name="ClassVersion"/><Part name="Object"/></Class>
  <Class name="SearchField" id="15"><Int name="ClassVersion"/><Part name="Object"/></Class>
</Schema>)";

std::string At(int x, int y, int w, int h)
{
    return "X='" + std::to_string(x) + "' Y='" + std::to_string(y) + "' Width='" + std::to_string(w) + "' Height='" +
           std::to_string(h) + "'";
}

std::string Label(const std::string& text, int x, int y, int w, int h)
{
    return "<CGUIText TextVersion='1' Template='NO_TEMPLATE' NormalColor='FFFFFF' FocusedColor='FFFF00' "
           "GrayedColor='808080' PressedColor='00FFFF' Font='3' FontSize='12' FontParameter='0' SingleLine='true' "
           "VerticalAlignment='1' HorizontalAlignment='1' OffsetX='" +
           std::to_string(x) + "' OffsetY='" + std::to_string(y) + "' TextWidth='" + std::to_string(w) +
           "' TextHeight='" + std::to_string(h) + "' TextID='-1' Text='" + text + "'/>";
}

// A label is nested as a child element; with the default empty text the button is written without
// one.
std::string ImageButton(int id, int x, int y, int w, int h, const std::string& label = "")
{
    return "<CGUIImageButton ClassVersion='1' NormalImage='21' HighlightedImage='22' PressedImage='23' "
           "GrayedOutImage='24' FocusedImage='25' ButtonVersion='1' " +
           Obj(At(x, y, w, h), id) + ">" + label + "</CGUIImageButton>";
}

// The root has id 1 and measures 320 x 240; children need ids of their own, because the tests find
// them by id.
std::string Dialog(const std::string& children)
{
    return "<Dialog><CGUICompositeObject ClassVersion='1' " + Obj(At(0, 0, 320, 240), 1) + ">" + children +
           "</CGUICompositeObject></Dialog>";
}

// Fixture that lets a test change the shared class table and choose the factories, and undoes the
// table changes afterwards.
class FactoryTest : public CompiledDialogTest {
protected:
    void SetUp() override
    {
        CompiledDialogTest::SetUp();
        std::string error;
        ASSERT_TRUE(schema.Add(kTestClasses, error)) << error;
        // The entries are copied by value, because the tests overwrite fields of the originals.
        // The order 7, 15, 21 is the one TearDown relies on when it writes them back.
        saved_ = {*CMyFactory::FindControlClass(7), *CMyFactory::FindControlClass(15),
                  *CMyFactory::FindControlClass(21)};
    }
    void TearDown() override
    {
        *CMyFactory::FindControlClass(7) = saved_[0];
        *CMyFactory::FindControlClass(15) = saved_[1];
        *CMyFactory::FindControlClass(21) = saved_[2];
        // The command slot outlives the test as well, so it is emptied before the next one runs.
        GetAppBuilders().streamed.navShowTaskbarCommand.Install(nullptr);
        CompiledDialogTest::TearDown();
    }
    // Replaces the plain framework factory of the fixture.
    void Install(int32_t scaleX, int32_t scaleY)
    {
        // InstallFactories refuses to replace existing factories, so without this call the
        // fixture's own factory would make it fail.
        DeleteFactories();
        ASSERT_TRUE(InstallFactories(scaleX, scaleY));
    }
    CGUIObject* Child(CGUIObject* dialog, int32_t id) { return dialog->GetObjectByID(id); }

    TraceRecorder trace;

private:
    std::vector<CMyControlClass> saved_;
};

TEST_F(FactoryTest, InvalidIdsAreReportedAndThrownWithTheirTexts)
{
    CMyFactory factory;
    struct Case {
        const char* kind;
        int32_t id;
        std::string text;
    };
    // Controls are reported under CMyFactory, commands and behaviours under CUserFactory, although
    // all three calls go to the same object. The listed control ids are all the gaps between -1
    // and 57.
    const Case cases[] = {
        {"control", 13, "CMyFactory::LoadControl: Invalid control ID 13.\n"},
        {"control", 23, "CMyFactory::LoadControl: Invalid control ID 23.\n"},
        {"control", 48, "CMyFactory::LoadControl: Invalid control ID 48.\n"},
        {"control", 55, "CMyFactory::LoadControl: Invalid control ID 55.\n"},
        {"control", 57, "CMyFactory::LoadControl: Invalid control ID 57.\n"},
        {"control", -1, "CMyFactory::LoadControl: Invalid control ID -1.\n"},
        {"command", 0, "CUserFactory::LoadCommand: Invalid command ID 0.\n"},
        {"command", 25, "CUserFactory::LoadCommand: Invalid command ID 25.\n"},
        {"command", 37, "CUserFactory::LoadCommand: Invalid command ID 37.\n"},
        {"command", 41, "CUserFactory::LoadCommand: Invalid command ID 41.\n"},
        {"command", 42, "CUserFactory::LoadCommand: Invalid command ID 42.\n"},
        {"command", 43, "CUserFactory::LoadCommand: Invalid command ID 43.\n"},
        {"command", 55, "CUserFactory::LoadCommand: Invalid command ID 55.\n"},
        {"command", 76, "CUserFactory::LoadCommand: Invalid command ID 76.\n"},
        {"behaviour", 0, "CUserFactory::LoadBehaviour: Invalid behaviour ID 0.\n"},
        {"behaviour", 3, "CUserFactory::LoadBehaviour: Invalid behaviour ID 3.\n"},
        {"behaviour", 4, "CUserFactory::LoadBehaviour: Invalid behaviour ID 4.\n"},
    };
    for (const Case& c : cases) {
        // Each case must trace exactly one text, so those of the case before have to go first.
        trace.texts.clear();
        const std::string kind = c.kind;
        const std::string thrown = Thrown([&] {
            if (kind == "control")
                factory.LoadControl(c.id);
            if (kind == "command")
                factory.LoadCommand(c.id);
            if (kind == "behaviour")
                factory.LoadBehaviour(c.id);
        });
        // The same text is expected twice: once as the thrown error and once in the trace.
        EXPECT_EQ(thrown, "ERROR: " + c.text) << kind << " " << c.id;
        EXPECT_EQ(trace.texts, std::vector<std::string>{"ERROR: " + c.text}) << kind << " " << c.id;
    }
}

// Every id of the two tables that names a class is built once its class is there; until then
// the class is named.
TEST_F(FactoryTest, ValidIdsWithoutTheirClassNameIt)
{
    CMyFactory factory;
    // Id 6 is valid but nothing is installed to build it, so the error names the class instead of
    // calling the id invalid.
    EXPECT_EQ(Thrown([&] { factory.LoadCommand(6); }),
              "ERROR: CUserFactory::LoadCommand: Command ID 6 cannot be built, class CNavSwitchDialogCommand is not "
              "available.\n");
    EXPECT_EQ(Thrown([&] { factory.LoadCommand(74); }),
              "ERROR: CUserFactory::LoadCommand: Command ID 74 cannot be built, class CNavLeaveSettingsCmd is not "
              "available.\n");
    // The generic button's class is built: its table entry is taken without its constructor.
    CMyControlClass& button = *CMyFactory::FindControlClass(1);
    // Entry 1 is not among those that the fixture saves, so the test keeps a copy and writes it
    // back itself.
    const CMyControlClass built = button;
    button.make = nullptr;
    EXPECT_EQ(Thrown([&] { factory.LoadControl(1); }),
              "ERROR: CMyFactory::LoadControl: Control ID 1 cannot be built, class CNavGenericButton is not "
              "available.\n");
    button = built;
    int valid = 0;
    // Of the 78 ids from -1 to 76, 67 have a class name; both ends of the range are ids without
    // one.
    for (int32_t id = -1; id <= 76; ++id)
        valid += CUserFactory::GetCommandClassName(id) ? 1 : 0;
    EXPECT_EQ(valid, 67);
    valid = 0;
    // From -1 to 57 there are 59 ids; without the six invalid ones (-1, 13, 23, 48, 55 and 57) 53
    // remain.
    for (int32_t id = -1; id <= 57; ++id)
        valid += CMyFactory::FindControlClass(id) ? 1 : 0;
    EXPECT_EQ(valid, 53);
}

// The taskbar command's stream: its flag is true until read, and a stored false hides.
TEST_F(FactoryTest, StreamedCommandReadsItsRecordThroughItsSlot)
{
    GetAppBuilders().streamed.navShowTaskbarCommand.Install([] { return new FlagCommand(); });
    // The button's command is an application class, so a user factory is needed to resolve its id.
    InstallUserFactory(new CMyFactory());
    auto button = [](const char* show) {
        return Dialog("<CGUIButton ClassVersion='1' " + Obj(At(0, 0, 40, 20), 5) +
                      "><FlagCommand ClassVersion='1' Show='" + std::string(show) + "'/></CGUIButton>");
    };
    for (const char* show : {"false", "true"}) {
        CGUIObject* dialog = Load(Compile(button(show)));
        ASSERT_NE(dialog, nullptr);
        // The dynamic cast proves that the command came from the installed slot and not from
        // another builder.
        auto* command = dynamic_cast<FlagCommand*>(static_cast<CGUIButton*>(Child(dialog, 5))->GetCommand());
        ASSERT_NE(command, nullptr);
        // The flag starts as true, so only the pass with "false" shows that the value is really
        // taken from the stream.
        EXPECT_EQ(command->show, std::string(show) == "true");
        delete dialog;
    }
    // A refused record leaves no command behind.
    const int before = FlagCommand::alive;
    EXPECT_NE(LoadFails(Compile("<Dialog><CGUIButton ClassVersion='1' " + Obj(At(0, 0, 40, 20), 5) +
                                "><FlagCommand ClassVersion='2' Show='true'/></CGUIButton></Dialog>")),
              "");
    // The command handler gets its turn before the count is compared, so that anything it still
    // has pending is done by then.
    CGUICommandHandler::GetInstance()->Process();
    EXPECT_EQ(FlagCommand::alive, before);
    // The text is searched for in the whole trace, because the failing load may report more than
    // this one line.
    EXPECT_NE(std::find(trace.texts.begin(), trace.texts.end(),
                        "ERROR: FlagCommand::ReadFromStream: Incompatible class version! Current version is 1, read "
                        "version is 2.\n"),
              trace.texts.end());
}

TEST_F(FactoryTest, ExactlyOneInBothDirectionsInstallsThePlainFactories)
{
    struct Case {
        int32_t x, y;
        bool scaled;
    };
    // The last case scales only vertically: one axis different from 1 is enough to need the scaled
    // pair.
    const Case cases[] = {{kOne, kOne, false}, {kOneAndHalf, kOneAndQuarter, true}, {kOne, kOneAndQuarter, true}};
    for (const Case& c : cases) {
        Install(c.x, c.y);
        auto* framework = dynamic_cast<CGUIScaledFactory*>(CGUIFactory::GetInstance());
        auto* user = dynamic_cast<CMyScaledFactory*>(CGUIFactory::GetUserFactory());
        EXPECT_EQ(framework != nullptr, c.scaled) << c.x << " " << c.y;
        EXPECT_EQ(user != nullptr, c.scaled);
        // This holds in all three cases, so the scaled user factory is a CMyFactory too and
        // resolves the same application ids.
        EXPECT_NE(dynamic_cast<CMyFactory*>(CGUIFactory::GetUserFactory()), nullptr);
        if (c.scaled) {
            EXPECT_EQ(framework->GetScaleX(), c.x);
            EXPECT_EQ(user->GetScaleY(), c.y);
        }
    }
    // A second installation is refused and leaves the first in place.
    CGUIFactory* framework = CGUIFactory::GetInstance();
    CGUIFactory* user = CGUIFactory::GetUserFactory();
    EXPECT_FALSE(InstallFactories(kOne, kOne));
    EXPECT_FALSE(InstallFactories(kOneAndHalf, kOneAndQuarter));
    EXPECT_EQ(CGUIFactory::GetInstance(), framework);
    EXPECT_EQ(CGUIFactory::GetUserFactory(), user);
    DeleteFactories();
    EXPECT_EQ(CGUIFactory::GetInstance(), nullptr);
    EXPECT_EQ(CGUIFactory::GetUserFactory(), nullptr);
}

TEST_F(FactoryTest, ScaledControlsKeepTheInfoHeightAndLayOutTheSearchFieldAgain)
{
    CMyControlClass& info = *CMyFactory::FindControlClass(7);
    ASSERT_TRUE(info.keepsHeightWhenScaled);
    info.make = &PlainControl::Make;
    CMyFactory::FindControlClass(21)->make = &PlainControl::Make;
    // Static, because the hook below captures nothing and could not reach an ordinary local
    // variable. It is cleared since it would keep its contents if the test ran again in the same
    // process.
    static std::vector<int32_t> laidOut; // heights seen by the hook
    laidOut.clear();
    CMyControlClass& search = *CMyFactory::FindControlClass(15);
    search.make = &PlainControl::Make;
    search.afterScaling = [](CGUIObject* control) { laidOut.push_back(control->GetHeight()); };
    Install(kOneAndHalf, kOneAndQuarter);
    CGUIObject* dialog = Load(Compile(Dialog("<InfoControl ClassVersion='1' " + Obj(At(10, 80, 100, 40), 7) + "/>" +
                                             "<ListControl ClassVersion='1' " + Obj(At(10, 80, 100, 40), 21) + "/>" +
                                             "<SearchField ClassVersion='1' " + Obj(At(0, 0, 100, 40), 15) + "/>")));
    ASSERT_NE(dialog, nullptr);
    const CGUIObject* kept = Child(dialog, 7);
    EXPECT_EQ(kept->GetX(), Px(15));
    EXPECT_EQ(kept->GetY(), Px(100));
    EXPECT_EQ(kept->GetWidth(), Px(150));
    // The position and the width are scaled as usual (10 * 1.5 = 15, 80 * 1.25 = 100, 100 * 1.5 =
    // 150); only the height stays at 40 instead of becoming 50.
    EXPECT_EQ(kept->GetHeight(), Px(40));
    EXPECT_EQ(Child(dialog, 21)->GetY(), Px(100));
    // This control has the same box as the one with id 7 but not the flag, so its height does
    // become 40 * 1.25 = 50.
    EXPECT_EQ(Child(dialog, 21)->GetHeight(), Px(50));
    // One entry means that the hook ran once, and the value 50 that it ran after the height had
    // been scaled from 40.
    EXPECT_EQ(laidOut, std::vector<int32_t>{Px(50)});
    // The framework's own root is scaled by the framework factory.
    EXPECT_EQ(dialog->GetWidth(), Px(480));
    EXPECT_EQ(dialog->GetHeight(), Px(300));
    delete dialog;
}

TEST_F(FactoryTest, ScaledFrameworkFactoryScalesTextsLabelsAndTheThreeListMeasures)
{
    Install(kOneAndHalf, kOneAndQuarter);
    // The list's own measures are chosen to scale to whole pixels at 1.25: row height 20 to 25,
    // spacing 4 to 5 and maximum height 72 to 90.
    const std::string list =
        "<CGUIScrollableList ClassVersion='1' BackgroundImageID='40' FullHeight='false' ShrinkAtEnd='false' "
        "RowHeight='20' MaxHeight='72' Open='true' Spacing='4' ScrollBarSide='1' RepeatInterval='100' "
        "CompositeVersion='1' " +
        Obj(At(0, 100, 100, 72), 20) + ">" + "<CGUIImage ClassVersion='1' ImageID='40' Stretch='true' " +
        Obj(At(0, 0, 84, 72), 0) + "/>" + "<CGUIScrollBar ClassVersion='1' CompositeVersion='1' " +
        Obj(At(84, 0, 16, 72), 0) + ">" + "<CGUIImage ClassVersion='1' ImageID='30' Stretch='true' " +
        Obj(At(0, 0, 16, 72), CGUIScrollBar::kTrackID) + "/>" + ImageButton(CGUIScrollBar::kUpArrowID, 0, 0, 16, 16) +
        ImageButton(CGUIScrollBar::kDownArrowID, 0, 56, 16, 16) + "</CGUIScrollBar></CGUIScrollableList>";
    CGUIObject* dialog =
        Load(Compile(Dialog(ImageButton(3, 10, 20, 60, 40, Label("Img", 8, 4, 60, 40)) +
                            "<CGUITextField ClassVersion='1' BackgroundImageID='8' " + Obj(At(0, 60, 100, 20), 4) +
                            ">" + Label("Field", 2, 4, 100, 20) + "</CGUITextField>" + list)));
    ASSERT_NE(dialog, nullptr);

    auto* button = static_cast<CGUIImageButton*>(Child(dialog, 3));
    EXPECT_EQ(button->GetX(), Px(15));
    EXPECT_EQ(button->GetY(), Px(25));
    EXPECT_EQ(button->GetWidth(), Px(90));
    EXPECT_EQ(button->GetHeight(), Px(50));
    // The label is scaled as a text and once more as the image button's.
    const CGUIText* label = button->GetLabel();
    // The offsets are multiplied twice: 8 * 1.5 * 1.5 = 18 across and 4 * 1.25 * 1.25 = 6.25 down,
    // which is written as 25 / 4.
    EXPECT_EQ(label->GetOffsetX(), Px(18));
    EXPECT_EQ(label->GetOffsetY(), Px(25) / 4);
    // The second pass leaves the size alone: 60 * 1.5 = 90 and 40 * 1.25 = 50 are scaled once.
    EXPECT_EQ(label->GetWidth(), Px(90));
    EXPECT_EQ(label->GetHeight(), Px(50));

    const CGUIText* text = static_cast<CGUITextField*>(Child(dialog, 4))->GetLabel();
    ASSERT_NE(text, nullptr);
    // A text field's label gets only the scaling as a text: 2 * 1.5 = 3 and 4 * 1.25 = 5.
    EXPECT_EQ(text->GetOffsetX(), Px(3));
    EXPECT_EQ(text->GetOffsetY(), Px(5));
    EXPECT_EQ(text->GetWidth(), Px(150));
    EXPECT_EQ(text->GetHeight(), Px(25));

    auto* scrollable = static_cast<CGUIScrollableList*>(Child(dialog, 20));
    // The list is scaled as an object too, so its position moves from 100 to 125 in addition to
    // the three measures below.
    EXPECT_EQ(scrollable->GetY(), Px(125));
    EXPECT_EQ(scrollable->GetRowHeight(), Px(25));
    EXPECT_EQ(scrollable->GetSpacing(), Px(5));
    EXPECT_EQ(scrollable->GetMaxHeight(), Px(90));
    delete dialog;
}

} // namespace
