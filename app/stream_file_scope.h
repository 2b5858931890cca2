#pragma once
// One text file read through the XML stream reader, undone on every path: the file opened
// through the resource file handler, the XML reader made current (and created when none
// existed) and attached. The destructor detaches, closes, deletes what was created here and
// makes the binary reader current again, so that a refused file never leaves the next dialog
// to be read by a detached XML reader.
#include "base/text_string.h"

class CFileBase;
class CGUIStreamReader;

class CXmlFileScope {
public:
    // No file (or no handler): IsOpen is false and nothing else is set up.
    explicit CXmlFileScope(const CTextString& name);
    ~CXmlFileScope();
    CXmlFileScope(const CXmlFileScope&) = delete;
    CXmlFileScope& operator=(const CXmlFileScope&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    CGUIStreamReader& Reader() const { return *m_reader; }

private:
    CFileBase* m_file = nullptr;
    CGUIStreamReader* m_reader = nullptr;
    bool m_created = false;
};
