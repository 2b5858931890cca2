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

#include "base/component_context.h"
#include "mapdata/address_entries.h"

// The street index's record of a federal state in a language. With a non-empty stateText the
// state is the first of the number's country whose reference name equals it (any case); none
// gives empty. A language below 100 that is the record's own is raised by 100.
FederalStateEntryPtr LookupFederalStateRecord(int32_t stateNumber, int32_t language,
                                              const six::IntfPtr<IComponentContext>& context, const wchar_t* stateText);
