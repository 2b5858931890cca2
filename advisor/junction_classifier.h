#pragma once
// The junction classifier: the turn from the incoming street into the target street, its
// direction word and code from the configured angle ranges, the condition values the
// decision tables look up, and the U-turn and street-importance tests.
#include <cstdint>
#include <string>
#include <vector>

#include "advisor/advisor_types.h"
#include "advisor/country_rules.h"
#include "advisor/route_item_walker.h"
#include "advisor/signpost_collector.h"
#include "advisor/advisor_street.h"
#include "routing/route_item_sequence.h"
#include "routing/route_result.h"

// The advisor's words, compared exactly.
namespace AdvisorWords {
inline constexpr const wchar_t* kDestination = L"Destination";
inline constexpr const wchar_t* kUTurn = L"UTurn";
inline constexpr const wchar_t* kIgnoreJunction = L"IgnoreJunction";
inline constexpr const wchar_t* kTStreet = L"T_Street";
inline constexpr const wchar_t* kBifurcation = L"Bifurcation";
inline constexpr const wchar_t* kLookLikeBifurcation = L"Look_Like_Bifurcation";
inline constexpr const wchar_t* kHighwayCrossings1 = L"HighwayCrossings1";
inline constexpr const wchar_t* kHighwayCrossings2 = L"HighwayCrossings2";
inline constexpr const wchar_t* kLeavingHighway = L"LeavingHighway";
inline constexpr const wchar_t* kRoundabouts = L"Roundabouts";
inline constexpr const wchar_t* kGeometricSetting1 = L"Geometric_Setting_1";
inline constexpr const wchar_t* kGeometricSetting2 = L"Geometric_Setting_2";
inline constexpr const wchar_t* kGeometricSetting3 = L"Geometric_Setting_3";
inline constexpr const wchar_t* kPriorityManoeuvre = L"Priority_Manoeuvre";
inline constexpr const wchar_t* kNoAdvice = L"NoAdvice";

inline constexpr const wchar_t* kStreetType = L"StreetType";
inline constexpr const wchar_t* kSiOfTsComparedToOtherStreets = L"SI_Of_TS_Compared_To_Other_Streets";
inline constexpr const wchar_t* kRelativeDirectionOfTs = L"Relative_Direction_Of_TS";
inline constexpr const wchar_t* kGeneralDirectionOfTs = L"General_Direction_Of_TS";
inline constexpr const wchar_t* kAbsoluteDirectionOfTsIsStraightAhead = L"Absolute_Direction_Of_TS_Is_StraightAhead";
inline constexpr const wchar_t* kForkType = L"ForkType";
inline constexpr const wchar_t* kKindOfApproachingDestination = L"Kind_Of_Approaching_Destination";
inline constexpr const wchar_t* kDestSide = L"DestSide";
inline constexpr const wchar_t* kAngleOfTsIsWithinGs1Range = L"Angle_Of_TS_Is_Within_GS1Range";
inline constexpr const wchar_t* kAngleOfTsIsWithinGs2Range = L"Angle_Of_TS_Is_Within_GS2Range";
inline constexpr const wchar_t* kKindOfTs = L"Kind_Of_TS";
inline constexpr const wchar_t* kTsHasBiggerAngleToSad = L"TS_Has_Bigger_Angle_To_SAD";
inline constexpr const wchar_t* kTsIsSlipRoad = L"TS_Is_SlipRoad";
inline constexpr const wchar_t* kOtherStreetIsSlipRoad = L"Other_Street_Is_SlipRoad";
inline constexpr const wchar_t* kTsIsPriorityStreet = L"TS_Is_PriorityStreet";
inline constexpr const wchar_t* kMoreThan4Exits = L"More_Than_4Exits";
inline constexpr const wchar_t* kTsIsPartOfRoundabout = L"TS_Is_Part_Of_Roundabout";
inline constexpr const wchar_t* kDrivingSideOfRoad = L"DrivingSide_Of_Road";
inline constexpr const wchar_t* kTsIsDeadEndStreet = L"TS_Is_DeadEndStreet";

inline constexpr const wchar_t* kLastItemOfRouteResult = L"Last_Item_Of_Route_Result";
inline constexpr const wchar_t* kIsIsPartOfDs = L"IS_Is_Part_Of_DS";
inline constexpr const wchar_t* kOtherOsPartOfDs = L"Other_OS_Part_Of_DS";
inline constexpr const wchar_t* kApproaching = L"Approaching";
inline constexpr const wchar_t* kDestLeft = L"DestLeft";
inline constexpr const wchar_t* kDestRight = L"DestRight";
inline constexpr const wchar_t* kDestUnknown = L"DestUnknown";

inline constexpr const wchar_t* kLeft = L"Left";
inline constexpr const wchar_t* kRight = L"Right";
inline constexpr const wchar_t* kSlight = L"Slight";
inline constexpr const wchar_t* kHard = L"Hard";
inline constexpr const wchar_t* kStraightAhead = L"StraightAhead";

inline constexpr const wchar_t* kHighwayBifurcationLeft = L"highway_bifurcation_left";
inline constexpr const wchar_t* kHighwayBifurcationRight = L"highway_bifurcation_right";
inline constexpr const wchar_t* kLeftNotStraightAhead = L"left_not_straight_ahead";
inline constexpr const wchar_t* kRightNotStraightAhead = L"right_not_straight_ahead";
inline constexpr const wchar_t* kStraightAheadNotLeft = L"straight_ahead_not_left";
inline constexpr const wchar_t* kStraightAheadNotRight = L"straight_ahead_not_right";
inline constexpr const wchar_t* kSlightLeftNotSlightRight = L"slight_left_not_slight_right";
inline constexpr const wchar_t* kSlightRightNotSlightLeft = L"slight_right_not_slight_left";
inline constexpr const wchar_t* kApproachingDestination = L"approaching_destination";

inline constexpr const wchar_t* kDriverRequest = L"driverRequest";
inline constexpr const wchar_t* kRnChanges = L"RN_Changes";
inline constexpr const wchar_t* kIsDistanceMoreThanRange = L"IsDistanceMoreThanRange";
inline constexpr const wchar_t* kIdleTime = L"idleTime";

inline constexpr const wchar_t* kDeadEnd = L"Dead_End";
inline constexpr const wchar_t* kDrivingSideOfFork = L"DrivingSideOfFork";
inline constexpr const wchar_t* kStatus = L"status";
inline constexpr const wchar_t* kReplacement = L"REPLACEMENT";
} // namespace AdvisorWords

struct AngleRange {
    float min = 0.0f;
    float max = 0.0f;
};

class CJunctionClassifier {
public:
    // Order of the angle ranges.
    enum Range {
        kStraightAheadRange,
        kSlightRightRange,
        kToTheRightRange,
        kHardRightRange,
        kHardLeftRange,
        kToTheLeftRange,
        kSlightLeftRange,
        kReturnRange,
        kRangeCount
    };

    CJunctionClassifier() = default;
    virtual ~CJunctionClassifier() = default;
    CJunctionClassifier(const CJunctionClassifier&) = default;
    CJunctionClassifier& operator=(const CJunctionClassifier&) = default;

    void ReadAngleRanges(const CCountrySpecifics& config);
    // The classifier's own walk over the route; reads the first item's shapes through it.
    void SetItemIterator(RouteItemSequencePtr iterator) { iterator_ = std::move(iterator); }
    void SetRoute(const RouteResult& route);
    void SetGuidanceSettings(const GuidanceSettings& settings) { guidanceSettings_ = settings; }
    // The junction class at the end of the item; empty once the route was classified to its end.
    std::wstring Classify(const ItemKey& item);
    bool ClassifySpecialCases(const ItemKey& item);
    std::wstring ReadDestination(int32_t& mode);
    void CollectDestinationStreetItems();

    // Turn geometry. False when a segment has no length on the grid: no heading, angle and
    // side word stay as they were.
    static bool ComputeTurnAngle(const GeoPoint& approachFrom, const GeoPoint& approachTo,
                                 const GeoPoint& departureFrom, const GeoPoint& departureTo, float& angle,
                                 std::wstring& sideWord);
    // Degrees counter-clockwise from east in (0, 360]; false for a segment of no length.
    static bool SegmentHeading(const GeoPoint& from, const GeoPoint& to, double& heading);
    int32_t DirectionWordForAngle(float angle, const std::wstring& sideWord, bool uTurnOption,
                                  std::wstring& word) const;
    int32_t GetTurnDirection(const ItemKey& from, const ItemKey& to, IRouteItemSequence& iterator, float& angle,
                             std::wstring& word, bool through) const;
    bool GetTurnOverPluralJunction(const ItemKey& a, const ItemKey& b, IRouteItemSequence& iterator, float& angle,
                                   std::wstring& word);
    bool ConfirmUTurn(IRouteItemSequence& first, IRouteItemSequence& second, const ItemKey& a, const ItemKey& b,
                      float& angle) const;
    bool IsOnDestinationStreet(const ItemKey& item, const std::wstring& destinationName) const;
    int32_t GetTStreetAngle() const;

    std::wstring GetConditionValue(const std::wstring& condition) const;
    bool GetSpeedIndex(const ItemKey& item, int32_t& index) const;
    bool CompareSpeedIndex(const ItemKey& a, const ItemKey& b, int16_t& result) const;
    bool IsAngleWithinGS1Range(const ItemKey& item) const;
    bool IsAngleWithinGS2Range(const ItemKey& item) const;
    bool IsTargetStreetDeadEnd(const ItemKey& item) const;
    bool HasOtherBranches() const { return !otherBranches.empty(); }
    bool SeekItem(RouteItemSequencePtr& out, const ItemKey& item) const;

    // Forks, T-junctions and route numbers.
    bool IsFork(const ItemKey& item);
    static std::wstring GetForkType(const ItemKey& item);
    bool IsTStreet(const ItemKey& item);
    int32_t CompareWithSingleBranch(const ItemKey& item);
    static bool IsMinorConnection(const ItemKey& item);
    std::wstring GetRouteNumber(const ItemKey& item) const;
    std::wstring GetNextRouteNumber() const;

    // The street's route number and first name; forward names the street after a plural
    // junction and takes the next route number.
    void GetStreetName(const ItemKey& item, std::wstring& name, bool forward) const;
    // Names for the voice: the first entry the voice can speak, else the first entry.
    void SelectNameForVoice(const std::vector<NameWord>& names, std::wstring& text, int32_t& code) const;
    void ComposeSignNames(const ItemKey& item, std::wstring& name, std::wstring& voiceName, std::wstring& routeNumber,
                          int32_t& code, std::wstring& place, bool forward) const;
    // The target street's names; a bracket part of the name is removed.
    void GetSignNames(std::wstring& name, std::wstring& voiceName, std::wstring& routeNumber, int32_t& code,
                      std::wstring& place) const;
    // A named attribute of the junction at the iterator's item; empty for an unknown key.
    std::wstring GetAdviceValue(IRouteItemSequence& iterator, const std::wstring& key) const;

    // The pre-pass that feeds the signpost collection and the lane walk, from the
    // iterator's item to the route's end.
    void PrepareRoute(IRouteItemSequence& iterator);
    bool FindSignposts(AdviceSignpost& out, int32_t& language);
    bool GetLaneInfo(IRouteItemSequence& iterator, int32_t index, LaneInfo& out);

    // Exit number of a roundabout passage's last item; 1 outside a roundabout, 0 for an item
    // not on the route, -1 inside the passage.
    int32_t GetRoundaboutExitNumber(const ItemKey& item) const;
    bool HasCountableBranch(const std::vector<ItemKey>& branches) const;

    // Small checks of the module selection.
    static bool HasEntryFlag(const ItemKey& item, bool strict, bool priorityField);
    static bool HasExitFlag(const ItemKey& item, bool strict, bool priorityField);
    static std::wstring GeneralDirection(float angle);
    std::wstring RelativeDirection(const ItemKey& other);
    bool IsTargetStraightAhead();
    bool IsTargetStraightOrSlight();
    bool IsIgnorableJunction() const;
    void SetSlipRoadConditions(const ItemKey& other);
    std::wstring SelectModule(const ItemKey& item);
    bool ClassifyHighway(const ItemKey& item, std::wstring& out);
    bool CheckJunctionKind(const ItemKey& item, std::wstring& out);
    bool CheckLookLikeBifurcation(const ItemKey& item, std::wstring& out);
    bool CheckByStreetImportance(const ItemKey& item, std::wstring& out);
    bool CheckHighwayCrossing(const ItemKey& item, std::wstring& out);
    bool FindOtherStraightAheadBranch(const std::wstring& targetWord, ItemKey& found, float& foundAngle);

    const AngleRange& GetAngleRange(Range range) const { return ranges_[range]; }
    bool GetSignpostFlag() const { return signpostFlag_; }
    const RouteItemWalker& GetWalker() const { return walker_; }
    const CCountrySpecifics& GetCountrySpecifics() const { return config_; }

    // The current junction, as Classify leaves it.
    ItemKey incomingItem;
    ItemKey targetItem;
    std::vector<ItemKey> otherBranches;
    std::vector<ItemKey> secondStreets;
    int32_t destinationStreetId = 0;
    std::vector<int32_t> destinationStreetItems;
    bool valid = false;
    float turnAngle = 0.0f;
    std::wstring directionWord;
    std::wstring drivingSide;
    int32_t destSide = 0;        // 0 unknown, 1 left, 2 right
    int32_t destinationMode = 1; // 1 street destination, 2 route-end destination
    std::wstring destinationStreetName;
    int32_t destinationIndex = -1; // 31 once the last item was the destination
    int32_t laneRequestIndex = -1;
    bool forcedAdvice = false; // the target lies on the destination street
    bool highwayFlag = false;

    // Condition values.
    std::wstring module, forkType, bifurcation, kindOfTarget, direction, secondDirection, roadLetter, streetType,
        siComparison, biggerAngle, targetSlipRoad, otherSlipRoad, moreThan4Exits, targetInRoundabout, extraText,
        deadEnd, gs1Range, gs2Range, straightAhead, priorityStreet, approachKind;

private:
    const std::wstring* Setting(const wchar_t* key) const;
    // The turn from the incoming item into another street of the junction; -1 without one.
    // Road class of an item's street; 0 for a street the map does not have.
    int32_t RoadClassOf(const ItemKey& item) const;
    int32_t SpeedIndexOf(const ItemKey& item) const;
    std::wstring CompareWord(const ItemKey& a, const ItemKey& b) const;
    // Another straight-ahead street makes the junction look like a fork; else the fallback.
    bool LookAlikeOr(const wchar_t* fallback);
    void SetLookAlike(const ItemKey& other, float otherAngle, const ItemKey& compareFrom);
    std::wstring NextDirection(const ItemKey& item) const;
    int32_t TurnInto(const ItemKey& other, float& angle, bool through) const;

    bool LiesOnDestinationStreet(const ItemKey& item) const
    {
        return IsOnDestinationStreet(item, destinationStreetName);
    }

    CSignpostCollector signposts_;
    RouteItemWalker walker_;
    RouteResult route_;
    RouteItemSequencePtr iterator_;
    AdvisorStreet currentStreet_;
    GuidanceSettings guidanceSettings_;
    CCountrySpecifics config_;
    AngleRange ranges_[kRangeCount];
    AngleRange gs1_;
    AngleRange gs2_;
    bool signpostFlag_ = true;
};
