#pragma once
// The passive display boxes of the map screen's status area, which fillers change and the
// framework draws:
// - CNavInfo: up to three stacked info fields under an optional header line, whose background
//   picture and height follow how many fields show;
// - CNavIconInfo: an icon at a fixed offset on a background picture, with one text;
// - CNavTextInfo: two texts on a background picture.
// None takes input or the focus. Interface thread only.
#include <array>
#include <cstdint>

#include "app/controls/reposition_composite_object.h"
#include "base/text_string.h"

class CGUIText;
class CGUITextField;

class CNavInfo : public CNavRepositionCompositeObject {
public:
    // Backgrounds by the number of visible fields (0 or 1, 2, 3), each without and with a
    // visible header, in this order.
    enum Image : int32_t {
        kNoHeaderOne = 0,
        kHeaderOne,
        kNoHeaderTwo,
        kHeaderTwo,
        kNoHeaderThree,
        kHeaderThree,
        kImageCount
    };
    using Images = std::array<int32_t, kImageCount>;

    // The factory's form: no header until the stream supplies it.
    CNavInfo();
    // Builds the header field as child 0, headerHeight high (16.16) with a text, hidden
    // without one; the box and its children are passive and not focusable.
    CNavInfo(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
             int32_t stacking, int32_t gap, const Images& images, const CTextString& header, int32_t headerHeight);
    CNavInfo(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
             int32_t stacking, int32_t gap, const Images& images, int32_t headerTextId, int32_t headerHeight);
    ~CNavInfo() override;

    bool DoDraw() override;
    void SetFocusable(bool /*value*/) override {}
    // Only while the box has fewer than four children (the header and three fields).
    void AddObject(CGUIObject* object) override;
    // The header field is never removed; after another child the background is chosen again.
    bool RemoveObject(CGUIObject* object) override;
    // The stacking, then the background and the height for the fields that show.
    void RepositionElements() override;
    // The six images, the container part; child 0 must be the header text field. A box
    // streamed invisible stays invisible.
    void ReadFromStream() override;

    // Chooses the background by the header and the visible fields and takes its height; with
    // no visible field the box hides itself.
    void SetHeaderHeight();
    CGUITextField* GetHeaderField() const { return m_header; }
    // Gives the held images back and holds these, then chooses again.
    void SetImages(const Images& images);
    const Images& GetImages() const { return m_images; }
    int32_t GetImageToDraw() const { return m_imageToDraw; }

private:
    void FinishConstruction(int32_t headerHeight, bool hasHeaderText);
    void HoldImages(const Images& images);

    CGUITextField* m_header = nullptr; // child 0, owned as such
    Images m_images{};
    int32_t m_imageToDraw = 0; // one of m_images
    // While the container part is read, a child that is not taken is owned by nobody.
    bool m_reading = false;
};

class CNavIconInfo : public CGUIObject {
public:
    // The factory's form: not focusable, no text.
    CNavIconInfo();
    // The icon offset is 16.16 from the box's top-left corner; the box is passive and not
    // focusable.
    CNavIconInfo(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
                 const CTextString& text, int32_t backgroundImageId, int32_t iconImageId, int32_t iconX, int32_t iconY);
    ~CNavIconInfo() override;

    bool DoDraw() override;
    void SetFocusable(bool /*value*/) override {}
    void ReadFromStream() override;

    void SetBackgroundImage(int32_t imageId);
    void SetIconImage(int32_t imageId);
    CGUIText* GetText() const { return m_text; }
    int32_t GetBackgroundImage() const { return m_backgroundImageId; }
    int32_t GetIconImage() const { return m_iconImageId; }
    int32_t GetIconX() const { return m_iconX; }
    int32_t GetIconY() const { return m_iconY; }

private:
    CGUIText* m_text = nullptr; // owned
    int32_t m_iconImageId = 0;
    int32_t m_backgroundImageId = 0;
    int32_t m_iconX = 0; // 16.16
    int32_t m_iconY = 0;
};

class CNavTextInfo : public CGUIObject {
public:
    CNavTextInfo();
    // The box is passive and not focusable.
    CNavTextInfo(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
                 const CTextString& firstText, const CTextString& secondText, int32_t backgroundImageId);
    ~CNavTextInfo() override;

    bool DoDraw() override;
    void SetFocusable(bool /*value*/) override {}
    void ReadFromStream() override;

    void SetBackgroundImage(int32_t imageId);
    CGUIText* GetFirstText() const { return m_firstText; }
    CGUIText* GetSecondText() const { return m_secondText; }
    int32_t GetBackgroundImage() const { return m_backgroundImageId; }

private:
    CGUIText* m_firstText = nullptr;  // owned
    CGUIText* m_secondText = nullptr; // owned
    int32_t m_backgroundImageId = 0;
};
