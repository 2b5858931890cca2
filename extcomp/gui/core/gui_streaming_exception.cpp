#include "extcomp/gui/core/gui_streaming_exception.h"

#include "base/file_base.h"
#include "platform/clock.h"

void CGUIStreamingException::SetExpectedTag(const CTextString& tag)
{
    if (m_expectedTag.GetByteLength() == 0)
        m_expectedTag = tag;
}

void CGUIStreamingException::SetFoundTag(const CTextString& tag)
{
    if (m_foundTag.GetByteLength() == 0)
        m_foundTag = tag;
}

void CGUIStreamingException::SetFileName(const CTextString& name)
{
    if (m_fileName.GetByteLength() == 0)
        m_fileName = name;
}

void CGUIStreamingException::SetControlId(int32_t id)
{
    if (m_controlIdSet)
        return;
    m_controlId = id;
    m_controlIdSet = true;
}

void CGUIStreamingException::SetLineNumber(int32_t line)
{
    if (m_lineNumber == 0)
        m_lineNumber = line;
}

void CGUIStreamingException::GetMessage(CTextString& out) const
{
    switch (m_kind) {
    case kControlAttributes:
        out = CTextString("Could not stream control attributes of Control with id ") + CTextString(m_controlId) + ".\n";
        break;
    case kImageList:
        out = "Could not stream GUIImages.\n";
        break;
    case kSoundList:
        out = "Could not stream GUISounds.\n";
        break;
    case kFontList:
        out = "Could not stream GUIFonts.\n";
        break;
    case kProperties:
        out = "Could not stream GUIProperties.\n";
        break;
    default:
        break;
    }
    out += "Error in StreamingFile \"";
    out += m_fileName;
    out += "\". Error found in line ";
    out += CTextString(m_lineNumber);
    out += ". Found tag: \"";
    out += m_foundTag;
    out += "\", expected tag: \"";
    out += m_expectedTag;
    out += "\". \n";
}

void Sleep(uint32_t milliseconds)
{
    plat::Sleep(milliseconds);
}

bool WriteLineEnd(CFileBase& file)
{
    const uint8_t cr = 13;
    const uint8_t lf = 10;
    const bool crWritten = file.Write(&cr, 1) == 1;
    return file.Write(&lf, 1) == 1 && crWritten;
}
