/*
 * Keeps three text lines over a background image and lays them out again when the field or a line
 * is resized. The long constructor and ReadFromStream both fill m_lines with children of the
 * composite, and the public methods that take a line index reach them through Line, which throws
 * on a bad index or a missing line. A label that already has the wanted kind is changed in place;
 * otherwise ReplaceLine swaps in a new child. SetHeight and SetLineHeight finish with Stack, which
 * sets the lines one below the other from y 0.
 */
#include "app/controls/text_field3.h"

#include <algorithm>

#include "app/controls/control_drawing.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Only builds the exception; the caller has to throw what it returns.
CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

CGUITextField* MakeLine(const CNavTextField3::LineLabel& label, int32_t x, int32_t y, int32_t width, int32_t height,
                        CGUICompositeObject* parent)
{
    if (label.textId != CGUIText::kStringText)
        return new CGUITextField(x, y, width, height, parent, label.textId, nullptr, 0, 0);
    return new CGUITextField(x, y, width, height, parent, label.text, nullptr, 0, 0);
}

// A line's behaviour moves to its replacement; the object API can only delete it, so the
// old line lets go of it here.
struct BehaviourHandle : CGUIObject {
    // Naming the member through the derived struct grants access to it, while the member pointer
    // still has the base type and so applies to any CGUIObject. No BehaviourHandle is ever
    // created.
    static void Release(CGUIObject& object) { object.*(&BehaviourHandle::m_behaviour) = nullptr; }
};

// Reposition takes position and size together, so the current size is handed back to change only x
// and y.
void MoveTo(CGUIObject* object, int32_t x, int32_t y)
{
    object->Reposition(x, y, object->GetWidth(), object->GetHeight(), nullptr);
}

} // namespace

CNavTextField3::CNavTextField3() = default;

CNavTextField3::CNavTextField3(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                               const LineLabel& label0, const LineLabel& label1, const LineLabel& label2,
                               int32_t backgroundImage, int32_t id, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                               int32_t x2, int32_t y2, bool interactive)
    : CGUICompositeObject(x, y, width, height, parent, id)
{
    // 0 means "not given", so neither line can be placed at y 0 explicitly. With y0 10 and height
    // 100 a third is 30: y1 becomes 40, y2 70, and each line is 30 high. A division remainder goes
    // to the last line, since its height is taken from the bottom.
    if (y1 == 0)
        y1 = y0 + (height - y0) / 3;
    if (y2 == 0)
        y2 = y1 + (height - y0) / 3;
    m_lines[0] = MakeLine(label0, x0, y0, width, y1 - y0, this);
    m_lines[1] = MakeLine(label1, x1, y1, width, y2 - y1, this);
    m_lines[2] = MakeLine(label2, x2, y2, width, height - y2, this);
    Init(backgroundImage, interactive);
}

// The lines are children: the composite deletes them.
CNavTextField3::~CNavTextField3()
{
    FreeImageIds(&m_image, 1);
}

void CNavTextField3::Init(int32_t backgroundImage, bool interactive)
{
    // Lines may still be null here, as in a default-constructed field, so Init skips them and sets
    // only the image and the flags.
    for (CGUITextField* line : m_lines) {
        if (CGUIText* label = line ? line->GetLabel() : nullptr) {
            label->SetHorizontalAlignment(0);
            label->SetVerticalAlignment(1);
        }
    }
    ReplaceImageIds(&m_image, &backgroundImage, 1);
    SetFocusableRecursively(interactive, interactive);
    SetPassiveRecursively(!interactive, !interactive);
}

// The index is checked before the array is read. The method name goes into the message, so the
// report names the public call that failed.
CGUITextField* CNavTextField3::Line(int32_t index, const char* method) const
{
    if (index < 0 || index >= kLineCount)
        throw Report(CTextString("CNavTextField3::") + method + ": The line index " + CTextString(index) +
                     " is out of range.\n");
    if (!m_lines[index])
        throw Report(CTextString("CNavTextField3::") + method + ": The field has no lines.\n");
    return m_lines[index];
}

CGUITextField* CNavTextField3::GetLine(int32_t index) const
{
    return Line(index, "GetLine");
}

CGUIText* CNavTextField3::GetLabel(int32_t index) const
{
    return Line(index, "GetLabel")->GetLabel();
}

void CNavTextField3::SetImage(int32_t imageId)
{
    ReplaceImageIds(&m_image, &imageId, 1);
    InvalidateArea();
}

// Both fields need their three lines, as Line throws for either one. Lines are matched by index,
// and a label is copied only when both sides have one.
void CNavTextField3::CopyFrom(const CNavTextField3& source)
{
    CGUIObject::Reposition(source.m_x, source.m_y, source.m_width, source.m_height, m_parent);
    int32_t image = source.m_image;
    ReplaceImageIds(&m_image, &image, 1);
    for (int32_t i = 0; i < kLineCount; ++i) {
        CGUITextField* line = Line(i, "CopyFrom");
        const CGUITextField* from = source.Line(i, "CopyFrom");
        line->Reposition(from->GetX(), from->GetY(), from->GetWidth(), from->GetHeight(), this);
        CGUIText* label = line->GetLabel();
        if (label && from->GetLabel()) {
            *label = *from->GetLabel();
            // Set after the assignment, so the label belongs to this field's line whatever the
            // assignment copied.
            label->SetOwner(line);
        }
    }
}

// The index must already have been checked, which both callers do through Line. The old line is
// deleted, so pointers obtained earlier from GetLine or GetLabel for this index are no longer
// valid afterwards.
void CNavTextField3::ReplaceLine(int32_t index, const LineLabel& text)
{
    CGUITextField* old = m_lines[index];
    CGUITextField* line = MakeLine(text, old->GetX(), old->GetY(), old->GetWidth(), old->GetHeight(), this);
    // An old line without a label has no look to pass on; the new one then keeps its defaults.
    if (const CGUIText* from = old->GetLabel()) {
        CGUIText* label = line->GetLabel();
        label->SetHorizontalAlignment(from->GetHorizontalAlignment());
        label->SetVerticalAlignment(from->GetVerticalAlignment());
        uint32_t normal = 0, focused = 0, grayed = 0, pressed = 0;
        from->GetColors(normal, focused, grayed, pressed);
        label->SetColors(normal, focused, grayed, pressed);
        label->SetFont(from->GetFont());
        label->SetSingleLine(from->IsSingleLine());
    }
    // The old line lets go before the new one takes the behaviour, so the two never hold it
    // together and deleting the old line cannot take it along.
    if (CGUIBehaviour* behaviour = old->GetBehaviour()) {
        BehaviourHandle::Release(*old);
        line->SetBehaviour(behaviour);
    }
    line->SetLayouter(old->GetLayouter());
    old->SetLayouter(nullptr);
    // The array points at the new line before the old one is deleted, so m_lines never holds a
    // freed pointer.
    m_lines[index] = line;
    delete old;
    InvalidateArea();
}

void CNavTextField3::SetLineText(int32_t index, const CTextString& text)
{
    CGUIText* label = Line(index, "SetLineText")->GetLabel();
    // A line without a label is replaced as well, which gives it one.
    if (label && !label->HasTextID()) {
        label->SetText(text);
        return;
    }
    ReplaceLine(index, LineLabel(text));
}

void CNavTextField3::SetLineTextID(int32_t index, int32_t textId)
{
    CGUIText* label = Line(index, "SetLineTextID")->GetLabel();
    if (label && label->HasTextID()) {
        label->SetTextID(textId);
        return;
    }
    ReplaceLine(index, LineLabel(textId));
}

void CNavTextField3::SetLineX(int32_t index, int32_t x)
{
    // Tested before Line is called, which would throw on -1.
    if (index == -1) {
        MoveTo(this, x, m_y);
        return;
    }
    CGUITextField* line = Line(index, "SetLineX");
    MoveTo(line, x, line->GetY());
    // In a field 200 wide, a line moved to x 30 becomes 170 wide.
    line->SetWidth(m_width - x);
}

void CNavTextField3::SetLineY(int32_t index, int32_t y)
{
    if (index == -1) {
        MoveTo(this, m_x, y);
        return;
    }
    CGUITextField* line = Line(index, "SetLineY");
    MoveTo(line, line->GetX(), y);
}

void CNavTextField3::SetLineHeight(int32_t index, int32_t height)
{
    CGUITextField* target = Line(index, "SetLineHeight");
    const int32_t own = std::min(height, m_height - target->GetY());
    target->SetHeight(own);
    for (int32_t i = 0; i < kLineCount; ++i)
        if (i != index)
            Line(i, "SetLineHeight")->SetHeight((m_height - own) / 2);
    Stack();
}

// Keeps each line's x. Stacking starts at 0, so a y0 offset given to the constructor is not kept.
void CNavTextField3::Stack()
{
    int32_t y = 0;
    for (CGUITextField* line : m_lines) {
        if (!line)
            continue;
        MoveTo(line, line->GetX(), y);
        y += line->GetHeight();
    }
}

void CNavTextField3::SetWidth(int32_t width)
{
    CGUICompositeObject::SetWidth(width);
    // The lines are null until the constructor or the stream has set them, hence the check. Each
    // line keeps its x and ends at the new right edge.
    for (CGUITextField* line : m_lines)
        if (line)
            line->SetWidth(width - line->GetX());
}

void CNavTextField3::SetHeight(int32_t height)
{
    CGUICompositeObject::SetHeight(height);
    for (CGUITextField* line : m_lines)
        if (line)
            line->SetHeight(height / 3);
    Stack();
}

bool CNavTextField3::DoDraw()
{
    BlitAtImageScale(m_image, GetScreenOffsetX() + m_x, GetScreenOffsetY() + m_y);
    return true;
}

void CNavTextField3::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavTextField3");
    const int32_t image = CurrentStreamReader->ReadInt("BackgroundImage");
    ReplaceImageIds(&m_image, &image, 1);
    // The children exist only after the composite part has been read, so the lines are looked up
    // after this call. The image comes earlier because the record stores it first.
    CGUICompositeObject::ReadFromStream();
    for (int32_t i = 0; i < kLineCount; ++i) {
        m_lines[i] = dynamic_cast<CGUITextField*>(GetObjectByIndex(static_cast<uint32_t>(i)));
        if (!m_lines[i])
            ThrowControlStreamingError("CNavTextField3::ReadFromStream: Children 0 to 2 must be text fields.\n");
    }
}
