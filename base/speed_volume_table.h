#pragma once
// Volume by speed: pairs of a speed threshold in km/h and a volume addend in percent points,
// from a profile text such as "110-20,80-10,0-0" (pieces split by ",", each read as "%d-%d";
// pieces that do not give two numbers are skipped). Every number is kept cut to 16 bits.
#include <cstdint>
#include <string>
#include <vector>

struct SpeedVolumeEntry {
    int16_t speed = 0;  // threshold, km/h
    int16_t volume = 0; // addend, percent points
    bool operator==(const SpeedVolumeEntry&) const = default;
};

struct SpeedVolumeTable {
    std::vector<SpeedVolumeEntry> entries; // in the order of the text

    static SpeedVolumeTable Parse(const std::wstring& text);
    // The addend of the first entry, in table order, whose threshold is at most the speed (cut
    // to 16 bits); 0 when there is none. Profiles list their thresholds from the highest down.
    int32_t AutoVolume(int32_t speed) const;
};
