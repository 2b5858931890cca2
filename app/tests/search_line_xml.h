#pragma once
// Dialog sources of the search input line and the generic button for the stream tests of the
// controls built from them.
#include <string>

#include "app/tests/control_fixture.h"

// A string line showing the text, with its three parts empty and its cursor as child 0.
inline std::string SearchLine(const std::string& geometry, int id, const std::string& text = "ABC",
                              const std::string& version = "1", const std::string& gaps = "0")
{
    return "<CNavSearchInputField ClassVersion='" + version + "' GapAfterCursor='" + gaps + "' GapBeforeCursor='" +
           gaps +
           "' HighlightStart='0' HighlightEnd='0' InputFieldVersion='1' Editable='true' NormalColour='0' "
           "FocusColour='0' PressedColour='0' CursorPosition='1' CompositeVersion='1' " +
           Obj(geometry, id) + ">" + StringText("") + StringText("") + StringText("") + StringText(text) +
           "<CGUICursor ClassVersion='1' BlinkInterval='0' Colour='0' On='false' " + Obj(At(0, 0, 1, 12), 0) +
           "/></CNavSearchInputField>";
}

inline std::string GenericButton(const std::string& geometry, int id)
{
    return "<CNavGenericButton ClassVersion='1' IconNormal='0' IconPressed='0' IconHighlighted='0' "
           "IconGrayedOut='0' IconFocused='0' IconX='0' IconY='0' PressedShift='0' SecondPressedShift='0' "
           "Shadow='false' " +
           ImageButtonPart(geometry, id) + "/>";
}

inline std::string PlainImage(const std::string& geometry, int id)
{
    return "<CGUIImage ClassVersion='1' ImageID='0' Stretch='true' " + Obj(geometry, id) + "/>";
}

// An image with label; the label text element goes inside when given.
inline std::string NavImage(const std::string& geometry, int id, int imageId, const std::string& label = "")
{
    return "<CNavImage NavImageVersion='1' ImageVersion='1' ImageID='" + std::to_string(imageId) + "' Stretch='true' " +
           Obj(geometry, id) + ">" + label + "</CNavImage>";
}
