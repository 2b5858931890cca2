#pragma once
// Costs of the route search: a float whose sign flags a path over an avoided link. Every
// flagged cost sorts after every plain one, so avoided roads are taken only when nothing else
// leads on; the magnitude is the cost.
#include <bit>
#include <cmath>
#include <cstdint>

// The lowest float: a flagged cost worse than every other; not reached, or not usable.
inline float InfiniteCost()
{
    return std::bit_cast<float>(uint32_t(0xFF7FFFFFu));
}

inline bool IsFlaggedCost(float x)
{
    return x < 0.0f;
}

// x is better than y.
inline bool IsBetter(float x, float y)
{
    const bool fx = IsFlaggedCost(x);
    const bool fy = IsFlaggedCost(y);
    if (fx != fy)
        return fy;
    return fx ? -x < -y : x < y;
}

inline bool IsNotWorse(float x, float y)
{
    return !IsBetter(y, x);
}

// A number that orders costs as IsBetter does, the better one lower (costs are never NaN): a
// plain cost is its magnitude's bits, a flagged one the same above every plain one. A walk
// down an open list then compares plain numbers and picks a child without a branch.
inline uint32_t CostRank(float x)
{
    const uint32_t magnitude = std::bit_cast<uint32_t>(x) & 0x7FFFFFFFu;
    return IsFlaggedCost(x) ? magnitude | 0x80000000u : magnitude;
}

// Magnitudes add; the sum is flagged when either part is.
inline float AddCost(float x, float y)
{
    const float sum = std::fabs(x) + std::fabs(y);
    return IsFlaggedCost(x) || IsFlaggedCost(y) ? -sum : sum;
}

// The magnitude with the flag given.
inline float FlagCost(float magnitude, bool flagged)
{
    return flagged ? -std::fabs(magnitude) : std::fabs(magnitude);
}
