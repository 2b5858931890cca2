/*
 * Reads tagged text one byte at a time through a single shared reader installed as
 * CurrentStreamReader. The typed methods call ReadValue, which moves the file past one element and
 * leaves its text in m_value, and then convert that text. Tag arguments are ignored, so the order
 * of the calls alone decides which value is read.
 */
#include "extcomp/gui/core/gui_xml_stream_reader.h"

#include <cstdlib>
#include <cstring>

#include "base/file_base.h"
#include "extcomp/gui/core/gui_binary_stream_reader.h"

namespace {
CGUIXmlStreamReader* g_instance = nullptr;
}

bool CGUIXmlStreamReader::CreateInstance()
{
    // An existing reader is kept, and CurrentStreamReader is left as it stands.
    if (g_instance)
        return false;
    g_instance = new CGUIXmlStreamReader();
    CurrentStreamReader = g_instance;
    return true;
}

bool CGUIXmlStreamReader::MakeCurrent()
{
    if (!g_instance)
        return false;
    CurrentStreamReader = g_instance;
    return true;
}

void CGUIXmlStreamReader::DeleteInstance()
{
    // Compared before the delete, so that CurrentStreamReader is not left pointing at a destroyed
    // reader.
    if (CurrentStreamReader == g_instance)
        CurrentStreamReader = nullptr;
    delete g_instance;
    g_instance = nullptr;
}

void CGUIXmlStreamReader::RestoreStreamReader(bool created)
{
    if (created)
        DeleteInstance();
    CGUIBinaryStreamReader::MakeCurrent();
}

CGUIXmlStreamReader* CGUIXmlStreamReader::GetInstance()
{
    return g_instance;
}

// Needs an attached file; ReadValue and SkipTag test for one first.
bool CGUIXmlStreamReader::ReadByte(char& byte)
{
    if (m_currentFile->Read(&byte, 1) != 1) {
        m_endOfData = true;
        return false;
    }
    if (byte == '\n')
        ++m_lineNumber;
    return true;
}

bool CGUIXmlStreamReader::SkipPast(char wanted)
{
    for (char c; ReadByte(c);)
        if (c == wanted)
            return true;
    return false;
}

// For <W>120</W> it skips past the first '>', collects 120 up to the next '<' and consumes the
// closing tag. Line breaks between elements disappear in the next search for '<'.
void CGUIXmlStreamReader::ReadValue()
{
    if (!m_currentFile)
        return; // nothing attached: the last value is read again
    m_valueLength = 0;
    m_value[0] = 0;
    if (!SkipPast('<') || !SkipPast('>'))
        return;
    uint32_t kept = 0;
    char c = 0;
    bool opened = false;
    while ((opened = ReadByte(c)) && c != '<')
        if (kept < kValueBufferSize - 1)
            m_value[kept++] = c;
    // A file that ends inside the element yields an empty value.
    if (!opened || !SkipPast('>')) {
        m_value[0] = 0;
        return;
    }
    m_value[kept] = 0;
    m_valueLength = kept;
}

int32_t CGUIXmlStreamReader::ReadInt(const char* /*tag*/)
{
    ReadValue();
    // Wraps to 32 bits like the device's "%d".
    return static_cast<int32_t>(std::strtoll(m_value, nullptr, 10));
}

uint32_t CGUIXmlStreamReader::ReadHex(const char* /*tag*/)
{
    ReadValue();
    // A value shorter than its prefix has no digits.
    if (std::strlen(m_value) < 2)
        return 0;
    // The prefix is skipped, not checked: "0x1F" gives 31.
    return static_cast<uint32_t>(std::strtoull(m_value + 2, nullptr, 16));
}

float CGUIXmlStreamReader::ReadFloat(const char* /*tag*/)
{
    ReadValue();
    return std::strtof(m_value, nullptr);
}

CTextString CGUIXmlStreamReader::ReadString(const char* /*tag*/)
{
    ReadValue();
    return CTextString(m_value, 0, CTextString::kUtf8);
}

int32_t CGUIXmlStreamReader::ReadShort(const char* /*tag*/)
{
    ReadValue();
    // The cast drops the sign: "-1" reads as 65535.
    return static_cast<uint16_t>(std::strtoll(m_value, nullptr, 10));
}

uint8_t CGUIXmlStreamReader::ReadBool(const char* /*tag*/)
{
    ReadValue();
    return std::strcmp(m_value, "true") == 0 ? 1 : 0;
}

// Passes one tag, not a whole element, and leaves m_value unchanged; this suits an enclosing tag,
// which has no value of its own.
void CGUIXmlStreamReader::SkipTag(const char* /*tag*/)
{
    if (!m_currentFile)
        return;
    if (SkipPast('<'))
        SkipPast('>');
}
