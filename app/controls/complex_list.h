#pragma once
// What the header behaviour of the complex search list needs of the list: its scrollable list
// and its click. The complex list control implements it.
#include "extcomp/gui/core/gui_composite_object.h"

class CNavComplexList : public CGUICompositeObject {
public:
    using CGUICompositeObject::CGUICompositeObject;
    // The list of entries below the header, or none.
    virtual CGUIObject* GetScrollableList() = 0;
};
