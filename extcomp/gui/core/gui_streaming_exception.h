#pragma once
// The exception of a stream that cannot be read: where reading failed and what was read.
// The innermost reader that knows a detail records it and outer handlers cannot overwrite
// it (first value wins); only the kind is set by the outermost handler.
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_exception.h"

class CFileBase;

class CGUIStreamingException : public CGUIException {
public:
    // What was being read; other values report only the position.
    enum Kind : int32_t {
        kControlAttributes = 1,
        kImageList = 2,
        kSoundList = 3,
        kFontList = 4,
        kProperties = 5,
    };

    void SetExpectedTag(const CTextString& tag);
    void SetFoundTag(const CTextString& tag);
    void SetFileName(const CTextString& name);
    void SetControlId(int32_t id);
    void SetLineNumber(int32_t line);
    void SetKind(int32_t kind) { m_kind = kind; }

    const CTextString& GetExpectedTag() const { return m_expectedTag; }
    const CTextString& GetFoundTag() const { return m_foundTag; }
    const CTextString& GetFileName() const { return m_fileName; }
    int32_t GetControlId() const { return m_controlId; }
    int32_t GetLineNumber() const { return m_lineNumber; }
    int32_t GetKind() const { return m_kind; }

    using CGUIException::GetMessage;
    // The kind's text (or what out holds for another kind) followed by the position.
    void GetMessage(CTextString& out) const;

private:
    CTextString m_expectedTag;
    CTextString m_foundTag;
    CTextString m_fileName;
    int32_t m_controlId = -1;
    int32_t m_kind = 0;
    int32_t m_lineNumber = 0;
    bool m_controlIdSet = false;
};

// Suspends the calling thread through the platform's clock.
void Sleep(uint32_t milliseconds);
// Writes CR LF, one byte at a time; false when a byte was not written.
bool WriteLineEnd(CFileBase& file);
