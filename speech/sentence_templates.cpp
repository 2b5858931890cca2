// Sentence templates of the speech composer: the placeholder map of a manoeuvre and the
// expansion of "<key>", "$N*F$", "{N}", "{in N}" and "(N)" in a sentence.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "advisor/spoken_distance.h"
#include "advisor/text_utilities.h"
#include "speech/speech_composer.h"

namespace {

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

bool AllDigits(const std::wstring& text)
{
    for (wchar_t c : text)
        if (!IsDigit(c))
            return false;
    return true;
}

// trunc(N x F) in single precision as the tables' products were meant; a product beyond
// 32 bits (an exponent in the table) is held at the limit instead of overflowing.
int32_t Product(int32_t n, float f)
{
    const float product = static_cast<float>(n) * f;
    if (std::isnan(product))
        return 0;
    if (product >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (product <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(product);
}

// "*" alone matches every text, "x*" texts beginning with x, "*x" texts ending with x.
bool MatchesPattern(const std::wstring& pattern, const std::wstring& text)
{
    if (pattern == L"*")
        return true;
    if (!pattern.empty() && pattern.back() == L'*')
        return text.starts_with(std::wstring_view(pattern).substr(0, pattern.size() - 1));
    if (!pattern.empty() && pattern.front() == L'*')
        return text.ends_with(std::wstring_view(pattern).substr(1));
    return false;
}

// The first word through the compass words, the rest from the space on unchanged.
void ExpandFirstWord(const StreetWords& words, std::wstring& text)
{
    const size_t space = text.find(L' ');
    if (space == std::wstring::npos)
        return;
    std::wstring first = text.substr(0, space);
    words.ExpandCompassWord(first);
    text = first + text.substr(space);
}

// Whether replacing `removed` characters by `added` keeps the text within the bound; a
// replacement that does not make the text longer always does.
bool Fits(size_t length, size_t removed, size_t added)
{
    return added <= removed || length - removed + added <= CSpeechComposer::kMaxTextLength;
}

} // namespace

void CSpeechComposer::ReplaceKeys(const std::map<std::wstring, std::wstring>& source, std::wstring& text)
{
    size_t position = 0;
    int32_t replaced = 0;
    while (true) {
        const size_t open = text.find(L'<', position);
        if (open == std::wstring::npos)
            return;
        const size_t close = text.find(L'>', open + 1);
        if (close == std::wstring::npos)
            return; // a "<" without ">": no key can follow
        const auto it = source.find(text.substr(open + 1, close - open - 1));
        if (it == source.end()) {
            position = open + 1;
            continue;
        }
        // Values are scanned again for keys; a value naming itself would go on for ever.
        if (++replaced > kMaxReplacements || !Fits(text.size(), close - open + 1, it->second.size()))
            return;
        text.replace(open, close - open + 1, it->second);
        position = open;
    }
}

void CSpeechComposer::ExpandTemplate(Placeholders map, std::wstring& text) const
{
    ReplaceKeys(map, text);
    static const std::map<std::wstring, std::wstring> kNoSentences;
    ReplaceKeys(config_ ? config_->tables.GetSentences() : kNoSentences, text);

    // Products "$N*F$". A "$" without its partner is left as it is, with the rest of the text.
    for (int32_t n = 0; n < kMaxReplacements; ++n) {
        const size_t open = text.find(L'$');
        if (open == std::wstring::npos)
            break;
        const size_t close = text.find(L'$', open + 1);
        if (close == std::wstring::npos)
            break;
        const std::wstring inner = text.substr(open + 1, close - open - 1);
        const size_t star = inner.find(L'*');
        const int32_t count = StringToInt(inner.substr(0, star));
        const float factor = star == std::wstring::npos ? 0.0f : StringToFloat(inner.substr(star + 1));
        text.replace(open, close - open + 1, std::to_wstring(Product(count, factor)));
    }

    // Distances "{N}" and "{in N}". The "}" is the first after the "{": one before it is a
    // stray mark and stays; a "{" without "}" ends the step. A table text of a distance may
    // hold braces again, hence the bound.
    const bool imperial = IsImperial();
    for (int32_t n = 0; n < kMaxReplacements; ++n) {
        const size_t open = text.find(L'{');
        if (open == std::wstring::npos)
            break;
        const size_t close = text.find(L'}', open + 1);
        if (close == std::wstring::npos)
            break;
        const std::wstring inner = text.substr(open + 1, close - open - 1);
        std::wstring spoken;
        if (inner.find(L"in") != std::wstring::npos)
            spoken = LookedUp(SpokenDistanceWithUnit(StringToInt(inner.size() > 3 ? inner.substr(3) : L""), imperial));
        else
            spoken = SpokenDistanceNumber(StringToInt(inner), imperial);
        if (!Fits(text.size(), close - open + 1, spoken.size()))
            break;
        text.replace(open, close - open + 1, spoken);
    }

    // Parentheses: a number inside is rounded as a spoken distance and keeps them, any other
    // text loses them.
    size_t position = 0;
    while (true) {
        const size_t open = text.find(L'(', position);
        if (open == std::wstring::npos)
            break;
        const size_t close = text.find(L')', open + 1);
        if (close == std::wstring::npos)
            break;
        const std::wstring inner = text.substr(open + 1, close - open - 1);
        if (AllDigits(inner)) {
            text.replace(open + 1, inner.size(), SpokenDistanceNumber(StringToInt(inner), imperial));
        } else {
            text.erase(close, 1);
            text.erase(open, 1);
        }
        position = open + 1;
    }
}

bool CSpeechComposer::IsRouteNumber(const std::wstring& text)
{
    if (text.empty() || !IsDigit(text.back()) || text.find(L' ') != std::wstring::npos)
        return false;
    size_t first = 0;
    while (first < text.size() && !IsDigit(text[first]))
        ++first;
    return first >= 1 && first <= 3;
}

bool CSpeechComposer::ReplaceTag(std::wstring& text, const std::wstring& tag, std::wstring value, bool lowerCase,
                                 bool streetName, const std::wstring& country, int32_t language) const
{
    if (tag.empty() || value.empty())
        return false;
    const size_t at = text.find(tag);
    if (at == std::wstring::npos)
        return false;
    bool hasDigit = false;
    for (wchar_t c : value)
        hasDigit = hasDigit || IsDigit(c);
    if (hasDigit) {
        // A number in parentheses is a road number: "#" makes it one for the street words.
        for (wchar_t& c : value)
            if (c == L'(' || c == L')')
                c = L'#';
    }
    std::erase_if(value, [](wchar_t c) { return c == L'(' || c == L')'; });
    if (lowerCase)
        ToLowerText(value);
    if (streetName) {
        StreetWords::CleanSeparators(value);
    } else {
        const bool inUsa = country == L"USA";
        StreetWords::CleanAbbreviations(value, inUsa);
        static const std::map<std::wstring, std::wstring> kNoSentences;
        words_.ExpandPlaceholders(value, config_ ? config_->tables.GetSentences() : kNoSentences, inUsa, language,
                                  true);
    }
    text.replace(at, tag.size(), value);
    return true;
}

std::wstring CSpeechComposer::SignSentence(const Advice& advice, const Advice* nextAdvice, std::wstring& rn) const
{
    const uint32_t options = settings_.streetNameOptions;
    const int32_t language = settings_.sentenceColumn;
    const std::wstring country = advice.base.countryName.Get();

    std::wstring toStreet = advice.base.toStreetRouteNumber.Get();
    ToLowerText(toStreet);
    if ((options & (4u | 8u)) != 0) {
        if ((options & 8u) != 0 && !VoiceLanguageAcceptsTextLanguage(language, advice.base.toStreetLanguage))
            toStreet.clear();
        const std::wstring nextType = nextAdvice ? nextAdvice->details.streetType.Get() : std::wstring();
        const bool nextIsRamp = nextType.find_first_of(L"cS") != std::wstring::npos;
        if (nextIsRamp && IsRouteNumber(toStreet))
            toStreet.clear();
        else if (IsRouteNumber(toStreet))
            rn = toStreet;
        else if (advice.base.nameMatch != 0)
            toStreet.clear();
    } else {
        toStreet.clear();
    }

    std::wstring si;
    if (advice.signpost.found != 0) {
        const bool suppressed = (options & 2u) != 0
                                    ? !VoiceLanguageAcceptsTextLanguage(language, advice.signpostLanguage)
                                    : (options & 1u) == 0;
        if (!suppressed) {
            std::wstring sign = advice.signpost.text.Get();
            if (country == L"USA")
                ExpandFirstWord(words_, sign);
            if (advice.details.decisionKey.Get() == L"LeavingHighway") {
                si = Sentence(L"SI_Exit_No");
                const bool done = ReplaceTag(si, L"#<HwyExitNo>#", advice.signpost.exitNumber.Get(), false, false,
                                             country, language) &&
                                  ReplaceTag(si, L"#<Sign>#", sign, true, false, country, language);
                if (!done) {
                    si = Sentence(L"SI_Exit");
                    if (!ReplaceTag(si, L"#<Sign>#", sign, true, false, country, language))
                        si.clear();
                }
            } else {
                si = Sentence(L"SI_RealSignpost");
                if (!ReplaceTag(si, L"#<Sign>#", sign, true, false, country, language))
                    si.clear();
            }
        }
    } else if (!toStreet.empty() && rn.empty()) {
        si = L"#<ToStreet>#";
        if (config_) {
            for (const auto& [pattern, sentence] : config_->tables.GetStreetDirections()) {
                if (MatchesPattern(pattern, toStreet)) {
                    si = sentence;
                    break;
                }
            }
        }
        if (country == L"USA") {
            if (toStreet.find(L' ') != std::wstring::npos && toStreet != L"e st" && toStreet != L"n st" &&
                toStreet != L"s st" && toStreet != L"w st")
                ExpandFirstWord(words_, toStreet);
            StreetWords::SpaceWords(toStreet);
        }
        if (!ReplaceTag(si, L"#<ToStreet>#", toStreet, true, true, country, language))
            si.clear();
    }
    if (country == L"USA" || country == L"Canada")
        ToLowerText(rn);
    return si;
}

std::wstring CSpeechComposer::RecordedExitSentence(const Advice& advice) const
{
    if (advice.signpost.found == 0 || (settings_.streetNameOptions & (1u | 2u)) == 0 ||
        advice.details.decisionKey.Get() != L"LeavingHighway")
        return {};
    // The number keeps its "#" marks: the advice's words say it digit by digit.
    std::wstring si = Sentence(L"SI_Exit_No");
    if (!ReplaceTag(si, L"<HwyExitNo>", advice.signpost.exitNumber.Get(), false, false, advice.base.countryName.Get(),
                    settings_.sentenceColumn))
        return {};
    // A row that also names the sign cannot be said with recordings.
    return si.find(L"#<") == std::wstring::npos ? si : std::wstring();
}

// Missing keys are tried again with their leading digits turned into "v" one by one (25km,
// v5km, vvkm): the table's rows for rougher figures.
std::wstring CSpeechComposer::FollowDistance(int32_t metres) const
{
    const std::wstring base = SpokenDistanceNumber(metres, IsImperial());
    std::wstring key = base + (IsImperial() ? L"mls" : L"km");
    std::wstring text;
    bool found = FindSentence(key, text);
    for (size_t i = 0; !found && i < base.size(); ++i) {
        key[i] = L'v';
        found = FindSentence(key, text);
    }
    return found ? text : std::wstring();
}

void CSpeechComposer::FillPlaceholders(Placeholders& map, const Advice& advice, const Advice* nextAdvice) const
{
    map.clear();
    const AdviceDetails& details = advice.details;

    const std::wstring exitNumber = std::to_wstring(details.exitNumber);
    const std::wstring approach = std::to_wstring(details.approachLength);
    const std::wstring advice2b = Sentence(advice.text + L".A2b");
    const std::wstring nextDirectionKey = details.nextDirection.Get();
    const std::wstring priorityNextDirection = Sentence(L"Priority" + nextDirectionKey);
    const std::wstring nextDirection = LookedUp(nextDirectionKey);
    const std::wstring roundaboutDirection = LookedUp(details.extraText.Get());

    const std::wstring followDistance = FollowDistance(details.approachLength);

    std::wstring rn = advice.signpost.routeNumber.Get();
    if (rn.empty())
        rn = details.routeNumber.Get();
    std::wstring di;
    if (!rn.empty())
        di = Sentence(rn != details.previousRouteNumber.Get() ? L"DI_onto" : L"DI_stay");

    const std::wstring si = IsTextToSpeech() ? SignSentence(advice, nextAdvice, rn) : RecordedExitSentence(advice);

    const std::wstring side = details.destinationSide.Get();
    const std::wstring ds = Sentence(side == L"DestLeft"    ? L"Destination.Left"
                                     : side == L"DestRight" ? L"Destination.Right"
                                                            : L"Destination.Unknown");

    map[L"distance1"] = std::to_wstring(distance1_);
    map[L"distance2"] = std::to_wstring(distance2_);
    map[L"distance3"] = std::to_wstring(distance3_);
    map[L"exit_number"] = exitNumber;
    map[L"distance_of_next_action"] = approach;
    map[L"follow_distance"] = followDistance;
    map[L"next_direction"] = nextDirection;
    map[L"priority_next_direction"] = priorityNextDirection;
    map[L"roundabout_direction"] = roundaboutDirection;
    map[L"Advice2b for next action"] = advice2b;
    map[L"DS"] = ds;
    map[L"RN"] = rn;
    map[L"DI"] = di;
    map[L"SI"] = si;
}
