#pragma once
// The reader through which every ReadFromStream reads typed values. Each read names the
// tag of the value it expects; no reader compares it with the file. The binary reader is
// current by default; the XML reader is made current around the reading of one text file.
#include <cstdint>

#include "base/text_string.h"

class CFileBase;

class CGUIStreamReader {
public:
    static constexpr uint32_t kValueBufferSize = 1024;

    CGUIStreamReader() = default;
    CGUIStreamReader(const CGUIStreamReader&) = delete;
    CGUIStreamReader& operator=(const CGUIStreamReader&) = delete;
    // Closes a template still set through the resource file handler; the source file
    // belongs to the caller and is left alone.
    virtual ~CGUIStreamReader();

    virtual int32_t ReadInt(const char* tag) = 0;
    virtual uint32_t ReadHex(const char* tag) = 0;
    virtual float ReadFloat(const char* tag) = 0;
    virtual CTextString ReadString(const char* tag) = 0;
    virtual int32_t ReadShort(const char* tag) = 0;
    virtual uint8_t ReadBool(const char* tag) = 0;
    virtual int32_t GetLineNumber() const { return m_lineNumber; }
    virtual void SkipTag(const char* tag) = 0;
    // A float in pixels as 16.16, cut toward zero; a value of 16384 pixels or more either way
    // (or not a number) is a damaged record and throws.
    int32_t ReadFixed(const char* tag);

    // The caller keeps the file. Line 1, end-of-data mark cleared.
    void AttachFile(CFileBase* file);
    void DetachFile();
    // Reads continue in the named file (opened through the resource file handler) until
    // RemoveTemplateFile returns to where the source stopped.
    void SetTemplateFile(const CTextString& name);
    void RemoveTemplateFile();
    bool HasTemplateFile() const { return m_templateFile != nullptr; }

    // Set when a read ran out of data (its value is 0 or empty); loaders check it so that a
    // cut file is not taken for a whole one.
    bool IsEndOfData() const { return m_endOfData; }

protected:
    CFileBase* m_currentFile = nullptr; // the template while one is set, else the source
    CFileBase* m_sourceFile = nullptr;
    CFileBase* m_templateFile = nullptr;
    char m_value[kValueBufferSize] = {};
    uint32_t m_valueLength = 0;
    int32_t m_lineNumber = 1;
    bool m_endOfData = false;

private:
    void CloseTemplate();
};

// The reader that all ReadFromStream code uses; interface thread only.
extern CGUIStreamReader* CurrentStreamReader;
