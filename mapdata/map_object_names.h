#pragma once
// Splitting a map object's name text into its name parts and road numbers, and the order of
// road numbers preferred in a country.
#include <cstdint>
#include <string>
#include <vector>

#include "mapdata/name_separators.h"

// The parts that are names (not road numbers, not base names), in text order.
std::vector<std::wstring> SplitNameParts(const std::wstring& text, const NameSeparators& separators);
// The road numbers, in text order.
std::vector<std::wstring> SplitRoadNumbers(const std::wstring& text, const NameSeparators& separators);
// Stable: the country's first prefix, then its second, then the rest; shorter first within
// one rank. A country without preferences keeps the order.
void SortRoadNumbers(std::vector<std::wstring>& numbers, uint16_t countryNumber);
