/*
 * Turns the map's country and language numbers into code texts and stored language numbers, and
 * finds a federal state's record in the street index. The state look-up uses the language mapping
 * here and queries the index twice: first for the state as stored, then in the language wanted.
 */
#include "poi/country_codes.h"

#include "addresssearch/street_index_engine.h"
#include "platform/text.h"

namespace {

// The index is the country number, so the order is fixed: 17 gives D and 70, the last, gives GE.
// Entry 0 only keeps the numbering from 1.
const wchar_t* const kCodes[71] = {
    L"",    L"AL",  L"AND", L"AUS", L"A",   L"BLR", L"B",   L"BIH", L"BG",  L"HR",  L"CDN", L"CZ",
    L"DK",  L"EST", L"FR",  L"FIN", L"F",   L"D",   L"GBZ", L"GR",  L"V",   L"H",   L"IS",  L"IRL",
    L"I",   L"LV",  L"FL",  L"LT",  L"L",   L"MK",  L"M",   L"MDA", L"MC",  L"NL",  L"N",   L"PL",
    L"P",   L"RO",  L"RUS", L"RSM", L"SGP", L"SK",  L"SLO", L"E",   L"S",   L"CH",  L"TR",  L"UA",
    L"GB",  L"USA", L"YUG", L"UAE", L"RC",  L"BRN", L"CHN", L"KWT", L"MYS", L"MEX", L"OM",  L"QAT",
    L"KSA", L"ZA",  L"PRI", L"VIR", L"ROM", L"SCG", L"JP",  L"BR",  L"AM",  L"AZ",  L"GE",
};

} // namespace

void CountryCodeText(std::wstring& out, int32_t countryNumber)
{
    out = countryNumber >= 1 && countryNumber <= 70 ? kCodes[countryNumber] : L"";
}

// Numbers not listed pass unchanged. 21 and 29 both become 1, so the mapping cannot be reversed.
int32_t MapLanguageCode(int32_t language)
{
    switch (language) {
    case 21:
        return 1;
    case 22:
        return 4;
    case 26:
        return 6;
    case 29:
        return 1;
    case 65:
        return 7;
    case 67:
        return 3;
    default:
        return language;
    }
}

void TextOrEmpty(std::wstring& out, const wchar_t* text)
{
    out = text ? text : L"";
}

bool TextEndsWith(const std::wstring& suffix, const std::wstring& text)
{
    // The length test comes first because the unsigned subtraction would wrap for a longer suffix.
    // Equal texts give false; an empty suffix matches any non-empty text.
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

namespace {

// The state's second text; a state stored in one language only has its name.
const std::wstring& ReferenceName(const FederalStateEntry& state)
{
    return state.GetAlternativeName().empty() ? state.GetName() : state.GetAlternativeName();
}

} // namespace

FederalStateEntryPtr LookupFederalStateRecord(int32_t stateNumber, int32_t language,
                                              const six::IntfPtr<IComponentContext>& context, const wchar_t* stateText)
{
    if (!IsNaviLibOpen(context))
        return {};
    six::RefCntPtr<StreetIndexEngine> index;
    context->GetStreetIndex(index);
    if (!index)
        return {};
    uint16_t number = static_cast<uint16_t>(stateNumber);
    if (stateText && *stateText) {
        bool found = false;
        // The high byte of the state number is the country: 0x1103 searches the states of country
        // 0x11, and the low byte no longer counts once a text is given.
        for (const FederalStateEntryPtr& state : index->GetStates(static_cast<uint16_t>((number >> 8) & 0xFF), 0)) {
            if (state && plat::CompareNoCase(ReferenceName(*state), stateText) == 0) {
                number = state->GetNumber();
                found = true;
                break;
            }
        }
        if (!found)
            return {};
    }
    FederalStateEntryPtr own = index->GetState(number, 0);
    // The mapped language is compared but the caller's is raised: for 29 and a record in language
    // 1 the query uses 129.
    if (own && own->GetLanguage() == MapLanguageCode(language) && language < 100)
        language += 100;
    return index->GetState(number, language);
}
