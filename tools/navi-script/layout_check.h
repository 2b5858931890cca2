#pragma once
// The layout check of an object tree as it would be drawn: a text wider or taller than its
// object or cut by its own layout, an object outside the frame of the popup it lies in or past
// the screen's edge, two shown objects that carry text or take clicks lying partly over each
// other in the same layer, a button label stuck to its top edge, a label without a font of its
// own, a key field whose picture its object cuts, a scroll button whose arrow points the other
// way or that lies on the wrong end of its bar, keyboard keys under a popup drawn over them, an
// entry field's line outside its box, a popup under a dimming frozen without it, and what a
// control draws itself (a settings control's values or bar, a page list's title and page
// counter) cut, outside the control or over its label or buttons, an info box's field past the
// background the box draws, a text of the screen showing through a menu that has no background
// of its own. Measured with the current graphics wrapper's fonts and
// pictures. Each fault names the object, its sizes and the rule.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CGUIObject;

namespace naviscript {

struct LayoutFault {
    int32_t object = 0;
    std::string rule;
    std::string Text() const { return "object " + std::to_string(object) + ": " + rule; }
};

struct LayoutRules {
    // Image id to the way its arrow points ("up" or "down"); images not named are not checked.
    std::map<int32_t, std::string> arrows;
    // The screen in whole pixels; 0 leaves the edges unchecked.
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
};

// The faults of the shown part of the tree below root (root included).
std::vector<LayoutFault> CheckLayout(CGUIObject& root, const LayoutRules& rules);

// The arrow pictures of the pictures table ("pictures.csv" of data/ui): the recipe "arrow" with
// its first parameter "up" or "down".
std::map<int32_t, std::string> ArrowPictures(const std::string& uiDataFolder);

} // namespace naviscript
