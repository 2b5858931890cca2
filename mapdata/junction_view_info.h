#pragma once
// The junction picture currently selected along the route: the advisor fills it, the junction
// view drawer reads it. It lives beside the map's own junction view records because both the
// advisor and the map view need it and the advisor sits below the map view.
#include <array>
#include <cstdint>

// Empty record: both item ids -1, every other field cleared.
struct JunctionViewInfo {
    int32_t activeItem = -1; // the view's item id while shown; nothing is drawn while -1
    int32_t background = 0;  // 4 tunnel, 0 urban, 2 other; 4 and 5 skip the second layer
    int32_t firstLayerPicture = 0;
    int32_t secondLayerPicture = 0; // -1 none
    int32_t arrowPicture = 0;
    uint8_t mirrored = 0;
    int32_t fourthLayerPicture = 0;     // -1 none
    std::array<uint8_t, 16> viewData{}; // passed on unchanged from the map's record
    int32_t viewItem = -1;              // route item at which the view was found; -1 none selected
    int32_t endIndex = 0;               // route-item index of the view's connection

    bool HasView() const { return activeItem != -1; }
};
