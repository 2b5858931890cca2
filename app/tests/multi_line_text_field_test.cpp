// The double text field and the extended two- and three-line fields: their geometry in code
// and under resizing, the background image by state, clicks, line indexes out of range, and
// streams whose children are missing or of another class.
#include <functional>
#include <memory>
#include <string>

#include "app/controls/db_text_field.h"
#include "app/controls/generic_button.h"
#include "app/controls/image.h"
#include "app/controls/search_input_field.h"
#include "app/tests/search_line_xml.h"
#include "extcomp/gui/core/gui_text.h"

namespace {

using MultiLineTextFieldTest = ControlTest;

// Built 60 high, the field halves its height, so each line is 30 high and the lower one starts at
// 30. SetHeight(40) gives both lines a new height of 20 but moves neither: the lower line stays at
// 30, not 20. SetWidth, by contrast, passes the full new width on to the lines.
TEST_F(MultiLineTextFieldTest, HeightFortyGivesEachLineTwentyAndTheLowerLineKeepsItsY)
{
    CNavDbTextField field(0, 0, Px(200), Px(60), tree->root, 4, "up", true, "down", false);
    CNavSearchInputField* lower = field.GetLine(1);
    EXPECT_EQ(lower->GetY(), Px(30));
    EXPECT_FALSE(lower->IsEditable());
    EXPECT_TRUE(field.GetLine(0)->IsEditable());
    field.SetHeight(Px(40));
    EXPECT_EQ(field.GetLine(0)->GetHeight(), Px(20));
    EXPECT_EQ(lower->GetHeight(), Px(20));
    EXPECT_EQ(lower->GetY(), Px(30));
    field.SetWidth(Px(150));
    EXPECT_EQ(lower->GetWidth(), Px(150));
    EXPECT_EQ(std::string(field.GetLabel(1)->GetText().GetData()), "down");
}

// The constructor is overloaded per line: here the upper line is given by a number, a text id, and
// the lower one by a string. Which form was used decides later what SetText does to that line.
TEST_F(MultiLineTextFieldTest, SettingTextOnATextIdLineReplacesTheLineAndDropsItsSettings)
{
    CNavDbTextField field(0, 0, Px(200), Px(40), tree->root, 4, 1, false, "down", true);
    CNavSearchInputField* old = field.GetLine(0);
    field.SetFonts(0, 4, 0);
    field.SetText(0, "typed");
    CNavSearchInputField* line = field.GetLine(0);
    // The old pointer is only compared from here on, never followed, because the replaced line
    // need not exist any more. Code that keeps a line pointer across SetText has to fetch it again
    // with GetLine.
    EXPECT_NE(line, old);
    EXPECT_EQ(line->GetParent(), &field);
    EXPECT_EQ(line->GetY(), 0);
    EXPECT_EQ(line->GetHeight(), Px(20));
    EXPECT_EQ(std::string(field.GetLabel(0)->GetText().GetData()), "typed");
    // Font 4 was set before the replacement and is gone from the new line, so fonts have to be set
    // again after such a SetText.
    EXPECT_NE(line->GetBeforePart()->GetFont(), 4);
    // Still two children: the new line takes the old one's place in the field and is not added as
    // a third.
    EXPECT_EQ(field.GetNumberOfObjects(), 2u);
    // A string line only takes the text.
    CNavSearchInputField* lower = field.GetLine(1);
    field.SetText(1, "more");
    EXPECT_EQ(field.GetLine(1), lower);
    EXPECT_EQ(std::string(lower->GetContent()->GetText().GetData()), "more");
}

// GetLabel and SetEditable report under the name of GetLine, which shows that they look the line
// up through it and share its range check. A negative index is refused like one that is too high.
// The three-line field tells two cases apart: index 2 on a two-line field is in range but yields
// null, while index 3 is an error.
TEST_F(MultiLineTextFieldTest, LineIndexesOutsideTheLinesAreRefusedWithAReport)
{
    CNavDbTextField two(0, 0, Px(200), Px(40), tree->root, 4, "a", true, "b", true);
    CNavExtended3LineTextField three(0, 0, Px(200), Px(60), 0, Px(150), 0, tree->root, 5, 2, 0);
    EXPECT_EQ(three.GetLine(2), nullptr); // a two-line field has no third line
    struct Case {
        std::function<void()> call;
        std::string text;
    } const cases[] = {
        {[&] { two.GetLabel(2); }, "ERROR: CNavDbTextField::GetLine: The line index 2 is out of range.\n"},
        {[&] { two.SetEditable(-1, true); }, "ERROR: CNavDbTextField::GetLine: The line index -1 is out of range.\n"},
        {[&] { three.GetLine(3); }, "ERROR: CNavExtended3LineTextField::GetLine: The line index 3 is out of range.\n"},
    };
    // The trace is emptied for each case, since front() would otherwise return the report of the
    // case before.
    for (const Case& c : cases) {
        trace.texts.clear();
        EXPECT_NE(Thrown(c.call), "");
        ASSERT_FALSE(trace.texts.empty());
        EXPECT_EQ(trace.texts.front(), c.text);
    }
}

// Adds a ready-made two-line field and a way to read which background it painted.
class TwoLineFieldTest : public MultiLineTextFieldTest {
protected:
    // The field is 200 wide and its text may take at most 150, which leaves 50 for the button. An
    // iconImage of 0 means no icon picture; another id takes room from the left of the text. The
    // last argument, 5, is what GetValue returns.
    std::unique_ptr<CNavExtended2LineTextField> Make(int32_t iconImage = 0)
    {
        auto field = std::make_unique<CNavExtended2LineTextField>(0, 0, Px(200), Px(40), tree->root, 9, 0, Px(150),
                                                                  "up", false, "down", true, 1, iconImage, true, 5);
        field->SetImages(1, 2, 3, 4, 5); // normal, pressed, pointer focus, spare, key focus
        return field;
    }
    // Relies on the background being painted before anything else in the field, so the first blit
    // is the one to look at. 0 stands for nothing painted; the image ids used with it start at 1.
    int32_t Background(CNavExtended2LineTextField& field)
    {
        const std::vector<Blit> blits = Blits(field);
        return blits.empty() ? 0 : blits.front().id;
    }
};

// The rows go from the strongest rule to the weakest: passive beats pressed, and pressed beats
// focus. A passive field draws the normal image 1 even while pressed and focused. The key-focus
// image also switches the focus look as a whole: with id 0 there, a field focused by the pointer
// draws 1, not its pointer image 3.
TEST_F(TwoLineFieldTest, TheBackgroundFollowsTheFirstRuleThatHolds)
{
    for (int32_t id = 1; id <= 6; ++id)
        tree->gfx.SetImageSize(id, 200, 40);
    struct Case {
        const char* what;
        bool passive, pressed, focused, pointer;
        int32_t keyFocusImage, normalImage;
        // Image id expected from Background; 0 when the field should paint no image.
        int32_t drawn;
    } const cases[] = {
        {"passive while pressed and focused", true, true, true, false, 5, 1, 1},
        {"pressed", false, true, true, false, 5, 1, 2},
        {"focused by keys", false, false, true, false, 5, 1, 5},
        {"focused by the pointer", false, false, true, true, 5, 1, 3},
        {"focused without a key-focus image", false, false, true, true, 0, 1, 1},
        {"nothing", false, false, false, false, 5, 1, 1},
        {"nothing and no normal image", false, false, false, false, 5, 0, 0},
    };
    for (const Case& c : cases) {
        auto field = Make();
        field->SetImages(c.normalImage, 2, 3, 4, c.keyFocusImage);
        field->SetPassive(c.passive);
        // The lower line, not the field itself, is made the pressed or focused object, so the
        // background has to react to a state held by a nested child.
        CNavSearchInputField* line = field->GetDoubleTextField()->GetLine(1);
        tree->handler->SetPressedObject(c.pressed ? line : nullptr);
        tree->handler->SetFocusedObject(c.focused ? line : nullptr);
        tree->handler->SetPointerMode(c.pointer);
        EXPECT_EQ(Background(*field), c.drawn) << c.what;
        // The handler was given pointers into this field, so its state is cleared before the field
        // is destroyed at the end of the pass.
        ClearState();
    }
}

// Checks how the width is shared out. Growing from 200 to 210 gives the extra 10 to the text, 150
// to 160, and moves the button from 150 to 160; the icon stays where it was.
TEST_F(TwoLineFieldTest, PartsInCodeWideningAndTheIcon)
{
    auto field = Make();
    CNavDbTextField* text = field->GetDoubleTextField();
    EXPECT_EQ(text->GetWidth(), Px(150)); // the maximum width
    EXPECT_EQ(field->GetButton()->GetX(), Px(150));
    EXPECT_EQ(field->GetButton()->GetWidth(), Px(50));
    EXPECT_FALSE(field->GetButton()->IsInvisible());
    EXPECT_EQ(field->GetValue(), 5);
    const int32_t iconX = field->GetIcon()->GetX();
    field->SetWidth(Px(210));
    EXPECT_EQ(text->GetWidth(), Px(160));
    EXPECT_EQ(text->GetLine(1)->GetWidth(), Px(160));
    EXPECT_EQ(field->GetButton()->GetX(), Px(160));
    EXPECT_EQ(field->GetIcon()->GetX(), iconX);
    field->SetHeight(Px(60));
    EXPECT_EQ(text->GetLine(1)->GetHeight(), Px(30));
    // The button keeps its height of 40 and is centred in the new height: (60 - 40) / 2 = 10.
    EXPECT_EQ(field->GetButton()->GetY(), (Px(60) - Px(40)) / 2);

    // An icon of 30 by 20 in a field 40 high sits at y (40 - 20) / 2 = 10. The text starts after
    // it at 30 and shrinks to 150 - 30 = 120, so its right end, and with it the button, stays at
    // 150.
    tree->gfx.SetImageSize(7, 30, 20);
    auto withIcon = Make(7);
    EXPECT_EQ(Uses(7), 1u);
    EXPECT_EQ(withIcon->GetIcon()->GetWidth(), Px(30));
    EXPECT_EQ(withIcon->GetIcon()->GetY(), Px(10));
    EXPECT_EQ(withIcon->GetDoubleTextField()->GetX(), Px(30));
    EXPECT_EQ(withIcon->GetDoubleTextField()->GetWidth(), Px(120));
    EXPECT_EQ(withIcon->GetButton()->GetX(), Px(150));
    // Both fields hold uses of images 1 to 5, and the second also of 7, so both must be gone
    // before the counts can be 0.
    withIcon.reset();
    field.reset();
    for (int32_t id = 1; id <= 7; ++id)
        EXPECT_EQ(Uses(id), 0u) << id;
}

// A false result lets the event go on to the parents, while true from the button handlers ends it
// at the field.
TEST_F(TwoLineFieldTest, ADoubleClickIsAClickThatTakesTheFocusAndGoesOnToTheParents)
{
    auto field = Make();
    for (bool twice : {false, true}) {
        // Without this reset the double click would pass on the focus that the single click had
        // left behind.
        tree->handler->SetFocusedObject(nullptr);
        EXPECT_FALSE(twice ? field->DoDoubleClick(5, 5) : field->DoClick(5, 5));
        EXPECT_EQ(tree->Focused(), field.get());
    }
    EXPECT_TRUE(field->DoButtonDown(5, 5));
    EXPECT_TRUE(field->DoButtonUp(5, 5));
}

// A line is a third of the field's height, 60 / 3 = 20, even when there are only two lines. The
// button starts where the text area ends, at 10 + 200 = 210, and takes the remaining 90. With icon
// image 7 the lines start at 10 + 30 + 1 = 41 and are 10 + 200 - 1 - 30 = 179 wide.
TEST_F(MultiLineTextFieldTest, ThreeLineFieldsBuiltInCode)
{
    struct Case {
        int32_t count, iconImage;
        int32_t lineX, lineWidth;
        // A y of -1 marks a line that must not exist, for which GetLine returns null.
        int32_t lineY[3], lineHeight[3];
    } const cases[] = {
        {2, 0, Px(10), Px(200), {0, Px(20), -1}, {Px(20), Px(20), -1}},
        {3, 0, Px(10), Px(200), {0, Px(20), Px(40)}, {Px(20), Px(20), Px(20)}},
        {3, 7, Px(10 + 30 + 1), Px(10 + 200 - 1 - 30), {0, Px(20), Px(40)}, {Px(20), Px(20), Px(20)}},
    };
    for (const Case& c : cases) {
        CNavExtended3LineTextField field(0, 0, Px(300), Px(60), Px(10), Px(200), Px(30), tree->root, 5, c.count,
                                         c.iconImage);
        // Unlike the button of the two-line field built in code, this one starts out invisible,
        // though it already has its place and size.
        EXPECT_TRUE(field.GetButton()->IsInvisible());
        EXPECT_EQ(field.GetButton()->GetX(), Px(210));
        EXPECT_EQ(field.GetButton()->GetWidth(), Px(90));
        EXPECT_EQ(field.GetIcon()->GetImage(), c.iconImage);
        for (int32_t i = 0; i < 3; ++i) {
            CNavSearchInputField* line = field.GetLine(i);
            if (c.lineY[i] < 0) {
                EXPECT_EQ(line, nullptr);
                continue;
            }
            ASSERT_NE(line, nullptr) << i;
            EXPECT_EQ(line->GetX(), c.lineX) << c.count << " " << i;
            EXPECT_EQ(line->GetWidth(), c.lineWidth) << c.count << " " << i;
            EXPECT_EQ(line->GetY(), c.lineY[i]) << c.count << " " << i;
            EXPECT_EQ(line->GetHeight(), c.lineHeight[i]) << c.count << " " << i;
        }
    }
    // The fields of the loop are destroyed by now, so the one with icon 7 must have given its use
    // back.
    EXPECT_EQ(Uses(7), 0u);
}

// The background is drawn at its own scaled size from the field's corner, not stretched to the
// field: 100 by 20 with a horizontal scale of 2 gives 200 by 20 in a field of 300 by 60.
TEST_F(MultiLineTextFieldTest, ThreeLineBackgroundAndThePredicates)
{
    tree->gfx.SetImageSize(8, 100, 20);
    ImageScaleX = Px(2);
    CNavExtended3LineTextField field(Px(5), Px(6), Px(300), Px(60), 0, Px(200), 0, tree->root, 5, 2, 0);
    field.SetImage(8);
    // SetImage takes the use at once, before any painting; setting 0 below gives it back.
    EXPECT_EQ(Uses(8), 1u);
    const std::vector<Blit> blits = Blits(field);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0], (Blit{8, Px(5), Px(6), Px(200), Px(20)}));
    EXPECT_FALSE(field.ContainsFocusedObject());
    // Pressing a line counts as pressing something inside the field, while the focus predicate
    // above stays false with no object focused.
    tree->handler->SetPressedObject(field.GetLine(1));
    EXPECT_TRUE(field.ContainsPressedObject());
    ClearState();
    field.SetImage(0);
    EXPECT_EQ(Uses(8), 0u);
}

// The version is a parameter so that the same text can also build a stream that must be refused.
std::string DbField(const std::string& children, int id = 20, const std::string& version = "1")
{
    return "<CNavDbTextField ClassVersion='" + version + "' CompositeVersion='1' " + Obj(At(0, 0, 150, 40), id) + ">" +
           children + "</CNavDbTextField>";
}

// Each image attribute has its own id, 11 to 15, so a reader that mixes up two of them returns a
// wrong number instead of passing by chance.
std::string TwoLine(const std::string& children, const std::string& version = "1")
{
    return "<CNavExtended2LineTextField ClassVersion='" + version +
           "' SpareImage='11' KeyFocusImage='12' PointerFocusImage='13' "
           "PressedImage='14' NormalImage='15' Value='3' CompositeVersion='1' " +
           Obj(At(0, 0, 200, 40), 9) + ">" + children + "</CNavExtended2LineTextField>";
}

std::string ThreeLine(const std::string& children, const std::string& version = "1")
{
    return "<CNavExtended3LineTextField ClassVersion='" + version +
           "' BackgroundImage='16' Data='4' CompositeVersion='1' " + Obj(At(0, 0, 200, 60), 9) + ">" + children +
           "</CNavExtended3LineTextField>";
}

// Children are recognised by position: double text field, icon, button for the two-line field, and
// image, button, then lines for the three-line field. Comparing with GetObjectByID proves that the
// field uses the streamed children and builds none of its own.
TEST_F(MultiLineTextFieldTest, StreamedFieldsTakeTheirChildren)
{
    const std::string lines = SearchLine(At(0, 0, 150, 20), 21, "up") + SearchLine(At(0, 20, 150, 20), 22, "down");
    const std::string twoLine =
        TwoLine(DbField(lines) + NavImage(At(0, 0, 0, 0), 23, 0) + GenericButton(At(150, 0, 50, 40), 24));
    const std::string threeLine = ThreeLine(PlainImage(At(0, 0, 20, 60), 25) + GenericButton(At(150, 0, 50, 60), 26) +
                                            SearchLine(At(20, 0, 130, 20), 27) + SearchLine(At(20, 20, 130, 20), 28));
    std::unique_ptr<CGUIObject> dialog(Load(Compile(InDialog(twoLine))));
    auto* two = dynamic_cast<CNavExtended2LineTextField*>(dialog->GetObjectByID(9));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->GetDoubleTextField(), dialog->GetObjectByID(20));
    EXPECT_EQ(std::string(two->GetDoubleTextField()->GetLabel(1)->GetText().GetData()), "down");
    EXPECT_EQ(two->GetIcon(), dialog->GetObjectByID(23));
    EXPECT_EQ(two->GetButton(), dialog->GetObjectByID(24));
    EXPECT_EQ(two->GetKeyFocusImage(), 12);
    EXPECT_EQ(two->GetValue(), 3);
    EXPECT_EQ(Uses(15), 1u);
    dialog.reset();
    EXPECT_EQ(Uses(15), 0u);

    for (bool third : {false, true}) {
        const std::string xml =
            third ? ThreeLine(PlainImage(At(0, 0, 20, 60), 25) + GenericButton(At(150, 0, 50, 60), 26) +
                              SearchLine(At(20, 0, 130, 20), 27) + SearchLine(At(20, 20, 130, 20), 28) +
                              SearchLine(At(20, 40, 130, 20), 29))
                  : threeLine;
        // The new dialog is loaded before reset destroys the old one, so for a moment both exist.
        // A count of 1 for image 16 afterwards shows that the old field released its use.
        dialog.reset(Load(Compile(InDialog(xml))));
        auto* field = dynamic_cast<CNavExtended3LineTextField*>(dialog->GetObjectByID(9));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetData(), 4);
        EXPECT_EQ(field->GetLine(1), dialog->GetObjectByID(28));
        EXPECT_EQ(field->GetLine(2), third ? dialog->GetObjectByID(29) : nullptr);
        EXPECT_EQ(Uses(16), 1u);
    }
    dialog.reset();
    EXPECT_EQ(Uses(16), 0u);
}

// Covers too few children, a wrong class at a position, and right classes in a wrong order. An
// image, a button and one line fail because a three-line field needs at least two lines, which
// makes four children.
TEST_F(MultiLineTextFieldTest, StreamsWithAMissingOrAWrongChildAreRefused)
{
    const std::string line = SearchLine(At(0, 0, 150, 20), 21);
    const std::string button = GenericButton(At(150, 0, 50, 40), 24);
    const std::string icon = NavImage(At(0, 0, 0, 0), 23, 0);
    const std::string plain = PlainImage(At(0, 0, 20, 60), 25);
    struct Case {
        const char* what;
        std::string xml;
        std::string text;
    } const cases[] = {
        {"one line", DbField(line), "CNavDbTextField::ReadFromStream: Children 0 and 1 must be search input fields.\n"},
        {"an image as a line", DbField(line + plain),
         "CNavDbTextField::ReadFromStream: Children 0 and 1 must be search input fields.\n"},
        {"no button", TwoLine(DbField(line + line, 20) + icon),
         "CNavExtended2LineTextField::ReadFromStream: The children must be a double text field, an image with "
         "label and a generic button.\n"},
        {"a plain image as icon", TwoLine(DbField(line + line, 20) + plain + button),
         "CNavExtended2LineTextField::ReadFromStream: The children must be a double text field, an image with "
         "label and a generic button.\n"},
        {"three children", ThreeLine(plain + button + line),
         "CNavExtended3LineTextField::ReadFromStream: The children must be an image, a generic button and two or "
         "three search input fields.\n"},
        {"a button as third line", ThreeLine(plain + button + line + line + button),
         "CNavExtended3LineTextField::ReadFromStream: The children must be an image, a generic button and two or "
         "three search input fields.\n"},
        {"lines before the button", ThreeLine(plain + line + button + line),
         "CNavExtended3LineTextField::ReadFromStream: The children must be an image, a generic button and two or "
         "three search input fields.\n"},
    };
    for (const Case& c : cases) {
        trace.texts.clear();
        EXPECT_NE(LoadFails(Compile(InDialog(c.xml))), "") << c.what;
        ASSERT_FALSE(trace.texts.empty()) << c.what;
        // Only the first report is compared, so code further out may add its own after it.
        EXPECT_EQ(trace.texts.front(), "ERROR: " + c.text) << c.what;
        // Images 11, 15 and 16 are named by the fields being read; a load that breaks off part way
        // must leave no use of them behind.
        for (int32_t id : {11, 15, 16, 21})
            EXPECT_EQ(Uses(id), 0u) << c.what << " " << id;
    }
}

// The fields have no children, so getting the version text instead of the one about children shows
// that the version is checked first. The texts are compared to the character, including the run of
// spaces in the first and the space before the line break in the other two.
TEST_F(MultiLineTextFieldTest, VersionTwoIsRefusedWithEachClassesText)
{
    const std::string tail = "Current version is 1, read version is 2";
    struct Case {
        std::string xml, text;
    } const cases[] = {
        {DbField("", 20, "2"),
         "ERROR: CNavDbTextField::ReadFromStream:             Incompatible class version! " + tail + ".\n"},
        {TwoLine("", "2"),
         "ERROR: CNavExtended2LineTextField::ReadFromStream: Incompatible class version! " + tail + ". \n"},
        {ThreeLine("", "2"),
         "ERROR: CNavExtended3LineTextField::ReadFromStream: Incompatible class version! " + tail + ". \n"},
    };
    for (const Case& c : cases) {
        trace.texts.clear();
        EXPECT_NE(LoadFails(Compile(InDialog(c.xml))), "");
        ASSERT_FALSE(trace.texts.empty());
        EXPECT_EQ(trace.texts.front(), c.text);
    }
}

} // namespace
