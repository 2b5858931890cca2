#pragma once
// Volume by speed: pairs of a speed in km/h and a volume in percent, from a text such as
// "0-40,50-60,100-80" (tokens split by ",", each "speed-volume"; tokens that do not read
// are skipped).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SpeedVolumeTable {
    std::vector<std::pair<int32_t, int32_t>> entries; // speed, volume

    static SpeedVolumeTable Parse(const std::wstring& text)
    {
        SpeedVolumeTable table;
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find(L',', start);
            if (end == std::wstring::npos)
                end = text.size();
            const std::wstring token = text.substr(start, end - start);
            size_t pos = 0;
            int32_t speed = 0, volume = 0;
            if (ReadNumber(token, pos, speed) && pos < token.size() && token[pos] == L'-' &&
                ReadNumber(token, ++pos, volume))
                table.entries.emplace_back(speed, volume);
            start = end + 1;
        }
        return table;
    }

private:
    // Blanks, a sign and at least one digit, as a scanned decimal.
    static bool ReadNumber(const std::wstring& s, size_t& pos, int32_t& out)
    {
        while (pos < s.size() && (s[pos] == L' ' || s[pos] == L'\t'))
            ++pos;
        bool negative = false;
        if (pos < s.size() && (s[pos] == L'+' || s[pos] == L'-'))
            negative = s[pos++] == L'-';
        int64_t value = 0;
        const size_t first = pos;
        for (; pos < s.size() && s[pos] >= L'0' && s[pos] <= L'9'; ++pos) {
            if (value < 100000000000LL)
                value = value * 10 + (s[pos] - L'0');
        }
        if (pos == first)
            return false;
        value = negative ? -value : value;
        out = static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
        return true;
    }
};
