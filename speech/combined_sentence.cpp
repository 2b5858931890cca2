// Two close manoeuvres in one sentence: the current phase sentence, a connecting phrase and
// the following manoeuvre's A2b sentence, without the direction and signpost phrases that
// would be said twice.
#include <string>

#include "speech/speech_composer.h"

namespace {

// A signpost record alone is not enough; its found flag must be set too.
bool HasFoundSignpost(const Advice& advice)
{
    return advice.base.signpostRef && advice.base.signpostRef->found != 0;
}

// The turn just after an exit ramp is handed the exit's own sign: it is no sign of its own.
bool SameSign(const Advice& a, const Advice& b)
{
    const AdviceSignpost* x = a.base.signpostRef.Get();
    const AdviceSignpost* y = b.base.signpostRef.Get();
    return x && y && x->id == y->id && x->text.Get() == y->text.Get() && x->exitNumber.Get() == y->exitNumber.Get();
}

// Removes the first occurrence only, and leaves the text as it is when the part does not occur.
void EraseFirst(std::wstring& text, const std::wstring& part)
{
    if (part.empty())
        return;
    const size_t at = text.find(part);
    if (at != std::wstring::npos)
        text.erase(at, part.size());
}

// Uses find because indexing the map would insert a missing key; a missing key reads as an empty
// string.
std::wstring ValueOf(const CSpeechComposer::Placeholders& map, const wchar_t* key)
{
    const auto it = map.find(key);
    return it == map.end() ? std::wstring() : it->second;
}

} // namespace

// Returns false when the two manoeuvres are not joined. The early exits before combined_ is set
// leave the sentence alone, apart from cutting it at the mark.
bool CSpeechComposer::CombineWithNext(const std::wstring& class1, const std::wstring& fromStreet,
                                      const std::wstring& decisionKey, Advice& current, Advice& next,
                                      std::wstring& sentence, const std::wstring& label)
{
    // "§" marks a sentence that must stand alone; what follows the mark is never spoken.
    if (const size_t mark = sentence.find(L'\u00A7'); mark != std::wstring::npos) {
        sentence.erase(mark);
        return false;
    }
    const std::wstring nextKey = next.text;
    if (nextKey.empty())
        return false;
    const std::wstring class2 = StreetClassOf(next.details.streetType.Get());
    std::wstring following;
    // The following sentence may not be joined either if it carries the mark.
    if (!FindSentence(nextKey + L".A2b", following) || following.find(L'\u00A7') != std::wstring::npos)
        return false;
    Placeholders nextPlaceholders;
    FillPlaceholders(nextPlaceholders, next, nullptr);
    ExpandTemplate(nextPlaceholders, following);

    // Builds the key of the distance limits: classes "A" and "B" look up "A2B.ShortDBA" and
    // "A2B.NormalDBA". A pair without a short limit is never combined.
    const std::wstring pair = class1 + L"2" + class2;
    int32_t shortDistance = 0;
    if (!LookUpDistance(pair + L".ShortDBA", shortDistance))
        return false;
    const int32_t d = next.base.distance;
    std::wstring connector;
    int32_t normalDistance = 0;
    // Limits are inclusive. With 100 and 300, a distance of 100 takes ShortCA, 250 takes NormalCA
    // and 301 is not combined.
    if (d <= shortDistance)
        connector = Sentence(L"ShortCA");
    else if (LookUpDistance(pair + L".NormalDBA", normalDistance) && d <= normalDistance)
        connector = Sentence(L"NormalCA");
    else
        return false;
    if (connector.empty())
        return false;

    combined_ = true;
    // With no current sentence there is nothing to join, though combined_ is already set.
    if (sentence.empty())
        return class1 != L"A";

    // The placeholders are filled again after the signpost is attached, and the sentence is
    // expanded from a fresh template, because the first expansion has already replaced its keys.
    AttachSignpost(next);
    FillPlaceholders(nextPlaceholders, next, nullptr);
    if (std::wstring again; FindSentence(nextKey + L".A2b", again)) {
        ExpandTemplate(nextPlaceholders, again);
        following = again;
    }

    bool taken = false;
    if (!HasFoundSignpost(current) && HasFoundSignpost(next)) {
        // From here on current also reports a found signpost, so taken has to remember that it was
        // borrowed from next.
        current.base.signpostRef = next.base.signpostRef;
        taken = true;
    }

    std::wstring di1 = ValueOf(placeholders_, L"DI");
    // The sentence holds expanded text, so the phrase is expanded too; otherwise EraseFirst could
    // not find it.
    ReplaceKeys(placeholders_, di1);
    std::wstring si1 = ValueOf(placeholders_, L"SI");
    std::wstring si2 = ValueOf(nextPlaceholders, L"SI");
    const std::wstring nextDecisionKey = next.details.decisionKey.Get();
    const bool leaving = decisionKey == L"LeavingHighway";
    const bool nextLeaving = nextDecisionKey == L"LeavingHighway";

    EraseFirst(sentence, di1);
    // Drops the current sign phrase if the next one is identical, if current had no found sign of
    // its own, or if an exit is followed by a different sign that is not an exit's. si1 itself
    // stays filled, as later tests depend on it.
    if (!si1.empty() && ((!si2.empty() && si2 == si1) || !HasFoundSignpost(current) || taken ||
                         (HasFoundSignpost(next) && leaving && !nextLeaving && !SameSign(current, next))))
        EraseFirst(sentence, si1);

    std::wstring di2 = ValueOf(nextPlaceholders, L"DI");
    ReplaceKeys(nextPlaceholders, di2);

    if (!si2.empty()) {
        if (following.find(si2) != std::wstring::npos) {
            // Taken out here because si2 is added again when the sentence is put together.
            if (!(nextLeaving && si1.empty()))
                EraseFirst(following, si2);
        } else if (nextLeaving && !si1.empty()) {
            si2.clear();
        }
        if ((HasFoundSignpost(current) && HasFoundSignpost(next) && nextLeaving) ||
            (decisionKey == L"HighwayCrossings1" && !si1.empty() && si1 != si2))
            si2.clear();
    }
    // The exit's own sign handed on to the turn after its ramp is said once, with the exit.
    if (leaving && SameSign(current, next))
        si2.clear();
    // Without a found sign, the phrase survives only if next starts on the current street or stays
    // on its own street, and its code is not 36.
    if (IsTextToSpeech() && !HasFoundSignpost(next)) {
        const std::wstring nextFrom = next.base.fromStreet.Get();
        if (fromStreet != nextFrom && nextFrom != next.base.toStreet.Get())
            si2.clear();
        else if (next.base.manoeuvreCode == 36)
            si2.clear();
    }
    // Clearing si1 only keeps a bare route number from being moved to the end; text already in the
    // sentence stays.
    if (IsRouteNumber(si1))
        si1.clear();
    if (IsRouteNumber(si2))
        si2.clear();
    EraseFirst(following, di2);
    if (!si1.empty() && si2.empty() && !leaving && !nextLeaving && HasFoundSignpost(current) &&
        !current.base.signpostRef->text.IsEmpty()) {
        // "turn right towards X" becomes "turn right", and " towards X" follows after the second
        // manoeuvre.
        EraseFirst(sentence, si1);
        si2 = si1; // the signpost phrase moves to the end
    }

    // Highway crossings accept label A3 where other decisions accept A1; A2a and A2b suit both.
    const bool allowed = decisionKey == L"HighwayCrossings1" ? (label == L"A3" || label == L"A2a" || label == L"A2b")
                                                             : (label == L"A1" || label == L"A2a" || label == L"A2b");
    if (allowed && !following.empty()) {
        const int32_t nextCode = next.base.manoeuvreCode;
        // For these two codes the sign phrase goes before the connector and di2 is left out.
        if (nextCode == 31 || nextCode == 36)
            sentence += si2 + connector + following;
        else {
            // The phrases bring their own leading space; a second one showed as "right  towards".
            const std::wstring tail = di2 + si2;
            sentence += connector + following + (tail.starts_with(L' ') ? L"" : L" ") + tail;
        }
    }
    return true;
}
