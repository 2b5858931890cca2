#include "addresssearch/prefix_compare.h"

#include <algorithm>
#include <array>

#include "mapdata/char_tables.h"

namespace {

[[maybe_unused]] const bool kTablesBuilt = InitCharTables() == nullptr;

// Ä, Ö, Ü and ß: the letters that a plain letter and E (S for ß) may stand for.
bool IsUmlautSide(uint8_t c)
{
    return UmlautPartnerTable[c] != c && UmlautPartnerTable[c] < 0x80;
}
// A, O, U and S: the plain letters of those pairs.
bool IsPlainSide(uint8_t c)
{
    return UmlautPartnerTable[c] != c && UmlautPartnerTable[c] >= 0x80;
}

// One comparison: positions i in the name and j in the query, and the outputs.
struct Scan {
    const uint8_t* n;
    const uint8_t* q;
    int32_t& consumed;
    CharSet256* next;
    bool allowEnd;
    int32_t i = 0;
    int32_t j = 0;

    void Offer(uint8_t c)
    {
        if (next)
            next->Set(c);
    }
    void Advance()
    {
        while (q[j] != 0 && q[j] == FoldUpperTable[n[i]]) {
            ++i;
            ++j;
        }
    }
    // The query is used up at i: the name's character there (as stored in upper case and
    // in the kind's letter form) may follow.
    MatchGrade End(uint8_t letterForm, MatchGrade grade)
    {
        consumed = i;
        Offer(UpperCaseTable[n[i]]);
        Offer(letterForm);
        return grade;
    }
    // The query goes on where the name differs: a match only when the name ended there
    // and that is allowed.
    MatchGrade EndAtNameEnd(MatchGrade grade)
    {
        if (FoldUpperTable[n[i]] != 0 || !allowEnd)
            return GradeNone;
        consumed = i;
        Offer(0);
        return grade;
    }
    // The name's plain letter f at i may also be typed as its umlaut when the name spells
    // the umlaut out, and the name may end right after it.
    void OfferUmlautOfPlain(uint8_t f)
    {
        const uint8_t after = UpperCaseTable[n[i + 1]];
        if (after == 0)
            Offer(0);
        else if (after == UmlautSecondTable[f])
            Offer(UmlautPartnerTable[f]);
    }
};

MatchGrade CompareExact(Scan& s)
{
    s.Advance();
    if (s.q[s.j] == 0)
        return s.End(FoldUpperTable[s.n[s.i]], GradeExact);
    return s.EndAtNameEnd(GradeExact);
}

MatchGrade CompareBase(Scan& s)
{
    s.Advance();
    if (s.q[s.j] == 0)
        return s.End(FoldBaseTable[s.n[s.i]], GradeExact);
    if (FoldBaseTable[s.n[s.i]] != FoldBaseTable[s.q[s.j]])
        return s.EndAtNameEnd(GradeExact);
    // Once an accent was ignored the rest is compared without accents too.
    while (FoldBaseTable[s.n[s.i]] == FoldBaseTable[s.q[s.j]] && FoldBaseTable[s.n[s.i]] != 0) {
        ++s.i;
        ++s.j;
    }
    if (s.q[s.j] == 0)
        return s.End(FoldBaseTable[s.n[s.i]], GradeBaseLetter);
    if (FoldBaseTable[s.n[s.i]] == 0 && s.allowEnd) {
        s.consumed = s.i;
        s.Offer(0);
        return GradeBaseLetter;
    }
    return GradeNone;
}

MatchGrade CompareUmlaut(Scan& s)
{
    MatchGrade g = GradeExact;
    s.Advance();
    while (s.q[s.j] != 0) {
        const uint8_t f = FoldUpperTable[s.n[s.i]];
        const uint8_t a = UmlautPartnerTable[f];
        if (a == s.q[s.j] && IsUmlautSide(f)) {
            // The name's umlaut against the typed plain letter: the typing must go on
            // with E (S for ß).
            const uint8_t second = UmlautSecondTable[a];
            if (s.q[s.j + 1] == 0) {
                s.consumed = s.i + 1;
                s.Offer(second);
                return GradeUmlautForm;
            }
            if (s.q[s.j + 1] != second)
                return GradeNone;
            g = GradeUmlautForm;
            s.i += 1;
            s.j += 2;
        } else if (a == s.q[s.j] && IsPlainSide(f)) {
            // The typed umlaut against the name's plain letter: the name must spell it out.
            const uint8_t after = FoldUpperTable[s.n[s.i + 1]];
            if (after == UmlautSecondTable[a]) {
                g = GradeUmlautForm;
                s.i += 2;
                s.j += 1;
            } else if (after == 0 && s.allowEnd) {
                s.consumed = s.i + 1;
                s.Offer(0);
                return GradeUmlautForm;
            } else {
                return GradeNone;
            }
        } else {
            return s.EndAtNameEnd(g);
        }
        s.Advance();
    }
    const uint8_t f = FoldUpperTable[s.n[s.i]];
    s.End(f, g);
    if (IsUmlautSide(f))
        s.Offer(UmlautPartnerTable[f]);
    else if (IsPlainSide(f))
        s.OfferUmlautOfPlain(f);
    return g;
}

MatchGrade CompareUmlautBase(Scan& s)
{
    MatchGrade g = GradeExact;
    auto atLeastUmlautForm = [&] { g = std::max(g, GradeUmlautForm); };
    bool lastNameLetterUncounted = false;
    s.Advance();
    while (s.q[s.j] != 0) {
        const uint8_t f = FoldUpperTable[s.n[s.i]];
        const uint8_t a = UmlautPartnerTable[f];
        if (a == s.q[s.j] && IsUmlautSide(f)) {
            atLeastUmlautForm();
            const uint8_t second = UmlautSecondTable[a];
            const uint8_t typedNext = s.q[s.j + 1];
            if (typedNext == second && second == 'S') {
                s.i += 1;
                s.j += 2;
            } else if (typedNext == second) {
                s.i += 1;
                s.j += 2;
                while (FoldBaseTable[s.n[s.i]] == 'E' && FoldBaseTable[s.q[s.j]] == 'E') {
                    ++s.i;
                    ++s.j;
                }
                if (FoldBaseTable[s.n[s.i]] == 'E') {
                    // The name has one E more than the typing ("MÜELLER" typed "MUE").
                    if (s.q[s.j] != 0) {
                        g = GradeBaseLetter;
                        ++s.i;
                    } else {
                        // The typed E may be the umlaut's or the name's own: offer both ways.
                        s.Offer(UpperCaseTable[s.n[s.i]]);
                        s.Offer('E');
                        ++s.i;
                        lastNameLetterUncounted = true;
                    }
                }
            } else if (typedNext != 0) {
                g = GradeBaseLetter; // the umlaut taken for its plain letter
                ++s.i;
                ++s.j;
            } else {
                s.Offer(second);
                ++s.i;
                ++s.j;
            }
        } else if (a == s.q[s.j] && IsPlainSide(f)) {
            atLeastUmlautForm();
            const uint8_t second = UmlautSecondTable[a];
            const uint8_t after = FoldUpperTable[s.n[s.i + 1]];
            if (after == second && second == 'S') {
                s.i += 2;
                s.j += 1;
            } else if (after == second) {
                s.i += 2;
                s.j += 1;
                while (FoldBaseTable[s.n[s.i]] == 'E' && FoldBaseTable[s.q[s.j]] == 'E') {
                    ++s.i;
                    ++s.j;
                }
                if (FoldBaseTable[s.q[s.j]] == 'E') {
                    // The typing has one E more than the name ("MÄE" against "MAENNER").
                    if (s.n[s.i] != 0 || !s.allowEnd)
                        g = GradeBaseLetter;
                    ++s.j;
                } else if (s.q[s.j] == 0) {
                    s.Offer(UpperCaseTable[s.n[s.i - 1]]);
                    s.Offer('E');
                }
            } else {
                // The plain letter taken for the typed umlaut.
                if (after != 0 || !s.allowEnd)
                    g = GradeBaseLetter;
                ++s.i;
                ++s.j;
            }
        } else if (FoldBaseTable[s.q[s.j]] == FoldBaseTable[f]) {
            g = GradeBaseLetter;
            ++s.i;
            ++s.j;
        } else {
            return s.EndAtNameEnd(g);
        }
        s.Advance();
    }
    const uint8_t f = FoldUpperTable[s.n[s.i]];
    s.End(FoldBaseTable[f], g);
    if (lastNameLetterUncounted)
        s.consumed -= 1;
    if (IsPlainSide(f))
        s.OfferUmlautOfPlain(f);
    return g;
}

} // namespace

std::string FoldQueryText(const char* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(FoldUpperTable[static_cast<uint8_t>(*text)]);
    return out;
}

std::string FoldQueryText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        out += static_cast<char>(FoldUpperTable[static_cast<uint8_t>(c)]);
    return out;
}

std::string FoldQueryText(const wchar_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(FoldUpperTable[static_cast<uint32_t>(*text) & 0xFF]);
    return out;
}

std::string FoldQueryText(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        out += static_cast<char>(FoldUpperTable[static_cast<uint32_t>(c) & 0xFF]);
    return out;
}

void SplitQueryWords(const std::string& text, std::string& rest, std::vector<std::string>& words)
{
    rest.clear();
    words.clear();
    bool restTaken = false;
    size_t p = 0;
    while (p < text.size()) {
        const size_t spacesFrom = p;
        while (p < text.size() && text[p] == ' ')
            ++p;
        if (p == text.size()) {
            // Trailing spaces: the user is about to type a further word.
            if (p > spacesFrom)
                words.emplace_back();
            break;
        }
        const size_t from = p;
        while (p < text.size() && text[p] != ' ')
            ++p;
        if (!restTaken) {
            rest = text.substr(from);
            restTaken = true;
        }
        words.push_back(text.substr(from, p - from));
    }
    if (words.empty())
        words.emplace_back();
}

FoldedQuery MakeFoldedQuery(std::string folded)
{
    FoldedQuery query;
    query.text = std::move(folded);
    SplitQueryWords(query.text, query.rest, query.words);
    return query;
}

bool ComparesAsTyped(MatchKind kind, uint8_t c)
{
    static const std::array<std::array<bool, 256>, 4> loose = [] {
        InitCharTables();
        std::array<std::array<bool, 256>, 4> t{};
        auto& umlaut = t[static_cast<int32_t>(MatchKind::Umlaut)];
        auto& base = t[static_cast<int32_t>(MatchKind::Base)];
        for (uint32_t x = 0; x < 256; ++x) {
            if (UmlautPartnerTable[x] != x)
                umlaut[x] = true; // the umlaut and its plain letter
            if (UmlautSecondTable[x] != 0)
                umlaut[UmlautSecondTable[x]] = true; // the E (S) of the two-letter form
        }
        for (uint32_t name = 0; name < 256; ++name) {
            for (uint32_t typed = 0; typed < 256; ++typed) {
                if (FoldBaseTable[name] == FoldBaseTable[typed] && FoldUpperTable[name] != typed)
                    base[typed] = true;
            }
        }
        for (uint32_t x = 0; x < 256; ++x)
            t[static_cast<int32_t>(MatchKind::UmlautBase)][x] = umlaut[x] || base[x];
        return t;
    }();
    const auto k = static_cast<int32_t>(kind);
    return k < 0 || k > 3 || !loose[k][c];
}

MatchGrade ComparePrefix(MatchKind kind, const char* name, const char* query, int32_t& consumed, CharSet256* next,
                         bool allowEnd)
{
    Scan s{reinterpret_cast<const uint8_t*>(name), reinterpret_cast<const uint8_t*>(query), consumed, next, allowEnd};
    switch (kind) {
    case MatchKind::Exact:
        return CompareExact(s);
    case MatchKind::Umlaut:
        return CompareUmlaut(s);
    case MatchKind::UmlautBase:
        return CompareUmlautBase(s);
    case MatchKind::Base:
        return CompareBase(s);
    }
    return GradeNone;
}
