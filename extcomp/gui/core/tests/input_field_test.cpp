// The input field and its blinking cursor.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_input_field.h"
#include "extcomp/gui/core/gui_streaming_exception.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/tests/compiled_dialog_fixture.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"

namespace {

// Passed as the event's third argument, the key code. It has nothing to do with the value 8 that
// the tests send as backspace, which travels in the second argument together with kCharacter.
constexpr int32_t kTentative = 8;

class InputFieldTest : public CompiledDialogTest {
protected:
    // The CTextString argument picks the constructor for literal text, which gives an editable
    // field. AFieldShowingATextIdNeverBecomesEditable passes an integer in the same place and gets
    // a read-only one.
    CGUIInputField* Field(const char* text)
    {
        return new CGUIInputField(Px(10), Px(10), Px(200), Px(30), tree->root, CTextString(text), nullptr, 1);
    }
    // Returns what DoUserEvent returns: true when the field consumed the key, false when the key
    // is left for others. With the default code, value is the character; cursor keys pass 0 and
    // are told apart by code alone.
    static bool Key(CGUIInputField& field, int32_t value, int32_t code = CGUIEvent::kCharacter)
    {
        CGUIKeyEvent event(CGUIEvent::kKeyDown, value, code);
        return field.DoUserEvent(event);
    }
    static std::string Content(CGUIInputField& field) { return field.GetContent()->GetText().GetData(); }
    // The timer is shared by whatever is registered with it, so tests compare this count with an
    // earlier reading and not with a fixed number.
    uint32_t TimerEntries() { return CGUITimer::GetInstance()->GetEntryCount(); }
    TraceRecorder trace;
};

TEST_F(InputFieldTest, KeysEditTheContentAtTheCursor)
{
    // The rows run in order on one field, so each starts from the content and cursor the row
    // before left behind. From "ab" with the cursor at 2, Left gives 1, 'x' is inserted there to
    // make "axb" with the cursor at 2, and backspace removes the character before the cursor
    // again.
    const struct {
        const char* name;
        int32_t value;
        int32_t code;
        const char* content;
        int32_t cursor;
    } steps[] = {
        {"Left", 0, CGUIEvent::kLeft, "ab", 1},
        {"x", 'x', CGUIEvent::kCharacter, "axb", 2},
        {"backspace", 8, CGUIEvent::kCharacter, "ab", 1},
        {"Left", 0, CGUIEvent::kLeft, "ab", 0},
        {"Left at 0", 0, CGUIEvent::kLeft, "ab", 0},
        {"backspace at 0", 8, CGUIEvent::kCharacter, "ab", 0},
        {"Right", 0, CGUIEvent::kRight, "ab", 1},
        {"Right", 0, CGUIEvent::kRight, "ab", 2},
        {"Right at the end", 0, CGUIEvent::kRight, "ab", 2},
    };
    CGUIInputField* field = Field("ab");
    // A new field puts its cursor behind the last character, and the first row counts on that.
    EXPECT_EQ(field->GetCursorPosition(), 2);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // Keys that can't move or delete anything, such as Left at 0 or Right at the end, still
        // count as handled and must return true, so they don't wander on to another object.
        EXPECT_TRUE(Key(*field, s.value, s.code));
        EXPECT_EQ(Content(*field), s.content);
        EXPECT_EQ(field->GetCursorPosition(), s.cursor);
    }
}

TEST_F(InputFieldTest, TentativeCharactersAreReplacedByTheFinalOne)
{
    CGUIInputField* field = Field("ab");
    // A tentative character enters the content at once and moves the cursor, but stays pending:
    // the next character, tentative or final, takes its place and doesn't follow it. Hence "abx",
    // "aby", "abz", with the cursor at 3 throughout.
    EXPECT_TRUE(Key(*field, 'x', kTentative));
    EXPECT_EQ(Content(*field), "abx");
    EXPECT_TRUE(field->IsTentativePending());
    EXPECT_TRUE(Key(*field, 'y', kTentative));
    EXPECT_EQ(Content(*field), "aby");
    EXPECT_EQ(field->GetCursorPosition(), 3);
    EXPECT_TRUE(Key(*field, 'z'));
    EXPECT_EQ(Content(*field), "abz");
    EXPECT_EQ(field->GetCursorPosition(), 3);
    EXPECT_FALSE(field->IsTentativePending());
    // With nothing pending after the final 'z', the next character is appended as usual.
    EXPECT_TRUE(Key(*field, 'w'));
    EXPECT_EQ(Content(*field), "abzw");
}

TEST_F(InputFieldTest, TheCursorStandsAfterTheTextBeforeIt)
{
    // 8 pixels a character, left aligned, no offsets.
    CGUIInputField* field = Field("abc");
    // Moves the cursor from 3 to 2, so two characters stand before it and its x is 2 * 8 = 16. The
    // field's own x of 10 is not added: cursor coordinates are relative to the field.
    Key(*field, 0, CGUIEvent::kLeft);
    EXPECT_EQ(field->GetCursor()->GetX(), Px(16));
    EXPECT_EQ(field->GetCursor()->GetHeight(), Px(12));
    // The cursor is centred vertically: half the field height of 30 less half the cursor height of
    // 12 gives 9.
    EXPECT_EQ(field->GetCursor()->GetY(), Px(15) - Px(6));
    field->SetTextAlignment(1, 2);
    // Now the text ends at the right edge. It is 24 wide and starts at 200 - 24 = 176, and the
    // cursor stands 16 further on at 192. The change of alignment alone must move the cursor,
    // since no key follows it.
    EXPECT_EQ(field->GetCursor()->GetX(), Px(200) - Px(24) + Px(16));
}

TEST_F(InputFieldTest, KeysTheFieldDoesNotHandleGoOn)
{
    // The table varies type as well as code: 'x' is an ordinary character, yet as a key-up event
    // it must not be typed. Value 9 comes with kCharacter, so the field has to look at the value
    // too and refuse control characters other than backspace.
    const struct {
        const char* name;
        int32_t type;
        int32_t value;
        int32_t code;
    } keys[] = {
        {"Enter", CGUIEvent::kKeyDown, 13, CGUIEvent::kEnter},
        {"Up", CGUIEvent::kKeyDown, 0, CGUIEvent::kUp},
        {"Down", CGUIEvent::kKeyDown, 0, CGUIEvent::kDown},
        {"Escape", CGUIEvent::kKeyDown, 27, CGUIEvent::kEscape},
        {"a control character", CGUIEvent::kKeyDown, 9, CGUIEvent::kCharacter},
        {"key up", CGUIEvent::kKeyUp, 'x', CGUIEvent::kCharacter},
    };
    CGUIInputField* field = Field("ab");
    CGUIInputField* readOnly = Field("cd");
    readOnly->SetEditable(false);
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        CGUIKeyEvent event(k.type, k.value, k.code);
        EXPECT_FALSE(field->DoUserEvent(event));
        EXPECT_EQ(Content(*field), "ab");
    }
    // A read-only field refuses even Left, which changes no text and which an editable field would
    // consume.
    EXPECT_FALSE(Key(*readOnly, 'x'));
    EXPECT_FALSE(Key(*readOnly, 0, CGUIEvent::kLeft));
    EXPECT_EQ(Content(*readOnly), "cd");
}

TEST_F(InputFieldTest, AFieldShowingATextIdNeverBecomesEditable)
{
    // The sixth argument is an integer here, so the content comes from a text id. Such a field is
    // passive and its cursor has colour 0.
    auto* field = new CGUIInputField(0, 0, Px(100), Px(20), tree->root, 1, nullptr, 1);
    EXPECT_FALSE(field->IsEditable());
    EXPECT_TRUE(field->IsPassive());
    EXPECT_EQ(field->GetCursor()->GetColour(), 0u);
    // The request is ignored without an error, so callers have to ask IsEditable() to learn the
    // outcome.
    field->SetEditable(true);
    EXPECT_FALSE(field->IsEditable());
}

TEST_F(InputFieldTest, TheCursorBlinksWhileAnEditableFieldHasTheFocus)
{
    CGUIInputField* field = Field("ab");
    auto* other = new TestObject(0, Px(100), Px(10), Px(10), tree->root);
    CGUICursor* cursor = field->GetCursor();
    // Taken before the field first gets the focus. Later checks expect one entry more while the
    // cursor blinks and exactly this count once it has stopped.
    const uint32_t before = TimerEntries();
    EXPECT_TRUE(cursor->IsInvisible());

    ASSERT_TRUE(field->SetFocus());
    EXPECT_FALSE(cursor->IsInvisible());
    EXPECT_EQ(TimerEntries(), before + 1);
    EXPECT_EQ(cursor->GetInterval(), 500u);
    // The starting phase of the blink is not fixed by the test, so it is read first and the
    // animation step only has to flip it.
    const bool on = cursor->IsOn();
    cursor->DoAnimate(1 << 16);
    EXPECT_NE(cursor->IsOn(), on);

    // Losing the focus must both hide the cursor and take its entry out of the timer.
    ASSERT_TRUE(other->SetFocus());
    EXPECT_TRUE(cursor->IsInvisible());
    EXPECT_EQ(TimerEntries(), before);

    ASSERT_TRUE(field->SetFocus());
    // Losing editability while focused has the same effect as losing the focus. Setting it back
    // shows the cursor again without another SetFocus(), so the field has to remember that it
    // still holds the focus.
    field->SetEditable(false);
    EXPECT_TRUE(cursor->IsInvisible());
    EXPECT_EQ(TimerEntries(), before);
    field->SetEditable(true);
    EXPECT_FALSE(cursor->IsInvisible());

    // This call leaves the cursor hidden even though the field was showing it just before.
    // Deleting the field afterwards must leave no timer entry of its cursor behind.
    field->SetInvisibleRecursively(false, true);
    EXPECT_TRUE(cursor->IsInvisible());
    delete field;
    EXPECT_EQ(TimerEntries(), before);
}

// --- streamed ---

std::string Cursor(int id, const std::string& extra = "")
{
    // Obj() supplies the attributes common to GUI objects, and extra goes inside the same tag as
    // further attributes. Colours are written in hexadecimal without a prefix.
    return "<CGUICursor ClassVersion='1' BlinkInterval='500' Colour='FF0000' On='true' " +
           Obj("X='0' Y='0' Width='1' Height='12'", id) + extra + "/>";
}

// The content goes before the children, so the first element of children becomes child 0, where
// the field expects its cursor.
std::string FieldXml(const std::string& content, const std::string& children, int position = 1)
{
    return "<Dialog><CGUIInputField ClassVersion='1' Editable='true' NormalColour='10' FocusColour='20' "
           "PressedColour='30' CursorPosition='" +
           std::to_string(position) + "' CompositeVersion='1' " + Obj("X='0' Y='0' Width='100' Height='20'", 5) + ">" +
           content + children + "</CGUIInputField></Dialog>";
}

// TextWidth says 100, but the loaded text reports 24, three characters of 8 pixels: the width is
// measured again on loading and not taken from the record.
const std::string kContent = "<CGUIText TextVersion='1' Template='NO_TEMPLATE' NormalColor='0' FocusedColor='0' "
                             "GrayedColor='0' PressedColor='0' Font='3' FontSize='14' FontParameter='0' "
                             "SingleLine='true' VerticalAlignment='1' HorizontalAlignment='0' OffsetX='0' "
                             "OffsetY='0' TextWidth='100' TextHeight='12' TextID='-1' Text='abc'/>";

TEST_F(InputFieldTest, StreamedFromCompiledXml)
{
    CGUIObject* root = Load(Compile(FieldXml(kContent, Cursor(6))));
    auto* field = dynamic_cast<CGUIInputField*>(root);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(Content(*field), "abc");
    EXPECT_EQ(field->GetContent()->GetOwner(), field);
    EXPECT_EQ(field->GetContent()->GetWidth(), Px(24));
    EXPECT_TRUE(field->IsEditable());
    uint32_t colours[3];
    field->GetColours(colours[0], colours[1], colours[2]);
    // '10' and '30' in the source are hexadecimal, so they come back as 0x10 and 0x30 and not as
    // ten and thirty.
    EXPECT_EQ(colours[0], 0x10u);
    EXPECT_EQ(colours[2], 0x30u);
    EXPECT_EQ(field->GetCursorPosition(), 1);
    ASSERT_NE(field->GetCursor(), nullptr);
    EXPECT_EQ(field->GetCursor()->GetColour(), 0xFF0000u);
    // The streamed position 1 is used for typing as well as reported: 'x' lands between 'a' and
    // 'b'.
    EXPECT_TRUE(Key(*field, 'x'));
    EXPECT_EQ(Content(*field), "axbc");
    delete root;
}

// A position beyond the streamed text is taken as its end, not split outside it.
TEST_F(InputFieldTest, AStreamedCursorPositionIsClampedToTheContent)
{
    // One position on each side of the valid range 0 to 3. Typing 'x' afterwards shows that the
    // clamped value is the one used for editing: -3 becomes 0 and gives "xabc", 9 becomes 3 and
    // gives "abcx".
    for (int position : {-3, 9}) {
        SCOPED_TRACE(position);
        CGUIObject* root = Load(Compile(FieldXml(kContent, Cursor(6), position)));
        auto* field = dynamic_cast<CGUIInputField*>(root);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetCursorPosition(), position < 0 ? 0 : 3);
        EXPECT_TRUE(Key(*field, 'x'));
        EXPECT_EQ(Content(*field), position < 0 ? "xabc" : "abcx");
        delete root;
    }
}

// The record must bring its content and a cursor as child 0; without them the field is refused.
TEST_F(InputFieldTest, ARecordWithoutContentOrCursorIsRefused)
{
    // The last case does contain a cursor, but as child 1. The field looks only at child 0 and
    // does not search for one.
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"no content", FieldXml("", Cursor(6))},
        {"no children", FieldXml(kContent, "")},
        {"another class as child 0",
         FieldXml(kContent, "<CGUIObject " + Obj("X='0' Y='0' Width='1' Height='1'", 7) + "/>" + Cursor(6))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = LoadFails(Compile(c.xml));
        // All three cases must fail with the same code in the message, so a load that breaks for
        // some other reason doesn't pass here.
        EXPECT_NE(message.find("-7"), std::string::npos) << message;
    }
}

TEST_F(InputFieldTest, ANewerClassVersionIsRefused)
{
    // This record has neither content nor cursor, yet the first report is about the version: the
    // version is checked before the rest of the record is judged.
    LoadFails(Compile("<Dialog><CGUIInputField ClassVersion='2' Editable='true' NormalColour='0' FocusColour='0' "
                      "PressedColour='0' CursorPosition='0' CompositeVersion='1' " +
                      Obj("X='0' Y='0' Width='1' Height='1'", 5) + "/></Dialog>"));
    // Only the first report is compared, because the callers further up may add their own. The run
    // of spaces belongs to the message and has to match exactly.
    ASSERT_FALSE(trace.texts.empty());
    EXPECT_EQ(trace.texts.front(), "ERROR: CGUIInputField::ReadFromStream:             Incompatible class "
                                   "version!             Current version is 1, read version is 2.\n");
    // The recorder keeps adding to its list, so without this front() would still be the input
    // field's message.
    trace.texts.clear();
    LoadFails(Compile("<Dialog><CGUICursor ClassVersion='2' BlinkInterval='0' Colour='0' On='false' " +
                      Obj("X='0' Y='0' Width='1' Height='1'", 5) + "/></Dialog>"));
    ASSERT_FALSE(trace.texts.empty());
    EXPECT_EQ(trace.texts.front(), "ERROR: CGUICursor::ReadFromStream: Incompatible class version! Current version "
                                   "is 1, read version is 2.\n");
}

} // namespace
