/*
 * Binds one open file to the XML reader for a scope's lifetime; m_file tells the destructor
 * whether there is anything to undo.
 */
#include "app/stream_file_scope.h"

#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/gui_xml_stream_reader.h"

CXmlFileScope::CXmlFileScope(const CTextString& name)
{
    CGUIResourceFileHandler* files = CGUIResourceFileHandler::GetInstance();
    m_file = files ? files->Open(name) : nullptr;
    if (!m_file)
        return;
    m_created = CGUIXmlStreamReader::CreateInstance();
    if (!m_created)
        CGUIXmlStreamReader::MakeCurrent();
    m_reader = CGUIXmlStreamReader::GetInstance();
    m_reader->AttachFile(m_file);
}

CXmlFileScope::~CXmlFileScope()
{
    if (!m_file)
        return;
    // Detaching comes before the close, so the reader is never left attached to a closed file.
    m_reader->DetachFile();
    if (CGUIResourceFileHandler* files = CGUIResourceFileHandler::GetInstance())
        files->Close(m_file);
    CGUIXmlStreamReader::RestoreStreamReader(m_created);
}
