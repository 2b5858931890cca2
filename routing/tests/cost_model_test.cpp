/*
 * Pins the arithmetic that turns a road's class, attribute flags, speed byte and driver
 * preferences into speeds and signed link costs. The tests alter a default RouteCostModel and
 * compare results with numbers worked out from class speeds and factors. Where a test edits
 * classSpeeds directly and then reads speeds, it calls BuildSpeedTable first; changed preference
 * choices take effect without that call. The last two tests cover copying between the model and
 * RouteOptions, which is not symmetrical.
 */
#include <gtest/gtest.h>

#include "routing/cost_model.h"
#include "routing/signed_cost.h"

namespace {

// The class sits in the low five bits of the index, with attribute flags above it. When several
// flags carry factors the smallest wins rather than their product: 0x40 | 0x80 gives 120 * 0.6 =
// 72, not 120 * 0.75 * 0.6 = 54.
TEST(SpeedTable, AttributeFactorsTakeTheSmallestAndBitTenOnlyForFastClasses)
{
    RouteCostModel model;
    struct Case {
        uint32_t index;
        int16_t speed;
    };
    const Case cases[] = {
        {0, 120},          {0x80, 72}, // class 0, bit 7: 120 * 0.6
        {0x40, 90},                    // bit 6: 0.75
        {0x40 | 0x80, 72},             // the smaller factor
        {3 | 0x400, 85},               // bit 10 ignored for class 3
        {8 | 0x400, 54},               // but not for class 8: 90 * 0.6
        {0x20 | 5, 65},                // bit 5 plays no part
        {15 | 0x1800, 10},             // factors of 1.0
        {63, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model.speedTable[c.index], c.speed) << std::hex << c.index;
    // allClasses extends the bit 10 factor to class 3, so 85 * 0.6 = 51 replaces the 85 seen
    // above.
    model.allClasses = true;
    BuildSpeedTable(model);
    EXPECT_EQ(model.speedTable[3 | 0x400], 51);
}

// Index 36 is class 4 with bit 5 set, which has no factor, so it stays 0 like index 4. From index
// 64 on, a zero speed is raised to 1.
TEST(SpeedTable, NeverZeroAboveIndex63)
{
    RouteCostModel model;
    model.classSpeeds[4] = 0.0f;
    BuildSpeedTable(model);
    EXPECT_EQ(model.speedTable[4], 0);
    EXPECT_EQ(model.speedTable[36], 0);
    EXPECT_EQ(model.speedTable[4 | 0x40], 1);
    for (uint32_t i = 64; i < RouteCostModel::kSpeedTableSize; ++i)
        ASSERT_GT(model.speedTable[i], 0) << i;
}

// The floor belongs to the lookup, not the table: the same stored 4 km/h reads as 10 in the
// default mode and as 4 in mode 12.
TEST(ClassSpeed, FloorOf10UnlessMode12)
{
    RouteCostModel model;
    model.classSpeeds[7] = 4.0f;
    BuildSpeedTable(model);
    EXPECT_EQ(GetClassSpeed(model, 7, false), 10.0f);
    model.transportMode = 12;
    EXPECT_EQ(GetClassSpeed(model, 7, false), 4.0f);
}

// Preferences scale the speed after the floor of 10 is applied, so results may fall below it:
// class 16 gives 10 * 0.25 = 2.5. Choices 17, 18 and 19 belong to attribute bits 5, 11 and 12.
TEST(ClassSpeed, PreferencesByClassAndAttribute)
{
    RouteCostModel model;
    model.preferenceChoices[3] = 1;  // 1.3
    model.preferenceChoices[16] = 2; // 0.25
    model.preferenceChoices[17] = 3; // 0.05
    model.preferenceChoices[19] = 5; // 0.5
    model.preferenceMultipliers[3] = 2.0f;
    struct Case {
        uint32_t classWord;
        float speed;
    };
    const Case cases[] = {
        {3, 85 * 1.3f * 2.0f},
        {16, 10 * 0.25f},
        {16 | 0x40, 10 * 0.25f}, // class 16 whatever the flags
        {3 | 0x20, 85 * 0.05f},  // bit 5: the smaller of the two
        {2 | 0x20, 95 * 0.05f},
        {3 | 0x1000, 85 * (0.5f * 1.0f * (1.3f * 2.0f))},
        {3 | 0x800, 85 * 1.3f * 2.0f}, // bit 11 without choice 18 = 1
        {19, 10 * 1.3f},               // class 19: choice of 3, no multiplier
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GetClassSpeed(model, c.classWord, true), c.speed) << std::hex << c.classWord;
    // With choice 18 at 1, bit 11 adds another 1.3 to the class's own 2.6. Passing false as the
    // last argument leaves preferences out, giving the plain 85.
    model.preferenceChoices[18] = 1;
    EXPECT_FLOAT_EQ(GetClassSpeed(model, 3 | 0x800, true), 85 * (1.3f * 1.0f * 2.6f));
    EXPECT_FLOAT_EQ(GetClassSpeed(model, 3, false), 85.0f);
}

// An invalid choice acts as factor 1.0, so classes 4 and 5 keep their speeds of 75 and 65.
TEST(ClassSpeed, ChoiceOutsideTheSixFactorsCountsAsNoPreference)
{
    RouteCostModel model;
    model.preferenceChoices[4] = 9; // would read past the factors
    model.preferenceChoices[5] = -1;
    EXPECT_FLOAT_EQ(GetClassSpeed(model, 4, true), 75.0f);
    EXPECT_FLOAT_EQ(GetClassSpeed(model, 5, true), 65.0f);
}

// An absent speed byte differs from a byte of 0x00: the first leaves the class speed alone, the
// second makes the link unusable. The predecessor class keeps its default unless a test sets it.
LinkCostInput Link(uint32_t classWord, float length, std::optional<uint8_t> speedByte = std::nullopt,
                   bool restricted = false)
{
    LinkCostInput link;
    link.classWord = classWord;
    link.length = length;
    link.speedByte = speedByte;
    link.restrictedManoeuvre = restricted;
    return link;
}

TEST(LinkCost, ByModeWeightAndSpeedByte)
{
    RouteCostModel fastest;
    RouteCostModel shortest;
    shortest.weightMode = int32_t(WeightMode::kShortest);
    RouteCostModel walk;
    walk.transportMode = 12;
    RouteCostModel mode9;
    mode9.transportMode = 9;
    struct Case {
        const char* name;
        const RouteCostModel* model;
        LinkCostInput link;
        float cost;
    };
    // Added once per link on top of the travel cost, so 850 m at 85 costs 10 + 0.2. The
    // attribute-flag case divides by 63 because the table stores whole numbers: 85 * 0.75 = 63.75
    // is cut off.
    const float penalty = 0.2f;
    const Case cases[] = {
        {"fastest class 3", &fastest, Link(3, 850), 850.0f / 85 + penalty},
        {"attribute flag: no penalty", &fastest, Link(3 | 0x40, 850), 850.0f / 63},
        {"class 16 and above: no penalty", &fastest, Link(17, 100), 100.0f / 10},
        {"shortest: length / 30, no penalty", &shortest, Link(3, 900), 900 * 0.033333335f},
        {"shortest ignores the byte speed", &shortest, Link(3, 900, uint8_t(0x85)), 900 * 0.033333335f},
        {"ferry at 0.5", &fastest, Link(24, 100), 100 / 0.5f},
        {"byte 0x85 sets 10 km/h", &fastest, Link(0, 100, uint8_t(0x85)), 100.0f / 10 + penalty},
        {"byte 0x32 is 100 percent", &fastest, Link(3, 850, uint8_t(0x32)), 850.0f / 85 + penalty},
        {"byte 0x00 unusable", &fastest, Link(3, 850, uint8_t(0x00)), InfiniteCost()},
        {"byte 0x80 unusable", &fastest, Link(3, 850, uint8_t(0x80)), InfiniteCost()},
        {"restricted manoeuvre at 1 km/h", &fastest, Link(3, 100, std::nullopt, true), 100.0f + penalty},
        {"mode 12 class 0", &walk, Link(0, 100), InfiniteCost()},
        {"mode 12 length", &walk, Link(5, 100), 100.0f},
        {"mode 9 class 0", &mode9, Link(0, 100), InfiniteCost()},
        {"mode 9 class 4", &mode9, Link(4, 100), 200.0f},
        {"mode 9 others", &mode9, Link(6, 100), 300.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(LinkCost(*c.model, c.link), c.cost) << c.name;
}

// The base is 0.7 * 630 / 63 + 0.3 * 630 / 30 = 7 + 6.3 = 13.3. Bit 6 on the link's own word
// suppresses the penalty until predecessor class 2 is given; then 0.7 * 0.2 = 0.14 is added, for
// 13.44.
TEST(LinkCost, MixedBackwardTakesThePredecessorsClassForThePenalty)
{
    RouteCostModel mixed;
    mixed.weightMode = int32_t(WeightMode::kMixed); // w = 0.3
    LinkCostInput link = Link(3 | 0x40, 630);
    const float base = ((1.0f - 0.3f) / 63.0f + 0.3f * 0.033333335f) * 630.0f;
    EXPECT_FLOAT_EQ(LinkCost(mixed, link), base);
    link.predecessorClass = 2;
    EXPECT_FLOAT_EQ(LinkCost(mixed, link), float(double(base) + double(1.0f - 0.3f) * 0.2));
    RouteCostModel fastest;
    EXPECT_FLOAT_EQ(LinkCost(fastest, link), 630.0f / 63); // only in weight mode 2
}

// The last argument of LinkSpeed turns the speed byte on. With bit 7 set the rest is an absolute
// cap; without it, a percentage where 0x32 means 100, so 0x19 halves 85 to 42.5. Low seven bits of
// zero close the link in either form.
TEST(LinkSpeed, SpeedByteCapsInSeedingAndClosesAtZero)
{
    RouteCostModel model;
    EXPECT_FLOAT_EQ(LinkSpeed(model, 0, uint8_t(0x85), true), 10.0f);
    EXPECT_FLOAT_EQ(LinkSpeed(model, 7, uint8_t(0xFF), true), 30.0f); // cap above the class speed
    EXPECT_FLOAT_EQ(LinkSpeed(model, 3, uint8_t(0x32), true), 85.0f);
    EXPECT_FLOAT_EQ(LinkSpeed(model, 3, uint8_t(0x19), true), 42.5f);
    EXPECT_FLOAT_EQ(LinkSpeed(model, 3, uint8_t(0x19), false), 85.0f);
    EXPECT_TRUE(LinkClosed(model, 3, uint8_t(0x00)));
    EXPECT_TRUE(LinkClosed(model, 3, uint8_t(0x80)));
    EXPECT_FALSE(LinkClosed(model, 3, uint8_t(0x85)));
    EXPECT_FALSE(LinkClosed(model, 3, std::nullopt));
    model.preferenceChoices[3] = 4; // factor 0: class speed 0 is never closed
    EXPECT_FALSE(LinkClosed(model, 3, uint8_t(0x00)));
    // A class speed of 0 yields cost 0 instead of a division by zero.
    EXPECT_EQ(PartLinkCost(model, 3, std::nullopt, true, 500), 0.0f);
}

// Part links carry no 0.2 penalty, and 0.2 m is charged as 1 m. Class 24 is divided by 10 here,
// not by the 0.5 that LinkCost uses, and the minus sign is the avoided flag, not a smaller cost.
TEST(PartLinkCost, AtLeastOneMetreAndFlaggedWhenAvoided)
{
    RouteCostModel model;
    EXPECT_FLOAT_EQ(PartLinkCost(model, 3, std::nullopt, true, 0.2f), 1.0f / 85);
    EXPECT_FLOAT_EQ(PartLinkCost(model, 24, std::nullopt, true, 100), -100.0f / 10);
    model.preferenceChoices[18] = 1;
    EXPECT_LT(PartLinkCost(model, 0, std::nullopt, true, 100), 0.0f);
    EXPECT_FLOAT_EQ(SearchBound(model, 950), 950.0f / 95 * 1.25f);
}

// Choice 18 at 1 makes class 0 avoided in mode 2, while classes 24 and 26 are avoided there
// without it. The loops list the modes treated as mode 2 and those that stay themselves.
TEST(IsAvoided, ByModeAndClass)
{
    RouteCostModel model;
    EXPECT_TRUE(IsAvoided(24, 2, model));
    EXPECT_TRUE(IsAvoided(26, 2, model));
    EXPECT_FALSE(IsAvoided(0, 2, model));
    EXPECT_FALSE(IsAvoided(5, 2, model));
    EXPECT_TRUE(IsAvoided(5, 9, model));
    EXPECT_FALSE(IsAvoided(0, 12, model));
    model.preferenceChoices[18] = 1;
    EXPECT_TRUE(IsAvoided(0, 2, model));
    for (int32_t mode : {1, 4, 5, 6, 7, 8, 10, 11})
        EXPECT_EQ(CollapsedMode(mode), 2) << mode;
    for (int32_t mode : {0, 2, 3, 9, 12})
        EXPECT_EQ(CollapsedMode(mode), mode);
}

// Class 19 drops bit 10 before the table lookup, but class 25 keeps bit 9, so a class number of 16
// or more does not by itself mean the flags are ignored.
TEST(SegmentSpeed, ClassAloneForSlowClassesElseWithAttributeBits8To12)
{
    RouteCostModel model;
    EXPECT_EQ(GetSegmentSpeed(model, 0x10 | 0x13 | 0x400), float(model.speedTable[0x13]));
    EXPECT_EQ(GetSegmentSpeed(model, 0 | 0x80 | 0x400), 72.0f); // bit 7 unused, bit 10 used
    EXPECT_EQ(GetSegmentSpeed(model, 25 | 0x200), float(model.speedTable[25 | 0x200]));
}

// A zero option speed means "not set" and leaves the model's value. The speed table is rebuilt
// during the copy, as entry 9 shows.
TEST(CostModelFromOptions, CopiesWhatTheOptionsSetAndKeepsMultipliers)
{
    RouteOptions options(2, 3);
    options.classSpeeds[0] = 0; // keeps 120
    options.classSpeeds[9] = 50;
    options.mixedWeight = 0.1f;
    options.preferenceChoices[9] = 2;
    options.preferenceChoices[18] = 1;
    options.preferenceMultipliers[4] = 3.0f;
    options.preferenceFactor5 = 0.4f;
    options.modeWord = 7;
    RouteCostModel model;
    CostModelFromOptions(model, options);
    EXPECT_EQ(model.classSpeeds[0], 120.0f);
    EXPECT_EQ(model.classSpeeds[9], 50.0f);
    EXPECT_EQ(model.speedTable[9], 50);
    EXPECT_EQ(model.weightMode, int32_t(WeightMode::kMixed));
    EXPECT_EQ(model.transportMode, 3);
    EXPECT_EQ(model.modeWord, 7);
    EXPECT_EQ(model.mixedWeight, 0.1f);
    EXPECT_EQ(model.carried, (std::array<float, 4>{0.3f, 0.7f, 0.0f, 0.0f})); // the options', not 0.1 and 0.9
    EXPECT_EQ(model.preferenceChoices[9], 2);
    EXPECT_EQ(model.preferenceChoices[18], 1);
    EXPECT_EQ(model.preferenceFactors[5], 0.4f);
    EXPECT_EQ(model.preferenceMultipliers[4], 1.0f);
    EXPECT_FLOAT_EQ(model.GetDistanceWeight(), 0.1f);
}

// Class entries receive the factor cut to a whole number, whereas entry 18 keeps its choice
// number; the factors of choices 18 and 19 go to carried[2] and carried[3].
TEST(OptionsFromCostModel, WritesFactorsWhereTheOptionsHoldChoices)
{
    RouteCostModel model;
    model.weightMode = int32_t(WeightMode::kMixed);
    model.preferenceChoices[3] = 1; // factor 1.3 -> 1
    model.preferenceChoices[4] = 2; // 0.25 -> 0
    model.preferenceChoices[18] = 5;
    model.preferenceChoices[19] = 1;
    model.classSpeeds[3] = 70;
    RouteOptions options(0, 0);
    OptionsFromCostModel(options, model);
    EXPECT_EQ(options.weightMode, int32_t(WeightMode::kMixed));
    EXPECT_EQ(options.preferenceChoices[0], 1); // factor 1.0 of choice 0
    EXPECT_EQ(options.preferenceChoices[3], 1);
    EXPECT_EQ(options.preferenceChoices[4], 0);
    EXPECT_EQ(options.preferenceChoices[18], 5);
    EXPECT_EQ(options.classSpeeds[3], 0); // the default option speed is 0: not written
    EXPECT_EQ(options.carried[2], 0.5f);
    EXPECT_EQ(options.carried[3], 1.3f);

    // the round trip does not give the model back: the options now hold factors as choices
    RouteCostModel back;
    // Read back as a choice, the 1 written for neutral class 0 now selects factor 1.3, and class 4
    // falls from choice 2 to 0, turning 0.25 into 1.0.
    CostModelFromOptions(back, options);
    EXPECT_EQ(back.preferenceChoices[0], 1);
    EXPECT_EQ(back.preferenceChoices[3], 1);
    EXPECT_EQ(back.preferenceChoices[4], 0);
    EXPECT_NE(back, model);
}

} // namespace
