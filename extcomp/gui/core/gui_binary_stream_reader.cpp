/*
 * Decodes values one after another from the current file, through a single instance published in
 * CurrentStreamReader. Numbers go through ReadBytes, strings are read byte by byte. As tags are
 * ignored, callers must read in the written order and widths.
 */
#include "extcomp/gui/core/gui_binary_stream_reader.h"

#include <bit>
#include <cstring>

#include "base/file_base.h"

namespace {
CGUIBinaryStreamReader* g_instance = nullptr;
}

bool CGUIBinaryStreamReader::CreateInstance()
{
    if (g_instance)
        return false;
    g_instance = new CGUIBinaryStreamReader();
    CurrentStreamReader = g_instance;
    return true;
}

bool CGUIBinaryStreamReader::MakeCurrent()
{
    if (!g_instance)
        return false;
    CurrentStreamReader = g_instance;
    return true;
}

void CGUIBinaryStreamReader::DeleteInstance()
{
    if (!g_instance)
        return;
    // Another reader may have become current; that one stays in place.
    if (CurrentStreamReader == g_instance)
        CurrentStreamReader = nullptr;
    delete g_instance;
    g_instance = nullptr;
}

CGUIBinaryStreamReader* CGUIBinaryStreamReader::GetInstance()
{
    return g_instance;
}

bool CGUIBinaryStreamReader::ReadBytes(uint8_t* bytes, uint32_t count)
{
    if (m_currentFile && m_currentFile->Read(bytes, count) == count)
        return true;
    // A partial read is cleared too: 3 bytes of 4 give 0, not a mixed value.
    std::memset(bytes, 0, count);
    m_endOfData = true;
    return false;
}

int32_t CGUIBinaryStreamReader::ReadInt(const char* /*tag*/)
{
    uint8_t b[4];
    if (!ReadBytes(b, 4))
        return 0;
    // Bytes 01 02 00 00 give 1 + 512 = 513. Widening to unsigned first keeps the shift by 24 out
    // of signed arithmetic.
    return static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
}

uint32_t CGUIBinaryStreamReader::ReadHex(const char* tag)
{
    return static_cast<uint32_t>(ReadInt(tag));
}

float CGUIBinaryStreamReader::ReadFloat(const char* tag)
{
    // The bits are kept, not converted: 0x3F800000 becomes 1.0.
    return std::bit_cast<float>(static_cast<uint32_t>(ReadInt(tag)));
}

CTextString CGUIBinaryStreamReader::ReadString(const char* /*tag*/)
{
    uint32_t kept = 0;
    for (;;) {
        uint8_t c = 0;
        if (!m_currentFile || m_currentFile->Read(&c, 1) != 1) {
            // Cut before its terminator.
            m_endOfData = true;
            break;
        }
        if (c == 0)
            break;
        if (c == '\r' || c == '\n') {
            uint8_t dropped = 0;
            m_currentFile->Read(&dropped, 1);
            break;
        }
        // Leaves room for the terminator written after the loop.
        if (kept == kValueBufferSize - 1)
            break; // consumed, not kept
        m_value[kept++] = static_cast<char>(c);
    }
    m_value[kept] = 0;
    // Counts the terminator: "ab" gives 3.
    m_valueLength = kept + 1;
    return CTextString(m_value, 0, CTextString::kUtf8);
}

int32_t CGUIBinaryStreamReader::ReadShort(const char* /*tag*/)
{
    uint8_t b[2];
    if (!ReadBytes(b, 2))
        return 0;
    // Bytes FF FE form 0xFEFF, which becomes -257.
    return static_cast<int16_t>(static_cast<uint16_t>(b[0] | b[1] << 8));
}

uint8_t CGUIBinaryStreamReader::ReadBool(const char* /*tag*/)
{
    uint8_t b = 0;
    ReadBytes(&b, 1);
    return b;
}
