/*
 * Matches GPS samples to road links and ranks the possible matches of the newest one.
 * ProcessSamples leads the work: it stores the earlier samples, loads the segments around the
 * vehicle, drops old state after a jump and picks the weights. MatchCurrent then collects
 * candidates by dead reckoning along the route, by rating nearby segments or by holding the
 * previous match. The outcome goes into history_, which the next call builds on and from which
 * GetPosition and GetLastSample read. The members have no lock of their own, so calls must be
 * serialised by the owner.
 */
#include "positioning/map_matcher_core.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "base/ini_file.h"

namespace {

constexpr float kKmhToMetresPerSecond = 0.2777778f;
constexpr float kRouteBonusDistance = 50.0f; // metres

RoutingNetworkPtr NetworkOf(const RoutePlannerPtr& source)
{
    return source ? source->GetRoutingNetwork() : RoutingNetworkPtr();
}

// The sample before the current one for the jump test; one matcher runs at a time.
struct PreviousSample {
    std::mutex lock; // guards sample
    GpsData sample;
};

PreviousSample& Previous()
{
    // One instance for the whole process: neither Reset nor a new matcher clears it.
    static PreviousSample previous;
    return previous;
}

// Seconds between two fixes: their times, else their receive ticks, at least one.
int64_t SecondsBetween(const GpsData& before, const GpsData& after)
{
    if (before.fixTime != 0 && after.fixTime > before.fixTime)
        return int64_t(after.fixTime - before.fixTime);
    // Reached when the fix times are missing or do not advance. Ticks are milliseconds: 2600 apart
    // gives 3 seconds, and 400 apart would round to 0 and is raised to 1, which keeps the division
    // in IsJump valid.
    if (before.receiveTick != 0 && after.receiveTick > before.receiveTick)
        return std::max<int64_t>(1, std::llround(double(after.receiveTick - before.receiveTick) / 1000.0));
    return 1;
}

} // namespace

void MatcherSettings::Load(const std::wstring& iniPath)
{
    const wchar_t* section = L"Snaping";
    const auto read = [&](const wchar_t* key, int32_t fallback) { return IniGetInt(section, key, iniPath, fallback); };
    // A value out of range falls back to the default and not to the nearest bound: an AreaSize of
    // 5 becomes 400, not 10. The settings below follow the same rule.
    areaSize = read(L"AreaSize", 400);
    if (areaSize < 10)
        areaSize = 400;
    maxTryMapDataLoad = read(L"MaxTryMapDataLoad", 3);
    if (maxTryMapDataLoad <= 0)
        maxTryMapDataLoad = 3;
    numberMapSegmentCheck = read(L"NumberMapSegmentCheck", 20);
    if (numberMapSegmentCheck <= 0)
        numberMapSegmentCheck = 20;
    maxDistToNonDigitized = read(L"MaxDistToNonDigitized", 70);
    if (maxDistToNonDigitized < 0)
        maxDistToNonDigitized = 70;
    numberNonDigitized = read(L"NumberNonDigitized", 3);
    if (numberNonDigitized <= 0)
        numberNonDigitized = 3;
    minGpsSpeed = read(L"MinGpsSpeed", 3);
    if (minGpsSpeed < 0)
        minGpsSpeed = 3;
    maxValidGpsHdop = read(L"MaxValidGpsHdop", 51);
    if (maxValidGpsHdop < 0)
        maxValidGpsHdop = 51;
    maxValidGpsHdopForTunnel = read(L"MaxValidGpsHdopForTunnel", 40);
    if (maxValidGpsHdopForTunnel < 0)
        maxValidGpsHdopForTunnel = 40;
    tunnelAreaSize = read(L"TunnelAreaSize", 20);
    if (tunnelAreaSize <= 0)
        tunnelAreaSize = 20;
    reCalcSpeed = read(L"ReCalcSpeed", 0) == 1 ? 1 : 0;
}

bool ScoreCandidate(int32_t type, const GpsData& sample, MatchCandidate& candidate, const MatchWeights& weights,
                    int32_t maxDistToNonDigitized)
{
    switch (type) {
    case kCandidateHeld:
        return true;
    case kCandidateOnRoad:
    case 5:
    case kCandidateOffRoute:
    case kCandidateOnRoute: {
        if (candidate.link == -1) {
            candidate.score = 0.0f;
        } else {
            // A weighted sum of the two ratings, with rw added as a fixed bonus on the route. For
            // example, weights cw 0.5, dw 0.4, rw 0.1 and ratings 0.6 for course and 0.5 for
            // distance give 0.30 + 0.20 = 0.50, or 0.60 on the route.
            candidate.score =
                weights.cw * weights.courseRating->Rate(float(AngleDifference(sample.course, candidate.course))) +
                weights.dw * weights.distanceRating->Rate(candidate.distance);
            if (type == kCandidateOnRoute)
                candidate.score += weights.rw;
        }
        // Both limits must hold. A candidate exactly at the maximum distance passes, a score of
        // exactly 0.3 does not, and a candidate without a link has score 0 and is dropped here.
        return candidate.distance <= float(maxDistToNonDigitized) && candidate.score > 0.3f;
    }
    case kCandidateUnmatched:
        // Kept, but ranked behind road candidates, which need more than 0.3 to pass.
        candidate.score = 0.0f;
        return true;
    default:
        candidate.score = 0.0f;
        return false;
    }
}

MapMatcherCore::MapMatcherCore(six::IntfPtr<IRetrievalEngine> engine, RoutePlannerPtr routeSource, int32_t mode)
    : engine_(std::move(engine)), routeSource_(std::move(routeSource)), mode_(mode)
{
    // Read from the member, since the parameter has already been moved from.
    RoutingNetworkPtr network = NetworkOf(routeSource_);
    if (network)
        settings_.areaSize = 200;
    area_ = std::make_unique<AreaSegments>(engine_, std::move(network));
    weights_ = settings_.highSpeedWeights;
    interpolator_ = std::make_unique<PositionInterpolator>(*area_, route_);
}

void MapMatcherCore::LoadSettings(const std::wstring& iniPath)
{
    settings_.Load(iniPath);
}

void MapMatcherCore::SetRouteSource(RoutePlannerPtr routeSource)
{
    RoutingNetworkPtr network = NetworkOf(routeSource);
    // With a routing network the area is half as large. This also replaces an area size that
    // LoadSettings read before.
    settings_.areaSize = network ? 200 : 400;
    area_->SetRoutingNetwork(std::move(network));
    routeSource_ = std::move(routeSource);
}

void MapMatcherCore::SetRoute(RouteItemSequencePtr route)
{
    // Read before the route is moved away. A null route counts as invalid, and in mode 1
    // ProcessSamples then matches nothing.
    routeValid_ = route && route->IsValid() ? 1 : 0;
    route_.SetRoute(std::move(route));
}

void MapMatcherCore::Reset()
{
    history_.Clear();
    // Released first because it was built on the area that the next statement destroys; a new one
    // is made once area and route are fresh.
    interpolator_.reset();
    area_ = std::make_unique<AreaSegments>(engine_, NetworkOf(routeSource_));
    route_.Clear();
    interpolator_ = std::make_unique<PositionInterpolator>(*area_, route_);
}

bool MapMatcherCore::SetWeights(int32_t set, const MatchWeights& weights)
{
    // The weights must add up to 1 within 0.02, which keeps scores of the three sets comparable
    // with the fixed 0.3 limit: 0.5 + 0.3 + 0.2 is accepted, 0.5 + 0.3 + 0.1 is refused.
    const float sum = weights.cw + weights.dw + weights.rw;
    if (sum < 0.98f || sum > 1.02f)
        return false;
    MatchWeights* target = set == 0   ? &settings_.highSpeedWeights
                           : set == 1 ? &settings_.lowSpeedWeights
                           : set == 2 ? &settings_.pedestrianWeights
                                      : nullptr;
    if (target) {
        // Copied one by one so that the set keeps its own rating functions; those in the argument
        // are ignored.
        target->cw = weights.cw;
        target->dw = weights.dw;
        target->rw = weights.rw;
    }
    return true;
}

void MapMatcherCore::GetPosition(PositionInfo& out)
{
    MatchSample newest;
    history_.First(newest);
    out = PositionInfo();
    out.gps = newest.gps;
    // Without a candidate the record carries the GPS sample alone, and the match fields stay at
    // their defaults.
    const MatchCandidate* best = newest.Best();
    if (!best)
        return;
    out.matchedPosition = best->matched;
    out.segmentFirst = best->segmentStart;
    out.segmentSecond = best->segmentEnd;
    out.linkNumber = best->link;
    out.linkObject = best->link2;
    out.matchedCourse = best->course;
    out.matchedSpeed = best->speed;
    out.onRoad = best->onLink;
    for (int32_t i = 0; i < PositionInfo::kInterpolatedCount; ++i) {
        out.interpolatedPoints[i] = best->subPositions[i];
        out.interpolatedCourses[i] = best->subCourses[i];
        out.interpolatedSpeeds[i] = best->subSpeeds[i];
    }
    out.onRoute = best->onRoute != 0 ? 1 : 0;
    out.deadReckoned = int16_t(best->deadReckoned);
}

void MapMatcherCore::GetLastSample(MatchSample& out)
{
    out = MatchSample();
    history_.First(out);
}

bool MapMatcherCore::ProcessSamples(const std::vector<GpsData>& samples)
{
    if (samples.empty())
        return false;
    SetAreaSizeInForce(settings_.areaSize);
    // Just the last sample of a batch is matched. Earlier ones that have a position enter the
    // history without candidates, so that its speed and course tests can see them.
    for (size_t i = 0; i + 1 < samples.size(); ++i) {
        if (HasNoPosition(samples[i]))
            continue;
        MatchSample earlier;
        earlier.gps = samples[i];
        history_.Push(earlier);
    }
    MatchSample current;
    current.gps = samples.back();
    if (mode_ == 1 && routeValid_ == 0)
        return false;

    const bool deadReckoning = NeedsDeadReckoning(current);
    MatchSample newest;
    const MatchCandidate* last = nullptr;
    // Link -1 marks a candidate that lies on no road; the area is then loaded from the GPS
    // position without a previous match.
    if (history_.NewestMatched(newest) && newest.Best() && newest.Best()->link != -1)
        last = newest.Best();
    // Each failed try widens the area: a size of 400 with three tries gives 400, 800 and 1200. If
    // all fail, matching goes on with the segments at hand.
    for (int32_t m = 1; m <= settings_.maxTryMapDataLoad; ++m)
        if (area_->LoadArea(last, current.gps, settings_.areaSize * m, ignoreOneWay_ != 0, !deadReckoning))
            break;

    // While dead reckoning, IsJump is not called and so stores no sample. The first good fix
    // afterwards is compared with the last one before the gap, over the whole time between them.
    if (!deadReckoning && IsJump(current)) {
        area_->ForgetPaths();
        history_.Clear();
    }

    // Ignoring one-way streets selects the pedestrian set at any speed. Otherwise a speed of 9
    // takes the low-speed set and 10 the high-speed set.
    if (ignoreOneWay_ != 0)
        weights_ = settings_.pedestrianWeights;
    else
        weights_ = current.gps.speed < 10 ? settings_.lowSpeedWeights : settings_.highSpeedWeights;

    const bool result = MatchCurrent(current);
    if (!current.candidates.empty())
        interpolator_->Update(current, ignoreOneWay_ != 0);
    // Stored last, because MatchCurrent must still find the previous match as the newest one in
    // the history.
    history_.Push(current);
    satellites_ = current.gps.satellites;
    return result;
}

bool MapMatcherCore::NeedsDeadReckoning(const MatchSample& sample) const
{
    // No sensor delivers the dead-reckoning position state; its absence leaves the HDOP test.
    const float hdop = sample.gps.hdop;
    if (hdop >= 0.0f && hdop <= float(settings_.maxValidGpsHdopForTunnel))
        return false;
    return gpsMode_ == 2 || gpsMode_ == 3 || gpsMode_ == 4;
}

bool MapMatcherCore::IsJump(const MatchSample& sample)
{
    PreviousSample& previous = Previous();
    std::lock_guard<std::mutex> guard(previous.lock);
    bool jump = false;
    const GpsData& before = previous.sample;
    if (before.longitude != 0.0f && before.latitude != 0.0f && !HasNoPosition(sample.gps)) {
        const int64_t d =
            int64_t(AreaDistance({before.longitude, before.latitude}, {sample.gps.longitude, sample.gps.latitude}));
        // The positioning thread hands over several fixes at once when matching lags: the
        // distance covers every second since the previous one, not one second.
        const int64_t seconds = SecondsBetween(before, sample.gps);
        // Example: 500 metres in 10 seconds are 180 km/h; if the receiver reports 50, the
        // difference of 130 exceeds 100 and counts as a jump.
        const int64_t kmh = int64_t(double(d) * 3.6 / double(seconds));
        jump = std::llabs(kmh - sample.gps.speed) > 100;
    }
    // Stored even after a jump, so the next fix is measured from the new place and the same jump
    // is not found twice.
    previous.sample = sample.gps;
    return jump;
}

// A sample refused here makes MatchCurrent hold the previous match. Low speed is a reason only
// after the history has seen a higher one, so a vehicle that has not moved yet is still matched.
bool MapMatcherCore::IsUsable(const MatchSample& sample) const
{
    const float hdop = sample.gps.hdop;
    if (hdop < 0.0f || hdop > float(settings_.maxValidGpsHdop) || HasNoPosition(sample.gps))
        return false;
    // Stopped: the last match is held rather than jumping about with the noise.
    if (sample.gps.speed <= settings_.minGpsSpeed && history_.HadSpeedAbove(settings_.minGpsSpeed))
        return false;
    return true;
}

bool MapMatcherCore::DeadReckoningDistance(MatchSample& sample, float& distance, int32_t& speed) const
{
    const float hdop = sample.gps.hdop;
    // A good HDOP ends dead reckoning: with a limit of 40, a value of 12 returns here, while 45 or
    // a negative value goes on.
    if (hdop >= 0.0f && hdop <= float(settings_.maxValidGpsHdopForTunnel))
        return false;
    MatchSample newest;
    const bool hasNewest = history_.NewestMatched(newest);
    bool reckon = false;
    // Mode 2 reckons only when the newest match lies in a tunnel; modes 3 and 4 reckon whenever
    // the HDOP test fails.
    if (gpsMode_ == 2)
        reckon = hasNewest && newest.Best() && area_->IsInTunnel(newest.Best()->matched, settings_.tunnelAreaSize);
    else if (gpsMode_ == 3 || gpsMode_ == 4)
        reckon = true;
    if (!reckon)
        return false;
    bool hasSpeed = false;
    // Modes 2 and 3 carry on with the speed of the last match, provided it was on a road. Mode 4
    // relies on the speed in the sample itself.
    if (gpsMode_ == 2 || gpsMode_ == 3) {
        MatchSample last;
        if (history_.LastMatched(last) && last.Best()->onLink != 0) {
            speed = last.Best()->speed;
            hasSpeed = true;
        }
    } else if (sample.gps.speedValid == 0) {
        // A speedValid of 0 means that the speed can be used; HoldPrevious reads it the same way.
        speed = sample.gps.speed;
        hasSpeed = true;
    }
    if (!hasSpeed)
        return false;
    float seconds = 0.0f;
    float before = 0.0f;
    if (hasNewest) {
        seconds = float(std::llabs(int64_t(sample.gps.fixTime) - int64_t(newest.gps.fixTime)));
        before = newest.deadReckoningDistance;
    }
    // A running total, because DeadReckon walks the full distance from the last match each time.
    // Example: 72 km/h for 1 second adds 20 metres, so 40 metres before become 60. The sample
    // keeps the total for the next call.
    distance = float(speed) * kKmhToMetresPerSecond * seconds + before;
    sample.deadReckoningDistance = distance;
    return true;
}

// Moves the last match along the route by the distance. kCandidateHeld tells the caller that this
// was not possible and that the previous match should stand in.
int32_t MapMatcherCore::DeadReckon(float distance, int32_t speed, MatchCandidate& out)
{
    if (distance <= 0.0f || speed <= 0)
        return kCandidateHeld;
    area_->ForgetPaths();
    MatchSample last;
    // Reckoning follows the route, so without one there is nothing to walk. LastMatched must
    // succeed before Best is dereferenced below.
    if (route_.GetLastSegment().link == -1 || !history_.LastMatched(last))
        return kCandidateHeld;
    const MatchCandidate& from = *last.Best();
    std::vector<LinkSegment> walked;
    bool uTurn = false;
    WalkLine line;
    const bool ok = route_.WalkRoute(from.segment, from.matched, distance, walked, uTurn);
    out = MatchCandidate();
    out.distance = 0.0f;
    out.onRoute = 1;
    out.onLink = 1;
    if (ok && WalkPolyline(from.matched, walked, distance, line)) {
        int16_t course = 0;
        Interpolate(1, 2, line, line.startBearing, line.endBearing, out.matched, course);
        out.segment = walked.back();
        out.speed = int16_t(speed);
    } else if (!walked.empty()) {
        // The route ends before the distance: the vehicle stands at its end.
        out.segment = route_.GetLastSegment();
        out.matched = out.segment.end;
        out.speed = 0;
    } else {
        return kCandidateHeld;
    }
    out.segmentStart = out.segment.start;
    out.segmentEnd = out.segment.end;
    out.link = out.link2 = out.segment.link;
    out.course = int16_t(SegmentBearing(out.segment, false, false));
    return kCandidateOnRoute;
}

int32_t MapMatcherCore::HoldPrevious(const MatchSample& sample, MatchCandidate& out) const
{
    MatchSample newest;
    if (!history_.NewestMatched(newest) || !newest.Best())
        return kCandidateNone;
    // The whole candidate is copied, including its old score, which MatchCurrent does not rate
    // again; the speed alone is renewed.
    out = *newest.Best();
    out.speed = sample.gps.speedValid == 0 ? sample.gps.speed : int16_t(0);
    return kCandidateHeld;
}

void MapMatcherCore::DirectedCourse(const GpsData& sample, LinkSegment& segment, int16_t& course) const
{
    const bool ignore = ignoreOneWay_ != 0;
    // The segment is first turned to agree with this bearing, then turned again if the vehicle
    // heads the other way: a bearing of 90 and a vehicle course of 260 differ by 170. The final
    // course is computed last because either turn can change it.
    const int32_t d = SegmentBearing(segment, true, ignore);
    if (AngleDifference(d, SegmentBearing(segment, false, false)) > 90)
        segment.Reverse();
    if (AngleDifference(sample.course, d) > 90)
        segment.Reverse();
    course = int16_t(SegmentBearing(segment, true, ignore));
}

int32_t MapMatcherCore::EvaluateSegment(const MatchSample& sample, size_t i, bool onRoad, bool turning,
                                        MatchCandidate& out)
{
    const GeoPoint position{sample.gps.longitude, sample.gps.latitude};
    const std::vector<SortedSegment>& nearest = area_->NearestSegments(position);
    // The caller counts all segments of the area, and the sorted list may be shorter.
    if (i >= nearest.size()) {
        out = MatchCandidate::Unmatched(sample.gps);
        return kCandidateUnmatched;
    }
    // A copy, so that reversing it leaves the list of nearest segments untouched.
    LinkSegment segment = nearest[i].segment;
    if (AngleDifference(SegmentBearing(segment, false, false), sample.gps.course) > 90)
        segment.Reverse();
    LinkSegment onRoute;
    int32_t type = route_.FindOnRoute(segment, onRoute) ? kCandidateOnRoute : kCandidateOnRoad;
    GeoPoint closest;
    const float distance = SegmentDistance(position, segment, &closest);
    int16_t course = 0;
    int32_t routeFlag = 0;
    if (type == kCandidateOnRoute) {
        course = int16_t(SegmentBearing(segment, false, false));
        routeFlag = 1;
        // A segment on the route loses the bonus when it is more than 50 metres away or the route
        // runs against the vehicle, for example bearing 10 against course 190. It is still rated
        // as a road.
        if (distance > kRouteBonusDistance ||
            AngleDifference(SegmentBearing(onRoute, false, false), sample.gps.course) > 90) {
            routeFlag = 0;
            type = kCandidateOffRoute;
        }
    } else {
        DirectedCourse(sample.gps, segment, course);
    }
    out = MatchCandidate();
    out.matched = closest;
    out.segmentStart = segment.start;
    out.segmentEnd = segment.end;
    out.link = out.link2 = segment.link;
    out.course = course;
    out.speed = sample.gps.speed;
    out.onLink = 1;
    out.distance = distance;
    out.onRoute = routeFlag;
    out.segment = segment;
    // A distant segment becomes an unmatched candidate unless onRoad is set; with onRoad it goes
    // on to ScoreCandidate, which drops it for its distance. A turning vehicle gets no road match
    // from any segment.
    if ((!onRoad && distance > float(settings_.maxDistToNonDigitized)) || turning) {
        out = MatchCandidate::Unmatched(sample.gps);
        out.distance = distance;
        // Near standstill the receiver's course is mostly noise, so the road's course is used.
        if (sample.gps.speed <= settings_.minGpsSpeed)
            out.course = course;
        return kCandidateUnmatched;
    }
    return type;
}

bool MapMatcherCore::MatchCurrent(MatchSample& sample)
{
    std::vector<MatchCandidate> collected;
    float reckoned = 0.0f;
    int32_t reckonedSpeed = 0;
    const bool deadReckoned = DeadReckoningDistance(sample, reckoned, reckonedSpeed);
    if (deadReckoned) {
        MatchCandidate c;
        if (DeadReckon(reckoned, reckonedSpeed, c) == kCandidateOnRoute) {
            c.deadReckoned = 1;
            if (ScoreCandidate(kCandidateOnRoute, sample.gps, c, weights_, settings_.maxDistToNonDigitized))
                collected.push_back(c);
        } else if (HoldPrevious(sample, c) == kCandidateHeld) {
            collected.push_back(c);
        }
    } else if (IsUsable(sample)) {
        const bool onRoad = history_.AllWithin(settings_.numberNonDigitized, float(settings_.maxDistToNonDigitized));
        bool turning = false;
        MatchSample newest;
        if (ignoreOneWay_ == 0 && history_.NewestMatched(newest) && newest.Best() && newest.Best()->onLink == 0) {
            // Off the road, a vehicle that is still changing course is kept off it. Example: a
            // past change of 4 plus the step from course 90 to 95 gives 9, which is above 6 and
            // counts as turning.
            int32_t sum = 0;
            const int32_t course = history_.CourseChange(3, sum);
            if (course >= 0)
                sum += AngleDifference(course, sample.gps.course);
            turning = course >= 1 && sum > 6;
        }
        // A negative limit is raised to 0 first, since as a size_t it would become huge. With 35
        // segments and a limit of 20, the nearest 20 are rated.
        const size_t n = std::min(area_->GetSegments().size(), size_t(std::max(0, settings_.numberMapSegmentCheck)));
        for (size_t i = 0; i < n; ++i) {
            MatchCandidate c;
            const int32_t type = EvaluateSegment(sample, i, onRoad, turning, c);
            if (ScoreCandidate(type, sample.gps, c, weights_, settings_.maxDistToNonDigitized))
                collected.push_back(c);
        }
    } else {
        MatchCandidate c;
        if (HoldPrevious(sample, c) == kCandidateHeld)
            collected.push_back(c);
    }

    if (!area_->GetPaths().empty()) {
        std::vector<bool> flagged(collected.size(), false);
        float nearest = 1000.0f;
        bool any = false;
        for (size_t i = 0; i < collected.size(); ++i) {
            if (collected[i].link != -1 && area_->OnPath(collected[i].segment)) {
                flagged[i] = true;
                any = true;
                nearest = std::min(nearest, collected[i].distance);
            }
        }
        // If a candidate on a tracked path is near enough, the others lose their score but stay
        // listed for GetStatus. With a threshold of 15 and path candidates at 8 and 22, the 8
        // decides. Otherwise the tracked paths are given up.
        if (any && nearest < float(settings_.inPathThreshold)) {
            for (size_t i = 0; i < collected.size(); ++i)
                if (!flagged[i])
                    collected[i].score = 0.0f;
        } else {
            area_->ForgetPaths();
        }
    }

    if (!collected.empty()) {
        // The sort is stable, so equal scores keep the order of collection, nearest segment first.
        std::stable_sort(collected.begin(), collected.end(),
                         [](const MatchCandidate& a, const MatchCandidate& b) { return a.score > b.score; });
    } else {
        // Makes sure that the list has an entry, which the call of front below depends on.
        MatchCandidate unmatched = MatchCandidate::Unmatched(sample.gps);
        unmatched.fallback = 100;
        collected.push_back(unmatched);
        area_->ForgetPaths();
    }
    // Must come before the list is moved into the sample.
    route_.SetCurrentLink(collected.front().link);
    sample.candidates = std::move(collected);
    sample.matched = 1;
    sample.deadReckoned = deadReckoned ? 1 : 0;
    return true;
}
