#pragma once
// A search dialog's ids as the plain numbers of the filler's order, for tables of expected ids.
#include <algorithm>
#include <array>
#include <cstdint>

#include "app/dialogs/search_dialog_ids.h"

// Info, country button, country list, lists 1 to 4, navigation, open and close options,
// options menu, entries 1 to 6.
inline std::array<int32_t, 17> Numbers(const SearchDialogIds& ids)
{
    std::array<int32_t, 17> numbers{ids.infoButton, ids.countryButton, ids.countryList};
    std::copy(ids.lists.begin(), ids.lists.end(), numbers.begin() + 3);
    numbers[7] = ids.navigationButton;
    numbers[8] = ids.openOptionsButton;
    numbers[9] = ids.closeOptionsButton;
    numbers[10] = ids.optionsMenu;
    std::copy(ids.optionEntries.begin(), ids.optionEntries.end(), numbers.begin() + 11);
    return numbers;
}
