#include "base/speed_volume_table.h"

#include "base/comma_list.h"
#include "base/system.h"

namespace {

// As "%d" reads: blanks, a sign and at least one digit.
bool ReadNumber(const std::wstring& s, size_t& pos, int16_t& out)
{
    while (pos < s.size() && (s[pos] == L' ' || s[pos] == L'\t' || s[pos] == L'\n' || s[pos] == L'\r'))
        ++pos;
    bool negative = false;
    if (pos < s.size() && (s[pos] == L'+' || s[pos] == L'-'))
        negative = s[pos++] == L'-';
    uint32_t value = 0;
    const size_t first = pos;
    for (; pos < s.size() && s[pos] >= L'0' && s[pos] <= L'9'; ++pos)
        value = value * 10 + static_cast<uint32_t>(s[pos] - L'0'); // wraps: only the low 16 bits stay
    if (pos == first)
        return false;
    out = static_cast<int16_t>(static_cast<uint16_t>(negative ? 0u - value : value));
    return true;
}

} // namespace

SpeedVolumeTable SpeedVolumeTable::Parse(const std::wstring& text)
{
    SpeedVolumeTable table;
    for (const std::wstring& piece : SplitAtCommas(text)) {
        size_t pos = 0;
        SpeedVolumeEntry entry;
        // The minus sign must follow the first number at once; blanks may follow it.
        if (ReadNumber(piece, pos, entry.speed) && pos < piece.size() && piece[pos] == L'-' &&
            ReadNumber(piece, ++pos, entry.volume))
            table.entries.push_back(entry);
    }
    return table;
}

int32_t SpeedVolumeTable::AutoVolume(int32_t speed) const
{
    const auto cut = static_cast<int16_t>(static_cast<uint16_t>(speed));
    for (const SpeedVolumeEntry& entry : entries) {
        if (entry.speed <= cut) {
            DebugTrace("AutoVolume: %d km/h -> %d %% volume\n", int{cut}, int{entry.volume});
            return entry.volume;
        }
    }
    return 0;
}
