#pragma once
// Setting values that list entries between commas ("1,7,12", "50-80,100-90").
#include <string>
#include <vector>

// Every piece between commas, empty ones included: "" gives one empty piece, "a," gives "a"
// and "".
std::vector<std::wstring> SplitAtCommas(const std::wstring& text);
