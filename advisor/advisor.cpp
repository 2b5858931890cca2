/*
 * Turns a route into advices and, for each vehicle position, picks and completes the one that is
 * due. BuildAdvices walks the route: each item is classified, decided by the tables and, where a
 * manoeuvre results, added to adviceList_; a later call continues the walk, emptying the list
 * first if restart_ is set. CreateAdvices looks up the next two advices from the vehicle, measures
 * the distance afresh, lets the composer write the sentence and adds lanes, junction view and
 * pictograms to a copy. UpdateGuidanceSettings leaves the rebuilding to the next CreateAdvices.
 * AdvisorWrapper forwards calls and answers with empty results when it holds no advisor.
 */
#include "advisor/advisor.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <climits>
#include <cmath>
#include <new>

#include "advisor/advisor_errors.h"
#include "advisor/junction_view_selection.h"
#include "advisor/manoeuvre_code.h"
#include "advisor/manoeuvre_pictogram.h"
#include "advisor/route_distance.h"
#include "advisor/text_utilities.h"
#include "base/component_error.h"
#include "platform/debug.h"

namespace {

std::wstring TrimmedBlanks(std::wstring text)
{
    // A text of blanks alone is answered here, because substr would throw for a start of npos.
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

// A composer that says nothing: the advices keep their sentence keys.
class SilentComposer : public IAdviceComposer {
public:
    void SetConfig(AdvisorConfigSnapshotPtr) override {}
    void SetGuidanceSettings(const GuidanceSettings&) override {}
    void ResetCurrentAdvice() override {}
    bool ComposeAdvice(AdviceList&, const LaneInfo&, bool) override { return false; }
    bool ComposeAhead(AdviceList&) override { return false; }
    bool ComposeStaticAdvices(AdviceList&, const CCountrySpecifics&) override { return false; }
    // With a middle phase distance of 0, SelectJunctionView computes an activation distance of 0,
    // and no distance is below that.
    int32_t GetDistance2() const override { return 0; }
    int32_t GetDistance3() const override { return 0; }
};

// The lengths are summed in 64 bits; a sum outside the 32-bit range is held at its limit instead
// of wrapping to a wrong sign.
int32_t Saturated(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// "Now ..." comes about two seconds before the junction at the vehicle's speed, never less
// than a town's 20 m, so that a fix a second falls inside it; and not before the last node
// ahead of the junction, where the driver would take the street before it, unless the
// junction's item is shorter than a second of travel and a fix might miss it.
constexpr double kNowLeadSeconds = 2.0;
constexpr int32_t kNowLeastMetres = 20;

// At 90 km/h the vehicle makes 25 m/s, so the lead is 50 m. If the junction's item is 30 m long
// and the vehicle is not on it yet, the result shrinks to 30 m; an item of 10 m gives 25 m, one
// second of travel. Standing still gives the least value of 20 m, unless the item is shorter.
int32_t NowDistance(const PositionInfo& position, IRouteItemSequence* junction, int32_t vehicleItem)
{
    int32_t kmh = position.matchedSpeed;
    // The GPS speed is used only when the matched speed gives nothing; a speedValid of 0 is the
    // value that admits it.
    if (kmh <= 0 && position.gps.speedValid == 0)
        kmh = position.gps.speed;
    const double metresPerSecond = std::max(kmh, 0) / 3.6;
    int32_t metres = std::max(kNowLeastMetres, static_cast<int32_t>(metresPerSecond * kNowLeadSeconds));
    if (junction && junction->IsValid()) {
        const ItemKey item = CurrentItemKey(*junction);
        if (item.itemId != vehicleItem)
            metres = std::min(metres, std::max(item.length, static_cast<int32_t>(std::ceil(metresPerSecond))));
    }
    // An item of length 0 at standstill would otherwise give a distance of 0.
    return std::max(metres, 1);
}

} // namespace

Advisor::Advisor(const six::IntfPtr<IRetrievalEngine>& map, const RouteResult& route, const std::wstring& configPath,
                 const GuidanceSettings& settings)
    : map_(map), route_(route)
{
    // Clears what an earlier advisor may have left, so that GetLastError afterwards tells of this
    // construction.
    ClearComponentError();
    composer_ = AdviceComposerSlot::Get();
    // Set before the early returns below, so composer_ is never null afterwards and the methods
    // can call it without a test, even on an advisor whose route was not usable.
    if (!composer_)
        composer_ = std::make_shared<SilentComposer>();
    if (route_.status != kRouteStatusUsable) {
        RaiseAdvisorError(kAdvisorErrorRouteUnusable, L"", 55);
        return;
    }
    settings_ = settings;
    classifier_.SetGuidanceSettings(settings_);
    configPath_ = configPath;
    AdvisorConfigSnapshotPtr config = AdvisorLoadState::Instance().PrepareForAdvisor(configPath_, settings_);
    if (!config)
        return; // the configuration has reported why
    config_ = std::move(config);
    // Reached only with a usable route and a loaded configuration. The methods that need either
    // ask IsInert first.
    inert_ = false;

    country_.SetMapAccess(map_);
    country_.SetGeneralSettings(config_->tables.GetGeneral());
    classifier_.ReadAngleRanges(country_);
    classifier_.SetRoute(route_);

    // The walk and the junction view scan move at different speeds, so each has an iterator of its
    // own on the route.
    SetWalkIterator(route_.GetObject());
    junctionViewIterator_ = route_.GetObject();
    general_ = AdvisorGeneralSettings::Read(config_->tables.GetGeneral(), settings_.purpose);
    crossingsLimit_ = general_.crossings;
    maxDistance_ = general_.maxDist;
    composer_->SetConfig(config_);
    restart_ = true;
    composer_->SetGuidanceSettings(settings_);
    BuildAdvices();
}

const ComponentError* Advisor::GetLastError()
{
    return GetLastComponentError();
}

// CreateAdvices may replace config_ while another thread asks for it, hence the lock. The shared
// pointer returned keeps that snapshot alive after a replacement.
AdvisorConfigSnapshotPtr Advisor::GetConfig() const
{
    CountedLockGuard guard(lock_);
    return config_;
}

JunctionViewInfo Advisor::GetJunctionView() const
{
    CountedLockGuard guard(lock_);
    return junctionView_;
}

void Advisor::SetWalkIterator(RouteItemSequencePtr iterator)
{
    walkIterator_ = std::move(iterator);
    lengthFromWalk_ = 0;
    durationFromWalk_ = 0;
    if (!walkIterator_)
        return;
    // Sums the rest of the route on a clone, the current item included. Walk takes off each item
    // as it leaves it: for items of 100, 200 and 300 m the length starts at 600 and is 500 at the
    // second item. Anyone who replaces walkIterator_ must do it here, or the sums no longer fit
    // its place.
    RouteItemSequencePtr rest = walkIterator_->Clone();
    for (; rest && rest->IsValid(); rest->Next()) {
        const ItemKey item = CurrentItemKey(*rest);
        lengthFromWalk_ += item.length;
        durationFromWalk_ += item.duration;
    }
}

AdviceIteratorPtr Advisor::MakeIterator(const AdviceList& list) const
{
    // The iterator keeps the tables its sentences come from alive.
    std::shared_ptr<const AdviceList::SentenceTable> sentences(config_, &config_->tables.GetSentences());
    // The advice iterator copies the list, so the caller may read on while this advisor changes
    // its own. Only the low byte of textToSpeech counts.
    return AdviceIteratorPtr(new (std::nothrow) AdviceIterator(list, std::move(sentences), settings_.sentenceColumn,
                                                               (settings_.textToSpeech & 0xFF) != 0));
}

AdviceIteratorPtr Advisor::BuildAdvices()
{
    if (IsInert() || !config_)
        return AdviceIteratorPtr();
    currentClassification_.clear();
    // itemsWalked_ is the index into the decision list, so the two have to be reset together. The
    // walk iterator is not rewound: a restart fills the emptied list from where the walk stands.
    if (restart_) {
        // The count of advices handed out stays: the receiver has them already.
        itemsWalked_ = 0;
        restart_ = false;
        adviceList_.Clear();
        decisions_.Clear();
    }
    // Taken before the walk, so that FixSharpTurns handles only the advices this call adds and
    // does not shift older ones again.
    const int32_t before = adviceList_.GetCount();
    Walk();
    if (settings_.purpose == 3) {
        composer_->ComposeStaticAdvices(adviceList_, country_);
        AttachRouteDescriptionPictograms();
    }
    FixSharpTurns(adviceList_, before);
    return MakeIterator(adviceList_);
}

void Advisor::Walk()
{
    using namespace AdvisorWords;
    // An advice left alone in the list counts towards the limit of this run. Otherwise the count
    // starts anew.
    int32_t announced = adviceList_.GetCount() == 1 ? 1 : 0;
    bool stop = false;
    while (walkIterator_ && walkIterator_->IsValid() && !stop) {
        const ItemKey item = CurrentItemKey(*walkIterator_);
        currentClassification_ = classifier_.Classify(item);
        bool recorded = false;
        // The item's decision with the conditions gathered for it.
        const auto record = [&] {
            // Each pass of the loop adds exactly one decision, here or in the fallback below. That
            // keeps results[itemsWalked_] the decision of the current item.
            DecisionResult decision;
            decision.SetKey(currentClassification_);
            decision.SetParameters(conditions_);
            decision.SetValue(classifier_.destinationIndex);
            decisions_.Add(std::move(decision));
            recorded = true;
        };
        if (!currentClassification_.empty()) {
            if (currentClassification_ == kIgnoreJunction) {
                conditions_.clear();
                record();
            } else {
                // The tables name the conditions they need for this classification, and only those
                // are worked out. Clearing first keeps the values of the item before out of this
                // decision.
                const std::vector<std::wstring> names = config_->decisionTables.GetConditions(currentClassification_);
                if (!names.empty()) {
                    conditions_.clear();
                    for (const std::wstring& name : names)
                        conditions_[name] = classifier_.GetConditionValue(name);
                    record();
                    const auto& results = decisions_.GetResults();
                    if (itemsWalked_ < results.size()) {
                        if (config_->decisionTables.Evaluate(results[itemsWalked_]) != kNoAdvice)
                            ++announced;
                        // Puts the count past the limit, so the equality test below does not
                        // match; the destination ends the walk by the test at the loop's end.
                        if (currentClassification_ == kDestination)
                            announced = crossingsLimit_ + 1;
                    }
                }
            }
        }
        if (!recorded) {
            // An item the tables cannot decide still takes its place in the decision list, with
            // an empty outcome, so that the items after it get their advices.
            DecisionResult decision;
            decision.SetValue(classifier_.destinationIndex);
            decisions_.Add(std::move(decision));
        }
        // Has to come before the lengths are reduced and the iterator moves on: the advice is
        // built from the current item and from a remaining length that still includes it.
        BuildAdvice(itemsWalked_);
        // A limit of 0 means no limit. With a limit of 3 the walk ends after the item that brings
        // the third advice, and a later call goes on with the item behind it.
        if (crossingsLimit_ != 0 && announced == crossingsLimit_)
            stop = true;
        lengthFromWalk_ -= item.length;
        durationFromWalk_ -= item.duration;
        walkIterator_->Next();
        ++itemsWalked_;
        ++itemsWalkedInAll_;
        if (currentClassification_ == kDestination)
            stop = true;
    }
}

void Advisor::BuildAdvice(size_t k)
{
    using namespace AdvisorWords;
    const auto& results = decisions_.GetResults();
    if (k >= results.size())
        return;
    const DecisionResult& decision = results[k];
    const ItemKey item = CurrentItemKey(*walkIterator_);
    // Two sets of sums run side by side. These reach from the last advice up to and including the
    // current item and become the advice's distance; the item sums hold the items passed without
    // an advice and serve the remaining length.
    const auto accumulate = [&] {
        const int32_t length = StringToInt(classifier_.GetAdviceValue(*walkIterator_, L"Length"));
        const int32_t duration = StringToInt(classifier_.GetAdviceValue(*walkIterator_, L"Duration"));
        distanceSinceAdvice_ += length;
        totalLength_ += length;
        durationSinceAdvice_ += duration;
        totalDuration_ += duration;
    };
    const auto addItemSums = [&] {
        itemLengthSum_ += item.length;
        itemDurationSum_ += item.duration;
    };
    if (decision.GetKey() == kIgnoreJunction || decision.GetKey().empty()) {
        accumulate();
        addItemSums();
        return;
    }
    const bool destination = classifier_.forcedAdvice;
    std::wstring outcome = config_->decisionTables.Evaluate(decision);
    accumulate();
    const bool advised = !outcome.empty() && outcome != kNoAdvice;
    if (!advised) {
        addItemSums();
        // A forced advice is added even when the tables give no outcome for it.
        if (!destination)
            return;
    }
    Advice advice;
    FillAdvice(advice, decision, std::move(outcome));
    adviceList_.AddAdvice(advice);
    // Both sums start again behind each advice, so the next one measures from here. FillAdvice has
    // read them by now.
    distanceSinceAdvice_ = 0;
    durationSinceAdvice_ = 0;
    if (advised) {
        itemLengthSum_ = 0;
        itemDurationSum_ = 0;
    }
}

void Advisor::FillAdvice(Advice& advice, const DecisionResult& decision, std::wstring outcome)
{
    IRouteItemSequence& walk = *walkIterator_;
    const ItemKey item = CurrentItemKey(walk);
    AdviceBase& base = advice.base;
    AdviceDetails& details = advice.details;

    base.fromStreet.Set(classifier_.GetAdviceValue(walk, L"FromStreet"));
    std::wstring toName, voiceName, routeNumber, place;
    int32_t language = -1;
    classifier_.GetSignNames(toName, voiceName, routeNumber, language, place);
    base.toStreet.Set(toName);
    base.toStreetVoiceName.Set(voiceName);
    base.toStreetRouteNumber.Set(routeNumber);
    base.toStreetLanguage = language;

    RouteItemSequencePtr after = walk.Clone();
    const bool hasNext = after->Next();
    // On the last item the next id is -1, which is also what the searches of AdviceList compare
    // with at the end of the route.
    const int32_t nextId = hasNext ? CurrentItemKey(*after).itemId : -1;
    std::wstring reference = place;
    if (reference.empty() && hasNext)
        country_.GetStreetName(nextId, reference);
    base.nameMatch = toName == reference ? 1 : 0;

    base.distance = distanceSinceAdvice_;
    base.duration = static_cast<float>(durationSinceAdvice_);
    // The route's rest as seen from behind the previous advice. With items of 100 m (no advice),
    // 200 m (advice) and 300 m, the second item gives 500 + 100 = 600.
    base.remainingLength = Saturated(lengthFromWalk_ + itemLengthSum_);
    base.remainingDuration = static_cast<float>(durationFromWalk_ + itemDurationSum_);
    std::wstring streetName;
    if (country_.GetStreetName(item.itemId, streetName))
        base.streetName.Set(streetName);
    country_.GetAreaName(item.itemId, base.areaName);
    std::vector<GeoPoint> shape;
    if (walk.GetShape(LinkPoint{item.position, item.itemId}, shape) && !shape.empty())
        base.junctionPosition = shape.back();
    // A clone, because walkIterator_ moves on after this call while the advice has to keep its
    // place.
    base.junctionIterator = walk.Clone();
    base.junctionItemId = item.itemId;
    base.nextItemId = nextId;

    details.exitNumber = static_cast<int16_t>(StringToInt(classifier_.GetAdviceValue(walk, L"exit_number")));
    details.decisionKey.Set(decision.GetKey());
    std::wstring streetType = classifier_.GetAdviceValue(walk, AdvisorWords::kStreetType);
    if (streetType.empty())
        streetType = L"Ac";
    details.streetType.Set(streetType);
    streetType_ = streetType;
    if (CJunctionClassifier::IsMinorConnection(item))
        details.flags |= AdviceDetails::kMinorConnection;
    details.highwayRouteNumber.Set(classifier_.roadLetter);

    AdviceSignpost signpost;
    int32_t signpostLanguage = -1;
    classifier_.FindSignposts(signpost, signpostLanguage);
    advice.SetSignpost(signpost, signpostLanguage);
    if (signpost.found) {
        std::wstring name = toName;
        // A sign with a different number than the road replaces the name: "B2" and "Main Street"
        // give "B2 Main Street". If the sign has no number, the result starts with a blank, which
        // the trimming below removes. An exit number 12 is appended as " [12]".
        if (signpost.routeNumber.Get() != routeNumber)
            name = signpost.routeNumber.Get() + L" " + voiceName;
        // A road without a name of its own (a ramp) is named by where its sign leads, and an
        // exit's number follows in brackets, which the screen's street line shows as its exit.
        if (voiceName.empty() && !signpost.text.IsEmpty())
            name = TrimmedBlanks(name) + L" " + signpost.text.Get();
        if (!signpost.exitNumber.IsEmpty())
            name += L" [" + signpost.exitNumber.Get() + L"]";
        base.toStreet.Set(TrimmedBlanks(name));
    }

    const std::wstring nextDirection = classifier_.GetAdviceValue(walk, L"NextDirection");
    details.nextDirection.Set(nextDirection);
    details.routeNumber.Set(classifier_.GetNextRouteNumber());
    details.destinationSide.Set(classifier_.GetConditionValue(AdvisorWords::kDestSide));
    RouteItemSequencePtr before = walk.Clone();
    if (before->Prev())
        details.previousRouteNumber.Set(classifier_.GetRouteNumber(CurrentItemKey(*before)));
    std::wstring side;
    const bool leftDriving = country_.GetDrivingSide(item.itemId, side) && side == AdvisorWords::kLeft;
    // Needs the outcome, and so has to stand before the move into advice.text at the end.
    base.manoeuvreCode = ManoeuvreCodeFor(outcome, decision.GetKey(), details.exitNumber, nextDirection, leftDriving);
    // The item's index in the decision list. CreateAdvices hands it to the classifier when it asks
    // for the lanes.
    details.walkIndex = static_cast<int32_t>(itemsWalked_);
    details.approachLength = distanceSinceAdvice_;
    details.approachDuration = durationSinceAdvice_;
    if (classifier_.forcedAdvice)
        details.flags |= AdviceDetails::kDestinationFollows;
    advice.text = std::move(outcome);
}

void FixSharpTurns(AdviceList& list, int32_t first)
{
    // Each advice finds its own next item from its junction iterator: one step per advice
    // instead of a walk from the route's start for every call.
    for (int32_t i = std::max(first, 0); i < list.GetCount(); ++i) {
        Advice advice;
        list.GetAdvice(i, advice);
        if (!advice.base.junctionIterator)
            continue;
        RouteItemSequencePtr walk = advice.base.junctionIterator->Clone();
        if (!walk || !walk->Next() || CurrentItemKey(*walk).itemId != advice.base.nextItemId)
            continue;
        const ItemKey plural = CurrentItemKey(*walk);
        // Looks for a plural junction item longer than 30 m directly behind the advice's junction;
        // others leave the advice where it is.
        if (!IsPluralJunction(plural) || plural.length <= 30)
            continue;
        RouteItemSequencePtr pluralAt = walk->Clone();
        if (!walk->Next())
            continue;
        RouteItemSequencePtr connectorAt;
        // An item shorter than 10 m between the plural one and the outgoing road is taken as a
        // connector. It then becomes the junction item, because the list's searches match only
        // neighbouring items, and the connector is the one next to the outgoing road.
        if (CurrentItemKey(*walk).length < 10) {
            connectorAt = walk->Clone();
            if (!walk->Next())
                continue;
        }
        const ItemKey outgoing = CurrentItemKey(*walk);
        std::vector<GeoPoint> a, b;
        walk->GetShape(LinkPoint{plural.position, plural.itemId}, a);
        walk->GetShape(LinkPoint{outgoing.position, outgoing.itemId}, b);
        double cosine = 0.0;
        if (a.size() >= 2 && b.size() >= 2) {
            // The first vector points back along the plural item from its end, the second forward
            // along the outgoing road. Straight on therefore gives a cosine of -1, a right angle 0
            // and a turn back 1.
            const double ax = a[a.size() - 2].x - a.back().x, ay = a[a.size() - 2].y - a.back().y;
            const double bx = b[1].x - b[0].x, by = b[1].y - b[0].y;
            const double lengths = std::sqrt(ax * ax + ay * ay) * std::sqrt(bx * bx + by * by);
            cosine = lengths > 0.0 ? (ax * bx + ay * by) / lengths : 0.0;
        }
        // Above -0.51 the road bends by more than about 59 degrees at the far end, and the advice
        // is moved there: a right angle (0) moves it, a bend of 45 degrees (-0.71) does not.
        // Shapes with fewer than two points leave the cosine at 0, which moves it too.
        if (cosine > -0.51) {
            const RouteItemSequencePtr junction = connectorAt ? connectorAt : pluralAt;
            advice.base.junctionIterator = junction;
            advice.base.junctionItemId = CurrentItemKey(*junction).itemId;
            advice.base.nextItemId = outgoing.itemId;
            list.SetAdvice(i, advice);
        }
    }
}

void Advisor::AttachRouteDescriptionPictograms()
{
    const PictogramMaker maker(classifier_, map_.Get());
    // A pictogram is made from an advice and its follower, so the last advice of the list gets
    // none here, and a list of one stays as it is.
    for (int32_t i = 0; i + 1 < adviceList_.GetCount(); ++i) {
        Advice current, next;
        adviceList_.GetAdvice(i, current);
        adviceList_.GetAdvice(i + 1, next);
        current.base.pictograms = maker.ForPair(current, next);
        adviceList_.SetAdvice(i, current);
    }
}

AdviceIteratorPtr Advisor::CreateAdvices(const PositionInfo& position, const RouteItemSequencePtr& vehicle,
                                         bool requested)
{
    CountedLockGuard guard(lock_);
    if (IsInert() || !config_ || !vehicle || !vehicle->IsValid())
        return AdviceIteratorPtr();
    const ItemKey vehicleItem = CurrentItemKey(*vehicle);
    // The position and the iterator must speak of the same item; otherwise distances would be
    // measured from a place the vehicle is not at.
    if (position.linkNumber != vehicleItem.itemId)
        return AdviceIteratorPtr();

    // Carries out what UpdateGuidanceSettings marked. The advices made under the old settings are
    // dropped and the walk starts again at the vehicle, not at the route's start.
    if (settingsChanged_) {
        if (AdvisorConfigSnapshotPtr config = AdvisorLoadState::Instance().ReloadIfRequested(settings_)) {
            if (config != config_) {
                config_ = std::move(config);
                composer_->SetConfig(config_);
            }
        }
        settingsChanged_ = false;
        restart_ = true;
        adviceList_.Clear();
        SetWalkIterator(vehicle->Clone());
        RouteItemSequencePtr prepare = vehicle->Clone();
        classifier_.PrepareRoute(*prepare);
        BuildAdvices();
    }

    Advice current, next;
    // Both advices are emptied first, because a search that finds nothing leaves its argument
    // alone and an old text would pass for a hit. Each search gets a new clone, as it uses the
    // iterator up.
    const auto lookUp = [&] {
        current = Advice();
        next = Advice();
        return adviceList_.FindNextTwoAdvices(vehicle->Clone(), current, next);
    };
    if (!lookUp()) {
        // The first attempt keeps the list and walks on to find more advices, for the usual case
        // that only the follower is missing. If there is still no current advice, the second
        // attempt empties the list and builds it anew.
        if (!next.HasText() && current.base.manoeuvreCode != 36) {
            restart_ = false;
            BuildAdvices();
            lookUp();
        }
        if (!current.HasText()) {
            restart_ = true;
            BuildAdvices();
            lookUp();
        }
    }
    if (!current.HasText()) {
        plat::DebugOutputW(L"CreateAdvices returns NULL\n");
        return AdviceIteratorPtr();
    }

    // Works on a copy, so the listed advice keeps the distances of its making. The formula below
    // depends on them at every call.
    AdviceBase base = current.base;
    LaneInfo lanes;
    {
        RouteItemSequencePtr at = vehicle->Clone();
        if (classifier_.GetLaneInfo(*at, current.details.walkIndex, lanes)) {
            // Goes ahead along the route as long as there is a lane item whose target is not known
            // yet.
            while (lanes.itemId != -1 && lanes.targetItemId == -1 && at->Next())
                classifier_.GetLaneInfo(*at, current.details.walkIndex, lanes);
        }
    }
    const RouteDistance toJunction = DistanceAlongRoute(*vehicle, position.matchedPosition, base.junctionItemId, true);
    // Replaces the full approach by what is left of it: with 600 m remaining at the start of a 300
    // m approach and the junction now 120 m away, the result is 600 + 120 - 300 = 420 m.
    base.remainingLength = base.remainingLength + toJunction.metres - current.base.distance;
    base.remainingDuration = base.remainingDuration - current.base.duration + static_cast<float>(toJunction.seconds);
    base.distance = toJunction.metres;
    base.duration = static_cast<float>(toJunction.seconds);
    base.nowDistance = NowDistance(position, base.junctionIterator.Get(), vehicleItem.itemId);
    std::wstring side;
    base.rightHandTraffic = country_.GetDrivingSide(vehicleItem.itemId, side) && side == AdvisorWords::kRight ? 1 : 0;
    std::wstring country;
    classifier_.GetCountrySpecifics().GetCountryName(vehicleItem.itemId, country);
    base.countryName.Set(country);
    {
        RouteItemSequencePtr at = vehicle->Clone();
        base.fromStreet.Set(classifier_.GetAdviceValue(*at, L"FromStreet"));
    }
    base.laneDistance = 0;
    base.laneDuration = 0;
    if (lanes.itemId != -1) {
        RouteDistance toLane = DistanceAlongRoute(*vehicle, position.matchedPosition, lanes.itemId, false);
        // Two negative values mean that the lane item gave no distance from here; the walker's
        // second lane item is tried then. Whatever is still negative becomes 0.
        if (toLane.metres < 0 && toLane.seconds < 0) {
            const int32_t second = classifier_.GetWalker().GetSecondLaneItem();
            toLane = second == -1 ? RouteDistance{0, 0}
                                  : DistanceAlongRoute(*vehicle, position.matchedPosition, second, false);
        }
        base.laneDistance = std::max(toLane.metres, 0);
        base.laneDuration = std::max(toLane.seconds, 0);
    }
    current.base = base;

    AdviceList composed;
    composed.AddAdvice(current);
    if (next.HasText()) {
        next.base.rightHandTraffic = base.rightHandTraffic;
        next.base.countryName = base.countryName;
        composed.AddAdvice(next);
    }
    // ComposeAdvice stands first because it has to run at each call. The opening stays due while
    // composing fails or the driver asks for an advice himself; it is spent here even when the
    // advice has a sentence already and ComposeAhead is not needed.
    if (composer_->ComposeAdvice(composed, lanes, requested) && openingDue_ && !requested) {
        openingDue_ = false;
        Advice opening;
        if (composed.GetAdvice(0, opening) && opening.text.empty())
            composer_->ComposeAhead(composed);
    }

    // The composer wrote its result into the list, so the advice is read back before more is added
    // to it.
    composed.GetAdvice(0, current);
    SelectJunctionView(vehicle, position, current.base.nextItemId);
    if (current.base.junctionView) {
        if (junctionView_.viewItem != -1)
            current.base.junctionView->Set(junctionView_);
        else
            current.base.junctionView->ClearActive();
    }

    if (composed.GetCount() > 1)
        composed.GetAdvice(1, next);
    // Without a follower there is nothing the advice could be combined with.
    if (!next.base.junctionIterator)
        current.base.combined = 0;
    current.base.pictograms = PictogramMaker(classifier_, map_.Get()).ForPair(current, next);

    Advice listed;
    // A signpost found since the advice was listed is put into the list as well, so later calls
    // start with it. One that was already found is not replaced. The iterator is cloned again
    // because the search has moved the first clone.
    if (adviceList_.FindNextAdvice(vehicle->Clone(), listed) && listed.base.signpostRef &&
        !listed.base.signpostRef->found && current.base.signpostRef && current.base.signpostRef->found) {
        listed.base.signpostRef = current.base.signpostRef;
        adviceList_.ReplaceAdviceAtItems(vehicle->Clone(), listed);
    }

    if (lanes.itemId != -1)
        HoldLanes(*vehicle, lanes, current);

    composed.SetAdvice(0, current);
    return MakeIterator(composed);
}

void Advisor::HoldLanes(IRouteItemSequence& vehicle, LaneInfo lanes, Advice& current)
{
    const int32_t vehicleId = CurrentItemKey(vehicle).itemId;
    // A chain item of -1 leaves walk null, and both searches are skipped.
    const int32_t chainItem = classifier_.GetWalker().GetChainItem();
    // The walker's junction lies at or ahead of the vehicle as a rule: look there before
    // walking from the route's start.
    RouteItemSequencePtr walk = chainItem == -1 ? RouteItemSequencePtr() : vehicle.Clone();
    while (walk && walk->IsValid() && CurrentItemKey(*walk).itemId != chainItem)
        walk->Next();
    if (chainItem != -1 && (!walk || !walk->IsValid())) {
        walk = route_.GetObject();
        while (walk && walk->IsValid() && CurrentItemKey(*walk).itemId != chainItem)
            walk->Next();
    }
    if (walk && walk->IsValid()) {
        // From the start of the walker's junction item, without that item.
        const ItemKey junction = CurrentItemKey(*walk);
        std::vector<GeoPoint> shape;
        walk->GetShape(LinkPoint{junction.position, junction.itemId}, shape);
        const GeoPoint start = shape.empty() ? junction.position : shape.front();
        const RouteDistance d = DistanceAlongRoute(*walk, start, current.base.junctionItemId, false);
        // The stretch between the two junctions, without the item of the first. A junction that is
        // not found counts as -1 and fails the test below.
        const int32_t distance = d.metres < 0 ? -1 : d.metres - junction.length;
        // Two junctions close together show their lanes early: a stretch of 250 m counts as 200
        // and passes if the last phase distance is at least 200 m. Making the vehicle's item the
        // lane item lets the hold below begin at once.
        if (distance >= 0 && static_cast<int32_t>(0.8 * distance) <= composer_->GetDistance3() &&
            current.base.distance <= composer_->GetDistance2() && lanes.targetItemId != vehicleId)
            lanes.itemId = vehicleId;
    }
    RouteItemSequencePtr behind = vehicle.Clone();
    const bool hasBehind = behind->Prev();
    const ItemKey behindItem = hasBehind ? CurrentItemKey(*behind) : ItemKey();
    // The hold ends when the vehicle is on the target item or one item past it, which covers a
    // short target that no position fell on. It is released before the test below, so a new hold
    // can begin in the same call.
    if (laneHoldItem_ != -1 && (laneHoldItem_ == vehicleId || (hasBehind && behindItem.itemId == laneHoldItem_))) {
        laneHold_ = false;
        laneHoldItem_ = -1;
    }
    if (!laneHold_) {
        // Begins on the lane item, or one item later if that item was at most 33 m long and may
        // have been passed between two positions, but not once the target is reached.
        laneHold_ = vehicleId == lanes.itemId || (hasBehind && behindItem.itemId == lanes.itemId &&
                                                  behindItem.length <= 33 && vehicleId != lanes.targetItemId);
    }
    if (laneHold_) {
        // The target is fixed at the start of the hold. Later calls may bring other lanes, but the
        // hold still ends at the first target.
        if (laneHoldItem_ == -1)
            laneHoldItem_ = lanes.targetItemId;
        current.base.lanes = lanes;
    }
}

namespace {

// One value for the whole process, as every advisor shows its views by it.
std::atomic<int32_t> g_activationDistance{0};

} // namespace

int32_t Advisor::VehicleIndex(int32_t itemId)
{
    // Vehicles move forward: go on from the place last found before counting from the start.
    if (vehicleIndexAt_) {
        // Searches on a clone, so the remembered place survives a miss. A vehicle that has gone
        // back is found by the count from the start below.
        RouteItemSequencePtr walk = vehicleIndexAt_->Clone();
        for (int32_t i = vehicleIndex_; walk && walk->IsValid(); walk->Next(), ++i) {
            if (CurrentItemKey(*walk).itemId == itemId) {
                vehicleIndexAt_ = walk;
                vehicleIndex_ = i;
                return i;
            }
        }
    }
    RouteItemSequencePtr walk = route_.GetObject();
    for (int32_t i = 0; walk && walk->IsValid(); walk->Next(), ++i) {
        if (CurrentItemKey(*walk).itemId == itemId) {
            vehicleIndexAt_ = walk;
            vehicleIndex_ = i;
            return i;
        }
    }
    return -1;
}

void Advisor::SelectJunctionView(const RouteItemSequencePtr& vehicle, const PositionInfo& position, int32_t stopItem)
{
    IRetrievalEngine* map = map_.Get();
    // Looks only at items the walk has passed, and no further than the item behind the current
    // manoeuvre, so a view from beyond it is not chosen too early. One view is kept at a time, and
    // the scan rests until it is given up.
    while (map && junctionView_.viewItem == -1 && itemsScanned_ < itemsWalkedInAll_ && junctionViewIterator_ &&
           junctionViewIterator_->IsValid()) {
        const ItemKey x = CurrentItemKey(*junctionViewIterator_);
        if (x.itemId == stopItem)
            break;
        std::vector<JunctionViewEntry> views;
        map->GetJunctionViews(x.itemId, views);
        for (size_t i = 0; i < views.size(); ++i) {
            const int32_t count = ItemsToConnection(*junctionViewIterator_, views[i].viewId);
            if (count <= 0)
                continue;
            const JunctionViewEntry& view = views[i];
            // A flagged view takes its arrow from the entry at the mirrored place: with four
            // views, number 1 uses the arrow of number 2. The other pictures stay its own.
            const JunctionViewEntry& arrow = view.flag ? views[views.size() - 1 - i] : view;
            JunctionViewInfo selected;
            selected.activeItem = -1;
            selected.viewItem = x.itemId;
            // Counted from the route's start, as VehicleIndex counts: a view at item 12 with 3
            // items to its connection ends when the vehicle reaches index 15.
            selected.endIndex = itemsScanned_ + count;
            selected.arrowPicture = arrow.viewValue;
            selected.fourthLayerPicture = view.common1;
            selected.firstLayerPicture = view.common2;
            selected.secondLayerPicture = view.common3;
            selected.mirrored = view.flag;
            std::copy(std::begin(view.name), std::end(view.name), selected.viewData.begin());
            // The tunnel is tested first, so a tunnel in a town still gets the tunnel background.
            if (IsLinkInTunnel(map, x.itemId, general_.maxTunnelSearchDistance))
                selected.background = 4;
            else if (IsItemUrban(map, country_, x, general_.urbanDiameter, general_.roadThresholdToCountAsUrban))
                selected.background = 0;
            else
                selected.background = 2;
            junctionView_ = selected;
            // A middle phase distance of 800 m and a factor of 1.5 give 1200 m. It is worked out
            // once, when the view is chosen.
            g_activationDistance =
                static_cast<int32_t>(static_cast<float>(composer_->GetDistance2()) * general_.junctionViewFactor);
            break;
        }
        // Reached after a hit too, so the same item is not offered again once its view has ended.
        junctionViewIterator_->Next();
        ++itemsScanned_;
    }
    if (junctionView_.viewItem != -1 && junctionView_.activeItem == -1) {
        const RouteDistance d = DistanceAlongRoute(*vehicle, position.matchedPosition, junctionView_.viewItem, true);
        if (d.metres >= 0 && d.metres < g_activationDistance)
            junctionView_.activeItem = junctionView_.viewItem;
    }
    if (junctionView_.activeItem != -1) {
        const int32_t index = VehicleIndex(position.linkNumber);
        // A vehicle that is not on the route ends the view just as one that has reached its end.
        // Resetting viewItem lets the scan go on at the next call.
        if (index < 0 || index >= junctionView_.endIndex) {
            junctionView_.activeItem = -1;
            junctionView_.viewItem = -1;
        }
    }
}

int32_t Advisor::EncodeNextAdvice(std::vector<uint8_t>& buffer)
{
    if (IsInert())
        return 0;
    adviceList_.LoadEncodeTable(GetEncodeTablePath()); // without it every key is written as 255
    if (advicesHandedOut_ >= adviceList_.GetCount())
        return 0;
    buffer.assign(AdviceList::kMaxRecordSize, 0);
    // The buffer is given its largest size first and cut to the record afterwards. Each call hands
    // out one advice, and the count goes on over a rebuilt list.
    const size_t length = adviceList_.EncodeAdvice(advicesHandedOut_, buffer.data(), buffer.size());
    buffer.resize(length);
    ++advicesHandedOut_;
    return static_cast<int32_t>(length);
}

bool Advisor::DecodeAdvices(const uint8_t* data, uint32_t length)
{
    // Decoding needs the table to turn codes back into keys; without it the advices are still
    // added, but with empty texts.
    adviceList_.LoadEncodeTable(GetEncodeTablePath());
    return adviceList_.DecodeAdvices(data, length);
}

void Advisor::UpdateGuidanceSettings(const GuidanceSettings& settings)
{
    CountedLockGuard guard(lock_);
    if (!AdvisorLoadState::Instance().OnSettingsChanged(settings))
        return; // nothing is loaded yet
    settings_ = settings;
    classifier_.SetGuidanceSettings(settings_);
    composer_->SetGuidanceSettings(settings_);
    // Only marked here, because the rebuilding has to start at the vehicle's place, which is known
    // in CreateAdvices.
    settingsChanged_ = true;
    composer_->ResetCurrentAdvice();
}

const ComponentError* AdvisorWrapper::GetLastError()
{
    return GetLastComponentError();
}

AdviceIteratorPtr AdvisorWrapper::CreateAdvices(const PositionInfo& position, const RouteItemSequencePtr& iterator,
                                                bool requested)
{
    return advisor_ ? advisor_->CreateAdvices(position, iterator, requested) : AdviceIteratorPtr();
}

AdviceIteratorPtr AdvisorWrapper::BuildAdvices()
{
    return advisor_ ? advisor_->BuildAdvices() : AdviceIteratorPtr();
}

int32_t AdvisorWrapper::EncodeNextAdvice(std::vector<uint8_t>& buffer)
{
    return advisor_ ? advisor_->EncodeNextAdvice(buffer) : 0;
}

bool AdvisorWrapper::DecodeAdvices(const uint8_t* data, uint32_t length)
{
    return advisor_ && advisor_->DecodeAdvices(data, length);
}

void Advisor::AnnounceAhead()
{
    CountedLockGuard guard(lock_);
    // Takes effect at the next unrequested CreateAdvices whose composing succeeds, and only once.
    openingDue_ = true;
}

void AdvisorWrapper::AnnounceAhead()
{
    if (advisor_)
        advisor_->AnnounceAhead();
}

SpokenPhases Advisor::GetSpokenPhases()
{
    CountedLockGuard guard(lock_);
    return composer_->GetSpokenPhases();
}

void Advisor::CarrySpokenPhases(const SpokenPhases& phases)
{
    CountedLockGuard guard(lock_);
    composer_->CarrySpokenPhases(phases);
}

SpokenPhases AdvisorWrapper::GetSpokenPhases()
{
    return advisor_ ? advisor_->GetSpokenPhases() : SpokenPhases();
}

void AdvisorWrapper::CarrySpokenPhases(const SpokenPhases& phases)
{
    if (advisor_)
        advisor_->CarrySpokenPhases(phases);
}

void AdvisorWrapper::UpdateGuidanceSettings(const GuidanceSettings& settings)
{
    if (advisor_)
        advisor_->UpdateGuidanceSettings(settings);
}

AdvisorPtr CreateAdvisor(const six::IntfPtr<IRetrievalEngine>& map, const RouteResult& route,
                         const std::wstring& configPath, GuidanceSettings settings)
{
    // An advisor with an unusable route or configuration is wrapped all the same, so a pointer
    // alone does not mean success; GetLastError tells why. If memory runs out for the advisor, the
    // wrapper holds null and gives empty answers.
    six::RefCntPtr<Advisor> advisor(new (std::nothrow) Advisor(map, route, configPath, settings));
    return AdvisorPtr(new (std::nothrow) AdvisorWrapper(std::move(advisor)));
}
