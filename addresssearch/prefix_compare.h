#pragma once
// The character level of the address search: the typed text is folded once, then compared
// with stored names (8-bit Windows-1252, zero-terminated) as a prefix under one of four
// rules, which tolerate the two-letter spellings of the German umlauts and the sharp s
// (AE for Ä, SS for ß) and letters without their accents to different degrees.
#include <cstdint>
#include <string>
#include <vector>

#include "addresssearch/char_set256.h"

// The comparison rule.
enum class MatchKind : int32_t {
    Exact = 0,      // equal after folding
    Umlaut = 1,     // also through a two-letter form
    UmlautBase = 2, // also through a two-letter form or without accents
    Base = 3,       // also without accents
};

// How well a comparison matched; smaller is better. 3 is never produced.
enum MatchGrade : int32_t {
    GradeExact = 0,
    GradeUmlautForm = 1, // equal only through a two-letter form
    GradeBaseLetter = 2, // equal only when accents are ignored
    GradeNone = 4,
};

// Where in a name the typed text may stand, from strictest to freest.
enum class MatchLevel : int32_t {
    NamePrefix = 0, // the name begins with the text
    WordPrefix = 1, // a word of the name begins with the text
    WordStarts = 2, // every typed word begins a word of the name
    Anywhere = 3,   // every typed word stands somewhere in the name
};

// The typed text: for each character the fold of its low byte (separators to the space,
// letters upper case). A character whose low byte is zero becomes a zero byte, at which
// comparisons stop. None gives the empty text.
std::string FoldQueryText(const char* text);
std::string FoldQueryText(const std::string& text);
std::string FoldQueryText(const wchar_t* text);
std::string FoldQueryText(const std::wstring& text);

struct FoldedQuery {
    std::string text;               // the folded typed text
    std::string rest;               // text from its first non-space on
    std::vector<std::string> words; // never empty; an empty last word after trailing spaces
};

// rest and words of a folded text.
void SplitQueryWords(const std::string& text, std::string& rest, std::vector<std::string>& words);
FoldedQuery MakeFoldedQuery(std::string folded);

// Whether the kind's comparison meets the typed (folded) character c only with a name
// character of the same fold, one for one: c is no part of a two-letter form the kind
// allows and has no accented twin it ignores. A run of such characters stands in every
// name the kind matches just as typed.
bool ComparesAsTyped(MatchKind kind, uint8_t c);

// Compares the folded query as a prefix of the name under the kind. consumed receives how
// many name characters the query covers (on every result but GradeNone). next, when given,
// receives the characters that may be typed next (bits are only added, and only on a
// match); bit 0 there means the name may end here. allowEnd lets a name that ends before
// the query count as a match. The tables of InitCharTables must be built.
MatchGrade ComparePrefix(MatchKind kind, const char* name, const char* query, int32_t& consumed, CharSet256* next,
                         bool allowEnd);
