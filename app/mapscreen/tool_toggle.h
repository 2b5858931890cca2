#pragma once
// The map-screen button that switches the map control (object 160) between its two tools:
// panning the map and selecting a rectangle to zoom to. It keeps no state of its own: a click
// inverts the map's tool flag, and each drawing reads that flag to show which of its two
// icons is the active one. Positions are 16.16 screen pixels. Interface thread only.
#include <array>
#include <cstddef>
#include <cstdint>

#include "extcomp/gui/core/gui_object.h"

class CGUIBehaviour;

class CNavToolToggle : public CGUIObject {
public:
    // The factory's form: no images.
    CNavToolToggle();
    // The icon offsets are taken unscaled, from the control's on-screen origin; no images.
    CNavToolToggle(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                   CGUIBehaviour* behaviour, int32_t id, int32_t firstIconX, int32_t firstIconY, int32_t secondIconX,
                   int32_t secondIconY);
    CNavToolToggle(const CNavToolToggle&) = delete;
    CNavToolToggle& operator=(const CNavToolToggle&) = delete;
    // Frees the ten images.
    ~CNavToolToggle() override;

    // Each replaces its images, freeing the old ids and requesting the new.
    void SetBackgroundImages(int32_t secondNormal, int32_t secondFocused, int32_t firstNormal, int32_t firstFocused);
    void SetIconImages(int32_t firstNormal, int32_t firstGrayedOut, int32_t firstPressed, int32_t secondNormal,
                       int32_t secondGrayedOut, int32_t secondPressed);

    // Inverts the map's tool flag; without the map it is reported and not consumed.
    bool DoClick(int32_t x, int32_t y) override;
    // A failure (the map missing among them) is reported and ends the drawing; always true.
    bool DoDraw() override;
    // Version, the ten images, the two icon offsets (scaled), then the object part.
    void ReadFromStream() override;

private:
    // In stream order: second-tool background normal, focused; first-tool background normal,
    // focused; first icon normal, grayed out, pressed; second icon normal, grayed out, pressed.
    enum Image : size_t {
        kSecondBackground = 0,
        kFirstBackground = 2,
        kFirstIcon = 4,
        kSecondIcon = 7,
        kImageCount = 10,
    };
    std::array<int32_t, kImageCount> m_images{};
    int32_t m_firstIconX = 0;
    int32_t m_firstIconY = 0;
    int32_t m_secondIconX = 0;
    int32_t m_secondIconY = 0;
};
