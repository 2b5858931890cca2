#pragma once
// Road numbers and street names made speakable. A sentence names a road number between two
// "#" (or a text in parentheses); recorded voices need it taken apart into letter tokens
// ("[U]") and number phrases from the sentence table, the text-to-speech voice wants plain
// words. Also the tests that recognise US interstate and state road numbers. The advisor's
// junction classifier needs them as well as the speech side, hence here.
#include <cstdint>
#include <map>
#include <string>

// The pieces of a road number from its first digit on.
struct RoadNumberParts {
    wchar_t mode = L'x';   // "x" for a "#" placeholder, "z" for a parenthesised one
    bool inSuffix = false; // a "-" was read and no space since
    std::wstring pattern;  // the mode character per digit 1 to 9, "0" per 0
    std::wstring digits;   // the digits 1 to 9 in order
    std::wstring dashSuffix;
    std::wstring letters;
};

class StreetWords {
public:
    using SentenceTable = std::map<std::wstring, std::wstring>;

    StreetWords();

    // Voice language 8 is US English. A "#" or "(" without its partner ends the expansion and
    // leaves the rest of the text as it is.
    void ExpandPlaceholders(std::wstring& text, const SentenceTable& sentences, bool inUsa, int32_t language,
                            bool textToSpeech) const;
    // mode: "x" or "z". Placeholder characters of a phrase beyond the number's digits are
    // dropped.
    std::wstring SpeakRoadNumber(const std::wstring& text, const SentenceTable& sentences, bool last, wchar_t mode,
                                 bool usEnglish, bool textToSpeech) const;
    static void StripSpeechSymbols(std::wstring& text);
    static void FinishTtsText(std::wstring& text);
    void ExpandCompassWord(std::wstring& word) const;
    // Sign texts. A "#" without its partner leaves the rest unchanged; a "." at the start stays.
    static void CleanAbbreviations(std::wstring& text, bool inUsa);
    // Street names; a "." at the start stays.
    static void CleanSeparators(std::wstring& text);
    static void SpaceWords(std::wstring& text);

private:
    std::map<std::wstring, std::wstring> compass_;
};

bool IsInterstateNumber(const std::wstring& text);
bool IsStateRoadNumber(const std::wstring& text);

// The prefixes before the "-" of a state road number: 43 state postal codes and E, M, FM, RM,
// RR, RT, SR.
extern const wchar_t* const StateRoadPrefixes[50];
