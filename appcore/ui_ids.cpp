/*
 * Casts the plain numbers of the current dialog stream or of a GUI object to the interface's id
 * types; the values pass through unchanged, and CurrentStreamReader must be set before a read.
 */
#include "appcore/ui_ids.h"

#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_object.h"
#include "extcomp/gui/core/gui_stream_reader.h"

namespace ui {

DialogId ReadDialogId(const char* field)
{
    return DialogId(CurrentStreamReader->ReadInt(field));
}

ObjectId ReadObjectId(const char* field)
{
    return ObjectId(CurrentStreamReader->ReadInt(field));
}

TextId ReadTextId(const char* field)
{
    return TextId(CurrentStreamReader->ReadInt(field));
}

ObjectId IdOf(const CGUIObject& object)
{
    return ObjectId(object.GetID());
}

} // namespace ui
