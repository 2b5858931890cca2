#include "extcomp/gui/core/gui_stream_reader.h"

#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/gui_trace.h"

CGUIStreamReader* CurrentStreamReader = nullptr;

int32_t CGUIStreamReader::ReadFixed(const char* tag)
{
    // Half the 16.16 range, so that a position plus a size still fits.
    constexpr float kLimit = 16384.0f;
    const float pixels = ReadFloat(tag);
    if (!(pixels > -kLimit && pixels < kLimit))
        throw CGUITrace::ReportError("ERROR: ", CTextString("CGUIStreamReader::ReadFixed: Value of '") + tag +
                                                    "' out of range.\n");
    return static_cast<int32_t>(pixels * 65536.0f);
}

CGUIStreamReader::~CGUIStreamReader()
{
    CloseTemplate();
}

void CGUIStreamReader::AttachFile(CFileBase* file)
{
    m_sourceFile = m_currentFile = file;
    m_lineNumber = 1;
    m_endOfData = false;
}

void CGUIStreamReader::DetachFile()
{
    CloseTemplate();
    m_sourceFile = m_currentFile = nullptr;
    m_lineNumber = 1;
}

void CGUIStreamReader::SetTemplateFile(const CTextString& name)
{
    if (m_templateFile) {
        CGUITrace::ReportError(
            "ERROR: ",
            "CGUIStreamReader::SetTemplateFile: Another template file was set before. New template was not set.\n");
        return;
    }
    CGUIResourceFileHandler* handler = CGUIResourceFileHandler::GetInstance();
    CFileBase* file = handler ? handler->Open(name) : nullptr;
    if (!file)
        throw CGUITrace::ReportError("ERROR: ", "CGUIStreamReader::SetTemplateFile: Could not open template file '" +
                                                    name + "'.\n");
    m_templateFile = m_currentFile = file;
}

void CGUIStreamReader::RemoveTemplateFile()
{
    if (!m_templateFile) {
        CGUITrace::ReportError("ERROR: ", "CGUIStreamReader::RemoveTemplateFile: No template was not set before.\n");
        return;
    }
    CloseTemplate();
    m_currentFile = m_sourceFile;
}

void CGUIStreamReader::CloseTemplate()
{
    if (!m_templateFile)
        return;
    // The handler owns the template; without a handler it was released with it.
    if (CGUIResourceFileHandler* handler = CGUIResourceFileHandler::GetInstance())
        handler->Close(m_templateFile);
    m_templateFile = nullptr;
}
