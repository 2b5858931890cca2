#pragma once
// The screen map layer recording what it is told, so tests can check the frame's order and
// the labels.
#include <cstdint>
#include <string>
#include <vector>

#include "mapstyle/screen_map_layer.h"

class StandInMapLayer : public ScreenMapLayer {
public:
    struct Label {
        int32_t label = 0;
        IntPoint at;
        int32_t labelKind = 0;
        uint16_t typeId = 0;
    };

    using ScreenMapLayer::ScreenMapLayer;

    void PrepareOvermapPass(int32_t value) override;
    void SetDayMode(bool day) override;
    void BeginMap() override;
    void DrawSky() override;
    void EndMap() override;
    void ClassPassDone(int32_t pass, bool complete) override;
    void AddLineLabel(int32_t label, const IntPoint* segment, int32_t count, uint16_t typeId) override;
    bool AddPointLabel(int32_t label, const IntPoint& position, int32_t offset, uint16_t typeId, const FontItem* font,
                       uint32_t textColour, uint32_t outlineColour, std::vector<std::wstring>& texts,
                       bool& blocked) override;
    void AddRoadLabel(int32_t label, const IntPoint* segment, int32_t count, int32_t labelKind,
                      uint16_t typeId) override;

    // Labels still recorded but kept off the picture: where frames are compared pixel by pixel,
    // a name making room for another would move.
    void SetLabelsDrawn(bool drawn) { labelsDrawn_ = drawn; }
    const std::vector<std::string>& Events() const { return events_; }
    const std::vector<Label>& Labels() const { return labels_; }

private:
    std::vector<std::string> events_;
    std::vector<Label> labels_;
    bool labelsDrawn_ = true;
};
