#pragma once
// The interface's id types without their names (those are in appcore/ui_names.h), and the one
// way a number of a dialog stream or of the GUI framework becomes an id: the framework's objects
// and the streams hold plain int32 numbers, our code holds the types.
#include <cstdint>

class CGUIObject;

namespace ui {

enum DialogId : int32_t;
enum ObjectId : int32_t;
enum ImageId : int32_t;
enum FontId : int32_t;
enum TextId : int32_t;

// No dialog: the source of a switch from nowhere (the dialog streams' -1).
inline constexpr DialogId kNoDialog = DialogId(-1);

// The named integer field of the dialog stream being read (CurrentStreamReader).
DialogId ReadDialogId(const char* field);
ObjectId ReadObjectId(const char* field);
TextId ReadTextId(const char* field);
// The object's own id.
ObjectId IdOf(const CGUIObject& object);

} // namespace ui
