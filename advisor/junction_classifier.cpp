/*
 * Classifies the junctions of a route one after another and keeps the condition values that
 * decision tables and advice texts need. ReadAngleRanges copies the settings, SetRoute then takes
 * the route and reads the destination, and Classify handles one junction: it moves iterator_ on to
 * the target item, measures the turn, tries the special cases and then SelectModule. The chosen
 * module and its conditions stay in member fields, so GetConditionValue, GetAdviceValue and
 * GetSignNames describe the junction classified last. Walks that look further along the route use
 * iterators of their own, which leaves iterator_ in place.
 */
#include "advisor/junction_classifier.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "advisor/advisor_street.h"
#include "advisor/street_words.h"
#include "advisor/text_utilities.h"

namespace {

constexpr double kPi = 3.14159265359; // the value the angle ranges were tuned with
constexpr float kGrid = 100000.0f;

// Cuts a coordinate to five decimals towards zero: 8.404567 becomes 840456 and then 8.40456. One
// step is about 1.1 metres of latitude, so closer points can fall together, and SegmentHeading
// then finds no direction between them.
double CutToGrid(float c)
{
    return static_cast<double>(static_cast<int64_t>(c * kGrid)) / 100000.0;
}

bool SamePoint(const GeoPoint& a, const GeoPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

bool ReadShape(IRouteItemSequence& iterator, const ItemKey& item, std::vector<GeoPoint>& shape)
{
    LinkPoint key;
    key.point = item.position;
    key.linkId = item.itemId;
    return iterator.GetShape(key, shape);
}

} // namespace

// The settings are copied into config_, so later changes to the caller's settings have no effect
// until this runs again. A missing key reads as 0.0. If both return keys are missing,
// DirectionWordForAngle gives a U-turn for any angle from -180 to 180 that no earlier range holds.
void CJunctionClassifier::ReadAngleRanges(const CCountrySpecifics& config)
{
    config_ = config;
    const auto read = [this](const wchar_t* key) {
        const std::wstring* value = Setting(key);
        return value ? StringToIntAsFloat(*value) : 0.0f;
    };
    const auto readRange = [&](AngleRange& range, const wchar_t* minKey, const wchar_t* maxKey) {
        range.min = read(minKey);
        range.max = read(maxKey);
    };
    readRange(ranges_[kStraightAheadRange], L"minAngleStraightAhead", L"maxAngleStraightAhead");
    readRange(ranges_[kSlightRightRange], L"minAngleSlightRight", L"maxAngleSlightRight");
    readRange(ranges_[kToTheRightRange], L"minAngleToTheRight", L"maxAngleToTheRight");
    readRange(ranges_[kHardRightRange], L"minAngleHardRight", L"maxAngleHardRight");
    readRange(ranges_[kReturnRange], L"minAngleReturn", L"maxAngleReturn");
    readRange(ranges_[kHardLeftRange], L"minAngleHardLeft", L"maxAngleHardLeft");
    readRange(ranges_[kToTheLeftRange], L"minAngleToTheLeft", L"maxAngleToTheLeft");
    readRange(ranges_[kSlightLeftRange], L"minAngleSlightLeft", L"maxAngleSlightLeft");
    readRange(gs1_, L"minAngleGS1", L"maxAngleGS1");
    readRange(gs2_, L"minAngleGS2", L"maxAngleGS2");
    const std::wstring* signposts = Setting(L"SignPostInfo");
    signpostFlag_ = signposts && *signposts == L"yes";
}

// The pointer leads into config_'s own map and stays good until config_ is replaced. Null means a
// missing key, which GetRouteNumber treats differently from a key with an empty value.
const std::wstring* CJunctionClassifier::Setting(const wchar_t* key) const
{
    const auto& settings = config_.GetGeneralSettings();
    const auto it = settings.find(key);
    return it == settings.end() ? nullptr : &it->second;
}

// Gives the heading in degrees counted from east through north: northeast is 45, west 180, south
// 270. The arcsine can't tell east from west, so the arccosine helps to choose between s and its
// mirror 180 - s. For dx = -1 and dy = 1, s is 45 and a is 135; 45 fits neither 135 nor 225, so
// the heading becomes 135. Due east comes out as 360, not 0.
bool CJunctionClassifier::SegmentHeading(const GeoPoint& from, const GeoPoint& to, double& heading)
{
    const double px = CutToGrid(from.x), py = CutToGrid(from.y);
    const double qx = CutToGrid(to.x), qy = CutToGrid(to.y);
    const double dy = qy - py;
    const double dx = (qx - px) * std::cos(qy * kPi / 180.0);
    const double d = std::sqrt(std::pow(dx, 2.0) + std::pow(dy, 2.0));
    if (d == 0.0) // both points on one grid cell: no direction
        return false;
    const double s = std::asin(dy / d) * 180.0 / kPi;
    const double a = std::acos(dx / d) * 180.0 / kPi;
    const double hA = s > 0 ? s : 360.0 + s;
    const double hB = 180.0 - s;
    // Angles count as equal within 3 degrees, also across the wrap, so 360 and 0 agree.
    const auto apart = [](double v) { return 3.0 < std::fabs(v) && std::fabs(v) < 357.0; };
    heading = apart(hA - a) && apart(hA - (360.0 - a)) ? hB : hA;
    return true;
}

// The turn is the approach heading minus the departure heading, brought into -180 to 180; right is
// positive. Coming north (90) and leaving east (360) gives -270, then 90 and the word for right.
// At exactly 0 the side word keeps the caller's value, and when a segment has no direction nothing
// is written.
bool CJunctionClassifier::ComputeTurnAngle(const GeoPoint& approachFrom, const GeoPoint& approachTo,
                                           const GeoPoint& departureFrom, const GeoPoint& departureTo, float& angle,
                                           std::wstring& sideWord)
{
    double h1 = 0.0, h2 = 0.0;
    if (!SegmentHeading(approachFrom, approachTo, h1) || !SegmentHeading(departureFrom, departureTo, h2))
        return false;
    float turn = static_cast<float>(h1 - h2);
    if (turn > 180.0f)
        turn -= 360.0f;
    else if (turn < -180.0f)
        turn += 360.0f;
    angle = turn;
    if (turn > 0.0f)
        sideWord = AdvisorWords::kRight;
    else if (turn < 0.0f)
        sideWord = AdvisorWords::kLeft;
    return true;
}

// Ranges are tried in a fixed order with both bounds included, so where two ranges meet the
// earlier test wins. The result is a number for the word: 3 straight; 6, 2 and 7 for slight, plain
// and hard right; 4, 1 and 5 the same for left; 8 for a U-turn; -1 when no range fits, with the
// word untouched. With uTurnOption the hard turns are reported as U-turns.
int32_t CJunctionClassifier::DirectionWordForAngle(float a, const std::wstring& side, bool uTurnOption,
                                                   std::wstring& word) const
{
    const auto right = [&](Range r) { return ranges_[r].min <= a && a <= ranges_[r].max; };
    // For the left ranges min holds the larger number, as in min -20 and max -60, so the bounds
    // are compared the other way round.
    const auto left = [&](Range r) { return ranges_[r].max <= a && a <= ranges_[r].min; };
    if (right(kStraightAheadRange)) {
        word = AdvisorWords::kStraightAhead;
        return 3;
    }
    if (right(kSlightRightRange)) {
        word = AdvisorWords::kSlight + side;
        return 6;
    }
    if (right(kToTheRightRange)) {
        word = side;
        return 2;
    }
    if (right(kHardRightRange)) {
        word = uTurnOption ? AdvisorWords::kUTurn : AdvisorWords::kHard + side;
        return uTurnOption ? 8 : 7;
    }
    if (left(kHardLeftRange)) {
        word = uTurnOption ? AdvisorWords::kUTurn : AdvisorWords::kHard + side;
        return uTurnOption ? 8 : 5;
    }
    if (left(kToTheLeftRange)) {
        word = side;
        return 1;
    }
    if (left(kSlightLeftRange)) {
        word = AdvisorWords::kSlight + side;
        return 4;
    }
    // The return range is what lies outside the two bounds: with min -170 and max 170, an angle of
    // 175 or -172 is a U-turn.
    const AngleRange& back = ranges_[kReturnRange];
    if ((-180.0f <= a && a <= back.min) || (back.max <= a && a <= 180.0f)) {
        word = AdvisorWords::kUTurn;
        return 8;
    }
    return -1;
}

// Measures the turn from the last segment of one item to the first of the other. The shape of from
// is read through iterator_, that of to through the given iterator when through is set. The result
// is 0 when the given iterator has no item and -1 when a shape or direction is missing; both leave
// angle and word alone. It is also -1 when no range holds the angle, but angle is written by then.
int32_t CJunctionClassifier::GetTurnDirection(const ItemKey& from, const ItemKey& to, IRouteItemSequence& iterator,
                                              float& angle, std::wstring& word, bool through) const
{
    if (!iterator.IsValid())
        return 0;
    std::vector<GeoPoint> a, b;
    if (!iterator_ || !ReadShape(*iterator_, from, a) || a.size() < 2 || SamePoint(a[0], a[1]))
        return -1;
    if (through && !iterator.IsValid())
        return -1;
    if (!ReadShape(through ? iterator : *iterator_, to, b) || b.size() < 2)
        return -1;

    bool fromEnd = true, toStart = true, shift = through;
    // A shape may run against the direction of travel, so the shared end point shows which way it
    // is passed: two equal first points mean that from is travelled backwards. If no ends meet, or
    // through is set, the departure is shifted onto the junction.
    if (!through) {
        if (SamePoint(a.back(), b.front())) {
        } else if (SamePoint(a.front(), b.back())) {
            fromEnd = false;
            toStart = false;
        } else if (SamePoint(a.front(), b.front())) {
            fromEnd = false;
        } else if (SamePoint(a.back(), b.back())) {
            toStart = false;
        } else {
            shift = true;
        }
    }
    const GeoPoint j = fromEnd ? a.back() : a.front();
    const GeoPoint before = fromEnd ? a[a.size() - 2] : a[1];
    const GeoPoint t0 = toStart ? b.front() : b.back();
    GeoPoint t1 = toStart ? b[1] : b[b.size() - 2];
    if (shift) {
        // Moves the departure so that it starts at j and keeps its direction. With j (8.10,
        // 49.00), t0 (8.12, 49.01) and t1 (8.13, 49.01), t1 becomes (8.11, 49.00).
        t1.x += j.x - t0.x;
        t1.y += j.y - t0.y;
    }
    std::wstring side;
    float turn = 0.0f;
    // A departure that stays on one grid cell has no direction.
    if (!ComputeTurnAngle(before, j, j, t1, turn, side))
        return -1;
    angle = turn;
    return DirectionWordForAngle(turn, side, false, word);
}

// Judges the turn from a to b across connecting pieces; the iterator is expected on the item after
// the last piece. An ordinary turn from the direct measurement is taken as it is. Straight ahead
// and U-turn are measured again, from the chord of a towards the start of the last piece. If that
// angle has no word, the turn from a into u decides.
bool CJunctionClassifier::GetTurnOverPluralJunction(const ItemKey& a, const ItemKey& b, IRouteItemSequence& iterator,
                                                    float& angle, std::wstring& word)
{
    if (GetTurnDirection(a, b, iterator, angle, word, true) == -1)
        return false;
    if (word != AdvisorWords::kStraightAhead && word != AdvisorWords::kUTurn)
        return true;
    const bool uTurnOption = word == AdvisorWords::kUTurn;
    RouteItemSequencePtr walk = iterator.Clone();
    if (!walk || !walk->IsValid() || !walk->Prev())
        return false;
    const ItemKey t = CurrentItemKey(*walk);
    ItemKey u = t;
    // Going back stops at the first item that is not a connecting piece, or at the start of the
    // route. If that item is a itself, one step forward gives the first piece of the junction.
    while (IsPluralJunctionItem(u)) {
        if (!walk->Prev())
            break;
        u = CurrentItemKey(*walk);
    }
    if (u.itemId == a.itemId) {
        if (!walk->Next() || !walk->IsValid())
            return false;
        u = CurrentItemKey(*walk);
    }
    std::vector<GeoPoint> sa, su, st, sb;
    if (!ReadShape(iterator, a, sa) || !ReadShape(iterator, u, su) || !ReadShape(iterator, t, st) ||
        !ReadShape(iterator, b, sb) || sa.size() < 2 || st.empty())
        return false;
    std::wstring side;
    if (!ComputeTurnAngle(sa.front(), sa.back(), sa.back(), st.front(), angle, side))
        return false;
    if (DirectionWordForAngle(angle, side, uTurnOption, word) == -1)
        return GetTurnDirection(a, u, iterator, angle, word, true) > 0;
    return true;
}

// Returns true when the U-turn already found stands. The gap between the end of a and the start of
// b must not exceed the limit, the turn must not go to the side traffic drives on, and a and b
// must both be slip roads or both not. Past the early returns angle is measured anew, and callers
// use it even when the answer is false.
bool CJunctionClassifier::ConfirmUTurn(IRouteItemSequence& first, IRouteItemSequence& second, const ItemKey& a,
                                       const ItemKey& b, float& angle) const
{
    std::vector<GeoPoint> sa, sb;
    // Without the geometry the U-turn already found stands.
    if (!ReadShape(first, a, sa) || !ReadShape(second, b, sb) || sa.size() < 2 || sb.empty())
        return true;
    if (SamePoint(sa.front(), sb.front()))
        return true;
    // ComputeTurnAngle writes nothing when a segment has no direction, so the caller's old angle
    // is cleared first; 0 then passes the driving side test.
    angle = 0.0f;
    std::wstring side;
    ComputeTurnAngle(sa[sa.size() - 2], sa.back(), sa.back(), sb.front(), angle, side);

    const float dx = sb.front().x - sa.back().x;
    const float dy = sb.front().y - sa.back().y;
    const double c = std::cos(sa.front().y * kPi / 180.0);
    // A pure latitude step of 0.0002 gives 1000 * 0.0002 * 116 = 23.2, under the default limit of
    // 33; 0.0003 gives 34.8, and the U-turn is dropped. A longitude step is also scaled by the
    // cosine of the latitude.
    const float xx = dx * dx * 116.0f * 116.0f;
    const float yy = dy * dy * 116.0f * 116.0f;
    const float length = static_cast<float>(1000.0 * std::sqrt(xx * c * c + yy));

    float limit = 33.0f;
    if (const std::wstring* value = Setting(L"MinIgnoreUTurnLength"))
        limit = StringToFloat(*value);
    if (limit < 0.0f)
        limit = 0.0f;
    if (length > limit)
        return false;

    std::wstring drivingSideWord;
    config_.GetDrivingSide(a.itemId, drivingSideWord);
    if ((angle > 0.0f && drivingSideWord == AdvisorWords::kRight) ||
        (angle < 0.0f && drivingSideWord == AdvisorWords::kLeft))
        return false;
    const bool slipA = (a.flags & kItemSlipRoad) != 0;
    const bool slipB = (b.flags & kItemSlipRoad) != 0;
    return slipA == slipB;
}

// With no street name the destination is known by its id alone. With a name, the ids gathered by
// CollectDestinationStreetItems decide, so a street of the same name earlier on the route does not
// count.
bool CJunctionClassifier::IsOnDestinationStreet(const ItemKey& item, const std::wstring& destinationName) const
{
    if (destinationName.empty())
        return item.itemId == destinationStreetId;
    for (int32_t id : destinationStreetItems)
        if (id == item.itemId)
            return true;
    return false;
}

int32_t CJunctionClassifier::GetTStreetAngle() const
{
    const std::wstring* value = Setting(L"T-Street_Angle");
    return value ? StringToInt(*value) : 30;
}

// Answers a condition for the module chosen last; a condition that module does not use gives empty
// text, which DecisionTables::Evaluate joins just like a missing value. The check of the module
// matters, because fields set for an earlier junction are not all cleared.
std::wstring CJunctionClassifier::GetConditionValue(const std::wstring& c) const
{
    using namespace AdvisorWords;
    const std::wstring& m = module;
    if (m == kTStreet || m == kBifurcation || m == kHighwayCrossings1 || m == kLeavingHighway ||
        m == kLookLikeBifurcation) {
        if (c == kRelativeDirectionOfTs)
            return direction;
    }
    if (m == kBifurcation && c == kForkType)
        return forkType;
    if (m == kHighwayCrossings1 || m == kHighwayCrossings2) {
        if (c == kBifurcation)
            return bifurcation;
        if (c == kKindOfTs)
            return kindOfTarget;
    }
    // In this module direction is the side by the angle alone, and secondDirection the side
    // compared with the other branch.
    if (m == kHighwayCrossings2) {
        if (c == kGeneralDirectionOfTs)
            return direction;
        if (c == kRelativeDirectionOfTs)
            return secondDirection;
    }
    if (m == kLookLikeBifurcation || m == kGeometricSetting1 || m == kGeometricSetting2) {
        if (c == kSiOfTsComparedToOtherStreets)
            return siComparison;
    }
    if (m == kLookLikeBifurcation) {
        if (c == kTsHasBiggerAngleToSad)
            return biggerAngle;
        if (c == kTsIsSlipRoad)
            return targetSlipRoad;
        if (c == kOtherStreetIsSlipRoad)
            return otherSlipRoad;
    }
    if (m == kRoundabouts) {
        if (c == kMoreThan4Exits)
            return moreThan4Exits;
        if (c == kTsIsPartOfRoundabout)
            return targetInRoundabout;
    }
    if (m == kUTurn) {
        if (c == kTsIsDeadEndStreet)
            return deadEnd;
        if (c == kDrivingSideOfRoad)
            return drivingSide;
    }
    if (m == kDestination) {
        if (c == kKindOfApproachingDestination)
            return approachKind;
        if (c == kDestSide) {
            switch (destSide) {
            case 0:
                return kDestUnknown;
            case 1:
                return kDestLeft;
            case 2:
                return kDestRight;
            default:
                return {};
            }
        }
    }
    if (m == kGeometricSetting1 && c == kAngleOfTsIsWithinGs1Range)
        return gs1Range;
    if (m == kGeometricSetting2 && c == kAngleOfTsIsWithinGs2Range)
        return gs2Range;
    if ((m == kGeometricSetting3 || m == kPriorityManoeuvre) && c == kAbsoluteDirectionOfTsIsStraightAhead)
        return straightAhead;
    if (m == kPriorityManoeuvre) {
        if (c == kStreetType)
            return streetType;
        if (c == kTsIsPriorityStreet)
            return priorityStreet;
    }
    return {};
}

// Turns the road class into a rank where a higher number means a more important road: 1010 gives
// 8, then one less per class down to 1 for 1080. Other classes give 0.
bool CJunctionClassifier::GetSpeedIndex(const ItemKey& item, int32_t& index) const
{
    // A street the map does not know counts as the least important road.
    const AdvisorStreet street = AdvisorStreet::Find(config_.GetMapAccess(), item.itemId);
    switch (street.IsValid() ? street.GetRoadClass() : 0) {
    case 1010:
        index = 8;
        break;
    case 1020:
        index = 7;
        break;
    case 1030:
        index = 6;
        break;
    case 1040:
        index = 5;
        break;
    case 1050:
        index = 4;
        break;
    case 1060:
        index = 3;
        break;
    case 1070:
        index = 2;
        break;
    case 1080:
        index = 1;
        break;
    default:
        index = 0;
        break;
    }
    return true;
}

// Sets 0 when the ranks differ by no more than the tolerance, 1 when a ranks higher and 2 when b
// does. With a tolerance of 1, classes 1020 (7) and 1030 (6) count as equal, while 1020 and 1040
// (5) give 1.
bool CJunctionClassifier::CompareSpeedIndex(const ItemKey& a, const ItemKey& b, int16_t& result) const
{
    double tolerance = 0.0;
    if (const std::wstring* value = Setting(L"SpeedIndexTolerance")) {
        std::string narrow;
        for (wchar_t ch : *value)
            narrow.push_back(ch < 128 ? static_cast<char>(ch) : '?');
        tolerance = std::strtod(narrow.c_str(), nullptr);
    }
    int32_t sa = 0, sb = 0;
    GetSpeedIndex(a, sa);
    GetSpeedIndex(b, sb);
    const double d = std::fabs(static_cast<double>(sa) - static_cast<double>(sb));
    if (d <= tolerance)
        result = 0;
    else
        result = sb < sa ? 1 : 2;
    return true;
}

// Tests the signed turn angle of the current junction, both bounds excluded; the item is not
// looked at. With the keys missing the range is 0 to 0 and nothing lies in it.
bool CJunctionClassifier::IsAngleWithinGS1Range(const ItemKey&) const
{
    return valid && gs1_.min < turnAngle && turnAngle < gs1_.max;
}

bool CJunctionClassifier::IsAngleWithinGS2Range(const ItemKey&) const
{
    return valid && gs2_.min < turnAngle && turnAngle < gs2_.max;
}

bool CJunctionClassifier::IsTargetStreetDeadEnd(const ItemKey& item) const
{
    return valid && otherBranches.empty() && targetItem.itemId == item.itemId;
}

// Finds the item by id without moving iterator_. If an id occurs twice on the route, the place at
// hand wins; the search from the start takes the first. When the id is not found, out is left past
// the last item, or null without a start iterator.
bool CJunctionClassifier::SeekItem(RouteItemSequencePtr& out, const ItemKey& item) const
{
    // The items sought are those of the junction at hand: look at the classifier's place and
    // the item before it first, so that a walk over a long route does not start from its
    // first item for every junction.
    if (iterator_ && iterator_->IsValid()) {
        out = iterator_->Clone();
        if (out && CurrentItemKey(*out).itemId == item.itemId)
            return true;
        if (out && out->Prev() && CurrentItemKey(*out).itemId == item.itemId)
            return true;
    }
    out = iterator_ ? iterator_->CreateFromStart() : RouteItemSequencePtr();
    if (!out)
        return false;
    for (; out->IsValid(); out->Next())
        if (CurrentItemKey(*out).itemId == item.itemId)
            return true;
    return false;
}

// Starts a new route. config_ must be filled already, as the signpost and lane tables and the
// destination's name are read through its map. Without an iterator the classifier is marked
// invalid and Classify returns empty text.
void CJunctionClassifier::SetRoute(const RouteResult& route)
{
    route_ = route;
    iterator_ = route_.GetObject();
    // PrepareRoute runs just below, so the next lane request must not look like a jump; -1 stands
    // for no request yet.
    laneRequestIndex = -1;
    valid = static_cast<bool>(iterator_);
    if (iterator_) {
        RouteItemSequencePtr start = iterator_->Clone();
        PrepareRoute(*start);
    }
    destinationStreetName = ReadDestination(destinationMode);
    if (!destinationStreetName.empty())
        CollectDestinationStreetItems();
}

// Returns the first name of the destination street and sets mode, destSide and destinationStreetId
// on the way. Mode 2, for kinds 1, 2, 4 and 6, changes the path through ClassifySpecialCases.
// destSide is 0 for unknown, 1 for left and 2 for right.
std::wstring CJunctionClassifier::ReadDestination(int32_t& mode)
{
    mode = 1;
    destSide = 0;
    const RoutePointListPtr destination = route_.GetDestination();
    if (!destination)
        return {};
    const int32_t kind = destination->GetKind() & 0xFF;
    destinationStreetId = destination->GetLink();
    mode = (kind == 1 || kind == 2 || kind == 4 || kind == 6) ? 2 : 1;

    std::vector<GeoPoint> shape;
    ItemKey last;
    if (iterator_) {
        RouteItemSequencePtr walk = iterator_->Clone();
        while (walk->IsValid())
            walk->Next();
        if (walk->Prev()) {
            last = CurrentItemKey(*walk);
            ReadShape(*walk, last, shape);
        }
    }
    const int32_t side = destination->GetSideAt(0, shape);
    // For kind 6 the side is mirrored when the last item is travelled in reverse: a destination on
    // the right is then stored as 1, left.
    const bool reversed = kind == 6 && (last.flags & kItemReversed) != 0;
    if (side == kRoadSideRight)
        destSide = reversed ? 1 : 2;
    else if (side == kRoadSideLeft)
        destSide = reversed ? 2 : 1;

    std::vector<std::wstring> names;
    const AdvisorStreet street = AdvisorStreet::Find(config_.GetMapAccess(), destinationStreetId);
    if (street.IsValid())
        street.GetNames(names);
    return names.empty() ? std::wstring() : names.front();
}

// Gathers the ids of the unbroken run of equally named items at the end of the route, last item
// first. For the streets Oak, Elm, Oak, Oak and destination Oak the list holds the last two; the
// first Oak lies behind another street and is left out.
void CJunctionClassifier::CollectDestinationStreetItems()
{
    destinationStreetItems.clear();
    if (destinationStreetName.empty() || !iterator_)
        return;
    RouteItemSequencePtr walk = iterator_->Clone();
    while (walk->IsValid())
        walk->Next();
    if (!walk->Prev())
        return;
    while (walk->IsValid()) {
        const ItemKey item = CurrentItemKey(*walk);
        std::wstring name;
        if (!config_.GetStreetName(item.itemId, name) || name != destinationStreetName)
            break;
        destinationStreetItems.push_back(item.itemId);
        if (!walk->Prev())
            break;
    }
}

// Steps to the junction after item and returns the module for it. Items are expected in route
// order: iterator_ is left on the target, which is the item of the next call, so the search is
// needed just after a jump. The text is empty when the route is missing or used up.
std::wstring CJunctionClassifier::Classify(const ItemKey& item)
{
    incomingItem = item;
    currentStreet_ = AdvisorStreet::Find(config_.GetMapAccess(), item.itemId);
    if (!iterator_ || !iterator_->IsValid())
        return {};
    if (CurrentItemKey(*iterator_).itemId != item.itemId) {
        RouteItemSequencePtr sought;
        SeekItem(sought, item);
        if (sought)
            iterator_ = sought;
    }
    iterator_->Next();
    if (iterator_->IsValid()) {
        targetItem = CurrentItemKey(*iterator_);
        otherBranches.clear();
        secondStreets.clear();
        roadLetter.clear();
        GetBranches(*iterator_, otherBranches, secondStreets);
    } else {
        valid = false;
    }
    // At the end of the route iterator_ has no item and the result is 0, not -1; that lets the
    // destination case below run. A turn that cannot be measured gives -1, and the junction is
    // ignored.
    const int32_t code = GetTurnDirection(incomingItem, targetItem, *iterator_, turnAngle, directionWord, false);
    if (code == -1) {
        module = AdvisorWords::kIgnoreJunction;
        return module;
    }
    if (ClassifySpecialCases(item)) {
        config_.GetRoadCategory(item.itemId, streetType);
        return module;
    }
    return SelectModule(item);
}

// Handles what does not depend on street importance: the end of the route, a turn back on the same
// street, the destination street and junctions without a branch. True means that module is set;
// false passes the junction on to SelectModule. The end must come first, because targetItem still
// belongs to the previous junction by then.
bool CJunctionClassifier::ClassifySpecialCases(const ItemKey& item)
{
    using namespace AdvisorWords;
    if (!valid) {
        // With this check on, the end of the route counts as the destination if its last item has
        // the destination's link id; otherwise SelectModule decides.
        if (guidanceSettings_.destinationCheck == 1 && iterator_) {
            RouteItemSequencePtr back = iterator_->Clone();
            if (back->Prev()) {
                const RoutePointListPtr destination = route_.GetDestination();
                const int32_t d = destination ? destination->GetLink() : -1;
                if (back->IsValid() && CurrentItemKey(*back).itemId != d)
                    return false;
            }
        }
        module = kDestination;
        approachKind = destinationMode == 2 ? kLastItemOfRouteResult : kIsIsPartOfDs;
        destinationIndex = 31;
        return true;
    }
    if (targetItem.itemId == incomingItem.itemId) {
        std::wstring side;
        if (!config_.GetDrivingSide(incomingItem.itemId, side))
            return false;
        drivingSide = side;
        deadEnd = IsTargetStreetDeadEnd(item) ? L"True" : L"False";
        module = kUTurn;
        return true;
    }
    const auto geometric = [this] {
        direction = directionWord;
        straightAhead = directionWord == kStraightAhead ? L"True" : L"False";
        module = kGeometricSetting3;
        return true;
    };
    const auto ignore = [this] {
        module = kIgnoreJunction;
        return true;
    };
    // In mode 2 the destination street plays no part before the route ends, so passing along it
    // earlier causes no destination advice.
    if (destinationMode == 2) {
        if (HasOtherBranches() || IsPluralJunctionItem(targetItem))
            return false;
        return IsIgnorableJunction() ? ignore() : geometric();
    }
    if (LiesOnDestinationStreet(incomingItem)) {
        module = kDestination;
        approachKind = kIsIsPartOfDs;
        return true;
    }
    // The flag keeps its value when the junction goes on to SelectModule. Where another branch
    // lies on the destination street too, the approach gets a kind of its own.
    forcedAdvice = LiesOnDestinationStreet(targetItem);
    if (HasOtherBranches()) {
        if (forcedAdvice) {
            for (const ItemKey& branch : otherBranches) {
                if (LiesOnDestinationStreet(branch)) {
                    module = kDestination;
                    approachKind = kOtherOsPartOfDs;
                    return true;
                }
            }
        }
        return false;
    }
    if (forcedAdvice) {
        module = kDestination;
        approachKind = IsRoundAbout(targetItem) ? kTsIsPartOfRoundabout : kApproaching;
        return true;
    }
    if (IsPluralJunctionItem(targetItem))
        return false;
    return IsIgnorableJunction() ? ignore() : geometric();
}

namespace {

// Cuts one of two fields out of the flags: four bits from bit 20, or eight from bit 12. Flags
// 0x00200000 give 2 in the first, 0x00002000 give 2 in the second.
uint32_t FlagField(const ItemKey& item, bool priorityField)
{
    return priorityField ? (item.flags >> 20) & 0xFu : (item.flags >> 12) & 0xFFu;
}

// The first "(" ... ")" pair loses its two characters; the enclosed text stays.
std::wstring RemoveParentheses(std::wstring text)
{
    const size_t open = text.find(L'(');
    const size_t close = text.find(L')');
    if (open != std::wstring::npos && close != std::wstring::npos && open < close) {
        text.erase(close, 1);
        text.erase(open, 1);
    }
    return text;
}

} // namespace

// Measures the turn from the incoming item into another street and drops the word. A failure can
// leave angle unwritten, so callers set it to 0 first.
int32_t CJunctionClassifier::TurnInto(const ItemKey& other, float& angle, bool through) const
{
    if (!iterator_)
        return -1;
    std::wstring word;
    return GetTurnDirection(incomingItem, other, *iterator_, angle, word, through);
}

// Value 2 counts as an entry as long as the upper four bits are clear; value 32 counts unless
// strict is set. So field 0x02 is an entry, 0x12 is not, and 0x20 is one in the loose test alone.
// The priority field has four bits, so strict makes no difference there.
bool CJunctionClassifier::HasEntryFlag(const ItemKey& item, bool strict, bool priorityField)
{
    const uint32_t field = FlagField(item, priorityField);
    return ((field & 2u) && !(field & 0xF0u)) || ((field & 32u) && !strict);
}

bool CJunctionClassifier::HasExitFlag(const ItemKey& item, bool strict, bool priorityField)
{
    const uint32_t field = FlagField(item, priorityField);
    return ((field & 4u) && !(field & 0xF0u)) || ((field & 64u) && !strict);
}

// A fork needs the entry mark on the incoming item, the exit mark on the target and at most one
// other branch. On success forkType is filled as well.
bool CJunctionClassifier::IsFork(const ItemKey& item)
{
    if (otherBranches.size() >= 2)
        return false;
    if (!HasEntryFlag(item, false, false) || !HasExitFlag(targetItem, false, false))
        return false;
    forkType = GetForkType(item);
    return true;
}

// Compares the whole field: 32 is a multiple fork, while 34 counts as simple.
std::wstring CJunctionClassifier::GetForkType(const ItemKey& item)
{
    return FlagField(item, false) == 32u ? L"Multiple_Fork" : L"Simple_Fork";
}

// The target and the single other branch must leave to opposite sides, both near a right angle.
// With the default setting of 30, h is 15, so target 92 and branch -88 pass, while target 92 and
// branch 80 do not.
bool CJunctionClassifier::IsTStreet(const ItemKey&)
{
    if (!valid || otherBranches.size() != 1)
        return false;
    const float h = static_cast<float>(GetTStreetAngle() / 2);
    const auto rightWindow = [h](float a) { return 90.0f - h < a && a < 90.0f + h; };
    const auto leftWindow = [h](float a) { return -90.0f - h < a && a < -90.0f + h; };
    const float a = turnAngle;
    if (!rightWindow(a) && !leftWindow(a))
        return false;
    float b = 0.0f;
    if (TurnInto(otherBranches.front(), b, false) == -1)
        return false;
    return rightWindow(a) ? leftWindow(b) : rightWindow(b);
}

// Sets direction to the side of the target as seen from the other branch and tells which bends
// more: 1 for the branch, 2 for the target or a tie, -1 without exactly one branch. Target 20 and
// branch -35 give right and 1.
int32_t CJunctionClassifier::CompareWithSingleBranch(const ItemKey&)
{
    if (!valid || otherBranches.size() != 1)
        return -1;
    float b = 0.0f;
    if (TurnInto(otherBranches.front(), b, false) == -1)
        b = 0.0f;
    direction = turnAngle > b ? AdvisorWords::kRight : AdvisorWords::kLeft;
    return std::fabs(static_cast<double>(b)) > std::fabs(static_cast<double>(turnAngle)) ? 1 : 2;
}

bool CJunctionClassifier::IsMinorConnection(const ItemKey& item)
{
    return (item.flags & (kItemSlipRoad | kItemParallelRoad | kItemParkingPlace)) != 0;
}

// Returns the first route number that suits the road class and the country's prefixes. Class 1010
// needs the A prefix inside the number, the main classes the B prefix; in the USA a state road
// number is taken for other classes too. With (A8) on a class 1010 street and prefix A, the
// parentheses go and A8 is returned.
std::wstring CJunctionClassifier::GetRouteNumber(const ItemKey& item) const
{
    const AdvisorStreet street = item.itemId == incomingItem.itemId && currentStreet_.IsValid()
                                     ? currentStreet_
                                     : AdvisorStreet::Find(config_.GetMapAccess(), item.itemId);
    if (!street.IsValid())
        return {};
    std::vector<std::wstring> numbers;
    street.GetRouteNumbers(numbers);
    const int32_t roadClass = street.GetRoadClass();
    std::wstring prefixA = L"A", prefixB = L"B", country;
    if (config_.GetCountryName(item.itemId, country)) {
        // A key that is present but empty replaces the default, and the prefix test below then
        // ends the search without a number.
        if (const std::wstring* a = Setting((country + L".RoadA").c_str()))
            prefixA = *a;
        if (const std::wstring* b = Setting((country + L".RoadB").c_str()))
            prefixB = *b;
    }
    for (const std::wstring& raw : numbers) {
        const std::wstring r = RemoveParentheses(raw);
        if (roadClass == 1010) {
            if (prefixA.empty())
                return {};
            if (r.find(prefixA) != std::wstring::npos)
                return r;
        }
        if (country == L"USA" && IsStateRoadNumber(r))
            return r;
        if (CCountrySpecifics::IsMainRoadClass(roadClass)) {
            if (prefixB.empty())
                return {};
            if (r.find(prefixB) != std::wstring::npos)
                return r;
        }
    }
    return {};
}

// Looks ahead from the target over slip roads, parallel roads, parking places and connecting
// pieces, so that the number is that of the road they lead to. If the route ends on the way, the
// last item reached is used.
std::wstring CJunctionClassifier::GetNextRouteNumber() const
{
    if (!iterator_ || !iterator_->IsValid())
        return {};
    RouteItemSequencePtr walk = iterator_->Clone();
    ItemKey item = CurrentItemKey(*walk);
    while (IsMinorConnection(item) || IsPluralJunctionItem(item)) {
        if (!walk->Next() || !walk->IsValid())
            break;
        item = CurrentItemKey(*walk);
    }
    return GetRouteNumber(item);
}

std::wstring CJunctionClassifier::GeneralDirection(float a)
{
    if (a < -5.0f)
        return AdvisorWords::kLeft;
    if (a > 5.0f)
        return AdvisorWords::kRight;
    return AdvisorWords::kStraightAhead;
}

// Compares two angles, not the turn itself: target 10 and other 25 give left, though the route
// bends slightly right. A tie gives right.
std::wstring CJunctionClassifier::RelativeDirection(const ItemKey& other)
{
    float a = 0.0f;
    TurnInto(other, a, false);
    return turnAngle < a ? AdvisorWords::kLeft : AdvisorWords::kRight;
}

// direction is set here as well as the answer; callers rely on that.
bool CJunctionClassifier::IsTargetStraightAhead()
{
    direction = directionWord;
    return directionWord == AdvisorWords::kStraightAhead;
}

bool CJunctionClassifier::IsTargetStraightOrSlight()
{
    direction = directionWord;
    return directionWord == AdvisorWords::kStraightAhead ||
           directionWord.find(AdvisorWords::kSlight) != std::wstring::npos;
}

// Called where no other branch leaves the junction. Advice remains for a bend of more than 60
// degrees with a second street present and no plural junction or roundabout target involved: 75
// degrees is then announced, 45 is not.
bool CJunctionClassifier::IsIgnorableJunction() const
{
    return IsPluralJunction(targetItem) || IsPluralJunction(incomingItem) || IsRoundAbout(targetItem) ||
           secondStreets.empty() || (-60.0f <= turnAngle && turnAngle <= 60.0f);
}

void CJunctionClassifier::SetSlipRoadConditions(const ItemKey& other)
{
    targetSlipRoad = (targetItem.flags & kItemSlipRoad) ? L"Yes" : L"No";
    otherSlipRoad = (other.flags & kItemSlipRoad) ? L"Yes" : L"No";
}

// Succeeds when exactly one other branch also goes straight ahead; two give false. found and
// foundAngle may be written even then, so they count just after true.
bool CJunctionClassifier::FindOtherStraightAheadBranch(const std::wstring& targetWord, ItemKey& found,
                                                       float& foundAngle)
{
    if (targetWord != AdvisorWords::kStraightAhead || !iterator_)
        return false;
    int32_t count = 0;
    for (const ItemKey& candidate : otherBranches) {
        float a = 0.0f;
        std::wstring word;
        GetTurnDirection(incomingItem, candidate, *iterator_, a, word, true);
        if (word != AdvisorWords::kStraightAhead)
            continue;
        if (++count > 1)
            return false;
        found = candidate;
        foundAngle = a;
    }
    return count == 1;
}

int32_t CJunctionClassifier::RoadClassOf(const ItemKey& item) const
{
    const AdvisorStreet street = item.itemId == incomingItem.itemId && currentStreet_.IsValid()
                                     ? currentStreet_
                                     : AdvisorStreet::Find(config_.GetMapAccess(), item.itemId);
    return street.IsValid() ? street.GetRoadClass() : 0;
}

int32_t CJunctionClassifier::SpeedIndexOf(const ItemKey& item) const
{
    int32_t index = 0;
    GetSpeedIndex(item, index);
    return index;
}

std::wstring CJunctionClassifier::CompareWord(const ItemKey& a, const ItemKey& b) const
{
    int16_t result = 0;
    CompareSpeedIndex(a, b, result);
    return result == 0 ? L"Equal" : result == 1 ? L"Higher" : L"Lower";
}

// Fills the look-alike conditions and the module but not direction, which callers set afterwards.
// compareFrom is the street whose rank counts: the target, or the exit behind connecting pieces. A
// tie of the angles gives True.
void CJunctionClassifier::SetLookAlike(const ItemKey& other, float otherAngle, const ItemKey& compareFrom)
{
    siComparison = CompareWord(compareFrom, other);
    biggerAngle =
        std::fabs(static_cast<double>(otherAngle)) > std::fabs(static_cast<double>(turnAngle)) ? L"False" : L"True";
    SetSlipRoadConditions(other);
    module = AdvisorWords::kLookLikeBifurcation;
}

// The first check that recognises the junction wins: highway, then the marked kinds, then angles
// and ranks. The checks set module themselves; when none applies the junction is ignored.
std::wstring CJunctionClassifier::SelectModule(const ItemKey& item)
{
    config_.GetRoadCategory(item.itemId, streetType);
    std::wstring out;
    if (!ClassifyHighway(item, out) && !CheckJunctionKind(item, out) && !CheckLookLikeBifurcation(item, out))
        module = AdvisorWords::kIgnoreJunction;
    return module;
}

// Decides between a highway crossing and leaving the highway. highwayFlag remembers across calls
// that the route was on class 1010, so that slip roads between two such roads still belong to a
// crossing; it is cleared when the route is judged to leave.
bool CJunctionClassifier::ClassifyHighway(const ItemKey& item, std::wstring& out)
{
    // False when the target is not on the route or the route ends inside the slip roads after it.
    const auto afterSlipRoads = [this](RouteItemSequencePtr& walk) {
        if (!SeekItem(walk, targetItem))
            return false;
        walk->Next();
        bool skipped = false;
        while (walk->IsValid() && (CurrentItemKey(*walk).flags & kItemSlipRoad)) {
            walk->Next();
            skipped = true;
        }
        return walk->IsValid() || !skipped;
    };
    if (RoadClassOf(incomingItem) == 1010) {
        highwayFlag = true;
        if (!valid)
            return false;
        const int32_t target = RoadClassOf(targetItem);
        if (target == 1010 || target == 1020)
            return CheckHighwayCrossing(item, out);
        if (otherBranches.empty())
            return false;
        // Apart from slip roads, the remaining branches must be class 1010; with any other street
        // this is no exit and the later checks take over.
        for (const ItemKey& branch : otherBranches) {
            if (branch.itemId == targetItem.itemId)
                continue;
            if (!(branch.flags & kItemSlipRoad) && RoadClassOf(branch) != 1010)
                return false;
        }
        // A slip road may lead back to class 1010. The walk passes the slip roads after the target
        // and looks at the first other item; if that is class 1010, this is a crossing, not an
        // exit.
        if (targetItem.flags & kItemSlipRoad) {
            RouteItemSequencePtr walk;
            if (!afterSlipRoads(walk))
                return false;
            if (walk->IsValid() && RoadClassOf(CurrentItemKey(*walk)) == 1010)
                return CheckHighwayCrossing(item, out);
        }
        highwayFlag = false;
        module = AdvisorWords::kLeavingHighway;
        direction = RelativeDirection(otherBranches.front());
        out = module;
        return true;
    }
    if (!(targetItem.flags & kItemSlipRoad))
        return false;
    RouteItemSequencePtr walk;
    if (!afterSlipRoads(walk))
        return false;
    if (walk->IsValid() && RoadClassOf(CurrentItemKey(*walk)) == 1010 && highwayFlag)
        return CheckHighwayCrossing(item, out);
    return false;
}

// count starts at 1 for the route's own road and grows with each class 1010 branch. If it stays 1
// and the branches are all minor connections, the junction is ignored; the result is still true,
// since the matter is settled.
bool CJunctionClassifier::CheckHighwayCrossing(const ItemKey& item, std::wstring& out)
{
    if (otherBranches.empty())
        return false;
    int32_t count = 1;
    int32_t topBranches = 0;
    bool allMinor = true;
    for (const ItemKey& branch : otherBranches) {
        if (RoadClassOf(branch) == 1010) {
            ++count;
            ++topBranches;
        }
        if (!IsMinorConnection(branch))
            allMinor = false;
    }
    if (allMinor && count == 1) {
        module = out = AdvisorWords::kIgnoreJunction;
        return true;
    }
    kindOfTarget = (targetItem.flags & (kItemSlipRoad | kItemParallelRoad)) ? L"ConnectingHighway" : L"Highway";
    bifurcation = IsFork(item) ? L"Yes" : L"No";
    ItemKey x = otherBranches.front();
    if (item.flags & (kItemSlipRoad | kItemParallelRoad)) {
        direction = GeneralDirection(turnAngle);
        secondDirection = RelativeDirection(x);
        streetType = L"A";
        bifurcation = L"Yes";
        module = out = AdvisorWords::kHighwayCrossings2;
        return true;
    }
    // The target is compared with the last class 1010 branch if there is one, else with the first
    // branch. For classes 1060 and 1010 that is the second.
    if (otherBranches.size() > 1) {
        for (const ItemKey& branch : otherBranches)
            if (RoadClassOf(branch) == 1010)
                x = branch;
        bifurcation = L"Yes";
    }
    if (topBranches == 1)
        bifurcation = L"Yes";
    direction = RelativeDirection(x);
    kindOfTarget = IsMinorConnection(targetItem) ? L"ConnectingHighway" : L"Highway";
    roadLetter = GetNextRouteNumber();
    streetType = L"A";
    module = out = AdvisorWords::kHighwayCrossings1;
    return true;
}

// Goes through the junction kinds marked in the route data, then looks across connecting pieces.
// The order matters: on a roundabout item the other marks are not considered, and an item that is
// itself a connecting piece is ignored, because the turn over the whole junction is judged at the
// item before it.
bool CJunctionClassifier::CheckJunctionKind(const ItemKey& item, std::wstring& out)
{
    using namespace AdvisorWords;
    if (!valid)
        return false;
    if (IsRoundAbout(item)) {
        moreThan4Exits = L"True";
        targetInRoundabout = IsRoundAbout(targetItem) ? L"True" : L"False";
        module = out = kRoundabouts;
        return true;
    }
    if (HasEntryFlag(item, true, true)) {
        priorityStreet = HasExitFlag(targetItem, true, true) ? L"True" : L"False";
        straightAhead = IsTargetStraightOrSlight() ? L"True" : L"False";
        module = out = kPriorityManoeuvre;
        return true;
    }
    if (IsFork(item)) {
        module = out = kBifurcation;
        direction = otherBranches.empty() ? direction : RelativeDirection(otherBranches.front());
        forkType = GetForkType(item);
        return true;
    }
    if (IsPluralJunctionItem(item)) {
        module = out = kIgnoreJunction;
        return true;
    }
    if (!IsPluralJunctionItem(targetItem))
        return false;

    RouteItemSequencePtr passage;
    if (!SeekItem(passage, targetItem))
        return false;
    // The exit is the first item after the connecting pieces. If the route ends among them there
    // is no exit to measure a turn to.
    while (passage->IsValid() && IsPluralJunctionItem(CurrentItemKey(*passage)))
        passage->Next();
    if (!passage->IsValid())
        return false;
    const ItemKey exit = CurrentItemKey(*passage);
    std::wstring word;
    float angle = 0.0f;
    if (IsRoundAbout(exit))
        word = kStraightAhead;
    else
        GetTurnDirection(incomingItem, exit, *passage, angle, word, true);
    const bool uTurn = word.find(kUTurn) != std::wstring::npos;
    // ConfirmUTurn also writes angle. If it rejects the U-turn, the sign of that new angle gives
    // the direction: -120 becomes left.
    if (uTurn && ConfirmUTurn(*iterator_, *passage, incomingItem, exit, angle)) {
        std::wstring side;
        if (!config_.GetDrivingSide(incomingItem.itemId, side))
            return false;
        drivingSide = side;
        deadEnd = IsTargetStreetDeadEnd(item) ? L"True" : L"False";
        module = out = kUTurn;
        return true;
    }
    direction = uTurn ? (angle > 0.0f ? kRight : kLeft) : word;
    ItemKey x;
    float ax = 0.0f;
    // direction must still hold the word here, as the search needs straight ahead; left or right
    // from the two angles replaces it afterwards.
    if (FindOtherStraightAheadBranch(direction, x, ax)) {
        float toTarget = 0.0f, toOther = 0.0f;
        TurnInto(targetItem, toTarget, true);
        TurnInto(x, toOther, true);
        SetLookAlike(x, ax, exit);
        direction = toTarget > toOther ? kRight : kLeft;
        out = module;
        return true;
    }
    straightAhead = direction == kStraightAhead ? L"True" : L"False";
    module = out = kGeometricSetting3;
    return true;
}

// Applies to exactly one other branch; other counts go to the comparison of ranks. If target and
// branch both leave within the window, -40 to below 40 degrees by default, and lie close together,
// they look like a fork. If they are not both in the window, equal ranks and a T shape give a T
// street. The rest falls to the ranks.
bool CJunctionClassifier::CheckLookLikeBifurcation(const ItemKey& item, std::wstring& out)
{
    if (!valid)
        return false;
    if (otherBranches.size() != 1)
        return CheckByStreetImportance(item, out);
    const ItemKey g = otherBranches.front();
    const auto read = [this](const wchar_t* key, float fallback) {
        const std::wstring* value = Setting(key);
        return value ? StringToFloat(*value) : fallback;
    };
    const float from = read(L"LookLikeBifurcation_AngleRange_From", -40.0f);
    const float to = read(L"LookLikeBifurcation_AngleRange_To", 40.0f);
    const float inBetween = read(L"LookLikeBifurcation_AngleInBetween", 30.0f);
    float aT = 0.0f, aG = 0.0f;
    TurnInto(targetItem, aT, false);
    TurnInto(g, aG, false);
    const auto inside = [&](float a) { return from <= a && a < to; };
    if (inside(aT) && inside(aG)) {
        float aTG = 0.0f;
        std::wstring word;
        if (iterator_)
            GetTurnDirection(targetItem, g, *iterator_, aTG, word, false);
        // Turning from the target into the branch is almost a U-turn when both lie close, so the
        // distance to 180 is the angle between them. Target 10 and branch -12 give 158 and a gap
        // of 22, under the default of 30.
        const double gap = std::fabs(180.0 - std::fabs(static_cast<double>(aTG)));
        if (gap < inBetween) {
            SetLookAlike(g, aG, targetItem);
            direction = turnAngle > aG ? AdvisorWords::kRight : AdvisorWords::kLeft;
            out = module;
            return true;
        }
        return CheckByStreetImportance(item, out);
    }
    if (CompareWord(targetItem, g) == L"Equal" && IsTStreet(item)) {
        direction = RelativeDirection(g);
        module = out = AdvisorWords::kTStreet;
        return true;
    }
    return CheckByStreetImportance(item, out);
}

// Prefers the look-alike module when the target and exactly one other branch go straight ahead;
// otherwise takes the fallback module and fills its own condition.
bool CJunctionClassifier::LookAlikeOr(const wchar_t* fallback)
{
    using namespace AdvisorWords;
    ItemKey x;
    float ax = 0.0f;
    if (FindOtherStraightAheadBranch(directionWord, x, ax)) {
        SetLookAlike(x, ax, targetItem);
        direction = turnAngle > ax ? kRight : kLeft;
        return true;
    }
    const std::wstring which = fallback;
    if (which == kGeometricSetting1)
        gs1Range = IsAngleWithinGS1Range(targetItem) ? L"True" : L"False";
    else if (which == kGeometricSetting2)
        gs2Range = IsAngleWithinGS2Range(targetItem) ? L"True" : L"False";
    else
        straightAhead = IsTargetStraightAhead() ? L"True" : L"False";
    module = which;
    return true;
}

// Compares the rank of the incoming street with the others. Say it has class 1020 (7), the branch
// class 1050 (4) at 10 degrees and the target class 1020 at -50. Nothing outranks the incoming
// street, one street equals it, and the highest rank, the target's, lies at 50 while the smallest
// angle is 10: siComparison is Higher and the fallback kGeometricSetting1.
bool CJunctionClassifier::CheckByStreetImportance(const ItemKey&, std::wstring& out)
{
    using namespace AdvisorWords;
    const int32_t incoming = SpeedIndexOf(incomingItem);
    bool dominant = true, close = false, first = true;
    int32_t equal = 0, maxSi = 0;
    double minAngle = 180.0, importantAngle = 0.0;
    // importantAngle follows the street with the highest rank so far, the later one on a tie. The
    // target is entered last, so it wins a tie with a branch.
    const auto update = [&](int32_t si, double absAngle) {
        if (first) {
            maxSi = si;
            minAngle = absAngle;
            first = false;
        } else {
            maxSi = std::max(maxSi, si);
            minAngle = std::min(minAngle, absAngle);
        }
        if (si == maxSi)
            importantAngle = absAngle;
    };
    for (const ItemKey& branch : otherBranches) {
        int16_t cmp = 0;
        CompareSpeedIndex(incomingItem, branch, cmp);
        // One street ranking above the incoming one settles it: kGeometricSetting3 stays the
        // fallback, so the counts need not be complete.
        if (cmp == 2) {
            dominant = false;
            break;
        }
        if (cmp == 0)
            ++equal;
        const int32_t si = SpeedIndexOf(branch);
        // A branch less than two ranks below the incoming street is close. Unless the incoming
        // class is 1010, 1020 or 1030, that rules out the first two geometric settings.
        if (incoming - si < 2)
            close = true;
        float a = 0.0f;
        TurnInto(branch, a, false);
        update(si, std::fabs(static_cast<double>(a)));
    }
    int16_t cmp = 0;
    CompareSpeedIndex(incomingItem, targetItem, cmp);
    if (cmp == 2)
        dominant = false;
    else if (cmp == 0)
        ++equal;
    const int32_t targetSi = SpeedIndexOf(targetItem);
    update(targetSi, std::fabs(static_cast<double>(turnAngle)));

    const wchar_t* fallback = kGeometricSetting3;
    if (dominant) {
        // The incoming street's class decides; without its street there is nothing to judge.
        if (!currentStreet_.IsValid())
            return false;
        const int32_t roadClass = currentStreet_.GetRoadClass();
        const bool main = roadClass == 1010 || roadClass == 1020 || roadClass == 1030;
        if (equal == 1 && (main || !close)) {
            siComparison = targetSi < maxSi ? L"Lower" : L"Higher";
            fallback = minAngle < importantAngle ? kGeometricSetting1 : kGeometricSetting2;
        }
    }
    LookAlikeOr(fallback);
    out = module;
    return true;
}

// Gives a count for the last ring item: 1 for an item outside a roundabout, 0 when the item is not
// on the route, -1 when the next item is still in the ring or the route ends. Counting goes back
// over the ring, one for the exit taken plus one per ring item with a countable branch, so two
// such items give 3.
int32_t CJunctionClassifier::GetRoundaboutExitNumber(const ItemKey& item) const
{
    if (!IsRoundAbout(item))
        return 1;
    RouteItemSequencePtr walk;
    if (!SeekItem(walk, item))
        return 0;
    walk->Next();
    if (!walk->IsValid() || IsRoundAbout(CurrentItemKey(*walk)))
        return -1;
    int32_t count = 1;
    walk->Prev();
    while (walk->IsValid() && IsRoundAbout(CurrentItemKey(*walk))) {
        std::vector<ItemKey> branches, second;
        GetBranches(*walk, branches, second);
        if (HasCountableBranch(branches))
            ++count;
        walk->Prev();
    }
    return count;
}

// Several countable branches at one ring item still add one. Streets missing from the map and
// classes 1005 and 1007 do not count.
bool CJunctionClassifier::HasCountableBranch(const std::vector<ItemKey>& branches) const
{
    for (const ItemKey& branch : branches) {
        const AdvisorStreet street = AdvisorStreet::Find(config_.GetMapAccess(), branch.itemId);
        if (street.IsValid() && street.GetRoadClass() != 1005 && street.GetRoadClass() != 1007)
            return true;
    }
    return false;
}

namespace {

std::wstring TrimLeadingBlanks(const std::wstring& text)
{
    const size_t first = text.find_first_not_of(L' ');
    return first == std::wstring::npos ? std::wstring() : text.substr(first);
}

// "Main [Exit] St" -> "Main St"; a wholly bracketed text stays.
std::wstring RemoveBracketPart(std::wstring text)
{
    if (!text.empty() && text.front() == L'[' && text.back() == L']')
        return text;
    const size_t open = text.find(L'[');
    if (open == std::wstring::npos)
        return text;
    const size_t close = text.find(L']', open);
    if (close == std::wstring::npos)
        return text;
    text.erase(open, close - open + 1);
    if (open < text.size() && text[open] == L' ')
        text.erase(open, 1);
    return text;
}

} // namespace

// Builds the route number followed by the street name, as in B27 Elm Road. With forward, the
// number is that of the road ahead, and for an item in a plural junction the name comes from the
// first item after it. An id of 0 or one unknown to the map gives an empty name.
void CJunctionClassifier::GetStreetName(const ItemKey& item, std::wstring& name, bool forward) const
{
    name.clear();
    IRetrievalEngine* map = config_.GetMapAccess();
    if (item.itemId == 0 || !AdvisorStreet::Find(map, item.itemId).IsValid())
        return;
    const std::wstring number = forward ? GetNextRouteNumber() : GetRouteNumber(item);
    AdvisorStreet source;
    if (iterator_ && forward && IsPluralJunction(item)) {
        RouteItemSequencePtr walk = iterator_->Clone();
        while (walk->IsValid() && IsPluralJunction(CurrentItemKey(*walk)))
            walk->Next();
        if (!walk->IsValid()) {
            name = number;
            return;
        }
        source = AdvisorStreet::Find(map, CurrentItemKey(*walk).itemId);
    } else if (item.itemId == incomingItem.itemId) {
        if (!currentStreet_.IsValid()) {
            name = number;
            return;
        }
        source = currentStreet_;
    } else {
        source = AdvisorStreet::Find(map, item.itemId);
    }
    std::vector<std::wstring> names;
    source.GetNames(names);
    if (names.empty() && number.empty())
        source.GetRouteNumbers(names);
    name = number;
    if (!names.empty())
        name += L" " + names.front();
    RouteItemSequencePtr walk;
    // As a last resort up to ten items from this one on are asked for a name or number; the first
    // text found ends the loop.
    if (name.empty() && iterator_ && SeekItem(walk, item)) {
        for (int32_t i = 0; i < 10 && walk->IsValid() && name.empty(); ++i, walk->Next()) {
            const AdvisorStreet street = AdvisorStreet::Find(map, CurrentItemKey(*walk).itemId);
            std::vector<std::wstring> texts;
            street.GetNames(texts);
            if (!texts.empty()) {
                name = texts.front();
                continue;
            }
            street.GetRouteNumbers(texts);
            if (!texts.empty())
                name = texts.front() + L" ";
        }
    }
    // Without a number the joined text starts with a blank, which is cut here.
    name = RemoveParentheses(TrimLeadingBlanks(name));
}

// FromStreet, Length and Duration come from the given iterator's item, while ToStreet uses the
// target that Classify stored, so the iterator must stand on the incoming item of that call. An
// unknown key gives empty text.
std::wstring CJunctionClassifier::GetAdviceValue(IRouteItemSequence& iterator, const std::wstring& key) const
{
    if (!iterator.IsValid())
        return {};
    const ItemKey item = CurrentItemKey(iterator);
    std::wstring value;
    if (key == L"FromStreet") {
        GetStreetName(item, value, false);
    } else if (key == L"ToStreet") {
        GetStreetName(targetItem, value, true);
        value = RemoveBracketPart(value);
    } else if (key == L"SignpostInfo") {
        // Nothing fills a signpost table for the route, so there is never an entry.
    } else if (key == L"NextDirection") {
        value = NextDirection(item);
    } else if (key == L"Length") {
        value = std::to_wstring(item.length);
    } else if (key == L"Duration") {
        value = std::to_wstring(item.duration);
    } else if (key == L"StreetType") {
        // A outside a city gives Ac, B inside one gives Bt.
        value = streetType + (IsCity(item) ? L"t" : L"c");
    } else if (key == L"exit_number") {
        value = std::to_wstring(GetRoundaboutExitNumber(item));
    }
    return value;
}

// Where the target is a connecting piece, the word from Classify describes the way into that
// piece, so the turn to the exit of the whole junction is measured instead. An item with the
// priority entry mark keeps the stored word.
std::wstring CJunctionClassifier::NextDirection(const ItemKey& item) const
{
    if (HasEntryFlag(item, true, true) || !IsPluralJunctionItem(targetItem))
        return directionWord;
    if (!iterator_ || !iterator_->IsValid())
        return {};
    RouteItemSequencePtr walk = iterator_->Clone();
    walk->Next();
    std::wstring word;
    float angle = 0.0f;
    if (!walk->IsValid()) {
        RouteItemSequencePtr fresh = iterator_->Clone();
        return GetTurnDirection(item, targetItem, *fresh, angle, word, true) == -1 ? std::wstring() : word;
    }
    while (walk->IsValid() && IsPluralJunctionItem(CurrentItemKey(*walk)))
        walk->Next();
    if (!walk->IsValid())
        walk->Prev(); // the route ends inside the junction: its last item is the exit
    const ItemKey exit = CurrentItemKey(*walk);
    if (exit.length == 0)
        return directionWord;
    if (GetTurnDirection(item, exit, *walk, angle, word, true) == -1)
        word.clear();
    const AngleRange& back = ranges_[kReturnRange];
    // In the return range the call is made for the angle it measures, not for its answer, and the
    // result is left or right in place of a U-turn.
    if (angle >= back.max || angle <= back.min) {
        ConfirmUTurn(*iterator_, *walk, item, exit, angle);
        return angle > 0.0f ? AdvisorWords::kRight : AdvisorWords::kLeft;
    }
    return word;
}

// Rebuilds the signpost and lane tables from the iterator's position to the end of the route. Both
// collectors get clones, so their steps cannot move walk. Without a map the old tables stay.
void CJunctionClassifier::PrepareRoute(IRouteItemSequence& iterator)
{
    IRetrievalEngine* map = config_.GetMapAccess();
    RouteItemSequencePtr walk = iterator.Clone();
    if (!map || !walk)
        return;
    signposts_.Clear();
    walker_.Reset();
    for (; walk->IsValid(); walk->Next()) {
        RouteItemSequencePtr here = walk->Clone();
        signposts_.InsertSignpost(map, *here);
        here = walk->Clone();
        walker_.CollectJunction(map, *here);
    }
}

bool CJunctionClassifier::FindSignposts(AdviceSignpost& out, int32_t& language)
{
    int32_t maxDistance = 300;
    if (const std::wstring* value = Setting(L"MaxSignPostBackwardsSearchDistance"))
        maxDistance = std::max(0, StringToInt(*value));
    if (!iterator_)
        return false;
    out = signposts_.FindSignposts(config_.GetMapAccess(), *iterator_, 5, maxDistance, language);
    return out.found != 0;
}

// A step forward of more than one index since the last request rebuilds the tables: after 4, index
// 5 uses them as they are and 7 rebuilds them. Going back does not rebuild by itself. False means
// that no lane advice was found.
bool CJunctionClassifier::GetLaneInfo(IRouteItemSequence& iterator, int32_t index, LaneInfo& out)
{
    if ((laneRequestIndex != -1 && index - laneRequestIndex > 1) || walker_.NeedsRefresh())
        PrepareRoute(iterator);
    out = walker_.GetLaneInfo(iterator);
    laneRequestIndex = index;
    return out.itemId != -1;
}

// Takes the first name, or with option bit 8 the first whose language the voice accepts. If none
// fits, the first name is used after all. An empty list gives empty text and code -1.
void CJunctionClassifier::SelectNameForVoice(const std::vector<NameWord>& names, std::wstring& text,
                                             int32_t& code) const
{
    text.clear();
    code = -1;
    const bool voiceOnly = (guidanceSettings_.streetNameOptions & 8u) != 0;
    for (const NameWord& entry : names) {
        if (!voiceOnly || VoiceLanguageAcceptsTextLanguage(guidanceSettings_.sentenceColumn, entry.code)) {
            text = entry.text;
            code = entry.code;
            return;
        }
    }
    if (!names.empty()) {
        text = names.front().text;
        code = names.front().code;
    }
}

// Like GetStreetName, but keeps the parts apart: the route number, the name for the voice and its
// language code, beside the joined name. place is written just when the search along the route at
// the end finds a text.
void CJunctionClassifier::ComposeSignNames(const ItemKey& item, std::wstring& name, std::wstring& voiceName,
                                           std::wstring& routeNumber, int32_t& code, std::wstring& place,
                                           bool forward) const
{
    name.clear();
    voiceName.clear();
    routeNumber.clear();
    code = -1;
    IRetrievalEngine* map = config_.GetMapAccess();
    if (item.itemId == 0 || !AdvisorStreet::Find(map, item.itemId).IsValid())
        return;
    routeNumber = forward ? GetNextRouteNumber() : GetRouteNumber(item);
    AdvisorStreet source;
    if (iterator_ && forward && IsPluralJunction(item)) {
        RouteItemSequencePtr walk = iterator_->Clone();
        while (walk->IsValid() && IsPluralJunction(CurrentItemKey(*walk)))
            walk->Next();
        if (!walk->IsValid()) {
            name = routeNumber;
            return;
        }
        source = AdvisorStreet::Find(map, CurrentItemKey(*walk).itemId);
    } else if (item.itemId == incomingItem.itemId && currentStreet_.IsValid()) {
        source = currentStreet_;
    } else {
        source = AdvisorStreet::Find(map, item.itemId);
    }
    std::vector<NameWord> languageNames;
    source.GetLanguageNames(languageNames);
    std::vector<std::wstring> fallback;
    if (languageNames.empty() && routeNumber.empty())
        source.GetRouteNumbers(fallback);
    name = routeNumber;
    SelectNameForVoice(languageNames, voiceName, code);
    // A street named like its number would otherwise appear twice, as in B27 B27.
    if (voiceName == routeNumber)
        voiceName.clear();
    if (voiceName.empty() && !fallback.empty())
        voiceName = fallback.front();
    if (!voiceName.empty())
        name += L" " + voiceName;

    RouteItemSequencePtr walk;
    if (name.empty() && iterator_ && SeekItem(walk, item)) {
        for (int32_t i = 0; i < 10 && walk->IsValid() && name.empty(); ++i, walk->Next()) {
            const ItemKey here = CurrentItemKey(*walk);
            const AdvisorStreet street = AdvisorStreet::Find(map, here.itemId);
            // The search stays inside the intersection: the first street without that attribute
            // ends it, even before ten items.
            if (!(street.GetAttributes() & kItemPartOfIntersection))
                break;
            std::vector<NameWord> names;
            street.GetLanguageNames(names);
            std::wstring text;
            int32_t textCode = -1;
            SelectNameForVoice(names, text, textCode);
            if (!text.empty()) {
                name += text;
                config_.GetStreetName(here.itemId, place);
            }
            std::vector<std::wstring> numbers;
            street.GetRouteNumbers(numbers);
            if (name.empty() && !numbers.empty()) {
                name = numbers.front() + L" ";
                config_.GetStreetName(here.itemId, place);
            }
        }
    }
    name = RemoveParentheses(TrimLeadingBlanks(name));
    voiceName = RemoveParentheses(TrimLeadingBlanks(voiceName));
}

// Describes the target of the last Classify call. The bracket part is cut from the joined name and
// not from the voice name.
void CJunctionClassifier::GetSignNames(std::wstring& name, std::wstring& voiceName, std::wstring& routeNumber,
                                       int32_t& code, std::wstring& place) const
{
    ComposeSignNames(targetItem, name, voiceName, routeNumber, code, place, true);
    name = RemoveBracketPart(name);
}
