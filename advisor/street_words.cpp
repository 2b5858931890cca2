#include "advisor/street_words.h"

#include <cwctype>

#include "advisor/text_utilities.h"

// Without DE, FL, MA, MI, NH, NJ and NY, whose road numbers carry no such prefix.
const wchar_t* const StateRoadPrefixes[50] = {
    L"AL", L"AK", L"AZ", L"AR", L"CA", L"CO", L"CT", L"GA", L"HI", L"ID", L"IL", L"IN", L"IA",
    L"KS", L"KY", L"LA", L"ME", L"MD", L"MN", L"MS", L"MO", L"MT", L"NE", L"NV", L"NM", L"NC",
    L"ND", L"OH", L"OK", L"OR", L"PA", L"RI", L"SC", L"SD", L"TN", L"TX", L"UT", L"VT", L"VA",
    L"WA", L"WV", L"WI", L"WY", L"E",  L"M",  L"FM", L"RM", L"RR", L"RT", L"SR",
};

namespace {

constexpr int32_t kUsEnglish = 8;

bool IsAsciiDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}
bool IsAsciiLetter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

// A one-character word ends at p (p is 1, or a space stands at p - 2).
bool OneCharWordBefore(const std::wstring& text, size_t p)
{
    return p == 1 || (p >= 2 && text[p - 2] == L' ');
}
bool TwoCharWordBefore(const std::wstring& text, size_t p)
{
    return p == 2 || (p >= 3 && text[p - 3] == L' ');
}

} // namespace

StreetWords::StreetWords()
    : compass_{{L"n", L"north "},      {L"s", L"south "},      {L"e", L"east "},       {L"w", L"west "},
               {L"nw", L"northwest "}, {L"sw", L"southwest "}, {L"ne", L"northeast "}, {L"se", L"southeast "}}
{}

void StreetWords::ExpandPlaceholders(std::wstring& text, const SentenceTable& sentences, bool inUsa, int32_t language,
                                     bool textToSpeech) const
{
    if (text.empty())
        return;
    const bool usEnglish = inUsa && language == kUsEnglish;
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) {
        text.clear();
        return;
    }
    text = text.substr(first, text.find_last_not_of(L' ') - first + 1);

    const auto expand = [&](wchar_t open, wchar_t close, wchar_t mode, const wchar_t* lead) {
        size_t from = 0;
        for (;;) {
            const size_t start = text.find(open, from);
            if (start == std::wstring::npos)
                return;
            const size_t end = text.find(close, start + 1);
            if (end == std::wstring::npos)
                return;
            const std::wstring inner = text.substr(start + 1, end - start - 1);
            const bool last = end + 1 == text.size();
            const std::wstring spoken = lead + SpeakRoadNumber(inner, sentences, last, mode, usEnglish, textToSpeech);
            text.replace(start, end - start + 1, spoken);
            from = start + spoken.size();
        }
    };
    expand(L'#', L'#', L'x', L" ");
    expand(L'(', L')', L'z', L"");
}

std::wstring StreetWords::SpeakRoadNumber(const std::wstring& text, const SentenceTable& sentences, bool last,
                                          wchar_t mode, bool usEnglish, bool textToSpeech) const
{
    size_t digit = 0;
    while (digit < text.size() && !std::iswdigit(static_cast<wint_t>(text[digit])))
        ++digit;
    const std::wstring prefix = text.substr(0, digit);

    RoadNumberParts parts;
    parts.mode = mode;
    for (size_t i = digit; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L' ' && !parts.inSuffix)
            continue;
        if (c == L'0') {
            parts.pattern += L'0';
        } else if (c >= L'1' && c <= L'9') {
            parts.pattern += mode;
            parts.digits += c;
        } else if (c == L'-') {
            parts.inSuffix = true;
            parts.dashSuffix += L'-';
        } else if (c == L' ') {
            parts.inSuffix = false;
        } else if (parts.inSuffix) {
            parts.dashSuffix += c;
        } else {
            parts.letters += c;
        }
    }

    std::wstring phrase = parts.pattern;
    if (const auto it = sentences.find(parts.pattern); it != sentences.end())
        phrase = it->second;
    std::wstring filled;
    size_t next = 0;
    for (const wchar_t c : phrase) {
        if (c == L'[' || c == L']' || c == L'0' || c == L' ' || c == L'o')
            filled += c;
        else if (next < parts.digits.size())
            filled += parts.digits[next++];
        // A phrase wanting more digits than the number has: the surplus is dropped.
    }

    std::wstring result;
    const bool recordedUs = usEnglish && !textToSpeech;
    if (mode == L'x' && !prefix.empty()) {
        if (recordedUs) {
            if (IsStateRoadNumber(text))
                result += L"[Highway]";
            else if (IsInterstateNumber(text))
                result += L"[Interstate]";
        }
        const bool spell = !recordedUs || (!text.empty() && (text[0] == L'U' || text[0] == L'S' || text[0] == L'-') &&
                                           text.size() > 3);
        if (spell) {
            for (const wchar_t c : prefix) {
                if (!(IsAsciiLetter(c) || (c == L'-' && textToSpeech)))
                    continue;
                if (textToSpeech) {
                    result += c;
                } else {
                    result += L'[';
                    result += c;
                    result += L']';
                }
            }
        }
    }
    if (mode == L'x' && usEnglish && result.empty())
        return {};
    result += filled;

    if (parts.letters.empty()) {
        if (textToSpeech)
            result += parts.dashSuffix;
        else if (last && !result.empty())
            result.insert(result.size() - 1, L" geschlossen");
    } else if (textToSpeech && usEnglish) {
        std::wstring word = parts.letters;
        ExpandCompassWord(word);
        result += parts.dashSuffix + L" " + word;
    } else if (textToSpeech) {
        result += parts.letters;
    } else {
        result += L'[' + parts.letters + (last ? L" geschlossen" : L"") + L']';
    }
    return result;
}

void StreetWords::StripSpeechSymbols(std::wstring& text)
{
    std::erase_if(text,
                  [](wchar_t c) { return c == L'[' || c == L']' || c == L'$' || c == L'#' || c == L'(' || c == L')'; });
}

void StreetWords::FinishTtsText(std::wstring& text)
{
    if (text.empty())
        return;
    for (wchar_t& c : text)
        if (c == L'[' || c == L']')
            c = L' ';
    if (text.back() != L'.')
        text += L" .";
}

void StreetWords::ExpandCompassWord(std::wstring& word) const
{
    ToLowerText(word);
    if (const auto it = compass_.find(word); it != compass_.end())
        word = it->second;
}

void StreetWords::CleanAbbreviations(std::wstring& text, bool inUsa)
{
    size_t p = 0;
    while (p < text.size()) {
        const wchar_t c = text[p];
        if (c == L'#') {
            const size_t close = text.find(L'#', p + 1);
            if (close == std::wstring::npos)
                break;
            p = close + 1;
        } else if (c == L'/') {
            text[p++] = L' ';
        } else if (c == L'-') {
            if (p == 0) {
                text.erase(0, 1);
                p = 1;
            } else if (OneCharWordBefore(text, p)) {
                text.erase(p - 1, 2);
                p -= 1;
            } else if (TwoCharWordBefore(text, p)) {
                text.erase(p - 2, 3);
                p -= 2;
            } else {
                text[p++] = L' ';
            }
        } else if (c == L'.') {
            if (p == 0 || IsAsciiDigit(text[p - 1])) {
                ++p;
            } else if (OneCharWordBefore(text, p)) {
                text.erase(p - 1, 2);
                p -= 1;
            } else if (TwoCharWordBefore(text, p)) {
                if (text[p - 2] == L's' || text[p - 1] == L't') {
                    text[p++] = L' ';
                } else {
                    text.erase(p - 2, 3);
                    p -= 2;
                }
            } else {
                text[p++] = L' ';
            }
        } else {
            ++p;
        }
    }
    if (inUsa && text.size() >= 2 && text[1] == L' ')
        text.insert(0, 1, L'-');
}

void StreetWords::CleanSeparators(std::wstring& text)
{
    for (size_t p = 0; p < text.size(); ++p) {
        if (text[p] == L'/')
            text[p] = L' ';
        else if (text[p] == L'.' && p > 0 && !IsAsciiDigit(text[p - 1]) && OneCharWordBefore(text, p))
            text[p] = L' ';
    }
}

void StreetWords::SpaceWords(std::wstring& text)
{
    if (text.empty())
        return;
    std::wstring spaced = L" ";
    size_t start = 0;
    for (size_t space = text.find(L' '); space != std::wstring::npos; space = text.find(L' ', start)) {
        const size_t length = space - start;
        spaced.append(text, start, length);
        spaced += length >= 2 ? L"  " : L" ";
        start = space + 1;
    }
    spaced.append(text, start, std::wstring::npos);
    spaced += L' ';
    text = std::move(spaced);
}

bool IsInterstateNumber(const std::wstring& text)
{
    return text.size() >= 3 && (text[0] == L'I' || text[0] == L'i' || text[0] == L'-') && IsAsciiDigit(text[2]);
}

bool IsStateRoadNumber(const std::wstring& text)
{
    if (text.size() < 3)
        return false;
    const size_t dash = text.find(L'-');
    if (dash == std::wstring::npos || dash + 1 >= text.size() || !IsAsciiDigit(text[dash + 1]))
        return false;
    std::wstring prefix = text.substr(0, dash);
    for (size_t i = 0; i < prefix.size() && i < 2; ++i)
        prefix[i] = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(prefix[i])));
    for (const wchar_t* entry : StateRoadPrefixes)
        if (prefix == entry)
            return true;
    return false;
}
