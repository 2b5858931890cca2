#pragma once
// The schematic field of the map screen: one of the two schematic pictures of the route ahead
// that the navigation library's schematic view drawer renders, on a background image, with a
// vertical gauge of small icons that fills from the bottom by a percentage, and two texts.
// The picture is taken from the map view manager (through the map control bridge's views) on
// every draw and given back before the draw returns, so the drawer's lock is held for one
// blit only. It is a button: a tap posts its command. The schematic filler sets its texts,
// its percentage and whether the gauge shows. Lengths are 16.16 screen pixels. Interface
// thread only.
#include <cstdint>

#include "app/mapscreen/lib_map_interface.h"
#include "base/text_string.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/nav_rect.h"

class CGUIText;

class CNavSchematic : public CGUIButton {
public:
    // Which schematic picture shows; any other value shows none.
    enum Kind : int32_t { kUpperPicture = 0, kLowerPicture = 1 };

    // What the stream gives besides the button part. Images are ids, 0 none; the picture's x
    // and y are relative to the control.
    struct Layout {
        int32_t backgroundImage = 0;
        int32_t emptyIconImage = 0;
        int32_t filledIconImage = 0;
        int32_t iconOffsetX = 0; // from the left edge
        int32_t iconOffsetY = 0; // from the top, and the margin at the bottom
        uint32_t iconCount = 0;
        int32_t percentage = 0; // filled share of the gauge, 0 to 100
        int32_t pictureX = 0;
        int32_t pictureY = 0;
        int32_t pictureWidth = 0;
        int32_t pictureHeight = 0;
        int32_t replacementImage = 0;
        int32_t kind = kUpperPicture;
    };

    // The factory's form: no images, nothing hidden.
    CNavSchematic();
    // Takes the command over; an empty second text gives none.
    CNavSchematic(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                  const CTextString& label, CGUICommand* command, int32_t id, const CTextString& secondText,
                  const Layout& layout);
    CNavSchematic(const CNavSchematic&) = delete;
    CNavSchematic& operator=(const CNavSchematic&) = delete;
    // Gives the four images back.
    ~CNavSchematic() override;

    // The fields of the layout, the second text, then the button part.
    void ReadFromStream() override;
    // Background, picture, gauge, texts. A failure is reported and the draw still counts as
    // done; a picture taken is given back on every path.
    bool DoDraw() override;

    // The picture's rectangle on screen, valid when it has a positive width and height.
    void GetPictureRect(CNavRect& out) const;
    void SetPictureRect(int32_t x, int32_t y, int32_t width, int32_t height);
    // Each setter gives the image it replaces back and holds the new one.
    void SetReplacementImage(int32_t imageId);
    void SetBackgroundImage(int32_t imageId);
    void SetIconImages(int32_t emptyImageId, int32_t filledImageId);
    void SetIconOffset(int32_t x, int32_t y);
    void SetPercentage(int32_t percentage) { m_percentage = percentage; }
    void SetIconsHidden(bool hidden) { m_hideIcons = hidden; }
    void SetTextsHidden(bool hidden) { m_hideTexts = hidden; }
    void SetPictureHidden(bool hidden) { m_hidePicture = hidden; }

    CGUIText* GetSecondText() const { return m_secondText; }
    int32_t GetKind() const { return m_kind; }
    uint32_t GetIconCount() const { return m_iconCount; }
    int32_t GetPercentage() const { return m_percentage; }
    bool AreIconsHidden() const { return m_hideIcons; }
    int32_t GetBackgroundImage() const { return m_backgroundImage; }
    int32_t GetEmptyIconImage() const { return m_emptyIconImage; }
    int32_t GetFilledIconImage() const { return m_filledIconImage; }
    int32_t GetReplacementImage() const { return m_replacementImage; }
    int32_t GetIconOffsetX() const { return m_iconOffsetX; }
    int32_t GetIconOffsetY() const { return m_iconOffsetY; }

private:
    void DrawPicture();
    void DrawGauge();

    int32_t m_kind = kUpperPicture;
    int32_t m_backgroundImage = 0;
    int32_t m_emptyIconImage = 0;
    int32_t m_filledIconImage = 0;
    int32_t m_iconOffsetX = 0;
    int32_t m_iconOffsetY = 0;
    uint32_t m_iconCount = 0;
    int32_t m_percentage = 0;
    CGUIText* m_secondText = nullptr; // owned
    bool m_hideIcons = false;
    bool m_hideTexts = false;
    bool m_hidePicture = false;
    int32_t m_pictureX = 0;
    int32_t m_pictureY = 0;
    int32_t m_pictureWidth = 0;
    int32_t m_pictureHeight = 0;
    int32_t m_replacementImage = 0;
};
