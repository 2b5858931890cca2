/*
 * Streams an image button under its own class version and keeps an extra hold on its five state
 * images, which the destructor gives back.
 */
#include "app/controls/image_button.h"

#include <iterator>

#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

CNavImageButton::CNavImageButton() = default;

CNavImageButton::CNavImageButton(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                 int32_t id, CGUICommand* command)
    : CGUIImageButton(x, y, width, height, 0, parent, id, command)
{}

CNavImageButton::~CNavImageButton()
{
    // Without a streamed read the array is still all zeros, the value for no image.
    FreeImageIds(m_held, std::size(m_held));
}

void CNavImageButton::ReadFromStream()
{
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavImageButton::ReadFromStream: Incompatible class version! Current "
                                                "version is 1, read version is " +
                                                    CTextString(version) + "! \n");
    CGUIImageButton::ReadFromStream();
    // The getters have values from the stream only after the base part is read. The order matches
    // that of m_held.
    const int32_t next[] = {GetFocusedImage(), GetGrayedOutImage(), GetHighlightedImage(), GetPressedImage(),
                            GetNormalImage()};
    // Going through m_held lets a repeated read replace the earlier hold instead of adding to it.
    ReplaceImageIds(m_held, next, std::size(m_held));
}
