#pragma once
// Text conversions with fixed tables, so that results never depend on the machine's locale:
// "the platform's code page" is Windows-1252, upper-casing uses one wide table, and 16-bit
// text on disk is UTF-16 little-endian, encoded and decoded explicitly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Windows-1252 <-> wide. Bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D map to the same code points
// (as the device's converter does); wide characters without a byte become defaultChar.
wchar_t CodePageToWide(unsigned char c);
std::wstring CodePageToWide(std::string_view text);
char WideToCodePage(wchar_t c, char defaultChar = '?');
std::string WideToCodePage(std::wstring_view text, char defaultChar = '?');

// The device's upper-case table: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic;
// every other character is its own upper case.
wchar_t ToUpperWide(wchar_t c);
std::wstring ToUpperWide(std::wstring_view text);
wchar_t ToLowerWide(wchar_t c);
// Case-insensitive comparison through the upper-case table: <0, 0, >0.
int CompareNoCase(std::wstring_view a, std::wstring_view b);

// UTF-16LE. Characters above U+FFFF become surrogate pairs; decoding combines valid pairs
// and keeps lone surrogates as they are (wchar_t is 32-bit here).
void AppendUtf16LE(std::vector<uint8_t>& out, std::wstring_view text);
std::vector<uint8_t> EncodeUtf16LE(std::wstring_view text);
std::wstring DecodeUtf16LE(const uint8_t* data, size_t units);
// Stops at the first 0 unit or after maxUnits units.
std::wstring DecodeUtf16LEz(const uint8_t* data, size_t maxUnits);

// UTF-8 for host file names and XML; malformed input becomes U+FFFD, never read past the end.
std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);

} // namespace plat
