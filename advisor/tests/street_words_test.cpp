#include <gtest/gtest.h>

#include "advisor/street_words.h"

namespace {

constexpr int32_t kUsEnglish = 8;
constexpr int32_t kGerman = 0;

struct ExpandCase {
    const wchar_t* text;
    bool inUsa;
    int32_t language;
    bool textToSpeech;
    const wchar_t* expected;
};

TEST(StreetWordsExpand, RoadNumberPlaceholders)
{
    const StreetWords::SentenceTable table{{L"x", L"[x]"}, {L"xx", L"[xx]"}, {L"x0x", L"[x0x]"}, {L"zz", L"[zz]"}};
    const ExpandCase cases[] = {
        // Recorded US English: interstate token, the "I" not spelled.
        {L"Take #I-95# north", true, kUsEnglish, false, L"Take  [Interstate][95] north"},
        // Longer than three characters and beginning with U: the letters are spelled.
        {L"Take #US-101# north", true, kUsEnglish, false, L"Take  [U][S][101] north"},
        {L"Take #CA-1# north", true, kUsEnglish, false, L"Take  [Highway][1] north"},
        // Only digits under US English: dropped, with either voice.
        {L"Take #95# now", true, kUsEnglish, false, L"Take   now"},
        {L"Take #95# now", true, kUsEnglish, true, L"Take   now"},
        // Neither token nor spelled letters: dropped too.
        {L"Take #Main# now", true, kUsEnglish, false, L"Take   now"},
        // In the USA but another language: no US rules.
        {L"Take #95# now", true, kGerman, false, L"Take  [95] now"},
        // Recorded voice elsewhere: letter tokens, the "-" left out.
        {L"Nehmen Sie #A-7# bis", false, kGerman, false, L"Nehmen Sie  [A][7] bis"},
        // At the very end: the closing form inside the last token; outer spaces removed first.
        {L"  Folgen Sie der #A7#  ", false, kGerman, false, L"Folgen Sie der  [A][7 geschlossen]"},
        {L"Take #I-95#", true, kUsEnglish, false, L"Take  [Interstate][95 geschlossen]"},
        // Letters after the digits as their own token, closing form included.
        {L"Take #A7b# now", false, kGerman, false, L"Take  [A][7][b] now"},
        {L"Take #A7b#", false, kGerman, false, L"Take  [A][7][b geschlossen]"},
        // Parentheses: no space, the prefix not spoken.
        {L"Turn (B 27) now", false, kGerman, false, L"Turn [27] now"},
        // Unpaired openings end the expansion.
        {L"Exit #A7 now", false, kGerman, false, L"Exit #A7 now"},
        {L"Exit #A7# (B 27 now", false, kGerman, false, L"Exit  [A][7] (B 27 now"},
        {L"", true, kUsEnglish, false, L""},
    };
    const StreetWords words;
    for (const ExpandCase& c : cases) {
        std::wstring text = c.text;
        words.ExpandPlaceholders(text, table, c.inUsa, c.language, c.textToSpeech);
        EXPECT_EQ(text, c.expected) << std::wstring(c.text);
    }
}

TEST(StreetWordsExpand, TextToSpeechKeepsPlainCharacters)
{
    const StreetWords::SentenceTable none;
    const ExpandCase cases[] = {
        {L"Take #A-7# now", false, kGerman, true, L"Take  A-7 now"},
        // A pattern without a table entry is spoken as the digits; zeros stay.
        {L"Take #B2050# now", false, kGerman, true, L"Take  B2050 now"},
        // A trailing compass letter under US English.
        {L"Take #I-95N# now", true, kUsEnglish, true, L"Take  I-95 north  now"},
        {L"Take #I-95N# now", false, kGerman, true, L"Take  I-95N now"},
        // The dash suffix stays with text-to-speech.
        {L"Take #SR-7-A# now", false, kGerman, true, L"Take  SR-7-A now"},
    };
    const StreetWords words;
    for (const ExpandCase& c : cases) {
        std::wstring text = c.text;
        words.ExpandPlaceholders(text, none, c.inUsa, c.language, c.textToSpeech);
        EXPECT_EQ(text, c.expected) << std::wstring(c.text);
    }
}

TEST(StreetWordsExpand, PhraseNeverReadsPastTheDigits)
{
    const StreetWords words;
    // Three placeholder characters, one digit: the surplus is dropped.
    EXPECT_EQ(words.SpeakRoadNumber(L"A7", {{L"x", L"[x][x][x]"}}, false, L'x', false, false), L"[A][7][][]");
    // No table entry: the pattern filled with the digits, zeros kept.
    EXPECT_EQ(words.SpeakRoadNumber(L"B2050", {}, false, L'x', false, false), L"[B]2050");
}

TEST(StateRoadNumbers, PrefixesAndInterstates)
{
    const struct {
        const wchar_t* text;
        bool state;
        bool interstate;
    } cases[] = {
        {L"CA-1", true, false},   {L"ca-1", true, false},  {L"M-5", true, false},  {L"FM-1960", true, false},
        {L"NY-5", false, false},  {L"CA-X", false, false}, {L"CA1", false, false}, {L"TX-", false, false},
        {L"DE-12", false, false}, {L"I-95", false, true},  {L"i-5x", false, true}, {L"I-", false, false},
        {L"US-1", false, false},  {L"-95", false, true},   {L"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsStateRoadNumber(c.text), c.state) << std::wstring(c.text);
        EXPECT_EQ(IsInterstateNumber(c.text), c.interstate) << std::wstring(c.text);
    }
}

TEST(StreetWordsText, SpeechSymbolsAndTtsEnding)
{
    std::wstring text = L"[U][S]#1#($)";
    StreetWords::StripSpeechSymbols(text);
    EXPECT_EQ(text, L"US1");

    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {{L"Turn [left].", L"Turn  left ."}, {L"Turn [left]", L"Turn  left  ."}, {L"", L""}};
    for (const auto& c : cases) {
        text = c.in;
        StreetWords::FinishTtsText(text);
        EXPECT_EQ(text, c.out) << std::wstring(c.in);
    }
}

TEST(StreetWordsText, CompassWords)
{
    const StreetWords words;
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {{L"N", L"north "}, {L"sw", L"southwest "}, {L"NE", L"northeast "}, {L"Main", L"main"}, {L"", L""}};
    for (const auto& c : cases) {
        std::wstring word = c.in;
        words.ExpandCompassWord(word);
        EXPECT_EQ(word, c.out) << std::wstring(c.in);
    }
}

TEST(StreetWordsText, CleanAbbreviations)
{
    const struct {
        const wchar_t* in;
        bool inUsa;
        const wchar_t* out;
    } cases[] = {
        {L"I-95", false, L"95"},
        {L"1.5 mi", false, L"1.5 mi"},
        {L"Ave.", false, L"Ave "},
        {L"Dr.", false, L""},
        {L"St.", false, L"St "},
        {L"Main St./Elm", false, L"Main St  Elm"},
        {L"-5", false, L"5"},
        {L"Exit 12-B", false, L"Exit B"},
        {L"Exit 123-B", false, L"Exit 123 B"},
        {L"U.S. Rte", false, L" Rte"},
        // Between "#" the text stays; an unpaired "#" leaves the rest alone.
        {L"#I-95# Dr.", false, L"#I-95# "},
        {L"#I-95 Dr.", false, L"#I-95 Dr."},
        // A "." at the start stays.
        {L".5", false, L".5"},
        {L"N Main", true, L"-N Main"},
        {L"N Main", false, L"N Main"},
        {L"", true, L""},
    };
    for (const auto& c : cases) {
        std::wstring text = c.in;
        StreetWords::CleanAbbreviations(text, c.inUsa);
        EXPECT_EQ(text, c.out) << std::wstring(c.in);
    }
}

TEST(StreetWordsText, SeparatorsAndWordSpacing)
{
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } separators[] = {{L"N.Main/Elm", L"N Main Elm"}, {L"2.5", L"2.5"}, {L"Mt. Hood", L"Mt. Hood"},
                      {L"St N. Elm", L"St N  Elm"},   {L".A", L".A"},   {L"", L""}};
    for (const auto& c : separators) {
        std::wstring text = c.in;
        StreetWords::CleanSeparators(text);
        EXPECT_EQ(text, c.out) << std::wstring(c.in);
    }
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } spacing[] = {{L"a bb ccc", L" a bb  ccc "}, {L"abc", L" abc "}, {L"", L""}};
    for (const auto& c : spacing) {
        std::wstring text = c.in;
        StreetWords::SpaceWords(text);
        EXPECT_EQ(text, c.out) << std::wstring(c.in);
    }
}

} // namespace
