// The key and PIN input fields: the length limit, the cell layout and the cursor, the filler
// command, the PIN fields' stars, chaining and character filter, and the records refused.
#include <memory>
#include <string>
#include <vector>

#include "app/controls/key_input_field.h"
#include "app/controls/pin_input_field.h"
#include "app/tests/control_fixture.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_windows_input_source.h"
#include "platform/window.h"

namespace {

// Delete reaches a field as a character with value 8, in the same kind of event as a digit or
// letter.
constexpr int32_t kDelete = 8;

// Keys take two routes here. Press gives one straight to a field, whatever has the focus, and
// shows whether it was taken; Type goes through the event handler to the focused object, which the
// tests of chained fields need.
class KeyInputFieldTest : public ControlTest {
protected:
    // A key-down of a character (or Delete) as the event handler hands it to the focused object.
    static bool Press(CGUIObject& field, int32_t value)
    {
        CGUIKeyEvent key(CGUIEvent::kKeyDown, value, CGUIEvent::kCharacter);
        return field.DoUserEvent(key);
    }
    // The receiver is whatever has the focus at that moment, so a field that passes the focus on
    // also changes where the next typed key goes.
    void Type(int32_t value)
    {
        CGUIKeyEvent key(CGUIEvent::kKeyDown, value, CGUIEvent::kCharacter);
        tree->handler->HandleEvent(&key);
    }
    // The content and the cells are read separately because they may differ: characters that don't
    // fit stay in the content while their cells are empty.
    static std::string Text(const CNavKeyInputField& field) { return field.GetText().GetData(); }
    static std::string Cell(const CNavKeyInputField& field, uint32_t i)
    {
        return field.GetCell(i)->GetText().GetData();
    }
    // 100 x 20 at (10, 10), cells 2 pixels apart; the recording wrapper's characters are 8 wide.
    CNavKeyInputField* KeyField(uint32_t cells, CGUICommand* filler = nullptr)
    {
        return new CNavKeyInputField(Px(10), Px(10), Px(100), Px(20), tree->root, nullptr, cells, Px(2), filler, 0);
    }
    // Neighbours are named by id, so a field may refer to one that is created later; 0 stands for
    // no neighbour. The last digit of the id sets the row: 671 gives 10 + 1 * 30 = 40. The chain
    // tests keep plain pointers and leave the fields to the tree.
    CNavPinInputField* PinField(int32_t id, uint32_t cells, int32_t previous, int32_t next)
    {
        auto* field = new CNavPinInputField(Px(10), Px(10 + id % 10 * 30), Px(100), Px(20), tree->root, nullptr, cells,
                                            Px(2), nullptr, 0);
        field->SetID(id);
        field->SetPreviousFieldId(previous);
        field->SetNextFieldId(next);
        return field;
    }
};

TEST_F(KeyInputFieldTest, AFullFieldRefusesCharactersButNotDeleteAndPostsItsFillerAfterEachKey)
{
    auto* filler = new CountingCommand();
    std::unique_ptr<CNavKeyInputField> field(KeyField(4, filler));
    for (char c : std::string("abcd"))
        EXPECT_TRUE(Press(*field, c));
    // A refused key returns false and leaves the content as it was.
    EXPECT_FALSE(Press(*field, 'e'));
    EXPECT_EQ(Text(*field), "abcd");
    EXPECT_TRUE(Press(*field, kDelete));
    EXPECT_EQ(Text(*field), "abc");
    // The cursor moved back leaves room for one character, not two.
    CGUIKeyEvent left(CGUIEvent::kKeyDown, 0, CGUIEvent::kLeft);
    EXPECT_TRUE(field->DoUserEvent(left));
    EXPECT_TRUE(Press(*field, 'x'));
    EXPECT_FALSE(Press(*field, 'y'));
    EXPECT_EQ(Text(*field), "abxc");
    // The command is posted by the keys but run by the command handler, so nothing is counted
    // before this call. All the keys pressed above must lead to a single run.
    CGUICommandHandler::GetInstance()->Process();
    EXPECT_EQ(filler->runs, 1) << "posted once per pass, run once";
}

TEST_F(KeyInputFieldTest, AFieldWithoutCellsTakesOnlyDelete)
{
    std::unique_ptr<CNavKeyInputField> field(KeyField(0));
    EXPECT_FALSE(Press(*field, '1'));
    // Delete counts as taken even with nothing to remove, while a field of zero cells is full from
    // the start and turns any character down.
    EXPECT_TRUE(Press(*field, kDelete));
    EXPECT_EQ(Text(*field), "");
}

TEST_F(KeyInputFieldTest, CharactersBeyondTheUsableWidthAreNotShown)
{
    std::unique_ptr<CNavKeyInputField> field(KeyField(4));
    // Characters are 8 wide with 2 between them: a spans 0 to 8 and b 10 to 18, while c would run
    // from 20 to 28, beyond the 20 allowed.
    field->SetUsableWidth(Px(20));
    for (char c : std::string("abcd"))
        EXPECT_TRUE(Press(*field, c));
    EXPECT_EQ(Text(*field), "abcd") << "the content keeps them";
    const std::vector<std::string> cells = {Cell(*field, 0), Cell(*field, 1), Cell(*field, 2), Cell(*field, 3)};
    EXPECT_EQ(cells, (std::vector<std::string>{"a", "b", "", ""}));
    EXPECT_EQ(field->GetCell(0)->GetOffsetX(), 0);
    EXPECT_EQ(field->GetCell(1)->GetOffsetX(), Px(10));
    // The first emptied cell moves back by the spacing, the next takes its place.
    EXPECT_EQ(field->GetCell(2)->GetOffsetX(), Px(18));
    EXPECT_EQ(field->GetCell(3)->GetOffsetX(), Px(18));
    EXPECT_EQ(field->GetCell(2)->GetWidth(), 0);
    EXPECT_EQ(field->GetCell(3)->GetWidth(), 0);
}

TEST_F(KeyInputFieldTest, TheCursorStandsAtHalfTheWidthWhenEmptyAndAfterTheLastCellOtherwise)
{
    std::unique_ptr<CNavKeyInputField> field(KeyField(4));
    // Without content the cursor goes to the middle of the field, 100 / 2 = 50.
    EXPECT_EQ(field->GetCursor()->GetX(), Px(50));
    Press(*field, 'a');
    Press(*field, 'b');
    EXPECT_EQ(field->GetCursor()->GetX(), Px(20)) << "cell 1 at 10, 8 wide, then the spacing";
}

TEST_F(KeyInputFieldTest, APinFieldDrawsAStarForEveryCharacter)
{
    std::unique_ptr<CNavPinInputField> field(PinField(671, 4, 0, 0));
    Press(*field, '4');
    Press(*field, '2');
    std::vector<std::string> drawn;
    // The cells not yet filled may add empty lines, which are left out; just the characters
    // actually shown are compared.
    for (const TextLine& line : Texts(*field))
        if (!line.text.empty())
            drawn.push_back(line.text);
    EXPECT_EQ(drawn, (std::vector<std::string>{"*", "*"}));
    // The star is a matter of drawing alone: the content still holds the digits typed.
    EXPECT_EQ(Text(*field), "42");
    EXPECT_TRUE(field->HasContent());
}

TEST_F(KeyInputFieldTest, OneCellPinFieldsPassDigitsOnAndDeleteStepsBack)
{
    CNavPinInputField* first = PinField(671, 1, 0, 672);
    CNavPinInputField* second = PinField(672, 1, 671, 673);
    CNavPinInputField* third = PinField(673, 1, 672, 0);
    // Typing needs a focused field to start from. After the three digits the focus must be on the
    // last field, which has no next one to pass it to.
    tree->handler->SetFocusedObject(first);
    for (char c : std::string("123"))
        Type(c);
    EXPECT_EQ(Text(*first) + Text(*second) + Text(*third), "123");
    EXPECT_EQ(tree->Focused(), third);
    // A digit for a full field lands in the next one.
    tree->handler->SetFocusedObject(first);
    // Delete is pressed directly on the second field, so the focus stays on the first. That one is
    // full with "1", and the 9 typed next has to pass through it into the emptied second field.
    Press(*second, kDelete);
    Type('9');
    EXPECT_EQ(Text(*first) + "|" + Text(*second), "1|9");
    // Delete empties the last field, then reaches the one before it, which takes the focus.
    tree->handler->SetFocusedObject(third);
    // The first Delete removes the 3 and the focus stays. The second finds the field empty, so the
    // field before it loses its 9 and takes the focus. The first field must keep its "1", as a
    // Delete goes back one step at most.
    Type(kDelete);
    EXPECT_EQ(Text(*third), "");
    Type(kDelete);
    EXPECT_EQ(Text(*second), "");
    EXPECT_EQ(tree->Focused(), second);
    EXPECT_EQ(Text(*first), "1");
}

TEST_F(KeyInputFieldTest, TwoCellPinFieldsEnterEachDigitOnce)
{
    CNavPinInputField* first = PinField(681, 2, 0, 682);
    CNavPinInputField* second = PinField(682, 2, 681, 0);
    tree->handler->SetFocusedObject(first);
    for (char c : std::string("1234"))
        Type(c);
    // The crossing between the fields is the delicate point: the 3 belongs in the second field
    // once, neither lost nor entered in both.
    EXPECT_EQ(Text(*first) + "|" + Text(*second), "12|34");
    EXPECT_EQ(tree->Focused(), second);
}

TEST_F(KeyInputFieldTest, APinFieldFiltersTheWindowInputWhileItLives)
{
    plat::HeadlessWindow window(320, 240);
    CGUIWindowsInputSource source(window);
    // The window source is made the current one before any PIN field exists, since the field in
    // the block below sets its character filter on creation.
    CGUIInputSource::SetCurrent(&source);
    // Sends "a1" through the window and collects the key-down values that come out, so the result
    // shows which characters passed the filter.
    auto typed = [&] {
        plat::WindowEvent e;
        e.type = plat::WindowEvent::Text;
        e.text = u"a1";
        window.Push(e);
        std::string values;
        // One poll per typed unit; a dropped one makes none.
        for (int poll = 0; poll < 4; ++poll)
            if (std::unique_ptr<CGUIEvent> event = source.GetEvent())
                if (event->GetType() == CGUIEvent::kKeyDown)
                    values += static_cast<char>(event->GetFirstValue());
        return values;
    };
    {
        // The field lives just inside this block. Its end must lift the filter again, which the
        // next call shows by letting the letter through.
        std::unique_ptr<CNavPinInputField> field(PinField(671, 4, 0, 0));
        EXPECT_EQ(typed(), "1");
    }
    EXPECT_EQ(typed(), "a1");
    {
        // Streamed fields leave the filter as it was.
        CNavPinInputField streamed;
        EXPECT_EQ(typed(), "a1");
    }
    // The source is a local object, so the global pointer has to be cleared before it goes out of
    // scope.
    CGUIInputSource::SetCurrent(nullptr);
}

TEST_F(KeyInputFieldTest, NoPinDigitReachesTheTrace)
{
    CNavPinInputField* first = PinField(671, 2, 0, 672);
    PinField(672, 2, 671, 0);
    tree->handler->SetFocusedObject(first);
    trace.texts.clear();
    // Five digits meet four cells: 73 and 91 fill the fields and the 5 finds no room. The silence
    // thus covers entering, passing on, refusing, drawing and deleting.
    for (char c : std::string("73915"))
        Type(c);
    tree->Draw();
    Type(kDelete);
    // A single one of these digits in a text is enough to fail, even as part of an id or a
    // coordinate.
    for (const std::string& text : trace.texts)
        EXPECT_EQ(text.find_first_of("73915"), std::string::npos) << text;
}

TEST_F(KeyInputFieldTest, StreamedFieldsAndTheirRefusals)
{
    // Builds a key input field with the given cell count; its label and cursor are the children a
    // field brings along.
    auto field = [](const std::string& count) {
        return "<CNavKeyInputField KeyFieldVersion='1' BackgroundImage='0' CellHeight='20' UsableWidth='80' "
               "CellCount='" +
               count +
               "' CellSpacing='2' InputFieldVersion='1' "
               "Editable='true' NormalColour='0' FocusColour='0' PressedColour='0' CursorPosition='0' "
               "CompositeVersion='1' " +
               Obj(At(0, 0, 100, 20), 37) + ">" + StringText("") +
               "<CGUICursor ClassVersion='1' BlinkInterval='500' Colour='0' On='true' " + Obj(At(0, 0, 1, 12), 0) +
               "/></CNavKeyInputField>";
    };
    // The PIN part comes first with values of its own: 9 cells of height 9. They differ from the 4
    // cells of height 20 in the key part, so it is plain which of the two the loaded field uses.
    const std::string pin = "<CNavPinInputField ClassVersion='1' PinCellHeight='9' PinCellCount='9' CursorHeight='14' "
                            "EmptyCursorX='3' PreviousFieldID='0' NextFieldID='57' ";
    std::string keyField = field("4");
    // The PIN record is made from the key record: the opening tag name is cut off and the PIN
    // attributes put in front of the rest, then the closing tag is exchanged.
    const std::string good = pin + keyField.substr(std::string("<CNavKeyInputField ").size());
    std::string pinXml = good.substr(0, good.rfind("</CNavKeyInputField>")) + "</CNavPinInputField>";
    // 21 is the length of the attribute replaced. Centring the label makes a cell that kept
    // alignment 0 stand out below.
    pinXml.replace(pinXml.find("VerticalAlignment='0'"), 21, "VerticalAlignment='1'");
    std::unique_ptr<CGUIObject> root(Load(Compile(InDialog(pinXml))));
    ASSERT_NE(root, nullptr);
    auto* loaded = dynamic_cast<CNavPinInputField*>(root->GetObjectByID(37));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetCellCount(), 4u) << "the key input field's count replaces the PIN field's";
    EXPECT_EQ(loaded->GetCellHeight(), Px(20));
    // The cells draw in the label's colours, centred as it is: not in colour 0 on the top edge.
    for (uint32_t i = 0; i < loaded->GetCellCount(); ++i) {
        uint32_t normal = 0, focused = 0, grayed = 0, pressed = 0;
        loaded->GetCell(i)->GetColors(normal, focused, grayed, pressed);
        EXPECT_EQ(std::vector<uint32_t>({normal, focused, grayed, pressed}),
                  std::vector<uint32_t>({0xFFFFFF, 0xFFFF00, 0x808080, 0x00FFFF}));
        EXPECT_EQ(loaded->GetCell(i)->GetVerticalAlignment(), 1);
    }
    EXPECT_TRUE(Press(*loaded, '5'));

    // 256 cells is the largest count accepted, and 257 is refused with the number in the message.
    EXPECT_EQ(LoadFails(Compile(InDialog(field("256")))), "");
    trace.texts.clear();
    EXPECT_NE(LoadFails(Compile(InDialog(field("257")))), "");
    ASSERT_FALSE(trace.texts.empty());
    EXPECT_EQ(trace.texts.front(), "ERROR: CNavKeyInputField::ReadFromStream: The cell count 257 is out of range.\n");
}

} // namespace
