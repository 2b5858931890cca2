#pragma once
// A view of one content object that may be taller than the view, paged vertically by a
// scroll bar at its right edge: each page moves the content by a fixed fraction of the
// view's height. The content is a child; its y relative to the view is the page position
// (0 shows its top). Positions, sizes and the step are 16.16 pixels; the step factor is a
// 16.16 fraction. Interface thread only.
#include <cstdint>

#include "extcomp/gui/core/gui_composite_object.h"

class CGUIBehaviour;
class CNavScrollBar;

class CNavPageView : public CGUICompositeObject {
public:
    // 0.62 of the view's height.
    static constexpr int32_t kDefaultStepFactor = 0x9EB8;

    // The factory's form: no scroll bar, no content, factor 0 until the stream supplies them.
    CNavPageView();
    // Builds the scroll bar with its images; the factor is the default.
    CNavPageView(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                 CGUIBehaviour* behaviour, int32_t id);

    // Deletes the previous content (the same object again is kept), grays out both buttons,
    // and with an object adds it as a child, enables the buttons its position allows and
    // computes the step.
    void SetContentObject(CGUIObject* object);
    CGUIObject* GetContentObject() const { return m_content; }
    CNavScrollBar* GetScrollBar() const { return m_scrollBar; }
    // Takes effect at the next SetContentObject.
    void SetStepFactor(int32_t factor) { m_stepFactor = factor; }
    int32_t GetStepFactor() const { return m_stepFactor; }
    // 0 while the content fits, or the view is under one pixel high.
    int32_t GetStep() const { return m_step; }

    // A full step each: the last page may move the content past its end.
    void NextPage();
    void PreviousPage();

    // A click on the down or up button pages; without content it is reported and dropped.
    // Never consumed.
    bool DoClick(int32_t x, int32_t y) override;
    // Version, step factor (unscaled), then the composite part: child 0 must be the scroll
    // bar, child 1 (when present) becomes the content.
    void ReadFromStream() override;

private:
    void CreateScrollBar();
    void SetScrollButtonImages();
    // Enables, never grays out.
    void UpdateButtons();
    void UpdateStep();
    void SetUpEnabled(bool enabled);
    void SetDownEnabled(bool enabled);
    // Pixels of the content's bottom below the view's bottom (16.16).
    int32_t BelowView() const;
    void MoveContent(int32_t y);

    CGUIObject* m_content = nullptr;      // a child
    CNavScrollBar* m_scrollBar = nullptr; // a child
    int32_t m_stepFactor = 0;
    int32_t m_step = 0;
};
