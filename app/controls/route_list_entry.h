#pragma once
// One row of the route lists: a background image by state, a picture of the manoeuvre (a
// copy of the bitmap the route list filler hands over) at a fixed place, a second label drawn
// by the entry, and three parts as children: a three-line text field (child 0), an image with
// two labels (child 1) and a button (child 2). The route planning filler copies each row from
// a template entry of the dialog. Positions and sizes are 16.16 pixels relative to the
// parent. Every image id held was requested once and is freed once. Interface thread only.
#include <cstdint>
#include <memory>

#include "extcomp/gui/core/gui_composite_object.h"

class CGUIBehaviour;
class CGUIText;
class CNavGenericButton;
class CNavImage2;
class CNavTextField3;
class eRGL_Bitmap;

class CNavRouteListEntry : public CGUICompositeObject {
public:
    // The order of the background images.
    enum { kNormal, kPressed, kHighlighted, kGrayedOut, kFocused, kStateCount };

    // The factory's form: no parts until the stream supplies them.
    CNavRouteListEntry();
    // Builds the parts (CreateParts); no images.
    CNavRouteListEntry(int32_t x, int32_t y, int32_t width, int32_t height, int32_t pictureX, int32_t pictureY,
                       int32_t pictureWidth, int32_t pictureHeight, bool labelFollowsImage, CGUICompositeObject* parent,
                       CGUIBehaviour* behaviour);
    // A new entry like the template, without a parent. With copyImagePlace the image takes the
    // template image's place, size, image and texts; without it, but with the label-follows-image
    // flag, the second label's left edge moves to the template image's x. Without a template
    // it stays an empty composite.
    CNavRouteListEntry(const CNavRouteListEntry* templ, bool copyImagePlace);
    CNavRouteListEntry(const CNavRouteListEntry&) = delete;
    CNavRouteListEntry& operator=(const CNavRouteListEntry&) = delete;
    ~CNavRouteListEntry() override;

    CNavGenericButton* GetButton() const { return m_button; }
    CNavTextField3* GetTextField() const { return m_textField; }
    CNavImage2* GetImage() const { return m_image; }
    CGUIText* GetSecondLabel() const { return m_secondLabel; }
    bool GetLabelFollowsImage() const { return m_labelFollowsImage; }
    void GetPictureGeometry(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;
    const eRGL_Bitmap* GetPicture() const { return m_picture.get(); }
    const int32_t* GetImages() const { return m_images; }

    // The background images by state; the old ones are given back.
    void SetImages(int32_t normal, int32_t pressed, int32_t highlighted, int32_t grayedOut, int32_t focused);
    // Keeps a copy of the source in the library screen's format at the picture's whole-pixel
    // size; the caller keeps its source. None (or no screen, or a picture under one pixel)
    // leaves no picture.
    void SetPicture(eRGL_Bitmap* source);

    // The background of the first state that applies (pressed, highlighted, grayed out,
    // focused, normal; an id of 0 draws none), the picture, then the second label.
    bool DoDraw() override;
    // Version, the flag, the five images, the picture's size and place, the second label, then
    // the composite part; children 0 to 2 are taken as the parts when they are of their
    // classes.
    void ReadFromStream() override;

private:
    // The text field, the image, the second label and the button, none focusable.
    void CreateParts();
    void CopyFromTemplate(const CNavRouteListEntry& templ, bool copyImagePlace);

    bool m_labelFollowsImage = false;
    CNavGenericButton* m_button = nullptr; // child 2
    int32_t m_images[kStateCount] = {};    // backgrounds, in the order above
    CNavTextField3* m_textField = nullptr; // child 0
    CNavImage2* m_image = nullptr;         // child 1
    CGUIText* m_secondLabel = nullptr;     // owned
    std::unique_ptr<eRGL_Bitmap> m_picture;
    int32_t m_pictureHeight = 0;
    int32_t m_pictureWidth = 0;
    int32_t m_pictureX = 0; // inside the entry
    int32_t m_pictureY = 0;
};
