#pragma once
// A one-of-many choice: a group (a composite) whose radio button children it keeps to at
// most one checked. A click checks its button and goes on unconsumed to the group and beyond.
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_composite_object.h"

class CGUIRadioButton;
class CGUIText;

class CGUIRadioButtonGroup : public CGUICompositeObject {
public:
    // The factory's form.
    CGUIRadioButtonGroup();
    CGUIRadioButtonGroup(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id);

    void AddObject(CGUIObject* object) override;
    // Unchecks every radio button child but the given one; other children are passed over.
    virtual void UncheckOthers(CGUIRadioButton* button);
    // The composite part.
    void ReadFromStream() override;
};

// Drawn from simple shapes in the colours of the global properties.
class CGUIRadioButton : public CGUIObject {
public:
    // The factory's form: no label.
    CGUIRadioButton();
    // Joins the group when one is given.
    CGUIRadioButton(int32_t x, int32_t y, int32_t width, int32_t height, const CTextString& label,
                    CGUIRadioButtonGroup* group, int32_t id);
    CGUIRadioButton(int32_t x, int32_t y, int32_t width, int32_t height, int32_t labelTextId,
                    CGUIRadioButtonGroup* group, int32_t id);
    ~CGUIRadioButton() override;

    using CGUIObject::Reposition;
    // Placed into the group; a checked button unchecks the others.
    void Reposition(int32_t x, int32_t y, int32_t width, int32_t height, bool checked, CGUIRadioButtonGroup* group);

    virtual void SetChecked(bool checked);
    virtual bool IsChecked() { return m_checked; }
    CGUIText* GetLabel() const { return m_label; }

    bool DoClick(int32_t x, int32_t y) override;
    bool DoDraw() override;
    // Label and state, then the object part.
    void ReadFromStream() override;

protected:
    // The group that holds the button, or none when its parent is something else.
    CGUIRadioButtonGroup* Group() const;
    void DrawLabel();

    CGUIText* m_label = nullptr; // owned
    bool m_checked = false;

private:
    void Construct(CGUIRadioButtonGroup* group);
};

// Drawn from six images: checked and unchecked, each pressed, highlighted and normal.
class CGUIImageRadioButton : public CGUIRadioButton {
public:
    enum Image {
        kCheckedPressed,
        kCheckedHighlighted,
        kCheckedNormal,
        kUncheckedPressed,
        kUncheckedHighlighted,
        kUncheckedNormal,
        kImages
    };

    // The factory's form: no label, no images.
    CGUIImageRadioButton();
    CGUIImageRadioButton(int32_t x, int32_t y, int32_t width, int32_t height, const CTextString& label,
                         CGUIRadioButtonGroup* group, const int32_t (&images)[kImages], int32_t id);
    CGUIImageRadioButton(int32_t x, int32_t y, int32_t width, int32_t height, int32_t labelTextId,
                         CGUIRadioButtonGroup* group, const int32_t (&images)[kImages], int32_t id);
    // The default images of the global properties.
    CGUIImageRadioButton(int32_t x, int32_t y, int32_t width, int32_t height, const CTextString& label,
                         CGUIRadioButtonGroup* group, int32_t id);
    ~CGUIImageRadioButton() override;

    // In field order.
    void SetImages(const int32_t (&images)[kImages]);
    int32_t GetStateImage();

    bool DoDraw() override;
    // The six image ids, then the radio button part.
    void ReadFromStream() override;

private:
    int32_t m_images[kImages] = {};
};
