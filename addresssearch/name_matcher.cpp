/*
 * Grades how well a typed text matches a stored name, and records which name characters matched
 * and which may be typed next. The creators set up the character tables, fold the text and pick a
 * matcher by kind. The two stricter operations compare directly against the caller's name, while
 * the two freer ones share a recursive search over a private copy in which taken places are
 * marked. A smaller grade is better, and GradeNone has to be the greatest for the minimum and
 * maximum steps to work. That search keeps its state in members, so one matcher cannot serve
 * overlapping calls.
 */
#include "addresssearch/name_matcher.h"

#include <algorithm>
#include <new>
#include <utility>

#include "mapdata/char_tables.h"

namespace {

// Runs the table setup during static initialization. The creators below repeat the call, because
// the order of static initialization between source files is not fixed.
[[maybe_unused]] const bool kTablesBuilt = InitCharTables() == nullptr;

// From 4 with a count of 3 sets bits 4, 5 and 6; a count of 0 sets nothing.
void SetRange(CharSet256& set, int32_t from, int32_t count)
{
    for (int32_t q = from; q < from + count; ++q)
        set.Set(static_cast<uint32_t>(q));
}

bool IsPrefixKind(MatchKind kind)
{
    const auto k = static_cast<int32_t>(kind);
    return k >= 0 && k <= 3;
}

} // namespace

PrefixNameMatcher::PrefixNameMatcher(MatchKind kind, std::string foldedText) : kind_(kind)
{
    FoldedQuery folded = MakeFoldedQuery(std::move(foldedText));
    query_ = std::move(folded.text);
    rest_ = std::move(folded.rest);
    // WordChain reads the first entry for any non-empty name, so the list has to hold at least one
    // word.
    words_ = std::move(folded.words);
}

MatchGrade PrefixNameMatcher::MatchNamePrefix(const char* name, CharSet256& highlight, CharSet256* nextSet)
{
    highlight.Clear();
    if (!name)
        return GradeNone;
    int32_t consumed = 0;
    const MatchGrade grade = Compare(name, query_, consumed, nextSet);
    if (grade != GradeNone)
        SetRange(highlight, 0, consumed);
    // Bit 0 stands for the end of the name, not for a character that can be typed.
    if (nextSet)
        nextSet->Reset(0);
    return grade;
}

MatchGrade PrefixNameMatcher::MatchWordPrefix(const char* name, MatchGrade& grade0, CharSet256& highlight,
                                              CharSet256* nextSet)
{
    highlight.Clear();
    if (!name)
        return GradeNone;
    int32_t consumed = 0;
    const MatchGrade prefix = Compare(name, query_, consumed, nextSet);
    MatchGrade best = prefix;
    int32_t state = 3;
    if (prefix != GradeNone) {
        state = 0;
        SetRange(highlight, 0, consumed);
    }
    // Starting with a space makes position 0 count as a word start. With "alt berg" and the rest
    // "berg", the space at 3 opens a comparison at 4; if it consumes 4 characters, bits 4 to 7 are
    // highlighted.
    uint8_t before = ' ';
    for (int32_t p = 0; name[p] != 0; ++p) {
        if (before == ' ') {
            const MatchGrade grade = Compare(name + p, rest_, consumed, nextSet);
            if (grade < best) {
                best = grade;
                // The name-prefix highlight, when there is one, stays.
                if (state > 0) {
                    state = 1;
                    highlight.Clear();
                    SetRange(highlight, p, consumed);
                }
            }
        }
        before = SeparatorTable[static_cast<uint8_t>(name[p])];
    }
    if (nextSet)
        nextSet->Reset(0);
    grade0 = prefix;
    return best;
}

MatchGrade PrefixNameMatcher::MatchWordStarts(const char* name, MatchGrade& grade0, MatchGrade& grade1,
                                              CharSet256& highlight, CharSet256* nextSet)
{
    highlight.Clear();
    if (!name)
        return GradeNone;
    highlight_ = &highlight;
    nextSet_ = nextSet;
    MatchWords(name, true, grade0);
    // The pointers belong to the caller and must not outlive the call.
    highlight_ = nextSet_ = nullptr;
    grade1 = bestWordPrefix_;
    return bestWordStarts_;
}

MatchGrade PrefixNameMatcher::MatchAnywhere(const char* name, MatchGrade& grade0, MatchGrade& grade1,
                                            MatchGrade& grade2, CharSet256& highlight, CharSet256* nextSet)
{
    highlight.Clear();
    if (!name)
        return GradeNone;
    highlight_ = &highlight;
    nextSet_ = nextSet;
    MatchWords(name, false, grade0);
    highlight_ = nextSet_ = nullptr;
    grade1 = bestWordPrefix_;
    grade2 = bestWordStarts_;
    return bestAnywhere_;
}

void PrefixNameMatcher::MatchWords(const char* name, bool startsOnly, MatchGrade& grade0)
{
    nameLength_ = 0;
    // A name longer than the buffer is matched on its first 256 characters; the spare bytes behind
    // them leave room for the terminator.
    while (nameLength_ < kBufferChars && name[nameLength_] != 0) {
        nameBuffer_[nameLength_] = static_cast<uint8_t>(name[nameLength_]);
        ++nameLength_;
    }
    nameBuffer_[nameLength_] = 0;
    const char* buffer = reinterpret_cast<const char*>(nameBuffer_);

    highlightState_ = 3;
    int32_t consumed = 0;
    const MatchGrade prefix = Compare(buffer, query_, consumed, nullptr);
    // A name-prefix match also counts at every freer level, so its grade is the one the search has
    // to beat.
    bestWordPrefix_ = bestWordStarts_ = bestAnywhere_ = prefix;
    grade0 = prefix;
    if (prefix != GradeNone) {
        highlightState_ = 0;
        SetRange(*highlight_, 0, consumed);
    }

    workLeft_ = kWorkCap;
    workCapReached_ = false;
    WordChain(0, GradeExact, true, startsOnly);

    if (nextSet_) {
        if ((startsOnly ? bestWordStarts_ : bestAnywhere_) != GradeNone)
            nextSet_->Set(' '); // a further word may be typed
        nextSet_->Reset(0);
    }
}

// Places taken by earlier words are jumped over whole. Places can lie side by side (at the
// anywhere level), so the jump repeats until it lands on a free character: a word never
// starts inside another word's place.
int32_t PrefixNameMatcher::SkipOccupied(int32_t p) const
{
    // The copied name has no zero byte before nameLength_, so a zero here marks a taken place.
    // With places at 0 (length 4) and 4 (length 3), a start at 0 ends at 7. Inner characters of a
    // place are not zeroed, so p must be a free character or the beginning of a place.
    while (p < nameLength_ && nameBuffer_[p] == 0)
        p += consumedAt_[p];
    return p;
}

// Tries word k at every free position, then the following words in the rest of the name:
// the typed words may stand in any order but never overlap.
void PrefixNameMatcher::WordChain(size_t k, MatchGrade worst, bool chainAtStarts, bool startsOnly)
{
    // Next characters are collected for the last word alone, since that is where typing goes on.
    const bool last = k + 1 == words_.size();
    CharSet256* next = last ? nextSet_ : nullptr;
    const char* buffer = reinterpret_cast<const char*>(nameBuffer_);
    for (int32_t p = SkipOccupied(0); p < nameLength_; p = SkipOccupied(p + 1)) {
        // Once one word of the chain stands inside a name word, the flag stays false for all the
        // words after it.
        const bool atStart = chainAtStarts && (p == 0 || SeparatorTable[nameBuffer_[p - 1]] == ' ');
        if (startsOnly && !atStart)
            continue;
        // The first word costs at most two comparisons per position; only the later words
        // multiply, so only they draw on the budget.
        if (k > 0) {
            // Returning here still lets each caller restore its marked byte. The loop for the
            // first word runs on without descending again, which keeps the word-prefix grade
            // complete.
            if (workLeft_ <= 0) {
                workCapReached_ = true;
                return;
            }
            --workLeft_;
        }
        int32_t consumed = 0;
        const MatchGrade grade = Compare(buffer + p, words_[k], consumed, next);
        if (grade == GradeNone)
            continue;
        // A chain is as good as its worst word.
        const MatchGrade w = std::max(worst, grade);

        if (atStart && k == 0) {
            MatchGrade wordPrefix = grade;
            int32_t covered = consumed;
            // No place is marked while k is 0, so the whole rest of the typed text can be compared
            // across several name words.
            if (!last)
                wordPrefix = Compare(buffer + p, rest_, covered, nullptr);
            if (wordPrefix < bestWordPrefix_) {
                bestWordPrefix_ = wordPrefix;
                if (highlightState_ >= 1) {
                    highlightState_ = 1;
                    highlight_->Clear();
                    SetRange(*highlight_, p, covered);
                }
            }
        }

        // The mark must be set before the highlight is redrawn or the next word is tried. A match
        // that consumed nothing is not marked, because a place of length 0 would keep SkipOccupied
        // and RedrawHighlight from moving on. For "ber al" on "alt berlin", "ber" marks position 4
        // with length 3, then "al" is found at 0 with length 2, and the redraw sets bits 0, 1, 4,
        // 5 and 6.
        const uint8_t saved = nameBuffer_[p];
        if (consumed > 0) {
            nameBuffer_[p] = 0;
            consumedAt_[p] = consumed;
        }
        if (last) {
            if (atStart) {
                if (w < bestWordStarts_) {
                    bestWordStarts_ = w;
                    if (highlightState_ >= 2) {
                        highlightState_ = 2;
                        RedrawHighlight();
                    }
                }
            } else if (w < bestAnywhere_ && highlightState_ == 3) {
                // The state stays 3, so a match of any stricter level found later may still
                // replace this highlight.
                RedrawHighlight();
            }
            // Updated after the test above, which needs the old value. Chains at word starts count
            // here too.
            bestAnywhere_ = std::min(bestAnywhere_, w);
        } else if (!workCapReached_) {
            WordChain(k + 1, w, atStart, startsOnly);
        }
        // Frees the place again, so the next position is tried on the name as this call found it.
        nameBuffer_[p] = saved;
    }
}

// The highlight shows every place the current chain has taken.
void PrefixNameMatcher::RedrawHighlight()
{
    // Relies on the marks of the whole chain, the last word included, still being in the buffer.
    highlight_->Clear();
    for (int32_t q = 0; q < nameLength_;) {
        if (nameBuffer_[q] == 0) {
            SetRange(*highlight_, q, consumedAt_[q]);
            q += consumedAt_[q];
        } else {
            ++q;
        }
    }
}

MatchGrade NullNameMatcher::MatchNamePrefix(const char*, CharSet256&, CharSet256*)
{
    return GradeNone;
}

MatchGrade NullNameMatcher::MatchWordPrefix(const char*, MatchGrade& grade0, CharSet256&, CharSet256*)
{
    // The grades are written even when the name is null, unlike in PrefixNameMatcher.
    grade0 = GradeNone;
    return GradeNone;
}

MatchGrade NullNameMatcher::MatchWordStarts(const char*, MatchGrade& grade0, MatchGrade& grade1, CharSet256&,
                                            CharSet256*)
{
    grade0 = grade1 = GradeNone;
    return GradeNone;
}

MatchGrade NullNameMatcher::MatchAnywhere(const char*, MatchGrade& grade0, MatchGrade& grade1, MatchGrade& grade2,
                                          CharSet256&, CharSet256*)
{
    grade0 = grade1 = grade2 = GradeNone;
    return GradeNone;
}

NameMatcherPtr CreateFoldedNameMatcher(const std::string& foldedText, MatchKind kind)
{
    InitCharTables();
    if (!IsPrefixKind(kind))
        return NameMatcherPtr(new (std::nothrow) NullNameMatcher);
    return NameMatcherPtr(new (std::nothrow) PrefixNameMatcher(kind, foldedText));
}

NameMatcherPtr CreateNameMatcher(const char* text, MatchKind kind)
{
    // FoldQueryText runs as an argument, before the setup call inside CreateFoldedNameMatcher, so
    // the tables are prepared here first.
    InitCharTables();
    return CreateFoldedNameMatcher(FoldQueryText(text), kind);
}

NameMatcherPtr CreateNameMatcher(const std::string& text, MatchKind kind)
{
    InitCharTables();
    return CreateFoldedNameMatcher(FoldQueryText(text), kind);
}

NameMatcherPtr CreateNameMatcher(const wchar_t* text, MatchKind kind)
{
    InitCharTables();
    return CreateFoldedNameMatcher(FoldQueryText(text), kind);
}

NameMatcherPtr CreateNameMatcher(const std::wstring& text, MatchKind kind)
{
    InitCharTables();
    return CreateFoldedNameMatcher(FoldQueryText(text), kind);
}

bool PrefixNameEndMatcher::ReachesNameEnd(const char* name, CharSet256& set)
{
    if (!name)
        return false;
    // Bit 0 is the answer channel of the comparison, so a bit left over from the caller must not
    // be taken for a reached name end. The other bits in set are kept.
    set.Reset(0);
    int32_t consumed = 0;
    const MatchGrade grade = ComparePrefix(kind_, name, query_.c_str(), consumed, &set, true);
    // Both conditions are needed: a match may stop before the end of the name.
    const bool reaches = grade != GradeNone && set.Test(0);
    set.Reset(0);
    return reaches;
}

namespace {

// Does no table setup itself, so each creator below calls InitCharTables before folding.
NameEndMatcherPtr MakeNameEndMatcher(std::string foldedText, MatchKind kind)
{
    if (!IsPrefixKind(kind))
        return NameEndMatcherPtr(new (std::nothrow) NullNameEndMatcher);
    return NameEndMatcherPtr(new (std::nothrow) PrefixNameEndMatcher(kind, std::move(foldedText)));
}

} // namespace

NameEndMatcherPtr CreateNameEndMatcher(const char* text, MatchKind kind)
{
    InitCharTables();
    return MakeNameEndMatcher(FoldQueryText(text), kind);
}

NameEndMatcherPtr CreateNameEndMatcher(const std::string& text, MatchKind kind)
{
    InitCharTables();
    return MakeNameEndMatcher(FoldQueryText(text), kind);
}

NameEndMatcherPtr CreateNameEndMatcher(const wchar_t* text, MatchKind kind)
{
    InitCharTables();
    return MakeNameEndMatcher(FoldQueryText(text), kind);
}

NameEndMatcherPtr CreateNameEndMatcher(const std::wstring& text, MatchKind kind)
{
    InitCharTables();
    return MakeNameEndMatcher(FoldQueryText(text), kind);
}
