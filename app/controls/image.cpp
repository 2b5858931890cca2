/*
 * Puts labels and timed frame sequences over a framework image and restores these controls from a
 * dialog stream. CNavImage owns one label; CNavImage2 adds a second and gives each half of the
 * height. Each ReadFromStream checks its own class version first, then reads its fields in a fixed
 * order, with the base class's record nested in its own. CNavImageAnimator registers itself with
 * the shared CGUITimer; DoAnimate picks a frame id and DoDraw blits it over the base image.
 */
#include "app/controls/image.h"

#include <memory>

#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Being noreturn, it can stand as the whole body of a version check. The callers differ only in
// class name, spacing and ending of the message.
[[noreturn]] void ThrowVersion(const char* className, const char* separator, int32_t version, const char* end)
{
    throw CGUITrace::ReportError("ERROR: ", CTextString(className) + "::ReadFromStream: Incompatible class version!" +
                                                separator + "Current version is 1, read version is " +
                                                CTextString(version) + end);
}

// A label over the whole area, centred both ways.
void Centre(CGUIText* label, int32_t width, int32_t height)
{
    label->SetOffset(0, 0);
    label->SetWidth(width);
    label->SetHeight(height);
    label->SetHorizontalAlignment(1);
    label->SetVerticalAlignment(1);
}

// Takes the streamed text in place of the held one.
void TakeText(CGUIText*& held, CGUIText* text, CGUIObject* owner)
{
    // A null text is taken too: the old label goes and the holder is left without one, which the
    // drawing code allows for.
    delete held;
    held = text;
    if (text)
        text->SetOwner(owner);
}

} // namespace

// --- CNavImage ---

CNavImage::CNavImage() = default;

CNavImage::CNavImage(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
                     int32_t labelTextId, int32_t imageId)
    : CGUIImage(x, y, width, height, parent, nullptr, id, imageId, true)
{
    m_label = new CGUIText(this, labelTextId);
    Centre(m_label, width, height);
}

CNavImage::CNavImage(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
                     const CTextString& label, int32_t imageId)
    : CGUIImage(x, y, width, height, parent, nullptr, id, imageId, true)
{
    m_label = new CGUIText(this, label);
    Centre(m_label, width, height);
}

CNavImage::~CNavImage()
{
    delete m_label;
    m_label = nullptr;
}

// Expects a new label already owned by this image; ownership passes to m_label.
void CNavImage::ReplaceLabel(CGUIText* fresh)
{
    if (m_label) {
        // The old label's layout must be read before the delete below. Only these properties carry
        // over to the new label.
        fresh->SetOffset(m_label->GetOffsetX(), m_label->GetOffsetY());
        fresh->SetSingleLine(m_label->IsSingleLine());
        fresh->SetFont(m_label->GetFont());
        fresh->SetWidth(m_label->GetWidth());
        fresh->SetHeight(m_label->GetHeight());
        fresh->SetHorizontalAlignment(m_label->GetHorizontalAlignment());
        fresh->SetVerticalAlignment(m_label->GetVerticalAlignment());
    } else {
        // Streamed without a label: the one the constructors make.
        Centre(fresh, m_width, m_height);
    }
    delete m_label;
    m_label = fresh;
    InvalidateArea();
}

void CNavImage::SetLabel(int32_t textId)
{
    // Here the label object survives, so a pointer from GetLabel stays valid. In the replacing
    // path below it is deleted.
    if (m_label && m_label->HasTextID()) {
        m_label->SetTextID(textId);
        InvalidateArea();
        return;
    }
    ReplaceLabel(new CGUIText(this, textId));
}

void CNavImage::SetLabelText(const CTextString& text)
{
    if (m_label && !m_label->HasTextID()) {
        m_label->SetText(text);
        InvalidateArea();
        return;
    }
    ReplaceLabel(new CGUIText(this, text));
}

bool CNavImage::DoDraw()
{
    // The image goes first so that the label lies on top of it.
    CGUIImage::DoDraw();
    if (m_label)
        m_label->Draw();
    return true;
}

void CNavImage::ReadFromStream()
{
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    if (version > 1)
        ThrowVersion("CNavImage", " ", version, ". \n");
    // The label precedes the image part in the stream; swapping the two reads would misread both.
    TakeText(m_label, CGUIFactory::Current().LoadText(), this);
    CGUIImage::ReadFromStream();
}

// --- CNavImage2 ---

CNavImage2::CNavImage2() = default;

// The base constructor centres the first label over the whole area; LayOutLabels then shrinks it
// to the upper half.
CNavImage2::CNavImage2(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
                       int32_t imageId, int32_t firstTextId, const CTextString& secondLabel)
    : CNavImage(x, y, width, height, parent, id, firstTextId, imageId)
{
    m_secondLabel = new CGUIText(this, secondLabel);
    // LayOutLabels sets only offsets and sizes, so the alignments have to be set here.
    m_secondLabel->SetHorizontalAlignment(1);
    m_secondLabel->SetVerticalAlignment(1);
    LayOutLabels();
}

CNavImage2::~CNavImage2()
{
    // The first label is left to the base destructor, which runs afterwards.
    delete m_secondLabel;
    m_secondLabel = nullptr;
}

// Halving works on 16.16 values, so an odd height keeps its half pixel: 41 pixels are 2686976, and
// each half is 1343488, or 20.5 pixels. Either label may be missing.
void CNavImage2::LayOutLabels()
{
    if (m_label) {
        m_label->SetOffset(0, 0);
        m_label->SetWidth(m_width);
        m_label->SetHeight(m_height / 2);
    }
    if (m_secondLabel) {
        m_secondLabel->SetOffset(0, m_height / 2);
        m_secondLabel->SetWidth(m_width);
        m_secondLabel->SetHeight(m_height / 2);
    }
}

void CNavImage2::SetRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The geometry goes first, because LayOutLabels measures from m_width and m_height.
    Reposition(x, y, width, height, GetParent());
    LayOutLabels();
    InvalidateArea();
}

void CNavImage2::CopyLabels(const CNavImage2& source)
{
    if (&source == this)
        return;
    // Both copies are made before either held label goes, so a failure changes nothing.
    std::unique_ptr<CGUIText> first(source.m_label ? new CGUIText(*source.m_label) : nullptr);
    // If this copy throws, the unique_ptr above deletes the first one.
    std::unique_ptr<CGUIText> second(source.m_secondLabel ? new CGUIText(*source.m_secondLabel) : nullptr);
    // release() hands the copy over to the raw member, and TakeText makes this image its owner.
    TakeText(m_label, first.release(), this);
    TakeText(m_secondLabel, second.release(), this);
    InvalidateArea();
}

bool CNavImage2::DoDraw()
{
    CNavImage::DoDraw();
    if (m_secondLabel)
        m_secondLabel->Draw();
    return true;
}

// The nested CNavImage record brings a class version of its own, so two versions are read with the
// second label between them.
void CNavImage2::ReadFromStream()
{
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    if (version > 1)
        ThrowVersion("CNavImage2", " ", version, "! \n");
    TakeText(m_secondLabel, CGUIFactory::Current().LoadText(), this);
    CNavImage::ReadFromStream();
}

// --- CNavImageAnimator ---

CNavImageAnimator::CNavImageAnimator() = default;

CNavImageAnimator::CNavImageAnimator(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                     int32_t id)
    : CGUIImage(x, y, width, height, parent, nullptr, id, true)
{}

CNavImageAnimator::~CNavImageAnimator()
{
    // The timer was given a plain pointer to this object, so the entry must go before the object
    // does. The timer itself may already be gone, hence the null check.
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->RemoveTimedObject(this);
    FreeFrames();
}

void CNavImageAnimator::FreeFrames() noexcept
{
    FreeImageIds(m_frames.data(), m_frames.size());
    // Clearing after the release keeps a later call, such as the destructor's, from freeing the
    // same ids twice.
    m_frames.clear();
}

void CNavImageAnimator::Start()
{
    CGUITimer* timer = CGUITimer::GetInstance();
    if (!timer)
        return;
    // One entry at most: the destructor removes only one.
    if (m_running)
        timer->RemoveTimedObject(this);
    // The interval is handed over here, so a changed value has no effect on a running animation
    // until Start is called again.
    timer->AddTimedObject(static_cast<uint32_t>(m_interval), this);
    m_running = true;
}

void CNavImageAnimator::Stop()
{
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->RemoveTimedObject(this);
    // Frame 0 means nothing to draw over the base image. m_frameIndex is left alone, so a later
    // Start resumes the sequence.
    m_currentFrame = 0;
    m_running = false;
    InvalidateArea();
}

void CNavImageAnimator::SetMode(int32_t mode)
{
    // The animation is left stopped even if it was running; the caller must call Start again after
    // changing the mode.
    Stop();
    m_mode = mode;
}

// Moves one frame per timer call, whatever time has passed. With three frames the index runs 0, 1,
// 2 and reaches 3 after the last one; the next call finds 3 out of range and begins again at 0.
void CNavImageAnimator::DoAnimate(int32_t /*elapsed*/)
{
    const int32_t count = static_cast<int32_t>(m_frames.size());
    if (m_mode == kAnimating && count > 0) {
        // The range is checked on use because the index can stand one past the last frame.
        if (m_frameIndex < 0 || m_frameIndex >= count)
            m_frameIndex = 0;
        m_currentFrame = m_frames[static_cast<size_t>(m_frameIndex)];
        ++m_frameIndex;
    }
    InvalidateArea();
}

bool CNavImageAnimator::DoDraw()
{
    CGUIImage::DoDraw();
    if (m_currentFrame == 0 || !CurrentGfxWrap)
        return true;
    CGfxWrap& gfx = *CurrentGfxWrap;
    // Image sizes come in whole pixels and are shifted to 16.16 to match m_width and m_height: 40
    // pixels become 2621440.
    const int32_t frameWidth = gfx.GetImgWidth(m_currentFrame) << 16;
    const int32_t frameHeight = gfx.GetImgHeight(m_currentFrame) << 16;
    try {
        // Half the spare space goes on each side: a 40 pixel frame in a 100 pixel control starts
        // 30 pixels in. A larger frame gives a negative offset and overhangs evenly.
        gfx.BlitImage(m_currentFrame, GetScreenOffsetX() + m_x + (m_width - frameWidth) / 2,
                      GetScreenOffsetY() + m_y + (m_height - frameHeight) / 2);
    } catch (...) {
        // The report is made but not thrown, so one bad frame does not stop the rest of the screen
        // from drawing.
        CGUITrace::ReportError("ERROR: ", "CNavImageAnimator::DoDraw: Problem with blitting the frame with ID " +
                                              CTextString(m_currentFrame) + ".\n");
    }
    return true;
}

void CNavImageAnimator::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    if (version > 1)
        ThrowVersion("CNavImageAnimator", "             ", version, ". \n");
    CGUIImage::ReadFromStream();
    m_mode = in.ReadInt("Mode");
    m_interval = in.ReadInt("Interval");
    const int32_t count = in.ReadInt("FrameCount");
    // Checked before the count is judged, so that a record cut short is not reported as a bad
    // count.
    CGUIFactory::CheckEndOfData();
    if (count < 0)
        ThrowControlStreamingError("CNavImageAnimator::ReadFromStream: The frame count " + CTextString(count) +
                                   " is negative.\n");
    // The old frames go only once the count has been accepted; an earlier error leaves the list as
    // it was.
    FreeFrames();
    m_frameIndex = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t frame = in.ReadInt("FrameID");
        // A count beyond the ids the stream holds must not run on over values no byte supplied.
        CGUIFactory::CheckEndOfData();
        // Requested before it is stored, so the list holds only requested ids. If a later read
        // throws, FreeFrames can still give back those read so far.
        RequestImageIds(&frame, 1);
        m_frames.push_back(frame);
    }
}
