#pragma once
// Country code texts of the map's country numbers, the map's language numbers and two small
// text helpers.
#include <cstdint>
#include <string>

// Vehicle registration code of a country number 1..70; empty for any other.
void CountryCodeText(std::wstring& out, int32_t countryNumber);
// The language number under which the map stores names.
int32_t MapLanguageCode(int32_t language);
void TextOrEmpty(std::wstring& out, const wchar_t* text);
// True when text is longer than suffix and ends with it.
bool TextEndsWith(const std::wstring& suffix, const std::wstring& text);
