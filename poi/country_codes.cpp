#include "poi/country_codes.h"

namespace {

const wchar_t* const kCodes[71] = {
    L"",    L"AL",  L"AND", L"AUS", L"A",   L"BLR", L"B",   L"BIH", L"BG",  L"HR",  L"CDN", L"CZ",
    L"DK",  L"EST", L"FR",  L"FIN", L"F",   L"D",   L"GBZ", L"GR",  L"V",   L"H",   L"IS",  L"IRL",
    L"I",   L"LV",  L"FL",  L"LT",  L"L",   L"MK",  L"M",   L"MDA", L"MC",  L"NL",  L"N",   L"PL",
    L"P",   L"RO",  L"RUS", L"RSM", L"SGP", L"SK",  L"SLO", L"E",   L"S",   L"CH",  L"TR",  L"UA",
    L"GB",  L"USA", L"YUG", L"UAE", L"RC",  L"BRN", L"CHN", L"KWT", L"MYS", L"MEX", L"OM",  L"QAT",
    L"KSA", L"ZA",  L"PRI", L"VIR", L"ROM", L"SCG", L"JP",  L"BR",  L"AM",  L"AZ",  L"GE",
};

} // namespace

void CountryCodeText(std::wstring& out, int32_t countryNumber) {
    out = countryNumber >= 1 && countryNumber <= 70 ? kCodes[countryNumber] : L"";
}

int32_t MapLanguageCode(int32_t language) {
    switch (language) {
    case 21: return 1;
    case 22: return 4;
    case 26: return 6;
    case 29: return 1;
    case 65: return 7;
    case 67: return 3;
    default: return language;
    }
}

void TextOrEmpty(std::wstring& out, const wchar_t* text) {
    out = text ? text : L"";
}

bool TextEndsWith(const std::wstring& suffix, const std::wstring& text) {
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
