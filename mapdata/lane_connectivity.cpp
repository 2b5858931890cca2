#include "mapdata/lane_connectivity.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kPrefix[] = "|LAC|";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;

// A lane digit 1 to 9 within the count; 0 otherwise.
int LaneOf(char c, int count)
{
    if (c < '1' || c > '9')
        return 0;
    const int lane = c - '0';
    return lane <= count ? lane : 0;
}

} // namespace

LaneConnectivity::LaneConnectivity(const uint8_t* record, size_t length)
{
    if (!record)
        return;
    std::memcpy(header_.data(), record, std::min(length, kHeaderSize));
    if (length > kTextOffset) {
        const char* text = reinterpret_cast<const char*>(record + kTextOffset);
        text_.assign(text, strnlen(text, length - kTextOffset));
    }
}

bool LaneConnectivity::IsValid()
{
    if (text_.compare(0, kPrefixLength, kPrefix) != 0)
        return false;
    const int fromCount = GetFromLaneCount();
    const int toCount = GetToLaneCount();
    size_t at = kPrefixLength;
    while (at < text_.size()) {
        if (at + 1 >= text_.size() || text_[at + 1] != '/')
            return false;
        const int from = LaneOf(text_[at], fromCount);
        if (from == 0 || at + 2 >= text_.size())
            return false;
        const int to = LaneOf(text_[at + 2], toCount);
        if (to == 0)
            return false;
        toLanes_[from - 1] |= 1u << (to - 1);
        at += 3;
        if (at >= text_.size() || text_[at] != ';')
            return true; // whatever follows the last pair is not read
        ++at;
    }
    return true;
}

uint16_t LaneConnectivity::Word16(size_t at) const
{
    return static_cast<uint16_t>(header_[at] | header_[at + 1] << 8);
}

int32_t LaneConnectivity::GetFromId() const
{
    return static_cast<int32_t>(Word16(0) | static_cast<uint32_t>(Word16(2)) << 16);
}

int32_t LaneConnectivity::GetToId() const
{
    return static_cast<int32_t>(Word16(4) | static_cast<uint32_t>(Word16(6)) << 16);
}

int16_t LaneConnectivity::GetValueAt8() const
{
    return static_cast<int16_t>(Word16(8));
}
int16_t LaneConnectivity::GetFromLaneCount() const
{
    return static_cast<int16_t>(Word16(10));
}
int16_t LaneConnectivity::GetToLaneCount() const
{
    return static_cast<int16_t>(Word16(12));
}
uint16_t LaneConnectivity::GetLowBitsAt14() const
{
    return Word16(14) & 0x1FF;
}
uint16_t LaneConnectivity::GetLowBitsAt16() const
{
    return Word16(16) & 0x1FF;
}

uint32_t LaneConnectivity::GetLaneMask(int lane) const
{
    return lane >= 1 && lane <= kMaxLanes ? toLanes_[lane - 1] : 0;
}
