#pragma once
// Number and text conversions shared by the guidance advisor and the speech side, and the
// test whether a voice may speak a map text of a given language. They live here, below the
// speech folder, because the advisor's table readers need them too. No state.
#include <cstdint>
#include <string>
#include <string_view>

// Leading white space, an optional sign and decimal digits up to the first other character;
// 0 without digits. Values beyond 32 bits saturate.
int32_t StringToInt(std::wstring_view text);
// The integer of StringToInt as a float: a fraction in the text is not read.
float StringToIntAsFloat(std::wstring_view text);
// Decimal reading through the code page form: optional sign, digits, "." fraction and
// exponent, up to the first other character, then rounded to single precision; 0 without a
// number.
float StringToFloat(std::wstring_view text);
// Code-page text up to its first zero byte.
std::wstring NarrowToWide(std::string_view text);
// Lower case in place; returns the length.
size_t ToLowerText(std::wstring& text);
// Voice language numbers are the speech output's ("german" 0 ... "canadianfr" 21); text
// language codes are the map's codes of street names and signposts (code + 100 counts too).
bool VoiceLanguageAcceptsTextLanguage(int32_t voiceLanguage, int32_t textLanguage);
