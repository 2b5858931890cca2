#pragma once
// Name matchers: one typed text, folded once, tested against many stored names. For each
// name they grade the match at four levels of freedom (MatchLevel), mark the matched
// characters of the name and collect the characters that may be typed next.
#include <cstdint>
#include <string>
#include <vector>

#include "addresssearch/char_set256.h"
#include "addresssearch/prefix_compare.h"
#include "base/ref_cnt_ptr.h"

// Names are zero-terminated 8-bit names (nullptr: no name, GradeNone, out grades left
// alone). Every operation clears highlight, then sets bit i for each matched character i
// (positions of 256 and beyond wrap). nextSet may be null; bits are only added to it, but
// bit 0 is cleared on return. The operation of a level also yields the grades of the
// levels below it.
class NameMatcher {
public:
    virtual MatchGrade MatchNamePrefix(const char* name, CharSet256& highlight, CharSet256* nextSet) = 0;
    virtual MatchGrade MatchWordPrefix(const char* name, MatchGrade& grade0, CharSet256& highlight,
                                       CharSet256* nextSet) = 0;
    virtual MatchGrade MatchWordStarts(const char* name, MatchGrade& grade0, MatchGrade& grade1, CharSet256& highlight,
                                       CharSet256* nextSet) = 0;
    virtual MatchGrade MatchAnywhere(const char* name, MatchGrade& grade0, MatchGrade& grade1, MatchGrade& grade2,
                                     CharSet256& highlight, CharSet256* nextSet) = 0;
    virtual ~NameMatcher() = default;
};

using NameMatcherPtr = six::RefCntPtr<NameMatcher>;

class PrefixNameMatcher : public NameMatcher {
public:
    // Most comparisons that the later typed words may cost for one name. Each typed word is
    // looked for from the start of the name again, so a few one-letter words against a long
    // name multiply out; real names and typing stay far below this.
    static constexpr int64_t kWorkCap = int64_t{1} << 18;

    PrefixNameMatcher(MatchKind kind, std::string foldedText);

    MatchGrade MatchNamePrefix(const char* name, CharSet256& highlight, CharSet256* nextSet) override;
    MatchGrade MatchWordPrefix(const char* name, MatchGrade& grade0, CharSet256& highlight,
                               CharSet256* nextSet) override;
    MatchGrade MatchWordStarts(const char* name, MatchGrade& grade0, MatchGrade& grade1, CharSet256& highlight,
                               CharSet256* nextSet) override;
    MatchGrade MatchAnywhere(const char* name, MatchGrade& grade0, MatchGrade& grade1, MatchGrade& grade2,
                             CharSet256& highlight, CharSet256* nextSet) override;

    // Whether the last word-starts or anywhere call stopped at kWorkCap. Its name-prefix
    // and word-prefix grades are complete; its word-starts and anywhere grades, highlight and
    // next characters are those found before the cap.
    bool WorkCapReached() const { return workCapReached_; }

private:
    static constexpr int32_t kBufferChars = 256;

    MatchGrade Compare(const char* name, const std::string& text, int32_t& consumed, CharSet256* next) const
    {
        return ComparePrefix(kind_, name, text.c_str(), consumed, next, false);
    }
    void MatchWords(const char* name, bool startsOnly, MatchGrade& grade0);
    void WordChain(size_t k, MatchGrade worst, bool chainAtStarts, bool startsOnly);
    int32_t SkipOccupied(int32_t p) const;
    void RedrawHighlight();

    MatchKind kind_;
    std::string query_;
    std::string rest_;
    std::vector<std::string> words_;
    int32_t nameLength_ = 0;
    // Work copy of the name; a place taken by a typed word begins with a zero byte, so no
    // comparison runs into it.
    uint8_t nameBuffer_[kBufferChars + 4] = {};
    int32_t consumedAt_[kBufferChars] = {}; // length of the place taken at each position
    MatchGrade bestWordPrefix_ = GradeNone;
    MatchGrade bestWordStarts_ = GradeNone;
    MatchGrade bestAnywhere_ = GradeNone;
    CharSet256* highlight_ = nullptr; // the caller's, during a call
    CharSet256* nextSet_ = nullptr;   // the caller's, during a call
    int32_t highlightState_ = 3;      // level that drew the highlight; 3: none yet
    int64_t workLeft_ = 0;
    bool workCapReached_ = false;
};

// Made for a kind outside 0-3: no name matches.
class NullNameMatcher : public NameMatcher {
public:
    MatchGrade MatchNamePrefix(const char* name, CharSet256& highlight, CharSet256* nextSet) override;
    MatchGrade MatchWordPrefix(const char* name, MatchGrade& grade0, CharSet256& highlight,
                               CharSet256* nextSet) override;
    MatchGrade MatchWordStarts(const char* name, MatchGrade& grade0, MatchGrade& grade1, CharSet256& highlight,
                               CharSet256* nextSet) override;
    MatchGrade MatchAnywhere(const char* name, MatchGrade& grade0, MatchGrade& grade1, MatchGrade& grade2,
                             CharSet256& highlight, CharSet256* nextSet) override;
};

// Empty only when memory runs out.
NameMatcherPtr CreateNameMatcher(const char* text, MatchKind kind);
NameMatcherPtr CreateNameMatcher(const std::string& text, MatchKind kind);
NameMatcherPtr CreateNameMatcher(const wchar_t* text, MatchKind kind);
NameMatcherPtr CreateNameMatcher(const std::wstring& text, MatchKind kind);
// From a text already folded with FoldQueryText.
NameMatcherPtr CreateFoldedNameMatcher(const std::string& foldedText, MatchKind kind);

// Whether the typed text runs to the end of a name (the prefix trie walk asks this).
class NameEndMatcher {
public:
    // True when the whole folded name is covered by the typed text (which may go on).
    // Adds the characters that may follow the typed text to set; bit 0 is left clear.
    virtual bool ReachesNameEnd(const char* name, CharSet256& set) = 0;
    virtual ~NameEndMatcher() = default;
};

using NameEndMatcherPtr = six::RefCntPtr<NameEndMatcher>;

class PrefixNameEndMatcher : public NameEndMatcher {
public:
    PrefixNameEndMatcher(MatchKind kind, std::string foldedText) : kind_(kind), query_(std::move(foldedText)) {}
    bool ReachesNameEnd(const char* name, CharSet256& set) override;

private:
    MatchKind kind_;
    std::string query_;
};

class NullNameEndMatcher : public NameEndMatcher {
public:
    bool ReachesNameEnd(const char*, CharSet256&) override { return false; }
};

NameEndMatcherPtr CreateNameEndMatcher(const char* text, MatchKind kind);
NameEndMatcherPtr CreateNameEndMatcher(const std::string& text, MatchKind kind);
NameEndMatcherPtr CreateNameEndMatcher(const wchar_t* text, MatchKind kind);
NameEndMatcherPtr CreateNameEndMatcher(const std::wstring& text, MatchKind kind);
