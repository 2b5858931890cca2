/*
 * Steps through a list of search results and shows one of them in either of two child layouts.
 * AddEntry, SetCurrentIndex and SelectEntry lead to Show, which picks the layout, places and fills
 * its parts, updates the arrows and, when asked, posts a command that refills the popup's body.
 * TakeParts has to run before anything can be shown, because it collects the pointers to the child
 * objects; the building constructor and ReadFromStream both end up there. The current position is
 * 1-based, with 0 for none, and m_entryCount and m_groupCount are kept in step with the list.
 */
#include "app/controls/horizontal_cyclic_control.h"

#include "app/builders.h"
#include "app/controls/generic_button.h"
#include "app/general_helper.h"
#include "appcore/ui_ids.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

constexpr uint32_t kCompactIndex = 0;
constexpr uint32_t kArrowIndex = 1;
constexpr int32_t kLeftDirection = 1;
constexpr int32_t kRightDirection = 2;

// Returns the exception instead of throwing it, so the throw stands at the call site and the
// compiler sees that the path ends there.
CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

// The noreturn mark lets FindEntryIter end in this call without a return statement.
[[noreturn]] void OutsideList()
{
    throw Report("CNavHorizontalCyclicControl::GetCurrentEntryIter: Internal error. Accidentially jumped outside of "
                 "list.\n");
}

// The accessors check only that a part exists; a part of another class makes no control.
template <class Part> Part* Typed(CGUIObject* object, const char* layout, const char* part, const char* className)
{
    // dynamic_cast gives null for a null object as well as for one of another class, so both end
    // in the same streaming error.
    auto* typed = dynamic_cast<Part*>(object);
    if (!typed)
        ThrowControlStreamingError(CTextString("CNavHorizontalCyclicControl::ReadFromStream: The ") + part +
                                   " of the " + layout + " layout is no " + className + ".\n");
    return typed;
}

void SetGrayed(CNavGenericButton* button, bool grayed)
{
    // The button is touched only when its state really changes. A null button is skipped, as the
    // arrows are null until TakeParts has run.
    if (button && button->IsGrayedOut() != grayed)
        button->SetGrayedOut(grayed);
}

} // namespace

CNavHorizontalCyclicControl::CNavHorizontalCyclicControl() = default;

CNavHorizontalCyclicControl::CNavHorizontalCyclicControl(int32_t x, int32_t y, int32_t width, int32_t height,
                                                         CGUICompositeObject* parent, int32_t id, bool compact)
    : CGUICompositeObject(x, y, width, height, parent, id), m_compactFlag(compact)
{
    // The image is a square of the control's height; the arrows take half of that at each end
    // of the arrow layout, and the texts share the rest in two rows.
    const int32_t half = height / 2;
    // The compact layout must be created first: TakeParts looks the layouts up by index, 0 for
    // compact and 1 for arrow.
    for (uint32_t index : {kCompactIndex, kArrowIndex}) {
        auto* layout = new CGUICompositeObject(0, 0, width, height, this, 0);
        layout->SetInvisible(true);
        const int32_t left = index == kArrowIndex ? half : 0;
        const int32_t right = index == kArrowIndex ? width - half : width;
        new CGUIImage(left, 0, height, height, layout, nullptr, 0, true);
        // With width 300 and height 40, the arrow layout puts the image at 20 and the texts at 60
        // with width 220, ending where the right arrow starts at 280. The compact layout puts them
        // at 40 with width 260. A control too narrow for texts gets width 0 rather than a negative
        // one.
        const int32_t textX = left + height;
        const int32_t textWidth = right > textX ? right - textX : 0;
        new CGUITextField(textX, 0, textWidth, half, layout, CTextString(""), nullptr, 0, 0);
        // The second row takes height - half, so an odd height loses nothing: 41 splits into 20
        // and 21.
        new CGUITextField(textX, half, textWidth, height - half, layout, CTextString(""), nullptr, 0, 0);
        if (index != kArrowIndex)
            continue;
        CAppBuilders& builders = GetAppBuilders();
        auto* leftArrow =
            new CNavGenericButton(0, 0, 0, 0, half, height, 0, 0,
                                  {.parent = layout,
                                   .id = kLeftArrowId,
                                   .command = builders.navHandleHorizontalCyclicCommands(kLeftDirection, false)});
        leftArrow->SetGrayedOut(true);
        auto* rightArrow =
            new CNavGenericButton(width - half, 0, 0, 0, half, height, 0, 0,
                                  {.parent = layout,
                                   .id = kRightArrowId,
                                   .command = builders.navHandleHorizontalCyclicCommands(kRightDirection, false)});
        rightArrow->SetGrayedOut(true);
    }
    // The objects just built are looked up again the same way as streamed ones, so both origins
    // pass the same class checks.
    TakeParts();
}

CNavHorizontalCyclicControl::~CNavHorizontalCyclicControl()
{
    m_entries.clear();
}

void CNavHorizontalCyclicControl::TakeParts()
{
    struct Place {
        uint32_t index;
        const char* name;
        Layout& layout;
        CGUICompositeObject*& composite;
    };
    // Each row holds references to the members, so the loop below writes straight into m_compact,
    // m_arrow and the two layout pointers.
    Place places[] = {{kCompactIndex, "compact", m_compact, m_compactLayout},
                      {kArrowIndex, "arrow", m_arrow, m_arrowLayout}};
    for (Place& p : places) {
        p.composite = NHelper::GetLayout(this, p.index);
        p.layout.image = Typed<CGUIImage>(NHelper::GetPOIImage(this, p.index), p.name, "image", "CGUIImage");
        p.layout.text1 =
            Typed<CGUITextField>(NHelper::GetTextField1(this, p.index), p.name, "text field #1", "CGUITextField");
        p.layout.text2 =
            Typed<CGUITextField>(NHelper::GetTextField2(this, p.index), p.name, "text field #2", "CGUITextField");
        // Records the text position before ArrangeLayout ever moves the fields. Taken later, it
        // could be the widened position of an entry without an image, and the room for the image
        // would be lost.
        p.layout.textX = p.layout.text1->GetX();
        p.layout.textWidth = p.layout.text1->GetWidth();
    }
    m_leftArrow =
        Typed<CNavGenericButton>(NHelper::GetButtonLeft(this, kArrowIndex), "arrow", "left arrow", "CNavGenericButton");
    m_rightArrow = Typed<CNavGenericButton>(NHelper::GetButtonRight(this, kArrowIndex), "arrow", "right arrow",
                                            "CNavGenericButton");
}

void CNavHorizontalCyclicControl::AddEntry(const CTextString& firstText, const CTextString& secondText,
                                           int32_t resultHandle, int32_t subId, int32_t image, bool preselect,
                                           bool numbered)
{
    if (resultHandle == 0)
        throw Report("CNavHorizontalCyclicControl::AddEntry: An entry with result ID 0 was added. This violates the  "
                     "calling convention for the parameters.\n");
    // Only the previous entry is compared, so equal handles must be added one after another to
    // share a group: handles 7, 7, 9 give groups 1, 1, 2, while 7, 9, 7 give 1, 2, 3.
    if (m_entries.empty() || m_entries.back().resultHandle != resultHandle)
        ++m_groupCount;
    m_entries.push_back({firstText, secondText, resultHandle, subId, image, preselect, numbered, m_groupCount});
    m_entryCount = static_cast<uint32_t>(m_entries.size());
    // Later entries still need a refresh, because the group count in the shown text may have grown
    // and a second entry switches a compact control to the arrow layout. The shown result stays
    // the same, so the body is not posted again.
    if (m_entryCount == 1)
        SetCurrentIndex(1);
    else
        Show(false);
}

void CNavHorizontalCyclicControl::ClearEntries()
{
    m_entries.clear();
    m_entryCount = 0;
    m_groupCount = 0;
    // Going back to 0 matters for the next AddEntry: its SetCurrentIndex(1) would return early if
    // the position were still 1, and the new entry would not be shown.
    m_current = 0;
}

void CNavHorizontalCyclicControl::SetCurrentIndex(uint32_t position)
{
    if (position == m_current)
        return;
    // Must be set before Show, which finds the entry through m_current.
    m_current = position;
    Show(true);
}

void CNavHorizontalCyclicControl::SelectEntry(int32_t resultHandle, int32_t subId)
{
    uint32_t position = 1;
    for (const Entry& entry : m_entries) {
        // Handle and sub id must both match. With duplicates the first one wins, and if it is
        // already current, SetCurrentIndex does nothing.
        if (entry.resultHandle == resultHandle && entry.subId == subId) {
            SetCurrentIndex(position);
            return;
        }
        ++position;
    }
}

CNavHorizontalCyclicControl::Entries::iterator CNavHorizontalCyclicControl::GetCurrentEntryIter()
{
    // The zero test also protects the unsigned subtraction below, where 0 - 1 would wrap to a huge
    // step. Position 3 of 3 advances by 2, to the last entry.
    if (m_current == 0 || m_current > m_entries.size())
        OutsideList();
    auto it = m_entries.begin();
    std::advance(it, m_current - 1);
    return it;
}

CNavHorizontalCyclicControl::Entries::iterator CNavHorizontalCyclicControl::FindEntryIter(int32_t resultHandle,
                                                                                          int32_t subId)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->resultHandle == resultHandle && it->subId == subId)
            return it;
    OutsideList();
}

int32_t CNavHorizontalCyclicControl::GetCurrentResultID()
{
    return GetCurrentEntryIter()->resultHandle;
}

// The reference points into the list node. Adding entries does not disturb it, but ClearEntries
// ends its life.
const CTextString& CNavHorizontalCyclicControl::GetEntrySecondText(int32_t resultHandle, int32_t subId)
{
    return FindEntryIter(resultHandle, subId)->secondText;
}

bool CNavHorizontalCyclicControl::IsSecondTextCut(int32_t resultHandle, int32_t subId)
{
    const Entry& entry = *FindEntryIter(resultHandle, subId);
    CGUITextField* field = VisibleLayout().text2;
    // Measures by trial: the text is put into the real field, the label is asked whether it was
    // truncated, and the old text goes back. The old text is held as a copy because the next call
    // replaces it in the label.
    const CTextString previous = field->GetLabel() ? field->GetLabel()->GetText() : CTextString("");
    field->SetLabelText(entry.secondText);
    const bool cut = field->GetLabel()->IsTruncated();
    field->SetLabelText(previous);
    return cut;
}

void CNavHorizontalCyclicControl::SetMode(int32_t mode)
{
    m_mode = mode;
    // Sets only the flag; the right arrow follows at the next UpdateArrows, which SetEndOfList and
    // a Show of the arrow layout both run.
    m_moreEntries = mode == 1;
}

void CNavHorizontalCyclicControl::SetEndOfList(bool endReached)
{
    m_moreEntries = !endReached;
    UpdateArrows();
}

CNavHorizontalCyclicControl::Layout& CNavHorizontalCyclicControl::VisibleLayout()
{
    if (!m_compactLayout || !m_arrowLayout)
        throw Report("CNavHorizontalCyclicControl: The control has no parts.\n");
    // Show leaves exactly one layout visible. Before the first Show of a control built in code
    // both are hidden, and the arrow layout is the answer.
    return m_compactLayout->IsInvisible() ? m_arrow : m_compact;
}

void CNavHorizontalCyclicControl::Show(bool notify)
{
    // Fetched first, so a position outside the list throws before any layout is changed.
    const Entry& entry = *GetCurrentEntryIter();
    if (!m_compactLayout || !m_arrowLayout)
        throw Report("CNavHorizontalCyclicControl: The control has no parts.\n");
    // The compact layout needs both the flag and a lone entry. In every other case, including a
    // single entry without the flag, the arrow layout is used. Visibility is switched before the
    // texts are set, since ShowEntryTexts writes to whichever layout VisibleLayout reports.
    if (m_entryCount < 2 && m_compactFlag) {
        m_compactLayout->SetInvisible(false);
        m_arrowLayout->SetInvisible(true);
        ArrangeLayout(m_compact, entry);
        ShowEntryTexts(entry);
    } else {
        m_compactLayout->SetInvisible(true);
        m_arrowLayout->SetInvisible(false);
        ArrangeLayout(m_arrow, entry);
        ShowEntryTexts(entry);
        UpdateArrows();
    }
    if (!notify)
        return;
    CGUICompositeObject* popup = GetParent();
    if (!popup)
        throw Report("CNavHorizontalCyclicControl::Show: Could not find the associated dialog.\n");
    CGUICommand* filler =
        GetAppBuilders().infoPopupBodyFillerCmd(entry.resultHandle, entry.subId, ui::IdOf(*popup), m_mode);
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->AddCommand(filler);
}

void CNavHorizontalCyclicControl::ArrangeLayout(Layout& layout, const Entry& entry)
{
    CGUITextField* fields[] = {layout.text1, layout.text2};
    if (entry.image != 0) {
        layout.image->SetInvisible(false);
        layout.image->SetImage(entry.image, false);
        // Restores the recorded place, because an earlier entry without an image may have widened
        // the fields.
        for (CGUITextField* field : fields)
            field->Reposition(layout.textX, field->GetY(), layout.textWidth, field->GetHeight(), field->GetParent());
        return;
    }
    // Without an image the texts take over its room, keeping their right edge.
    layout.image->SetInvisible(true);
    const int32_t x = layout.image->GetX();
    // With the image at 20 and the texts at 60 with width 220, the fields move to 20 and get 60 +
    // 220 - 20 = 260, so they still end at 280.
    const int32_t width = layout.textX + layout.textWidth - x;
    for (CGUITextField* field : fields)
        field->Reposition(x, field->GetY(), width, field->GetHeight(), field->GetParent());
}

void CNavHorizontalCyclicControl::ShowEntryTexts(const Entry& entry)
{
    Layout& layout = VisibleLayout();
    layout.text1->SetLabelText(BuildEntryText(entry, kGroupOfTextId));
    layout.text2->SetLabelText(entry.secondText);
}

CTextString CNavHorizontalCyclicControl::BuildEntryText(const Entry& entry, int32_t textId) const
{
    // With a single group the numbering would say nothing, so the first text is used alone.
    if (!entry.numbered || m_groupCount < 2)
        return entry.firstText;
    CGUILocalisationHandler* texts = CGUILocalisationHandler::GetInstance();
    if (!texts)
        throw Report("CNavHorizontalCyclicControl::BuildEntryText: No localisation handler.\n");
    CTextString text = entry.firstText;
    // First text "Cafe" in group 2 of 3 gives "Cafe 2", the localised text, then "3". The
    // separating space is added only after a first text that is not empty, so the number never
    // starts with a blank.
    if (entry.firstText.GetLength() != 0)
        text += CTextString(" ");
    text += CTextString(entry.groupNumber);
    text += CTextString(" ");
    text += texts->GetText(textId);
    text += CTextString(" ");
    text += CTextString(m_groupCount);
    return text;
}

void CNavHorizontalCyclicControl::UpdateArrows()
{
    const uint32_t n = m_entryCount;
    const uint32_t c = m_current;
    // Covers the empty list as well, where both values are 0.
    if (c == 0 || c > n)
        return;
    if (n <= 1) {
        SetGrayed(m_leftArrow, true);
        SetGrayed(m_rightArrow, true);
        return;
    }
    if (c > 1 && c < n) {
        SetGrayed(m_leftArrow, false);
        SetGrayed(m_rightArrow, false);
    }
    // On the last entry with more to come, the right arrow keeps its state.
    if (c == n && !m_moreEntries)
        SetGrayed(m_rightArrow, true);
    // With three entries, position 1 grays the left arrow and frees the right, position 2 frees
    // both, and position 3 frees the left. A lone entry never gets here, so first and last cannot
    // coincide.
    if (c == n) {
        SetGrayed(m_leftArrow, false);
    } else if (c == 1) {
        SetGrayed(m_leftArrow, true);
        SetGrayed(m_rightArrow, false);
    }
}

void CNavHorizontalCyclicControl::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavHorizontalCyclicControl");
    CGUICompositeObject::ReadFromStream();
    // The parts exist only after the composite part has been read, and the compact flag follows
    // them in the stream, so this order is fixed.
    TakeParts();
    m_compactFlag = CurrentStreamReader->ReadBool("Compact") != 0;
}
