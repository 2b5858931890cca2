#pragma once
// Distances as a sentence says them: rounded to a few steps, either with a unit ("300m",
// "1.0km", "400yd", "2.0mls": the keys of the spoken distance rows of the sentence table) or
// as a bare number. Used by the speech composer's templates; here, below the speech folder,
// with the other sentence helpers the advisor shares.
#include <cstdint>
#include <string>

// imperial: miles and yards, else kilometres and metres.
std::wstring SpokenDistanceWithUnit(int32_t metres, bool imperial);
std::wstring SpokenDistanceNumber(int32_t metres, bool imperial);
// The rounding steps without the whole-kilometre pre-rounding of the two above.
std::wstring FormatSpokenDistance(int32_t metres, bool withUnit, bool imperial);
// A distance that the two above say as the step nearest to the given one, where they say the
// step below it: the car's own distance said as it is spoken, "300 metres" at 261 m.
int32_t NearestSpokenMetres(int32_t metres, bool imperial);
