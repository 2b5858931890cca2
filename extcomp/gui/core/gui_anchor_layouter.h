#pragma once
// Keeps an object at fixed distances to its parent's edges, stretches it between two edges,
// or moves it in proportion to the parent's size, each axis on its own.
#include <cstdint>

#include "extcomp/gui/core/gui_layouter.h"

class CGUIAnchorLayouter : public CGUILayouter {
public:
    enum Anchor : uint8_t { kTop = 1, kBottom = 2, kLeft = 4, kRight = 8 };

    // Records the geometry when the object already has a parent; no anchors.
    explicit CGUIAnchorLayouter(CGUIObject* object = nullptr);

    // Right, left, bottom, top.
    void ReadFromStream() override;
    void DoLayout() override;
    void SetObject(CGUIObject* object) override;
    // The object joined a parent: its distances and the parent's size as they are now. A
    // streamed layouter is bound before its object has a parent, so this is its start.
    void ObjectAttached() override;

    void SetAnchors(uint8_t anchors) { m_anchors = anchors; }
    uint8_t GetAnchors() const { return m_anchors; }
    // 16.16.
    int32_t GetBottomDistance() const { return m_bottomDistance; }
    int32_t GetRightDistance() const { return m_rightDistance; }
    int32_t GetLastParentWidth() const { return m_lastParentWidth; }
    int32_t GetLastParentHeight() const { return m_lastParentHeight; }

private:
    // False when the object has no parent: then nothing is recorded.
    bool RecordDistances();

    int32_t m_bottomDistance = 0;
    int32_t m_rightDistance = 0;
    int32_t m_lastParentHeight = 0;
    int32_t m_lastParentWidth = 0;
    uint8_t m_anchors = 0;
};
