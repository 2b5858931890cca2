/*
 * Folds 8-bit Windows-1252 map names through 256-entry lookup tables, and builds title case and
 * umlaut spelling patterns on top of them. The source tables are computed at compile time; the
 * derived ones are filled once at run time by composing those. Both name operations trigger that
 * fill themselves, but code that indexes a derived table directly must call InitCharTables first,
 * because until then it reads zeros. Spelling patterns come from a recursion that branches
 * wherever a letter has a second spelling.
 */
#include "mapdata/char_tables.h"

#include <algorithm>
#include <iterator>
#include <mutex>

#include "platform/text.h"

namespace {

constexpr CharTable MakeSeparators()
{
    CharTable t{};
    for (int c = 0; c < 256; ++c)
        t[c] = static_cast<uint8_t>(c);
    auto blank = [&](int first, int last) {
        for (int c = first; c <= last; ++c)
            t[c] = ' ';
    };
    blank(33, 47);
    blank(58, 64);
    blank(91, 96);
    blank(123, 137);
    blank(143, 153);
    blank(160, 191);
    // The Windows-1252 letters 138, 140, 142, 154, 156, 158 and 159 keep their code.
    for (int c : {139, 141, 155, 157, 215, 222, 247, 254})
        t[c] = ' ';
    return t;
}

constexpr CharTable MakeUpperCase()
{
    CharTable t{};
    for (int c = 0; c < 256; ++c)
        t[c] = static_cast<uint8_t>(c);
    for (int c = 'a'; c <= 'z'; ++c)
        t[c] = static_cast<uint8_t>(c - 32);
    // These three pairs lie 16 apart, not 32, so the loops cannot cover them.
    t[154] = 138;
    t[156] = 140;
    t[158] = 142;
    for (int c = 224; c <= 254; ++c) {
        // 247 is the division sign; subtracting 32 would turn it into 215, the multiplication
        // sign.
        if (c != 247)
            t[c] = static_cast<uint8_t>(c - 32);
    }
    // 255 - 32 would give 223, the sharp s, so this letter needs its own entry.
    t[255] = 159;
    return t;
}

// Case is kept (228 gives 'a', 196 gives 'A'), so callers that want one form apply UpperCaseTable
// afterwards.
constexpr CharTable MakeBaseLetters()
{
    CharTable t{};
    for (int c = 0; c < 256; ++c)
        t[c] = static_cast<uint8_t>(c);
    auto to = [&](int first, int last, char letter) {
        for (int c = first; c <= last; ++c)
            t[c] = static_cast<uint8_t>(letter);
    };
    to(138, 138, 'S');
    to(140, 140, 'O');
    to(142, 142, 'Z');
    to(154, 154, 's');
    to(156, 156, 'o');
    to(158, 158, 'z');
    to(159, 159, 'Y');
    to(192, 198, 'A');
    to(199, 199, 'C');
    to(200, 203, 'E');
    to(204, 207, 'I');
    to(208, 208, 'D');
    to(209, 209, 'N');
    to(210, 214, 'O');
    to(216, 216, 'O');
    to(217, 220, 'U');
    to(221, 221, 'Y');
    to(223, 223, 's');
    to(224, 230, 'a');
    to(231, 231, 'c');
    to(232, 235, 'e');
    to(236, 239, 'i');
    to(240, 240, 'd');
    to(241, 241, 'n');
    to(242, 246, 'o');
    to(248, 248, 'o');
    to(249, 252, 'u');
    to(253, 253, 'y');
    to(255, 255, 'y');
    return t;
}

// Case and separators folded, accents kept: the postal code tables' names compare this way.
constexpr CharTable MakePlainFold()
{
    CharTable t{};
    for (int c = 0; c < 256; ++c)
        t[c] = static_cast<uint8_t>(c);
    auto blank = [&](int first, int last) {
        for (int c = first; c <= last; ++c)
            t[c] = ' ';
    };
    blank(0x20, 0x2F);
    blank(0x3A, 0x3F);
    // Wider than SeparatorTable, which keeps letters such as 138 and 154; in turn '@' and 91 to 96
    // stay themselves here. The two tables are not interchangeable.
    blank(0x7B, 0xBF);
    for (int c : {0xD7, 0xDE, 0xF7, 0xFE})
        t[c] = ' ';
    for (int c = 0x61; c <= 0x7A; ++c)
        t[c] = static_cast<uint8_t>(c - 0x20);
    t[0xC3] = 0xC2;
    for (int c = 0xE0; c <= 0xE2; ++c)
        t[c] = static_cast<uint8_t>(c - 0x20);
    t[0xE3] = 0xC2;
    // The ranges stop short of 0xF7 and 0xFE, which are already spaces; shifting them would undo
    // that.
    for (int c = 0xE4; c <= 0xF6; ++c)
        t[c] = static_cast<uint8_t>(c - 0x20);
    for (int c = 0xF8; c <= 0xFD; ++c)
        t[c] = static_cast<uint8_t>(c - 0x20);
    return t;
}

std::once_flag g_initOnce;

void BuildDerivedTables()
{
    for (int c = 0; c < 256; ++c)
        LowerCaseTable[c] = static_cast<uint8_t>(c);
    // Inverts the upper-case table: 228 maps to 196, so 196 maps back to 228. This works because
    // no two characters share an upper case.
    for (int x = 0; x < 256; ++x) {
        if (UpperCaseTable[x] != x)
            LowerCaseTable[UpperCaseTable[x]] = static_cast<uint8_t>(x);
    }

    // The order of the tests matters: 222 and 254 are a case pair but also separators, and must
    // get class 2. LowerCaseTable has to be complete before this loop.
    for (int c = 0; c < 256; ++c) {
        uint8_t cls = 3;
        if (c < 32)
            cls = 0;
        else if (c == ' ')
            cls = 1;
        else if (SeparatorTable[c] == ' ')
            cls = 2;
        else if (LowerCaseTable[c] != c)
            cls = 4;
        else if (UpperCaseTable[c] != c || c == 223)
            cls = 5;
        CharClassTable[c] = cls;
        FoldUpperTable[c] = UpperCaseTable[SeparatorTable[c]];
        FoldBaseTable[c] = UpperCaseTable[BaseLetterTable[SeparatorTable[c]]];
        UmlautPartnerTable[c] = static_cast<uint8_t>(c);
        UmlautSecondTable[c] = 0;
    }
    // Only upper-case codes and 223 get entries, so look up folded characters; 'a' or 228 would
    // find no partner.
    const uint8_t pairs[][2] = {{'A', 196}, {'O', 214}, {'U', 220}, {'S', 223}};
    for (const auto& p : pairs) {
        UmlautPartnerTable[p[0]] = p[1];
        UmlautPartnerTable[p[1]] = p[0];
        const uint8_t second = p[0] == 'S' ? 'S' : 'E';
        UmlautSecondTable[p[0]] = second;
        UmlautSecondTable[p[1]] = second;
    }

    // Letter groups, opened in code order by the characters that are their own upper-case
    // base letter; members are the characters that are their own upper case.
    int groupOf[256] = {};
    int openedBy[256];
    // -1 marks a character that has opened no group, since 0 is a valid group number.
    std::fill(std::begin(openedBy), std::end(openedBy), -1);
    std::vector<std::vector<uint8_t>> groups;
    for (int c = 0; c < 256; ++c) {
        const uint8_t head = UpperCaseTable[BaseLetterTable[c]];
        if (head != c && openedBy[head] >= 0) {
            groupOf[c] = openedBy[head];
        } else {
            // Heads come before their members in the code page; anything else opens its own.
            groupOf[c] = openedBy[c] = static_cast<int>(groups.size());
            groups.emplace_back();
        }
        if (UpperCaseTable[c] == c)
            groups[groupOf[c]].push_back(static_cast<uint8_t>(c));
    }
    LetterGroupMembers.fill(0);
    std::vector<size_t> start(groups.size());
    size_t slot = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        start[g] = slot;
        for (size_t m = 0; m < groups[g].size() && slot + m < kLetterGroupSlots; ++m)
            LetterGroupMembers[slot + m] = groups[g][m];
        // Rounding up to an even count lets a start slot be halved without loss. 'A' has 8
        // members, so with its zero it uses 9 slots, padded to 10: it starts at slot 130 and 'B'
        // at 140, giving table values 65 and 70.
        const size_t used = groups[g].size() + 1; // members and their zero
        slot += used + (used % 2);
    }
    for (int c = 0; c < 256; ++c)
        LetterGroupTable[c] = static_cast<uint8_t>(start[groupOf[c]] / 2);
}

bool IsTitleSeparator(wchar_t c)
{
    return c == L' ' || c == L'.' || c == L'-' || c == L'(' || c == L';' || c == L',' || c == L'/' || c == L'\\';
}

// Appends to out each spelling of name from position i on, prefixed by pattern. The written
// spelling is handled by recursion, the other one by carrying on in the loop. Pattern is handed
// back at its original length, which the callers' fixed-size cuts rely on.
void Expand(std::vector<std::string>& out, std::string& pattern, std::string_view name, size_t i)
{
    const size_t mark = pattern.size();
    // Past the end this yields 0, which stops the walk and never equals a nonzero second letter. A
    // zero byte inside the name ends it too.
    auto at = [&](size_t k) { return k < name.size() ? FoldUpperTable[static_cast<uint8_t>(name[k])] : uint8_t{0}; };
    while (true) {
        const uint8_t c = at(i);
        if (c == 0) {
            out.push_back(pattern);
            break;
        }
        const uint8_t partner = UmlautPartnerTable[c];
        const uint8_t second = UmlautSecondTable[c];
        if (partner != c && c >= 128) {
            // As written first, then the two-letter spelling.
            pattern += ' ';
            pattern += static_cast<char>(c);
            Expand(out, pattern, name, i + 1);
            pattern.resize(pattern.size() - 2);
            pattern += '-';
            pattern += static_cast<char>(partner);
            pattern += '-';
            pattern += static_cast<char>(second);
            ++i;
            continue;
        }
        // Here the name holds the two-letter form: "AE" gives " A E" first, then "-" with 196.
        // Both letters are consumed, so "SSS" pairs only its first two.
        if (partner != c && at(i + 1) == second) {
            pattern += ' ';
            pattern += static_cast<char>(c);
            pattern += ' ';
            pattern += static_cast<char>(second);
            Expand(out, pattern, name, i + 2);
            pattern.resize(pattern.size() - 4);
            pattern += '-';
            pattern += static_cast<char>(partner);
            i += 2;
            continue;
        }
        pattern += ' ';
        pattern += static_cast<char>(c);
        ++i;
    }
    pattern.resize(mark);
}

} // namespace

// constinit guarantees these are ready before any dynamic initialisation, so InitCharTables may
// run from another unit's static initialisation.
constinit const CharTable SeparatorTable = MakeSeparators();
constinit const CharTable UpperCaseTable = MakeUpperCase();
constinit const CharTable BaseLetterTable = MakeBaseLetters();
constinit const CharTable PlainFoldTable = MakePlainFold();

CharTable LowerCaseTable{};
CharTable CharClassTable{};
CharTable FoldUpperTable{};
CharTable FoldBaseTable{};
CharTable UmlautPartnerTable{};
CharTable UmlautSecondTable{};
CharTable LetterGroupTable{};
std::array<uint8_t, kLetterGroupSlots> LetterGroupMembers{};

void* InitCharTables(void* passThrough)
{
    // Concurrent callers wait here until the build finishes, so the tables are complete on return.
    std::call_once(g_initOnce, BuildDerivedTables);
    return passThrough;
}

void TitleCaseName(std::span<wchar_t> name)
{
    InitCharTables();
    bool startsWord = true;
    for (wchar_t& c : name) {
        const wchar_t original = c;
        const char byte = plat::WideToCodePage(c, '\0');
        // A zero byte means the code page lacks the character, unless the character itself is
        // zero.
        if (byte != '\0' || c == 0) {
            const uint8_t b = static_cast<uint8_t>(byte);
            c = plat::CodePageToWide(startsWord ? UpperCaseTable[b] : LowerCaseTable[b]);
        }
        startsWord = IsTitleSeparator(original);
    }
    // The loop has already turned "AK 12" into "Ak 12"; this restores the second capital. Only the
    // start of the name is checked, and something must follow the blank.
    if (name.size() > 3 && name[0] == L'A' && name[2] == L' ' &&
        (name[1] == L'd' || name[1] == L'k' || name[1] == L's'))
        name[1] = static_cast<wchar_t>(name[1] - 32);
}

void ExpandUmlautVariants(std::vector<std::string>& patterns, std::string_view name)
{
    InitCharTables();
    patterns.clear();
    std::string pattern;
    Expand(patterns, pattern, name, 0);
}
