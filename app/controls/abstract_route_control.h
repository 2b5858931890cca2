#pragma once
// The abstract route of the points of interest along the route: a vertical strip where each
// point is an icon at a height standing for its distance, with a white line from the icon's
// column to the strip's right edge, leading to the point's text button beside it. It draws
// only the elements it is given, in order, neither sorted nor spaced. Positions are 16.16
// pixels from the control's top-left corner. Interface thread only.
#include <array>
#include <cstdint>
#include <vector>

#include "extcomp/gui/core/gui_object.h"

class CGUIBehaviour;

class CNavAbstractRouteControl : public CGUIObject {
public:
    struct Element {
        int32_t iconY = 0;
        int32_t lineEndY = 0;
        int32_t kind = 0; // 1 to 3; another value draws no icon
    };

    // The factory's form: no elements, no icons.
    CNavAbstractRouteControl();
    // No icons; the line x offset as given.
    CNavAbstractRouteControl(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                             CGUIBehaviour* behaviour, int32_t id, int32_t lineX);
    CNavAbstractRouteControl(const CNavAbstractRouteControl&) = delete;
    CNavAbstractRouteControl& operator=(const CNavAbstractRouteControl&) = delete;
    ~CNavAbstractRouteControl() override;

    void AddElement(int32_t iconY, int32_t lineEndY, int32_t kind);
    void ClearElements();
    // The icons of kinds 1, 2 and 3.
    void SetIcons(int32_t first, int32_t second, int32_t third);
    // The filler measures the icons' height with it.
    int32_t GetThirdIcon() const { return m_icons[2]; }
    const std::vector<Element>& GetElements() const { return m_elements; }

    bool DoDraw() override;
    // Version, line x offset, the three icons, then the object part.
    void ReadFromStream() override;

private:
    std::vector<Element> m_elements;
    int32_t m_lineX = 0;
    std::array<int32_t, 3> m_icons{};
};
