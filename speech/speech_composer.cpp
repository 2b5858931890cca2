#include "speech/speech_composer.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <new>

#include "advisor/country_rules.h"
#include "advisor/spoken_distance.h"
#include "advisor/text_utilities.h"
#include "base/service_slot.h"

namespace {

wchar_t AsciiLower(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c;
}

bool EqualsIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

void EraseFirst(std::wstring& text, const std::wstring& part)
{
    if (part.empty())
        return;
    const size_t at = text.find(part);
    if (at != std::wstring::npos)
        text.erase(at, part.size());
}

} // namespace

// Equal distances give 100 (the vehicle is at both at once) instead of a division by zero;
// the value never leaves 0 to 100, also when the lower distance lies beyond the upper one.
int16_t CSpeechComposer::ApproachProgress(int32_t upper, int32_t lower, int32_t distance)
{
    if (upper == lower)
        return 100;
    // In 64 bits: the table's distances may be anything a 32-bit number holds.
    const float share = static_cast<float>(static_cast<int64_t>(upper) - distance) /
                        static_cast<float>(static_cast<int64_t>(upper) - lower) * 100.0f;
    if (!(share > 0.0f))
        return 0;
    if (share >= 100.0f)
        return 100;
    return static_cast<int16_t>(share);
}

CSpeechComposer::CSpeechComposer() = default;

bool CSpeechComposer::FindSentence(const std::wstring& key, std::wstring& out) const
{
    if (!config_)
        return false;
    const auto& sentences = config_->tables.GetSentences();
    const auto it = sentences.find(key);
    if (it == sentences.end())
        return false;
    out = it->second;
    return true;
}

std::wstring CSpeechComposer::Sentence(const std::wstring& key) const
{
    std::wstring text;
    FindSentence(key, text);
    return text;
}

std::wstring CSpeechComposer::LookedUp(const std::wstring& key) const
{
    std::wstring text;
    return FindSentence(key, text) ? text : key;
}

bool CSpeechComposer::IsImperial() const
{
    const int32_t variant = settings_.distanceColumn;
    return variant == 1 || variant == 3 || variant == 5;
}

std::wstring CSpeechComposer::StreetClassOf(const std::wstring& streetType)
{
    if (streetType.find(L'A') != std::wstring::npos)
        return L"A";
    if (streetType.find(L'B') != std::wstring::npos)
        return L"B";
    return L"S";
}

void CSpeechComposer::AttachSignpost(Advice& advice)
{
    if (advice.signpost.found == 0)
        return;
    AdviceSignpost* copy = new (std::nothrow) AdviceSignpost(advice.signpost);
    if (copy)
        advice.base.signpostRef = six::RefCntPtr<AdviceSignpost>(copy);
}

bool CSpeechComposer::LookUpDistance(const std::wstring& key, int32_t& out) const
{
    if (!config_)
        return false;
    const auto& distances = config_->tables.GetDistances();
    const auto it = distances.find(key);
    if (it == distances.end() || it->second.empty())
        return false;
    out = StringToInt(it->second);
    return true;
}

void CSpeechComposer::LoadIdleThreshold(const std::wstring& streetClass)
{
    if (!config_)
        return;
    const auto& general = config_->tables.GetGeneral();
    const auto it = general.find(L"IdleTime" + streetClass);
    if (it != general.end() && !it->second.empty())
        idleThreshold_ = StringToInt(it->second);
}

void CSpeechComposer::ComposeIdleSentence(const AdviceDetails& details, bool routeNumberChanges)
{
    const std::wstring key = routeNumberChanges || details.routeNumber.IsEmpty() ? L"SOA.IdleTime.NoRN"
                                                                                 : L"SOA.IdleTime.TypeAB.NoChangeOfRN";
    idleSentence_ = LookedUp(key);
}

void CSpeechComposer::ComposeDriverRequest(const AdviceDetails& details, bool routeNumberChanges, int32_t distance)
{
    if (!config_ || config_->decisionTables.GetModules().empty())
        return;
    DecisionResult decision;
    decision.SetKey(L"driverRequest");
    decision.SetParameters({
        {L"StreetType", StreetClassOf(details.streetType.Get())},
        {L"RN_Changes", routeNumberChanges ? L"Yes" : L"No"},
        {L"IsDistanceMoreThanRange", idleThreshold_ < distance ? L"Yes" : L"No"},
    });
    requestSentence_ = Sentence(config_->decisionTables.Evaluate(decision));

    if (const auto it = placeholders_.find(L"distance_of_next_action"); it != placeholders_.end())
        it->second = std::to_wstring(NearestSpokenMetres(distance, IsImperial()));
    const auto advice2b = placeholders_.find(L"Advice2b for next action");
    const std::wstring next = advice2b == placeholders_.end() ? std::wstring() : advice2b->second;
    if (next.empty() || next.find(L'@') != std::wstring::npos)
        FindSentence(L"DestinationAdvice", requestSentence_);
    else
        ExpandTemplate(placeholders_, requestSentence_);
}

bool CSpeechComposer::ComposeAdvice(AdviceList& advices, const LaneInfo&, bool requested)
{
    if (advices.GetCount() == 0)
        return false;
    Advice cur;
    Advice next;
    advices.GetAdvice(0, cur);
    const bool hasNext = advices.GetAdvice(1, next);
    AdviceDetails& details = cur.details;
    const std::wstring key = cur.text;
    const std::wstring decisionKey = details.decisionKey.Get();
    const std::wstring fromStreet = cur.base.fromStreet.Get();

    bool routeNumberChanges = false;
    if (details.walkIndex != currentAdviceId_) {
        currentAdviceId_ = details.walkIndex;
        placeholders_.clear();
        combined_ = false;

        const std::wstring sod = L"SOD." + decisionKey + L"." + details.streetType.Get();
        int32_t* const distances[] = {&distance1_, &distance2_, &distance3_};
        const wchar_t* const suffixes[] = {L".d1", L".d2", L".d3"};
        for (int i = 0; i < 3; ++i)
            if (!LookUpDistance(sod + suffixes[i], *distances[i]))
                *distances[i] = 0;
        sentenceA1_ = Sentence(key + L".A1");
        sentenceA2a_ = Sentence(key + L".A2a");
        sentenceA2b_ = Sentence(key + L".A2b");
        sentenceA3_ = Sentence(key + L".A3");

        if ((details.flags & AdviceDetails::kDestinationFollows) != 0 && decisionKey != L"Destination") {
            const std::wstring destination =
                Sentence(sentenceA2a_.empty() ? L"DestinationAdvice" : L"AppendingDestinationAdvice");
            EraseFirst(sentenceA2a_, L"<SI>");
            EraseFirst(sentenceA2b_, L"<SI>");
            sentenceA2a_ += destination;
            sentenceA2b_ += destination;
        }

        routeNumberChanges = details.routeNumber.Get() != next.details.routeNumber.Get();
        FillPlaceholders(placeholders_, cur, hasNext ? &next : nullptr);
        ComposeIdleSentence(details, routeNumberChanges);
        LoadIdleThreshold(StreetClassOf(details.streetType.Get()));

        // Nothing is said again of the same junction: not by a route that replaced the one
        // guided on the way (the background route taken over brought "In 200 metres" back 60 m
        // on), nor when the advisor walks its list again and the junction's advice comes under
        // a new walk index.
        // What was carried waits for its junction: a route taken over at a stop may begin
        // with a turn there.
        const bool carriedHere = carried_.junctionItemId != -1 && carried_.junctionItemId == cur.base.junctionItemId;
        const SpokenPhases before = carriedHere ? carried_ : spoken_;
        spoken_ = SpokenPhases{cur.base.junctionItemId, 0};
        if (before.junctionItemId != -1 && before.junctionItemId == cur.base.junctionItemId) {
            spoken_.said = before.said;
            if ((spoken_.said & SpokenPhases::kFar) != 0)
                sentenceA1_.clear();
            if ((spoken_.said & SpokenPhases::kMiddle) != 0)
                sentenceA2a_.clear();
            if ((spoken_.said & SpokenPhases::kNow) != 0)
                sentenceA3_.clear();
            if ((spoken_.said & SpokenPhases::kIdle) != 0)
                idleSentence_.clear();
        }
        if (carriedHere)
            carried_ = SpokenPhases();
    }

    const int32_t d = cur.base.distance;
    const int32_t approach = details.approachLength;
    if (cur.signpost.found != 0 && d < distance1_)
        AttachSignpost(cur);
    if (d > distance1_)
        cur.base.manoeuvreCode = 37;
    if (sentenceA1_.empty() && sentenceA2a_.empty() && sentenceA2b_.empty() && sentenceA3_.empty())
        return false;

    distance2b_ = approach < distance2_ && approach > distance3_ ? approach : 0;
    // The street class stands in for the street type during this call only: the advice
    // keeps its type, which names its distance rows when the sentences are loaded again.
    const Text3 streetType = details.streetType;
    const std::wstring streetClass = StreetClassOf(streetType.Get());
    details.streetType.Set(streetClass);

    std::wstring sentence;
    if (requested) {
        FillPlaceholders(placeholders_, cur, hasNext ? &next : nullptr);
        ComposeDriverRequest(details, routeNumberChanges, d);
        sentence = requestSentence_;
        requestSentence_.clear();
    } else if (approach > idleThreshold_ && !idleSentence_.empty() && d <= static_cast<int64_t>(approach) - 200) {
        // The car's distance as it is said, like the phases; the approach's length when the
        // table has no text for it.
        Placeholders spoken = placeholders_;
        const std::wstring follow = FollowDistance(NearestSpokenMetres(d, IsImperial()));
        if (!follow.empty())
            spoken[L"follow_distance"] = follow;
        sentence = idleSentence_;
        ExpandTemplate(std::move(spoken), sentence);
        idleSentence_.clear();
        spoken_.said |= SpokenPhases::kIdle;
    } else {
        std::wstring* used = nullptr;
        const wchar_t* label = nullptr;
        // The table's last distance bounds it; the advisor narrows it to the vehicle's speed
        // and the last node before the junction. The arrival keeps the table's.
        const int32_t now = cur.base.nowDistance > 0 && decisionKey != L"Destination"
                                ? std::min(distance3_, cur.base.nowDistance)
                                : distance3_;
        if (d <= now) {
            used = &sentenceA3_;
            label = L"A3";
        } else if (distance2b_ != 0 && d <= distance2b_) {
            if (const auto it = placeholders_.find(L"distance2"); it != placeholders_.end())
                it->second = std::to_wstring(distance2b_);
            used = &sentenceA2a_;
            label = L"A2b";
        } else if (d <= distance2_ && approach >= distance2_) {
            used = &sentenceA2a_;
            label = L"A2a";
        } else if (d > 2 * static_cast<int64_t>(distance2_) && d <= distance1_ && approach >= distance1_) {
            used = &sentenceA1_;
            label = L"A1";
        }
        if (used) {
            sentence = *used;
            used->clear();
            spoken_.said |= used == &sentenceA1_   ? SpokenPhases::kFar
                            : used == &sentenceA3_ ? SpokenPhases::kNow
                                                   : SpokenPhases::kMiddle;
            // A phase says where the car is as it is spoken, in the nearest step the voice
            // has, not the table's distance or the approach's length: the sample that finds
            // it due may lie well inside them (after a close manoeuvre or a new route), and
            // their own step may be the one below ("In 200 metres" 261 m before the turn).
            Placeholders spoken = placeholders_;
            const wchar_t* distanceKey = used == &sentenceA1_ ? L"distance1" : L"distance2";
            if (const auto it = spoken.find(distanceKey); used != &sentenceA3_ && it != spoken.end() && d >= 0)
                it->second = std::to_wstring(NearestSpokenMetres(d, IsImperial()));
            ExpandTemplate(std::move(spoken), sentence);
            const std::wstring phase = label;
            if (phase == L"A3") {
                cur.base.approachProgress = 100;
                if (decisionKey == L"Destination")
                    cur.base.manoeuvreCode = 31;
            } else if (phase == L"A2b") {
                if (sentence.find(L'@') != std::wstring::npos)
                    cur.base.manoeuvreCode = 31;
                cur.base.approachProgress =
                    distance2b_ > distance3_ ? ApproachProgress(distance2b_, distance3_, d) : int16_t{100};
            } else if (phase == L"A2a") {
                cur.base.approachProgress = ApproachProgress(distance2_, distance3_, d);
            }
            if (CombineWithNext(streetClass, fromStreet, decisionKey, cur, next, sentence, phase) &&
                decisionKey != L"UTurn")
                cur.base.combined = 1;
        }
        if (combined_)
            cur.base.combined = 1;
    }

    details.streetType = streetType;
    cur.text = sentence;
    advices.SetAdvice(0, cur);
    return true;
}

bool CSpeechComposer::ComposeAhead(AdviceList& advices)
{
    Advice cur;
    Advice next;
    if (!advices.GetAdvice(0, cur) || cur.details.walkIndex != currentAdviceId_ || !cur.text.empty())
        return false;
    advices.GetAdvice(1, next);
    // The middle phase's sentence at the present distance, else the far one's; neither is
    // used up, so the manoeuvre's phases still come as it nears.
    std::wstring sentence = sentenceA2a_;
    const wchar_t* distanceKey = L"distance2";
    const wchar_t* label = L"A2a";
    if (sentence.empty()) {
        sentence = sentenceA1_;
        distanceKey = L"distance1";
        label = L"A1";
    }
    if (sentence.empty())
        return false;
    // The opening says the car's distance like every phase. One that says what the phase
    // will say at its own distance (the car starts within half a spoken step of it) uses the
    // phase up, or the driver hears it twice.
    const auto at = [&](int32_t metres) {
        Placeholders map = placeholders_;
        if (const auto it = map.find(distanceKey); it != map.end())
            it->second = std::to_wstring(NearestSpokenMetres(metres, IsImperial()));
        std::wstring said = sentence;
        ExpandTemplate(std::move(map), said);
        return said;
    };
    // A short approach's middle phase comes at the approach's length, not the table's distance:
    // an opening at 189 m of a 188 m approach was followed by "In 170 metres" on the next fix.
    const auto phase = placeholders_.find(distanceKey);
    const bool middle = label == std::wstring(L"A2a");
    int32_t own = middle ? distance2b_ : 0;
    if (own == 0 && phase != placeholders_.end())
        own = static_cast<int32_t>(std::wcstol(phase->second.c_str(), nullptr, 10));
    const std::wstring later = at(own);
    sentence = at(std::max(cur.base.distance, 0));
    if (sentence == later) {
        (middle ? sentenceA2a_ : sentenceA1_).clear();
        spoken_.said |= middle ? SpokenPhases::kMiddle : SpokenPhases::kFar;
    }
    const std::wstring decisionKey = cur.details.decisionKey.Get();
    const std::wstring streetClass = StreetClassOf(cur.details.streetType.Get());
    if (CombineWithNext(streetClass, cur.base.fromStreet.Get(), decisionKey, cur, next, sentence, label) &&
        decisionKey != L"UTurn")
        cur.base.combined = 1;
    cur.text = sentence;
    advices.SetAdvice(0, cur);
    return true;
}

bool CSpeechComposer::ComposeStaticAdvices(AdviceList& advices, const CCountrySpecifics& countrySpecifics)
{
    const int32_t count = advices.GetCount();
    if (count == 0)
        return false;
    if (staticDone_)
        return true;
    for (int32_t i = 0; i < count; ++i) {
        Advice advice;
        advices.GetAdvice(i, advice);
        std::wstring sentence = Sentence(advice.text + L".Static");
        std::wstring side;
        const bool known = countrySpecifics.GetDrivingSide(advice.base.junctionItemId, side);
        advice.base.rightHandTraffic = known && EqualsIgnoringCase(side, L"Right") ? 1 : 0;
        Placeholders map;
        Advice following;
        const bool hasFollowing = advices.GetAdvice(i + 1, following);
        FillPlaceholders(map, advice, hasFollowing ? &following : nullptr);
        ExpandTemplate(std::move(map), sentence);
        advice.text = sentence;
        advices.SetAdvice(i, advice);
    }
    staticDone_ = true;
    return true;
}

void InstallSpeechComposer()
{
    AdviceComposerSlot::Install([] { return std::make_shared<CSpeechComposer>(); });
}
