#pragma once
// The POI page (type 4): which POI categories the map hides, and three favourite categories
// offered as quick buttons. Every entry's value is the stored text form of a target set to the
// category. Interface thread only.
#include <cstdint>

#include "appcore/settings_category.h"

class PoiSettingsCategory final : public SettingsCategory {
public:
    PoiSettingsCategory();

    // Writes the hidden list and the favourites, then has the main object read the favourites
    // again and the map hide the chosen categories.
    bool Save() override;
    int32_t GetType() const override { return 4; }
};

constexpr int32_t kPoiHiddenOptionId = 394;
constexpr int32_t kPoiFavouriteOptionIds[3] = {395, 396, 397};
