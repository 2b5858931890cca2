#pragma once
// A composite that stacks its children in one column from the top, in the order they are
// added. The first child is the header and is always shown; a click on it shows the items
// below it (the menu grows to the whole column) or hides them again. The menu shuts when the
// focus goes to an object pressed outside it. Interface thread only; no lock.
#include <cstdint>

#include "extcomp/gui/core/gui_composite_object.h"

class CGUIPulldownMenu : public CGUICompositeObject {
public:
    // The factory's form: zero geometry.
    CGUIPulldownMenu();
    // Shut, with an empty column; a focus boundary.
    CGUIPulldownMenu(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id);

    // The children draw themselves.
    bool DoDraw() override { return true; }
    // Shuts the menu when the object pressed lies outside it; the focus always goes.
    bool ReleaseFocus() override;
    // The object goes to the bottom of the column, at its own size.
    void AddObject(CGUIObject* object) override;
    // The column gets shorter by the child's height; the children below keep their places.
    bool RemoveObject(CGUIObject* object) override;

    virtual bool IsOpen() { return m_open; }
    virtual void Open();
    virtual void Close();

    int32_t GetColumnHeight() const { return m_columnHeight; }

    // Consumed whenever the menu has a child.
    bool DoClick(int32_t x, int32_t y) override;
    // The open flag, then the composite part, whose children are stacked as they arrive.
    void ReadFromStream() override;

private:
    bool m_open = false;
    int32_t m_columnHeight = 0;
    // Hiding a focused item releases its focus, which asks the menu again.
    bool m_closing = false;
};
