#include "base/comma_list.h"

std::vector<std::wstring> SplitAtCommas(const std::wstring& text)
{
    std::vector<std::wstring> pieces;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(L',', start);
        if (comma == std::wstring::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}
