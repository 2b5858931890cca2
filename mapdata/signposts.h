#pragma once
// Signposts of a road element ("SignpostInfo.fsx") and POI descriptions ("POIDescription.fsx")
// as a map data set hands them out. Signpost records (behind the key at 0): number at 4, then
// in the second generation the segment number at 8, two short texts of 10 bytes and the
// zero-terminated text; 8-bit text in the system's code page.
#include <cstdint>
#include <string>

#include "base/ref_cnt_ptr.h"

struct SignpostInfo {
    uint32_t number = 0;
    uint32_t segment = 0;    // 0 in first-generation data
    std::wstring shortText1; // at most 10 characters
    std::wstring shortText2;
    std::wstring text;
};

// A record too short for its fixed fields gives false.
bool ReadSignpost(const uint8_t* record, uint32_t length, bool firstGeneration, SignpostInfo& out);

class PoiDescription {
public:
    explicit PoiDescription(std::wstring text) : text_(std::move(text)) {}
    virtual ~PoiDescription() = default;
    virtual void GetText(std::wstring& out) const { out = text_; }

private:
    std::wstring text_;
};
using PoiDescriptionPtr = six::RefCntPtr<PoiDescription>;
