#include "advisor/junction_classifier.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "advisor/advisor_street.h"
#include "advisor/text_utilities.h"

namespace {

constexpr double kPi = 3.14159265359; // the value the angle ranges were tuned with
constexpr float kGrid = 100000.0f;

double CutToGrid(float c)
{
    return static_cast<double>(static_cast<int64_t>(c * kGrid)) / 100000.0;
}

bool SamePoint(const GeoPoint& a, const GeoPoint& b) { return a.x == b.x && a.y == b.y; }

bool ReadShape(IRouteItemSequence& iterator, const ItemKey& item, std::vector<GeoPoint>& shape)
{
    LinkPoint key;
    key.point = item.position;
    key.linkId = item.itemId;
    return iterator.GetShape(key, shape);
}

} // namespace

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

const std::wstring* CJunctionClassifier::Setting(const wchar_t* key) const
{
    const auto& settings = config_.GetGeneralSettings();
    const auto it = settings.find(key);
    return it == settings.end() ? nullptr : &it->second;
}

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
    const auto apart = [](double v) { return 3.0 < std::fabs(v) && std::fabs(v) < 357.0; };
    heading = apart(hA - a) && apart(hA - (360.0 - a)) ? hB : hA;
    return true;
}

bool CJunctionClassifier::ComputeTurnAngle(const GeoPoint& approachFrom, const GeoPoint& approachTo,
                                           const GeoPoint& departureFrom, const GeoPoint& departureTo,
                                           float& angle, std::wstring& sideWord)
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

int32_t CJunctionClassifier::DirectionWordForAngle(float a, const std::wstring& side, bool uTurnOption,
                                                   std::wstring& word) const
{
    const auto right = [&](Range r) { return ranges_[r].min <= a && a <= ranges_[r].max; };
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
    const AngleRange& back = ranges_[kReturnRange];
    if ((-180.0f <= a && a <= back.min) || (back.max <= a && a <= 180.0f)) {
        word = AdvisorWords::kUTurn;
        return 8;
    }
    return -1;
}

int32_t CJunctionClassifier::GetTurnDirection(const ItemKey& from, const ItemKey& to, IRouteItemSequence& iterator,
                                              float& angle, std::wstring& word, bool through)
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

bool CJunctionClassifier::ConfirmUTurn(IRouteItemSequence& first, IRouteItemSequence& second, const ItemKey& a,
                                       const ItemKey& b, float& angle) const
{
    std::vector<GeoPoint> sa, sb;
    // Without the geometry the U-turn already found stands.
    if (!ReadShape(first, a, sa) || !ReadShape(second, b, sb) || sa.size() < 2 || sb.empty())
        return true;
    if (SamePoint(sa.front(), sb.front()))
        return true;
    angle = 0.0f;
    std::wstring side;
    ComputeTurnAngle(sa[sa.size() - 2], sa.back(), sa.back(), sb.front(), angle, side);

    const float dx = sb.front().x - sa.back().x;
    const float dy = sb.front().y - sa.back().y;
    const double c = std::cos(sa.front().y * kPi / 180.0);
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
            case 0: return kDestUnknown;
            case 1: return kDestLeft;
            case 2: return kDestRight;
            default: return {};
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

bool CJunctionClassifier::GetSpeedIndex(const ItemKey& item, int32_t& index) const
{
    // A street the map does not know counts as the least important road.
    const AdvisorStreet street = AdvisorStreet::Find(config_.GetMapAccess(), item.itemId);
    switch (street.IsValid() ? street.GetRoadClass() : 0) {
    case 1010: index = 8; break;
    case 1020: index = 7; break;
    case 1030: index = 6; break;
    case 1040: index = 5; break;
    case 1050: index = 4; break;
    case 1060: index = 3; break;
    case 1070: index = 2; break;
    case 1080: index = 1; break;
    default: index = 0; break;
    }
    return true;
}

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

bool CJunctionClassifier::SeekItem(RouteItemSequencePtr& out, const ItemKey& item) const
{
    out = iterator_ ? iterator_->CreateFromStart() : RouteItemSequencePtr();
    if (!out)
        return false;
    for (; out->IsValid(); out->Next())
        if (CurrentItemKey(*out).itemId == item.itemId)
            return true;
    return false;
}

void CJunctionClassifier::SetRoute(const RouteResult& route)
{
    route_ = route;
    iterator_ = route_.GetObject();
    laneRequestIndex = -1;
    valid = static_cast<bool>(iterator_);
    destinationStreetName = ReadDestination(destinationMode);
    if (!destinationStreetName.empty())
        CollectDestinationStreetItems();
}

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
    const int32_t code = GetTurnDirection(incomingItem, targetItem, *iterator_, turnAngle, directionWord, false);
    if (code == -1) {
        module = AdvisorWords::kIgnoreJunction;
        return module;
    }
    // The module checks of the decision tables choose every other class; until they exist
    // the junction is left without advice.
    config_.GetRoadCategory(item.itemId, streetType);
    if (!ClassifySpecialCases(item))
        module = AdvisorWords::kIgnoreJunction;
    return module;
}

bool CJunctionClassifier::ClassifySpecialCases(const ItemKey& item)
{
    using namespace AdvisorWords;
    if (!valid) {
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
    if (destinationMode == 2) {
        if (HasOtherBranches() || IsPluralJunctionItem(targetItem))
            return false;
        return geometric();
    }
    if (LiesOnDestinationStreet(incomingItem)) {
        module = kDestination;
        approachKind = kIsIsPartOfDs;
        return true;
    }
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
    return geometric();
}
