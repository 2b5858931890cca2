#pragma once
// The interface string: NUL-terminated UTF-8 in an owned buffer. Lengths and positions that
// callers pass are counted in characters (UTF-8 sequences), buffer sizes in bytes.
#include <cstdint>
#include <string>

class CTextString {
public:
    // Encodings of CTextString(const char*, int, int).
    enum { kLatin1 = 0, kUtf8 = 1, kUtf16 = 2 };

    CTextString();
    // maxChars 0 (or below) keeps the whole text. With kUtf16 the pointer is read as 16-bit
    // little-endian units up to the first 0 unit. Any other encoding value reads Latin-1.
    CTextString(const char* text, int maxChars = 0, int encoding = kLatin1);
    // Each wchar_t holds one UTF-16 unit; maxChars 0 keeps the whole text.
    CTextString(const wchar_t* text, unsigned maxChars = 0);
    CTextString(const CTextString& other);
    CTextString(char c, int count);
    explicit CTextString(float value);
    // Numbers are 32-bit on the device and print as a signed 32-bit "%ld".
    explicit CTextString(int32_t value);
    explicit CTextString(uint32_t value);
    ~CTextString();

    CTextString& operator=(const CTextString& other);

    void AssignUtf8(const char* text);
    void AssignWide(const wchar_t* text);
    void AssignLatin1(const char* text);
    void AssignInteger(int32_t value);
    void AssignFloat(float value);

    // Bytes of the 16-bit form without terminator: 2 per character, dropped ones included.
    int GetWideByteCount() const;
    // New terminated copy, one UTF-16 unit per wchar_t; the caller frees it with delete[].
    wchar_t* ToWide() const;
    // Writes the Latin-1 form and its terminator; the buffer needs GetLength() + 1 bytes.
    // A null buffer only counts. Returns the number of characters of the source.
    int CopyToLatin1(char* buffer) const;
    // New terminated Latin-1 copy; the caller frees it with delete[].
    char* ToLatin1() const;

    int GetLength() const;
    int GetByteLength() const;
    // The UTF-8 bytes; "" while no buffer is allocated.
    const char* GetData() const;
    uint32_t GetCapacity() const { return m_capacity; }

    bool operator==(const CTextString& other) const;
    bool operator!=(const CTextString& other) const { return !(*this == other); }

    // Index in the 16-bit form of the first occurrence at or after start, or -1.
    int Find(const CTextString& sub, int start) const;
    void GetCharAt(CTextString& out, int index) const;
    // Cuts after count characters, moved back to just after the last breakChar when one is
    // given. left and right may be null or this string. Returns the byte offset of the cut.
    int Split(int count, CTextString* left, CTextString* right, char breakChar) const;

    void Clear();
    CTextString operator+(const char* latin1) const;
    CTextString operator+(const CTextString& other) const;
    CTextString& operator+=(const char* latin1);
    CTextString& operator+=(const CTextString& other);
    CTextString& operator+=(char latin1);

    // size 0 frees the buffer. Otherwise the buffer holds exactly size bytes and stays
    // terminated: empty without keep, the old text cut to size - 1 bytes with keep.
    void Reserve(uint32_t size, bool keep);

private:
    void AssignBytes(const char* bytes, uint32_t count);
    void AppendBytes(const char* bytes, uint32_t count);
    void AppendLatin1(const char* text, uint32_t count);

    uint32_t m_capacity = 0;
    char* m_data = nullptr;
};

CTextString operator+(const char* latin1, const CTextString& text);

std::wstring ToWString(const CTextString& text);
