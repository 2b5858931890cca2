/*
 * Clicks on the scroll bar's two buttons arrive in DoClick, which calls NextPage or PreviousPage;
 * these shift the content's y by the stored step and then set which button stays enabled. The step
 * is computed only in SetContentObject, so a later change of either height does not alter it. The
 * bar comes from the sized constructor or from the stream, and it has to be in place before
 * content is set, or the button states are lost.
 */
#include "app/controls/page_view.h"

#include "app/controls/generic_button.h"
#include "app/controls/scroll_bar.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

constexpr int32_t kOne = 0x10000;
constexpr int32_t kBarWidth = 32 * kOne; // the bar's place from the right edge
constexpr int32_t kButtonInset = 5 * kOne;
constexpr int32_t kBarImage = 227;

} // namespace

CNavPageView::CNavPageView() = default;

CNavPageView::CNavPageView(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                           CGUIBehaviour* behaviour, int32_t id)
    : CGUICompositeObject(x, y, width, height, parent, id), m_stepFactor(kDefaultStepFactor)
{
    if (behaviour)
        SetBehaviour(behaviour);
    CreateScrollBar();
}

void CNavPageView::CreateScrollBar()
{
    m_scrollBar = new CNavScrollBar(m_width - kBarWidth, 0, 0, 0, this);
    SetScrollButtonImages();
    m_scrollBar->SetButtonInset(kButtonInset);
    // The bar takes the image's size and centres its buttons.
    m_scrollBar->SetBackgroundImage(kBarImage, true);
}

void CNavPageView::SetScrollButtonImages()
{
    CNavGenericButton* up = m_scrollBar->GetUpButton();
    CNavGenericButton* down = m_scrollBar->GetDownButton();
    for (CNavGenericButton* button : {up, down}) {
        // The qualified call bypasses any override in the button's class; the unqualified calls
        // below go through it.
        button->CGUIImageButton::SetImages(79, 77, 79, 78, 79);
        button->SetScaledValue(3 * kOne, 2 * kOne);
        button->SetGrayedOut(true);
    }
    down->SetImages(66, 68, 66, 67, 66);
    up->SetImages(69, 71, 69, 70, 69);
}

void CNavPageView::SetUpEnabled(bool enabled)
{
    // A view from the default constructor has no bar yet, so the state is silently dropped.
    if (m_scrollBar && m_scrollBar->GetUpButton())
        m_scrollBar->GetUpButton()->SetGrayedOut(!enabled);
}

void CNavPageView::SetDownEnabled(bool enabled)
{
    if (m_scrollBar && m_scrollBar->GetDownButton())
        m_scrollBar->GetDownButton()->SetGrayedOut(!enabled);
}

int32_t CNavPageView::BelowView() const
{
    // Needs content, which callers check first. Content 250 px high at y -62 in a 100 px view
    // gives 88 px; a negative result means the content ends above the view's bottom.
    return m_content->GetY() + m_content->GetHeight() - m_height;
}

void CNavPageView::MoveContent(int32_t y)
{
    m_content->Reposition(m_content->GetX(), y, m_content->GetWidth(), m_content->GetHeight(), nullptr);
}

void CNavPageView::SetContentObject(CGUIObject* object)
{
    if (m_content && m_content != object) {
        CGUIObject* previous = m_content;
        RemoveObject(previous);
        delete previous;
    }
    m_content = nullptr;
    // UpdateButtons can only enable, so both states left by earlier content are cleared first.
    SetUpEnabled(false);
    SetDownEnabled(false);
    if (object) {
        // Content loaded from the stream is already a child and must not be added twice.
        if (object->GetParent() != this)
            AddObject(object);
        m_content = object;
        UpdateButtons();
        UpdateStep();
    }
    InvalidateArea();
}

void CNavPageView::UpdateButtons()
{
    if (!m_content)
        return;
    if (m_content->GetY() < 0)
        SetUpEnabled(true);
    if (BelowView() >= kOne)
        SetDownEnabled(true);
}

void CNavPageView::UpdateStep()
{
    m_step = 0;
    // A view under one pixel high (not laid out yet, or streamed so) has no page to step by.
    if (!m_content || m_height < kOne)
        return;
    // Widened to 64 bits because a 16.16 height shifted left by 16 overflows 32. Heights of 250
    // and 100 px give 2.5, above one, so the default factor makes a step of about 62 px.
    const int64_t quotient = (static_cast<int64_t>(m_content->GetHeight()) << 16) / m_height;
    if (quotient > kOne)
        m_step = static_cast<int32_t>((static_cast<int64_t>(m_stepFactor) * m_height) >> 16);
}

void CNavPageView::NextPage()
{
    // With that step, 250 px of content in a 100 px view goes from y 0 to about -62, -124 and
    // -186, where nothing is left below and paging stops.
    if (!m_content || m_step == 0 || BelowView() < kOne)
        return;
    MoveContent(m_content->GetY() - m_step);
    InvalidateArea();
    SetUpEnabled(true);
    SetDownEnabled(BelowView() >= kOne);
}

void CNavPageView::PreviousPage()
{
    if (!m_content || m_step == 0 || m_content->GetY() >= 0)
        return;
    MoveContent(m_content->GetY() + m_step);
    InvalidateArea();
    SetDownEnabled(true);
    SetUpEnabled(m_content->GetY() < 0);
}

bool CNavPageView::DoClick(int32_t /*x*/, int32_t /*y*/)
{
    if (!m_content) {
        CGUITrace::ReportError("ERROR: ", "CNavPageView::DoClick: No content object is set.\n");
        return false;
    }
    const CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    CGUIObject* pressed = handler ? handler->GetPressedObject() : nullptr;
    if (!pressed || !m_scrollBar)
        return false;
    // Graying is not checked here; both page methods test the position themselves.
    if (pressed == m_scrollBar->GetDownButton())
        NextPage();
    else if (pressed == m_scrollBar->GetUpButton())
        PreviousPage();
    return false;
}

void CNavPageView::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavPageView::ReadFromStream:             Incompatible class "
                                                "version! Current version is 1, read version is" +
                                                    CTextString(version) + ".\n");
    // Read before the content is set below, since the step is computed from it.
    m_stepFactor = in.ReadFixed("StepFactor");
    CGUICompositeObject::ReadFromStream();
    // The buttons are reached without asking again.
    auto* bar = dynamic_cast<CNavScrollBar*>(GetObjectByIndex(0));
    if (!bar)
        ThrowControlStreamingError("CNavPageView::ReadFromStream: Child 0 must be the scroll bar.\n");
    m_scrollBar = bar;
    bar->SetInvisibleRecursively(false, false);
    bar->SetPassiveRecursively(false, false);
    // With the bar alone, the buttons keep their streamed state and the step stays as it was.
    if (GetNumberOfObjects() >= 2)
        SetContentObject(GetObjectByIndex(1));
}
