/*
 * Builds seven 256-entry weight tables and a byte folding table in constant expressions and hands
 * out references to them. Variants 0 to 4 start from 32 times the character code, so an accented
 * letter can take a weight between two base letters. Variant 3 is laid over variant 2, and variant
 * 6 takes its weights from the same folding that GetFoldingTable returns. Nothing is written at
 * run time, so readers on several threads need no lock.
 */
#include "mapdata/collation_tables.h"

namespace {

// Each letter leaves 31 free weights behind it for its variants.
constexpr int32_t Plain(int c)
{
    return 32 * c;
}

// Accented capitals 192 to 223: the base letter and the step behind it; 0 keeps 32 x c.
struct Accent {
    char base;
    int step;
};
constexpr Accent kUpperAccents[32] = {
    {'A', 2}, {'A', 3}, {'A', 4}, {'A', 5}, {'A', 1}, {'A', 6}, {'A', 7}, {'C', 1}, // 192-199
    {'E', 1}, {'E', 2}, {'E', 3}, {'E', 4}, {'I', 1}, {'I', 2}, {'I', 3}, {'I', 4}, // 200-207
    {'D', 1}, {'N', 1}, {'O', 2}, {'O', 3}, {'O', 4}, {'O', 5}, {'O', 1}, {0, 0},   // 208-215 (x keeps)
    {'O', 6}, {'U', 2}, {'U', 3}, {'U', 4}, {'U', 1}, {'Y', 1}, {0, 0},   {'S', 1}, // 216-223 (Thorn keeps)
};

// Lower-case letter c (224 to 255) as its capital's accent entry; 240 (eth) keeps its
// weight and 255 (y diaeresis) has no capital among 192 to 223.
constexpr Accent LowerAccent(int c)
{
    if (c == 240)
        return {0, 0};
    // Index 31 belongs to 223, a form of S, so 255 is answered before the lookup; step 2 puts it
    // behind 253, which has step 1.
    if (c == 255)
        return {'Y', 2};
    return kUpperAccents[c - 224];
}

constexpr CollationTable MakeW0()
{
    CollationTable w{};
    for (int c = 0; c < 256; ++c)
        w[c] = Plain(c);
    return w;
}

constexpr CollationTable MakeW1()
{
    CollationTable w = MakeW0();
    for (int c = 'a'; c <= 'z'; ++c)
        w[c] = Plain(c - 32);
    // The letters 224 to 252 lie 32 above their capitals. 247 is the division sign and 215 the
    // multiplication sign, so that pair is not joined.
    for (int c = 224; c <= 252; ++c) {
        if (c != 247)
            w[c] = Plain(c - 32);
    }
    return w;
}

constexpr CollationTable MakeW2()
{
    CollationTable w = MakeW0();
    // 196 gets 2081, one above A at 2080 and below B at 2112.
    w[196] = Plain('A') + 1;
    w[214] = Plain('O') + 1;
    w[220] = Plain('U') + 1;
    w[228] = Plain('a') + 1;
    w[246] = Plain('o') + 1;
    w[252] = Plain('u') + 1;
    w[223] = Plain('s') + 1;
    return w;
}

constexpr CollationTable MakeW3()
{
    CollationTable w = MakeW2();
    // Copies finished weights instead of calling Plain, so the umlauts set by MakeW2 carry over:
    // 228 takes the 2081 of 196.
    for (int c = 'a'; c <= 'z'; ++c)
        w[c] = w[c - 32];
    for (int c = 224; c <= 252; ++c) {
        if (c != 247)
            w[c] = w[c - 32];
    }
    return w;
}

constexpr CollationTable MakeW4()
{
    CollationTable w = MakeW0();
    for (int c = 192; c <= 223; ++c) {
        const Accent a = kUpperAccents[c - 192];
        if (a.base)
            w[c] = Plain(a.base) + a.step;
    }
    for (int c = 224; c <= 255; ++c) {
        const Accent a = LowerAccent(c);
        // Adding 32 to the base keeps the cases apart: 228 uses the A entry with step 1 and gets
        // 97 x 32 + 1 = 3105, just behind a.
        if (a.base)
            w[c] = Plain(a.base + 32) + a.step;
    }
    return w;
}

constexpr CollationTable MakeW5()
{
    CollationTable w{};
    // Everything starts at 1024, the blank's own 32 x 32; the loops below raise only digits and
    // letters, so a character they skip compares equal to a blank.
    for (int c = 0; c < 256; ++c)
        w[c] = kBlankWeightW5;
    // The text's end: bytes behind a zero are not significant, so the zero must not weigh
    // like the blank.
    w[0] = 0;
    for (int c = '0'; c <= '9'; ++c)
        w[c] = Plain(c);
    for (int c = 'A'; c <= 'Z'; ++c) {
        w[c] = Plain(c);
        w[c + 32] = Plain(c);
    }
    for (int c = 192; c <= 223; ++c) {
        const Accent a = kUpperAccents[c - 192];
        // 208 is left at the blank weight to match its small form 240, which LowerAccent gives no
        // base.
        if (a.base && c != 208)
            w[c] = Plain(a.base) + a.step;
    }
    for (int c = 224; c <= 255; ++c) {
        const Accent a = LowerAccent(c);
        if (a.base)
            w[c] = Plain(a.base) + a.step;
    }
    return w;
}

constexpr std::array<uint8_t, 256> MakeFolding()
{
    std::array<uint8_t, 256> f{};
    for (int c = 0; c < 256; ++c)
        f[c] = static_cast<uint8_t>(c);
    auto blank = [&](int first, int last) {
        for (int c = first; c <= last; ++c)
            f[c] = ' ';
    };
    auto to = [&](int first, int last, char letter) {
        for (int c = first; c <= last; ++c)
            f[c] = static_cast<uint8_t>(letter);
    };
    blank(33, 47);
    blank(58, 64);
    blank(91, 96);
    blank(123, 191);
    for (int c = 'a'; c <= 'z'; ++c)
        f[c] = static_cast<uint8_t>(c - 32);
    to(192, 198, 'A');
    to(224, 230, 'A');
    to(199, 199, 'C');
    to(231, 231, 'C');
    to(200, 203, 'E');
    to(232, 235, 'E');
    to(204, 207, 'I');
    to(236, 239, 'I');
    to(209, 209, 'N');
    to(241, 241, 'N');
    to(210, 214, 'O');
    to(216, 216, 'O');
    to(242, 246, 'O');
    to(248, 248, 'O');
    to(217, 220, 'U');
    to(249, 252, 'U');
    to(221, 221, 'Y');
    to(253, 253, 'Y');
    to(255, 255, 'Y');
    to(223, 223, 'S');
    for (int c : {208, 215, 222, 240, 247, 254})
        f[c] = ' ';
    return f;
}

constexpr CollationTable MakeW6()
{
    const std::array<uint8_t, 256> f = MakeFolding();
    CollationTable w{};
    // Folded bytes serve as weights unscaled: A weighs 65 here but 2080 in variant 0, so weights
    // of different variants cannot be compared.
    for (int c = 0; c < 256; ++c)
        w[c] = f[c];
    return w;
}

constexpr CollationTable kTables[kCollationVariantCount] = {MakeW0(), MakeW1(), MakeW2(), MakeW3(),
                                                            MakeW4(), MakeW5(), MakeW6()};
constexpr std::array<uint8_t, 256> kFolding = MakeFolding();

} // namespace

const CollationTable& GetCollationTable(uint32_t variant)
{
    return kTables[variant < kCollationVariantCount ? variant : 0];
}

const std::array<uint8_t, 256>& GetFoldingTable()
{
    return kFolding;
}
