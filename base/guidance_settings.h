#pragma once
// The choices that shape the advice for a route: filled by the speech output and the routing
// component, read by the advisor. It lives here so that the speech side's narrow interfaces
// (base/services/) and routing hand on the same record, every field included.
#include <cstdint>

// All zero when made; copied whole, no field derived or checked on copy. The advisor copies
// the fields from fseVariant on as one block.
struct GuidanceSettings {
    // 0 guidance (the speech output's value); 3 and 5 route descriptions; 4 builds the advisor
    // differently.
    int32_t purpose = 0;
    // The column of the advisor's sentence tables, spoken distances and route numbers: the
    // voice's language number.
    int32_t sentenceColumn = 0;
    // The column of the advisor's distance table: 0 or 1 for ordinary travel types, 2 or 3
    // for travel type 9, 4 or 5 for travel type 12; odd values mean imperial units.
    int32_t distanceColumn = 0;
    // The speech side's beep flag and the server's "_FSE" flag in one byte: "[Beep]" goes
    // before spoken texts while it is set, and the advisor archive's "_FSE" variant is
    // loaded by it.
    uint8_t fseVariant = 0;
    uint8_t pedestrian = 0; // the "_FOOT" variant; set for travel type 12
    // Passed on to the advisor unchanged; 1 = the last item is the destination only on its street.
    int32_t destinationCheck = 0;
    // Low byte non-zero: the current voice speaks text, so the "_TTS" variants of the
    // sentence tables.
    uint32_t textToSpeech = 0;
    // Passed on to the advisor unchanged: 1 speak signposts, 2 only in the voice's language,
    // 4 speak street names, 8 only in the voice's language.
    uint32_t streetNameOptions = 0;

    bool operator==(const GuidanceSettings&) const = default;
};
