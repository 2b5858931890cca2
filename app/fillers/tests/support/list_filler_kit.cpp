/*
 * Builds list entries, a list formatter that plays a script, and an opened complex list for the
 * tests of the list fillers. A test chains Then and ThenThrow on the formatter, and GetData plays
 * those steps in order, one per call, before it turns to the queue of its base class. The dialog
 * helper writes the control's record as XML, installs it as dialog 9, opens that and looks the
 * list up by its id. Text properties have to be set before the dialog is opened, so the
 * constructor sets them first.
 */
#include "app/fillers/tests/support/list_filler_kit.h"

#include <gtest/gtest.h>

#include "app/controls/complex_list.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_properties.h"

CListEntryData ListEntry(uint32_t handle, bool first, const std::string& upper, const std::string& lower, int32_t icon,
                         const std::vector<uint32_t>& matched)
{
    CListEntryData entry;
    entry.handle = handle;
    entry.first = first;
    entry.upperText = CTextString(upper.c_str());
    entry.lowerText = CTextString(lower.c_str());
    entry.icon = icon;
    // Positions are set one at a time, so their order and any duplicates make no difference; an
    // empty vector leaves the entry's data as constructed.
    for (uint32_t i : matched)
        entry.data.Set(i);
    return entry;
}

CListEntryData EndRecord(bool first)
{
    return ListEntry(0, first, "");
}

ScriptedListFormatter& ScriptedListFormatter::Then(const CListEntryData& entry)
{
    steps_.push_back({false, entry});
    return *this;
}

ScriptedListFormatter& ScriptedListFormatter::ThenThrow()
{
    // The entry here is only a filler for the struct: GetData throws before it would copy it.
    steps_.push_back({true, CListEntryData()});
    return *this;
}

bool ScriptedListFormatter::GetData(CListEntryData* entry)
{
    // Counted before anything can throw or return, so a failing step and the end record count as
    // calls too.
    ++probe->calls;
    if (next_ < steps_.size()) {
        // The index moves on before the failure check, so a throwing step is used up and the next
        // call gets the step after it.
        const Step& step = steps_[next_++];
        if (step.fails)
            throw CGUIException(CTextString("scripted failure"));
        *entry = step.entry;
        return true;
    }
    // Held until the function returns, so that taking the entry and writing its text happen under
    // the same lock. Scripted steps return earlier and never take it.
    const auto queue = LockQueue();
    // A value settles the call, true or false, and is passed straight on. An empty optional means
    // a result was put into the entry and still needs its text: handle 12 becomes "R12".
    if (const std::optional<bool> done = PopEntry(entry))
        return *done;
    entry->upperText = CTextString("R") + CTextString(entry->handle);
    return true;
}

void SetControlTextProperties()
{
    CGUIProperties::GetInstance()->SetGlobalFloatProperty(-19, 0.0f);
    CGUIProperties::GetInstance()->SetGlobalColorProperty(4, 0x00FF00);
}

namespace {

std::string ComplexListXml(const ComplexListOptions& o)
{
    auto n = [](int32_t v) { return std::to_string(v); };
    // The sizes depend on each other: a ListHeight of 128 holds four entries of EntryHeight 32,
    // and ScrollBarX 216 plus ScrollBarWidth 24 ends at the control's width of 240. Change them
    // together.
    return "<CNavComplexList ClassVersion='1' MinLength='" + n(o.minLength) +
           "' IdleImage='1' IdleTextImage='2' ActiveKeyImage='3' ActivePointerImage='4' PressedImage='5' "
           "ConfirmSymbolPressed='6' ConfirmSymbolNormal='7' ConfirmSymbolX='4' ConfirmSymbolY='2' "
           "ConfirmBackgroundPressed='8' ConfirmBackgroundNormal='9' TextAreaWidth='200' ConfirmY='5' "
           "HeaderHeight='40' Line0Y='2' LineCount='" +
           n(o.lines) +
           "' Line1InputY='20' InputFont='3' InputHeight='18' TitleFont='4' TitleHeight='16' TitleTextID='5' "
           "CursorWidth='2' ValueColor='111111' TitleColorIdle='222222' TitleColorGrayed='333333' "
           "TitleColorActive='444444' HighlightColor='555555' ValueFont='3' ValueHeight='14' Line1ValueY='22' "
           "Line2Y='30' LeftMargin='6' FullHeight='200' ListBackgroundImage='10' IconHeight='20' IconWidth='" +
           n(o.iconWidth) +
           "' EntryLine0Font='3' EntryLine0Height='16' EntryLine1Font='3' EntryLine1Height='14' EntryLine1Y='18' "
           "EntryHeight='32' EntryTextColor='666666' EntryWidth='180' ListHeight='128' RepeatInterval='100' "
           "DownIconA='11' DownIconB='12' DownIconC='13' DownButtonY='100' ScrollIconX='3' ScrollIconY='4' "
           "ScrollFrameA='14' ScrollFrameB='15' ScrollFrameC='16' UpIconA='17' UpIconB='18' UpIconC='19' "
           "UpButtonY='0' ScrollBarWidth='24' ScrollBarX='216' OpenDuration='128' EntryX='4' ListY='40' "
           "MarqueeDuration='0' Reserved='0' SelectionColor='777777' ReservedOffset='0' SelectionRaise='2' "
           "SelectionRightInset='3' SelectionBottomInset='1' " +
           KitDialogs::Object(ComplexListDialog::kListId, 10, 20, 240, 40) + "></CNavComplexList>";
}

} // namespace

ComplexListDialog::ComplexListDialog(const ComplexListOptions& options)
{
    SetControlTextProperties();
    dialogs_.Add(9, 1, KitDialogs::Dialog(1, ComplexListXml(options)));
    dialogs_.Install();
    CGUIObject* dialog = dialogs_.Open(9);
    // A dialog that did not open, an unknown id and an object of another type all end as a null
    // list.
    list = dialog ? dynamic_cast<CNavComplexList*>(dialog->GetObjectByID(kListId)) : nullptr;
    // The fatal ASSERT macros return from the function and cannot be used in a constructor, so the
    // code goes on after a failure and the focus call needs its own check.
    EXPECT_NE(list, nullptr);
    // In input mode, as while the user types.
    if (list)
        list->SetFocus();
}
