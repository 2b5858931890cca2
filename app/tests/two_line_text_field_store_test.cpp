// The entry field of the store popups: the dependent objects after each key, the dropped
// leading space, the partner field, the strict six-digit entry and the window input's digit
// filter across focus changes.
#include <memory>
#include <string>

#include "app/controls/search_input_field.h"
#include "app/controls/two_line_text_field_store.h"
#include "app/tests/control_fixture.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_input_field.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_windows_input_source.h"
#include "platform/window.h"

namespace {

// Each field built here names 601 and 602 as its dependents, whether or not the test creates
// objects with those ids.
class StoreFieldTest : public ControlTest {
protected:
    // A partner of 0 means that the field has none, and a caption of 0 gives an empty caption.
    CNav2LineTextFieldStore* Field(int32_t id, bool numeric = false, int32_t partner = 0, int32_t caption = 1)
    {
        return new CNav2LineTextFieldStore(0, 0, Px(200), Px(40), tree->root, id, 0, Px(150), caption, "", 0, 0, false,
                                           0, 601, 602, 0, numeric, partner);
    }
    CGUIObject* Dependent(int32_t id) { return new CGUIObject(0, 0, Px(10), Px(10), tree->root, id); }
    // Hands the key straight to the field, past the event handler, so no focus is needed. The
    // result tells whether the field consumed the key.
    static bool Key(CNav2LineTextFieldStore& field, int32_t character, int32_t code = CGUIEvent::kCharacter)
    {
        CGUIKeyEvent key(CGUIEvent::kKeyDown, character, code);
        return field.DoUserEvent(key);
    }
    static std::string Entry(CNav2LineTextFieldStore& field)
    {
        return field.GetDoubleTextField()->GetLabel(1)->GetText().GetData();
    }
};

TEST_F(StoreFieldTest, TheFirstCharacterEnablesTheDependentsAndDeletingItGraysThemOut)
{
    CGUIObject* first = Dependent(601);
    CGUIObject* second = Dependent(602);
    CNav2LineTextFieldStore* field = Field(9);
    // Both start grayed out, so their state after the key can only come from the field.
    first->SetGrayedOut(true);
    second->SetGrayedOut(true);
    Key(*field, 'a');
    EXPECT_FALSE(first->IsGrayedOut());
    EXPECT_FALSE(second->IsGrayedOut());
    // Character 8 is backspace; it empties the entry again, which is what grays the dependents
    // out.
    Key(*field, 8);
    EXPECT_EQ(Entry(*field), "");
    EXPECT_TRUE(first->IsGrayedOut());
    EXPECT_TRUE(second->IsGrayedOut());
    // Events other than key-down never reach the line.
    CGUIKeyEvent up(CGUIEvent::kKeyUp, 'b', CGUIEvent::kCharacter);
    EXPECT_FALSE(field->DoUserEvent(up));
    EXPECT_EQ(Entry(*field), "");
}

TEST_F(StoreFieldTest, ALeadingSpaceIsDroppedAndTheNextLetterStartsTheEntry)
{
    CGUIObject* first = Dependent(601);
    first->SetGrayedOut(true);
    CNav2LineTextFieldStore* field = Field(9);
    // The space must neither stay in the text nor move the cursor. If the cursor stood at 1 over
    // an empty entry, the next letter would start at a wrong position.
    Key(*field, ' ');
    CNavSearchInputField* line = field->GetDoubleTextField()->GetLine(1);
    EXPECT_EQ(Entry(*field), "");
    EXPECT_EQ(line->GetCursorPosition(), 0);
    EXPECT_TRUE(first->IsGrayedOut()); // left as it was
    Key(*field, 'b');
    EXPECT_EQ(Entry(*field), "b");
    EXPECT_EQ(line->GetCursorPosition(), 1);
    EXPECT_FALSE(first->IsGrayedOut());
}

TEST_F(StoreFieldTest, APartnerWithoutTextHoldsTheDependentsBack)
{
    CGUIObject* first = Dependent(601);
    first->SetGrayedOut(true);
    CNav2LineTextFieldStore* partner = Field(10);
    // Only this field names a partner; field 10 does not point back to it.
    CNav2LineTextFieldStore* field = Field(9, false, 10);
    Key(*field, 'a');
    EXPECT_TRUE(first->IsGrayedOut());
    Key(*partner, 'x');
    // The 'x' is itself a first character, in a field with the same dependents and no partner.
    // Field 9 is therefore emptied and typed into again, so that its own 'a' is judged with text
    // on both sides.
    Key(*field, 8);
    Key(*field, 'a');
    EXPECT_FALSE(first->IsGrayedOut());
}

TEST_F(StoreFieldTest, TheStrictNumericEntryStopsAtSixCharacters)
{
    CGUIObject* first = Dependent(601);
    CNav2LineTextFieldStore* field = Field(9, true, 0, 0);
    field->m_strictEntry = true;
    // An empty caption keeps the dependents grayed out under the strict entry.
    Key(*field, '1');
    EXPECT_TRUE(first->IsGrayedOut());
    // With the '1' above these make six characters, the limit.
    for (char c : std::string("23456"))
        Key(*field, c);
    // The seventh character is not consumed and leaves the text alone.
    EXPECT_FALSE(Key(*field, '7'));
    EXPECT_EQ(Entry(*field), "123456");
    // Backspace has to pass at the limit, or a full entry could not be corrected.
    Key(*field, 8);
    EXPECT_EQ(Entry(*field), "12345");
    // Without the strict flag there is no limit.
    field->m_strictEntry = false;
    for (char c : std::string("6789"))
        Key(*field, c);
    EXPECT_EQ(Entry(*field), "123456789");
}

TEST_F(StoreFieldTest, TheDigitFilterFollowsTheFocusedStoreField)
{
    plat::HeadlessWindow window(320, 240);
    CGUIWindowsInputSource source(window);
    // Focus changes reach the digit filter through the current input source, so this one is
    // installed before any field gets the focus.
    CGUIInputSource::SetCurrent(&source);
    // Types "a1" and returns the characters that arrive as key-down events: "1" means the filter
    // is on, "a1" that it is off. Polls that yield nothing or another event are skipped.
    auto typed = [&] {
        plat::WindowEvent e;
        e.type = plat::WindowEvent::Text;
        e.text = u"a1";
        window.Push(e);
        std::string values;
        for (int poll = 0; poll < 4; ++poll)
            if (std::unique_ptr<CGUIEvent> event = source.GetEvent())
                if (event->GetType() == CGUIEvent::kKeyDown)
                    values += static_cast<char>(event->GetFirstValue());
        return values;
    };
    CNav2LineTextFieldStore* numeric = Field(9, true);
    CNav2LineTextFieldStore* text = Field(10, false);
    auto* plain = new CGUIInputField(0, 0, Px(50), Px(20), tree->root, CTextString(""), nullptr, 11);
    numeric->SetFocus();
    EXPECT_EQ(typed(), "1");
    EXPECT_FALSE(numeric->GetDoubleTextField()->GetLine(1)->GetCursor()->IsInvisible());
    plain->SetFocus();
    EXPECT_EQ(typed(), "1"); // an ordinary input field leaves it on
    EXPECT_TRUE(numeric->GetDoubleTextField()->GetLine(1)->GetCursor()->IsInvisible());
    // A store field that is not numeric switches the filter off when it gets the focus.
    text->SetFocus();
    EXPECT_EQ(typed(), "a1");
    numeric->SetFocus();
    EXPECT_EQ(typed(), "1");
    // The focused numeric field has to switch the filter off as it goes, or later fields would
    // lose their letters.
    delete numeric;
    EXPECT_EQ(typed(), "a1");
    // The source lives on the stack, so the global pointer to it is cleared before it ends.
    CGUIInputSource::SetCurrent(nullptr);
}

} // namespace
