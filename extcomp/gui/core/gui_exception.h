#pragma once
// The framework's exception: one text, "ERROR: " and the class and operation that failed.
// Thrown and caught by value.
#include "base/text_string.h"

class CGUIException {
public:
    CGUIException() = default;
    explicit CGUIException(const CTextString& message) : m_message(message) {}
    CGUIException(const CGUIException&) = default;
    CGUIException& operator=(const CGUIException&) = default;
    virtual ~CGUIException() = default;

    void SetMessage(const CTextString& message) { m_message = message; }
    const CTextString& GetMessage() const { return m_message; }

private:
    CTextString m_message;
};
