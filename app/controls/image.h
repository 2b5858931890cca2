#pragma once
// Small controls over the framework's image: an image with a centred label over it, an image
// with a label in each half of its height, and an image that shows a sequence of frame
// images one after another on the timer, centred over it (the search's wait animation).
// Positions and sizes are 16.16 screen pixels. Every frame image id held was requested once
// and is freed once. Interface thread only.
#include <cstdint>
#include <vector>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_image.h"

class CGUIText;

class CNavImage : public CGUIImage {
public:
    // The factory's form: no label.
    CNavImage();
    // The label covers the image, centred both ways.
    CNavImage(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
              int32_t labelTextId, int32_t imageId);
    CNavImage(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
              const CTextString& label, int32_t imageId);
    ~CNavImage() override;

    CGUIText* GetLabel() const { return m_label; }
    // A label showing a text id switches to the new id; a string label is replaced by an id
    // label in its place, with its offsets, size, font and alignments. An image without a
    // label gets the centred label the constructors make.
    void SetLabel(int32_t textId);
    // The reverse: a string label takes the string, an id label is replaced by a string one.
    void SetLabelText(const CTextString& text);

    // The image, then the label.
    bool DoDraw() override;
    // Version, the optional label, then the image part.
    void ReadFromStream() override;

protected:
    CGUIText* m_label = nullptr; // owned

private:
    // Takes the old label's place (or the constructors' centred one) and deletes it.
    void ReplaceLabel(CGUIText* fresh);
};

class CNavImage2 : public CNavImage {
public:
    CNavImage2();
    // The first label in the upper half, the second (a string) in the lower half.
    CNavImage2(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
               int32_t imageId, int32_t firstTextId, const CTextString& secondLabel);
    ~CNavImage2() override;

    CGUIText* GetSecondLabel() const { return m_secondLabel; }
    // The geometry, and both labels laid out again over the halves.
    void SetRect(int32_t x, int32_t y, int32_t width, int32_t height);
    // Both labels become copies of the source's (or none where it has none), owned and drawn
    // by this image.
    void CopyLabels(const CNavImage2& source);

    bool DoDraw() override;
    // Version, the optional second label, then the CNavImage record.
    void ReadFromStream() override;

private:
    void LayOutLabels();

    CGUIText* m_secondLabel = nullptr; // owned
};

class CNavImageAnimator : public CGUIImage {
public:
    // The mode in which the timer advances the frames; any other mode keeps the current one.
    static constexpr int32_t kAnimating = 2;

    CNavImageAnimator();
    // No base image.
    CNavImageAnimator(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id);
    ~CNavImageAnimator() override;

    // Joins the timer at the interval; the frames go on from where they stopped.
    void Start();
    // Leaves the timer and shows no frame; the frame index is kept.
    void Stop();
    // Stops first.
    void SetMode(int32_t mode);
    // For the next start, ms.
    void SetInterval(int32_t interval) { m_interval = interval; }
    int32_t GetMode() const { return m_mode; }
    int32_t GetInterval() const { return m_interval; }
    bool IsRunning() const { return m_running; }
    int32_t GetCurrentFrame() const { return m_currentFrame; }
    int32_t GetFrameIndex() const { return m_frameIndex; }
    const std::vector<int32_t>& GetFrames() const { return m_frames; }

    // In the animating mode, the next frame, cyclically; no frames, none.
    void DoAnimate(int32_t elapsed) override;
    // The base image, then the current frame at its own size, centred.
    bool DoDraw() override;
    // Version, the image part, mode, interval, frame count and the frame ids. A negative count,
    // or one the stream does not hold, is a streaming error.
    void ReadFromStream() override;

private:
    void FreeFrames() noexcept;

    int32_t m_mode = 4;
    int32_t m_interval = 0; // ms
    int32_t m_currentFrame = 0;
    bool m_running = false;
    int32_t m_frameIndex = 0; // of the next frame
    std::vector<int32_t> m_frames;
};
