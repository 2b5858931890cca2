/*
 * Notes each frame step as a text event and each label as an entry, and hands the call on to
 * ScreenMapLayer, which does the real work. Tests read the two lists afterwards to check order and
 * content. Switching label drawing off stops only the handing on of labels, not their recording.
 */
#include "mapstyle/testsupport/stand_in_map_layer.h"

void StandInMapLayer::PrepareOvermapPass(int32_t value)
{
    events_.push_back("overmap " + std::to_string(value));
    ScreenMapLayer::PrepareOvermapPass(value);
}

void StandInMapLayer::SetDayMode(bool day)
{
    ScreenMapLayer::SetDayMode(day);
    events_.push_back(day ? "day" : "night");
}

void StandInMapLayer::BeginMap()
{
    // Noted before the base call, while EndMap notes its event after it, so the pair encloses
    // whatever the base class does in between.
    events_.push_back("begin");
    ScreenMapLayer::BeginMap();
}

void StandInMapLayer::DrawSky()
{
    events_.push_back(HasSkyPicture() ? "sky" : "sky none");
    ScreenMapLayer::DrawSky();
}

void StandInMapLayer::EndMap()
{
    ScreenMapLayer::EndMap();
    events_.push_back("end");
}

void StandInMapLayer::ClassPassDone(int32_t pass, bool complete)
{
    ScreenMapLayer::ClassPassDone(pass, complete);
    events_.push_back("pass " + std::to_string(pass) + (complete ? " done" : " open"));
}

void StandInMapLayer::AddLineLabel(int32_t label, const IntPoint* segment, int32_t count, uint16_t typeId)
{
    // A segment needs two points; a shorter or null one is neither recorded nor passed on.
    if (segment == nullptr || count < 2)
        return;
    labels_.push_back({label, segment[0], 0, typeId});
    if (labelsDrawn_)
        ScreenMapLayer::AddLineLabel(label, segment, count, typeId);
}

bool StandInMapLayer::AddPointLabel(int32_t label, const IntPoint& position, int32_t offset, uint16_t typeId,
                                    const FontItem* font, uint32_t textColour, uint32_t outlineColour,
                                    std::vector<std::wstring>& texts, bool& blocked)
{
    // Recorded before the base class answers, so the list does not depend on its result or on
    // blocked.
    labels_.push_back({label, position, 0, typeId});
    if (!labelsDrawn_) {
        // Both outputs are the caller's variables, so they are reset here to keep old contents
        // from being read as this label's.
        texts.clear();
        blocked = false;
        return true;
    }
    return ScreenMapLayer::AddPointLabel(label, position, offset, typeId, font, textColour, outlineColour, texts,
                                         blocked);
}

void StandInMapLayer::AddRoadLabel(int32_t label, const IntPoint* segment, int32_t count, int32_t labelKind,
                                   uint16_t typeId)
{
    if (segment == nullptr || count < 2)
        return;
    labels_.push_back({label, segment[0], labelKind, typeId});
    if (labelsDrawn_)
        ScreenMapLayer::AddRoadLabel(label, segment, count, labelKind, typeId);
}
