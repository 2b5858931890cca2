#include "base/text_string.h"

#include <charconv>
#include <cstring>
#include <string>

namespace {

// Bytes of the sequence a lead byte begins; 0 for a continuation byte, 0xFE and 0xFF.
uint32_t SequenceLength(uint8_t lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF8)
        return 4;
    if (lead < 0xFC)
        return 5;
    if (lead < 0xFE)
        return 6;
    return 0;
}

// Length of the character at p, or 0 at the terminator, at a byte that begins no sequence
// and at a sequence the terminator cuts short, so that no walk ever reads past the end.
uint32_t CharLength(const char* p)
{
    if (*p == 0)
        return 0;
    const uint32_t n = SequenceLength(static_cast<uint8_t>(*p));
    for (uint32_t i = 1; i < n; ++i) {
        if (p[i] == 0)
            return 0;
    }
    return n;
}

// Byte offset after at most maxChars characters (0 = all of the len bytes).
uint32_t CutOffset(const char* text, uint32_t len, uint32_t maxChars)
{
    if (maxChars == 0)
        return len;
    uint32_t offset = 0;
    for (uint32_t i = 0; i < maxChars; ++i) {
        const uint32_t n = CharLength(text + offset);
        if (n == 0)
            break;
        offset += n;
    }
    return offset;
}

std::string Latin1ToUtf8(const char* text, size_t count)
{
    std::string out;
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i)
        bytes += static_cast<uint8_t>(text[i]) < 0x80 ? 1 : 2;
    out.reserve(bytes);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t b = static_cast<uint8_t>(text[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
        } else {
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

std::string Latin1ToUtf8(const char* text)
{
    return text ? Latin1ToUtf8(text, std::strlen(text)) : std::string();
}

// Surrogates and the private-use area have no place in the interface text; values beyond
// 16 bits cannot come from a UTF-16 unit and are dropped as well.
bool IsDroppedUnit(uint32_t u)
{
    return (u >= 0xD800 && u <= 0xF8FF) || u > 0xFFFF;
}

// unitAt(i) gives the i-th 16-bit unit; the text ends at the first 0 unit.
template <class UnitAt> std::string Utf16ToUtf8(UnitAt unitAt)
{
    std::string out;
    for (size_t i = 0;; ++i) {
        const uint32_t u = unitAt(i);
        if (u == 0)
            break;
        if (IsDroppedUnit(u))
            continue;
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (u < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

std::string WideToUtf8(const wchar_t* text)
{
    if (!text)
        return std::string();
    return Utf16ToUtf8([text](size_t i) { return static_cast<uint32_t>(text[i]); });
}

// Units are little-endian byte pairs, read byte by byte: the text need not be aligned.
std::string Utf16LEToUtf8(const char* text)
{
    if (!text)
        return std::string();
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    return Utf16ToUtf8([p](size_t i) { return static_cast<uint32_t>(p[2 * i] | (p[2 * i + 1] << 8)); });
}

// 16-bit form: 4- to 6-byte sequences give no unit.
template <class Emit> void WalkUnits(const char* s, Emit emit)
{
    for (uint32_t n; (n = CharLength(s)) != 0; s += n) {
        const auto b0 = static_cast<uint8_t>(s[0]);
        if (n == 1) {
            emit(static_cast<wchar_t>(b0));
        } else if (n == 2) {
            emit(static_cast<wchar_t>(((b0 & 0x1F) << 6) | (static_cast<uint8_t>(s[1]) & 0x3F)));
        } else if (n == 3) {
            emit(static_cast<wchar_t>(((b0 & 0x0F) << 12) | ((static_cast<uint8_t>(s[1]) & 0x3F) << 6) |
                                      (static_cast<uint8_t>(s[2]) & 0x3F)));
        }
    }
}

std::wstring ToUnits(const char* s)
{
    std::wstring out;
    WalkUnits(s, [&out](wchar_t u) { out.push_back(u); });
    return out;
}

} // namespace

CTextString::CTextString()
{
    AssignBytes("", 0);
}

CTextString::CTextString(const char* text, int maxChars, int encoding)
{
    std::string utf8;
    if (encoding == kUtf8) {
        if (text)
            utf8 = text;
    } else if (encoding == kUtf16) {
        utf8 = Utf16LEToUtf8(text);
    } else {
        utf8 = Latin1ToUtf8(text);
    }
    const uint32_t max = maxChars > 0 ? static_cast<uint32_t>(maxChars) : 0;
    const auto len = static_cast<uint32_t>(utf8.size());
    AssignBytes(utf8.c_str(), CutOffset(utf8.c_str(), len, max));
}

CTextString::CTextString(const wchar_t* text, unsigned maxChars)
{
    const std::string utf8 = WideToUtf8(text);
    const auto len = static_cast<uint32_t>(utf8.size());
    AssignBytes(utf8.c_str(), CutOffset(utf8.c_str(), len, maxChars));
}

CTextString::CTextString(const CTextString& other)
{
    AssignBytes("", 0);
    *this = other;
}

CTextString::CTextString(char c, int count)
{
    if (c == 0 || count <= 0) {
        AssignBytes("", 0);
        return;
    }
    const std::string latin1(static_cast<size_t>(count), c);
    const std::string utf8 = Latin1ToUtf8(latin1.data(), latin1.size());
    AssignBytes(utf8.data(), static_cast<uint32_t>(utf8.size()));
}

CTextString::CTextString(float value)
{
    AssignFloat(value);
}

CTextString::CTextString(int32_t value)
{
    AssignInteger(value);
}

CTextString::CTextString(uint32_t value)
{
    // The device's "%ld" takes a 32-bit long: the same bits read as signed.
    AssignInteger(static_cast<int32_t>(value));
}

CTextString::~CTextString()
{
    delete[] m_data;
}

CTextString& CTextString::operator=(const CTextString& other)
{
    const auto len = static_cast<uint32_t>(other.GetByteLength());
    if (m_capacity < len + 1) {
        delete[] m_data;
        m_data = new char[len + 1];
        m_capacity = len + 1;
    }
    // memmove: other may be this string.
    std::memmove(m_data, other.GetData(), len);
    m_data[len] = 0;
    return *this;
}

void CTextString::AssignBytes(const char* bytes, uint32_t count)
{
    if (m_capacity != count + 1) {
        // The source may lie in the old buffer: copy before freeing it.
        char* fresh = new char[count + 1];
        std::memcpy(fresh, bytes, count);
        fresh[count] = 0;
        delete[] m_data;
        m_data = fresh;
        m_capacity = count + 1;
        return;
    }
    std::memmove(m_data, bytes, count);
    m_data[count] = 0;
}

void CTextString::AssignUtf8(const char* text)
{
    const char* s = text ? text : "";
    AssignBytes(s, static_cast<uint32_t>(std::strlen(s)));
}

void CTextString::AssignWide(const wchar_t* text)
{
    const std::string utf8 = WideToUtf8(text);
    AssignBytes(utf8.data(), static_cast<uint32_t>(utf8.size()));
}

void CTextString::AssignLatin1(const char* text)
{
    const std::string utf8 = Latin1ToUtf8(text);
    AssignBytes(utf8.data(), static_cast<uint32_t>(utf8.size()));
}

void CTextString::AssignInteger(int32_t value)
{
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    AssignBytes(buf, static_cast<uint32_t>(res.ptr - buf));
}

void CTextString::AssignFloat(float value)
{
    // "%f" of the largest float is 47 characters; six decimals as the device prints them.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, 6);
    const uint32_t len = res.ec == std::errc() ? static_cast<uint32_t>(res.ptr - buf) : 0;
    AssignBytes(buf, len);
}

int CTextString::GetWideByteCount() const
{
    return 2 * GetLength();
}

wchar_t* CTextString::ToWide() const
{
    wchar_t* out = new wchar_t[static_cast<size_t>(GetLength()) + 1];
    size_t n = 0;
    WalkUnits(GetData(), [out, &n](wchar_t u) { out[n++] = u; });
    out[n] = 0;
    return out;
}

int CTextString::CopyToLatin1(char* buffer) const
{
    int chars = 0;
    size_t n = 0;
    const char* s = GetData();
    for (uint32_t len; (len = CharLength(s)) != 0; s += len) {
        ++chars;
        if (!buffer)
            continue;
        const auto lead = static_cast<uint8_t>(s[0]);
        if (len == 1) {
            buffer[n++] = static_cast<char>(lead);
        } else if (len == 2 && lead <= 0xC3) {
            buffer[n++] = static_cast<char>(((lead << 6) | (static_cast<uint8_t>(s[1]) & 0x3F)) & 0xFF);
        }
    }
    if (buffer)
        buffer[n] = 0;
    return chars;
}

char* CTextString::ToLatin1() const
{
    char* out = new char[static_cast<size_t>(GetLength()) + 1];
    CopyToLatin1(out);
    return out;
}

int CTextString::GetLength() const
{
    int chars = 0;
    for (const char* s = GetData(); uint32_t n = CharLength(s); s += n)
        ++chars;
    return chars;
}

int CTextString::GetByteLength() const
{
    return m_data ? static_cast<int>(std::strlen(m_data)) : 0;
}

const char* CTextString::GetData() const
{
    return m_data ? m_data : "";
}

bool CTextString::operator==(const CTextString& other) const
{
    // Equal bytes give equal character counts.
    const int len = GetByteLength();
    return len == other.GetByteLength() && std::memcmp(GetData(), other.GetData(), len) == 0;
}

int CTextString::Find(const CTextString& sub, int start) const
{
    const std::wstring text = ToUnits(GetData());
    const std::wstring what = ToUnits(sub.GetData());
    const auto size = static_cast<int>(text.size());
    const auto subSize = static_cast<int>(what.size());
    if (subSize == 0 || start < 0 || start > size)
        return -1;
    for (int i = start; i + subSize <= size; ++i) {
        if (text.compare(static_cast<size_t>(i), what.size(), what) == 0)
            return i;
    }
    return -1;
}

void CTextString::GetCharAt(CTextString& out, int index) const
{
    if (index < 0) {
        out.AssignBytes("", 0);
        return;
    }
    const char* s = GetData();
    uint32_t n = CharLength(s);
    for (int i = 0; i < index && n != 0; ++i) {
        s += n;
        n = CharLength(s);
    }
    // Copied first: out may be this string.
    char one[8] = {};
    std::memcpy(one, s, n);
    out.AssignBytes(one, n);
}

int CTextString::Split(int count, CTextString* left, CTextString* right, char breakChar) const
{
    const char* s = GetData();
    uint32_t offset = 0;
    for (int i = 0; i < count && s[offset] != 0; ++i) {
        const uint32_t n = CharLength(s + offset);
        if (n == 0)
            return 0;
        offset += n;
    }
    // A break at 0x80 or above never matches: only a one-byte character can be one.
    const auto brk = static_cast<uint8_t>(breakChar);
    if (count > 0 && brk != 0) {
        if (brk >= 0x80)
            offset = 0;
        while (offset > 0 && static_cast<uint8_t>(s[offset - 1]) != brk)
            --offset;
    }
    // Copied first: left or right may be this string.
    const std::string whole(s);
    if (left)
        left->AssignBytes(whole.data(), offset);
    if (right)
        right->AssignBytes(whole.data() + offset, static_cast<uint32_t>(whole.size()) - offset);
    return static_cast<int>(offset);
}

void CTextString::Clear()
{
    if (m_data)
        m_data[0] = 0;
}

CTextString CTextString::operator+(const char* latin1) const
{
    const std::string other = Latin1ToUtf8(latin1);
    CTextString result(*this);
    result.Reserve(static_cast<uint32_t>(GetByteLength() + other.size() + 1), true);
    result.AppendBytes(other.data(), static_cast<uint32_t>(other.size()));
    return result;
}

CTextString CTextString::operator+(const CTextString& other) const
{
    CTextString result(*this);
    result.Reserve(static_cast<uint32_t>(GetByteLength() + other.GetByteLength() + 1), true);
    result.AppendBytes(other.GetData(), static_cast<uint32_t>(other.GetByteLength()));
    return result;
}

CTextString operator+(const char* latin1, const CTextString& text)
{
    CTextString result(latin1);
    return result + text;
}

CTextString& CTextString::operator+=(const char* latin1)
{
    const std::string other = Latin1ToUtf8(latin1);
    AppendBytes(other.data(), static_cast<uint32_t>(other.size()));
    return *this;
}

CTextString& CTextString::operator+=(const CTextString& other)
{
    AppendBytes(other.GetData(), static_cast<uint32_t>(other.GetByteLength()));
    return *this;
}

CTextString& CTextString::operator+=(char latin1)
{
    if (latin1 != 0)
        AppendLatin1(&latin1, 1);
    return *this;
}

void CTextString::AppendLatin1(const char* text, uint32_t count)
{
    const std::string utf8 = Latin1ToUtf8(text, count);
    AppendBytes(utf8.data(), static_cast<uint32_t>(utf8.size()));
}

void CTextString::AppendBytes(const char* bytes, uint32_t count)
{
    const auto own = static_cast<uint32_t>(GetByteLength());
    const uint32_t need = own + count + 1;
    if (m_capacity < need) {
        // The source may lie in the old buffer: copy before freeing it.
        char* fresh = new char[need];
        std::memcpy(fresh, GetData(), own);
        std::memcpy(fresh + own, bytes, count);
        fresh[own + count] = 0;
        delete[] m_data;
        m_data = fresh;
        m_capacity = need;
        return;
    }
    std::memmove(m_data + own, bytes, count);
    m_data[own + count] = 0;
}

void CTextString::Reserve(uint32_t size, bool keep)
{
    if (size == m_capacity)
        return;
    if (size == 0) {
        delete[] m_data;
        m_data = nullptr;
        m_capacity = 0;
        return;
    }
    char* fresh = new char[size];
    uint32_t kept = 0;
    if (keep) {
        kept = static_cast<uint32_t>(GetByteLength());
        if (kept > size - 1)
            kept = size - 1;
        std::memcpy(fresh, GetData(), kept);
    }
    // Always terminated, so that a cut text or a fresh buffer is never walked past its end.
    fresh[kept] = 0;
    delete[] m_data;
    m_data = fresh;
    m_capacity = size;
}

std::wstring ToWString(const CTextString& text)
{
    wchar_t* wide = text.ToWide();
    std::wstring out(wide);
    delete[] wide;
    return out;
}
