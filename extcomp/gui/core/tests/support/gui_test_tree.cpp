/*
 * Builds a test's object tree over its recording wrapper, draws it whole on request and deletes it
 * from the root.
 */
#include "extcomp/gui/core/tests/support/gui_test_tree.h"

#include <cstdint>

GuiTestTree::GuiTestTree(int32_t width, int32_t height)
    : gfx(width, height), handler(nullptr), root(nullptr), m_current(&gfx)
{
    root = new CGUI(0, 0, Px(width), Px(height), 0);
    // Fetched after the root, which creates it.
    handler = CGUIEventHandler::GetInstance();
}

GuiTestTree::~GuiTestTree()
{
    // The root deletes its children and then its services.
    delete root;
}

void GuiTestTree::Draw()
{
    gfx.SetInvalidArea(0, 0, INT32_MAX, INT32_MAX);
    root->HandleDraw(CNavRect(0, 0, INT32_MAX, INT32_MAX));
    gfx.ResetInvalidArea();
}
