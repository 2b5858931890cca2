#pragma once
// The application's standard push button and its extended form. The face is the image
// button's state image stretched over the button, an icon of a second image set at its own
// size at an icon offset, and two labels, each with an optional one-pixel shadow and moved
// down while pressed. The extended button adds a third image set, a third label and an
// overlay image drawn last. A click posts the command, as for every button.
//
// Offsets and shifts are 16.16 screen pixels; stream values are scaled by the position
// factors, images at their own size by the image factors. Every image id held was requested
// once and is freed once. Interface thread only.
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_image_button.h"

class CGUICommand;
class CGUICompositeObject;
class CGUIText;

// The trailing arguments of a generic button's constructors: where it goes, its object id, its
// click command and the first label's shadow.
struct GenericButtonPlace {
    CGUICompositeObject* parent = nullptr;
    int32_t id = 0;
    CGUICommand* command = nullptr;
    bool shadow = false;
};

class CNavGenericButton : public CGUIImageButton {
public:
    // The factory's form: no images, no second label, offsets and shifts 0.
    CNavGenericButton();
    // Offsets are taken as given (screen units). A label text id of 0 gives no label, -1 an
    // empty string label; a second label needs a text id other than 0 or a non-empty string.
    CNavGenericButton(int32_t x, int32_t y, int32_t iconX, int32_t iconY, int32_t width, int32_t height, int32_t textId,
                      int32_t secondTextId, const GenericButtonPlace& place);
    CNavGenericButton(int32_t x, int32_t y, int32_t iconX, int32_t iconY, int32_t width, int32_t height, int32_t textId,
                      const CTextString& secondLabel, const GenericButtonPlace& place);
    CNavGenericButton(int32_t x, int32_t y, int32_t iconX, int32_t iconY, int32_t width, int32_t height,
                      const CTextString& label, int32_t secondTextId, const GenericButtonPlace& place);
    CNavGenericButton(int32_t x, int32_t y, int32_t iconX, int32_t iconY, int32_t width, int32_t height,
                      const CTextString& label, const CTextString& secondLabel, const GenericButtonPlace& place);
    // A copy of a template button (CopyFrom).
    CNavGenericButton(const CNavGenericButton& templ);
    CNavGenericButton& operator=(const CNavGenericButton&) = delete;
    ~CNavGenericButton() override;

    // Gives back the icon images, stores the offsets and makes the second label from the text
    // id when it is not 0, else from the string when it is not empty, else none. Giving both,
    // or an id below -1, is reported and thrown with the button unchanged.
    void Init(int32_t iconX, int32_t iconY, const CTextString& secondLabel, int32_t secondTextId, bool shadow);
    // Takes the template's geometry, parent, id, labels, both image sets, shadows, icon offset
    // and shifts. The command is not shared: the copy has none. Each image is requested again,
    // so the copy outlives its template.
    void CopyFrom(const CNavGenericButton& templ);
    // The icon set, in the button's state order; the button is not invalidated.
    void SetImages(int32_t normal, int32_t pressed, int32_t highlighted, int32_t grayedOut, int32_t focused);
    // The icon offset from pixels of the design resolution (16.16), times the position factors.
    void SetScaledValue(int32_t x, int32_t y);
    void SetSecondLabel(int32_t textId);
    void SetSecondLabelText(const CTextString& text);
    CGUIText* GetSecondLabel() const { return m_secondLabel; }
    int32_t GetIconOffsetX() const { return m_iconX; }
    int32_t GetIconOffsetY() const { return m_iconY; }
    const int32_t* GetIconImages() const { return m_icons; }

    // A drawing failure is reported, not thrown; the drawing still counts as done.
    bool DoDraw() override;
    // Version, icon images, icon offset, both pressed shifts, the first shadow, the second
    // label, then the image button part.
    void ReadFromStream() override;

    // Plain attributes that users set directly.
    bool m_firstShadow = false;
    bool m_secondShadow = false;
    int32_t m_firstPressedShift = 0;
    int32_t m_secondPressedShift = 0;

protected:
    // Normal, pressed, highlighted, grayed out, focused: the order of both image sets.
    enum { kNormal, kPressed, kHighlighted, kGrayedOut, kFocused, kStateCount };

    // The label shifted down by the shift while pressed; with a shadow it is drawn once more
    // below and right of its place in the shadow colour (global colour property 1) first.
    void DrawLabel(CGUIText* label, int32_t shift, bool shadow);

private:
    // What the destructor gives back: the icon images and the second label.
    void ReleaseOwn() noexcept;
    int32_t StateOfFace();

    int32_t m_icons[kStateCount] = {};
    int32_t m_iconX = 0;
    int32_t m_iconY = 0;
    CGUIText* m_secondLabel = nullptr; // owned
};

class CNavGenericButtonExt : public CNavGenericButton {
public:
    CNavGenericButtonExt();
    // The generic button's arguments with the third offset after the icon offset.
    CNavGenericButtonExt(int32_t x, int32_t y, int32_t iconX, int32_t iconY, int32_t thirdX, int32_t thirdY,
                         int32_t width, int32_t height, int32_t textId, int32_t secondTextId,
                         const GenericButtonPlace& place);
    CNavGenericButtonExt(int32_t x, int32_t y, int32_t iconX, int32_t iconY, int32_t thirdX, int32_t thirdY,
                         int32_t width, int32_t height, int32_t textId, const CTextString& secondLabel,
                         const GenericButtonPlace& place);
    CNavGenericButtonExt(int32_t x, int32_t y, int32_t iconX, int32_t iconY, int32_t thirdX, int32_t thirdY,
                         int32_t width, int32_t height, const CTextString& label, int32_t secondTextId,
                         const GenericButtonPlace& place);
    CNavGenericButtonExt(int32_t x, int32_t y, int32_t iconX, int32_t iconY, int32_t thirdX, int32_t thirdY,
                         int32_t width, int32_t height, const CTextString& label, const CTextString& secondLabel,
                         const GenericButtonPlace& place);
    CNavGenericButtonExt(const CNavGenericButtonExt& templ);
    CNavGenericButtonExt& operator=(const CNavGenericButtonExt&) = delete;
    ~CNavGenericButtonExt() override;

    // The generic part, then the third images, third offset, overlay and third label.
    void CopyFrom(const CNavGenericButtonExt& templ);
    // The third set, in the button's state order.
    void SetImages(int32_t normal, int32_t pressed, int32_t highlighted, int32_t grayedOut, int32_t focused);
    void SetThirdImageOffset(int32_t x, int32_t y);
    // One image drawn last at the offset; 0 draws none.
    void SetOverlayImage(int32_t x, int32_t y, int32_t imageId);
    // Without a third label, an empty string makes none. Does not invalidate.
    void SetThirdLabelText(const CTextString& text);
    // Switches the third label to the id, or makes one for an id other than 0. Does not
    // invalidate.
    void CreateThirdLabel(int32_t textId);
    CGUIText* GetThirdLabel() const { return m_thirdLabel; }
    const int32_t* GetThirdImages() const { return m_third; }
    int32_t GetOverlayImage() const { return m_overlay; }
    int32_t GetOverlayOffsetX() const { return m_overlayX; }
    int32_t GetOverlayOffsetY() const { return m_overlayY; }
    int32_t GetThirdImageOffsetX() const { return m_thirdX; }
    int32_t GetThirdImageOffsetY() const { return m_thirdY; }

    bool DoDraw() override;
    // Version, third images, third offset, third label, then the generic button's record.
    void ReadFromStream() override;

private:
    void ReleaseOwn() noexcept;

    int32_t m_third[kStateCount] = {};
    int32_t m_thirdX = 0;
    int32_t m_thirdY = 0;
    int32_t m_overlay = 0;
    int32_t m_overlayX = 0;
    int32_t m_overlayY = 0;
    CGUIText* m_thirdLabel = nullptr; // owned
};
