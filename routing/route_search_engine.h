#pragma once
// The route search: a bidirectional, hierarchical, label-setting search over the links of the
// routing data's levels. A backward search from the destination builds a destination tree
// that stays in the engine; a forward search from the start meets it. Recalculations to the
// same destination reuse the tree.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include "routing/cost_model.h"
#include "routing/expansion_cache.h"
#include "routing/node_table.h"
#include "routing/route_options.h"
#include "routing/route_point.h"
#include "routing/routing_network.h"
#include "routing/search_label.h"
#include "routing/signed_cost.h"
#include "routing/zone_switcher.h"

// The flag word of a route item for the opposite direction of travel: the paired side bits
// exchanged, bit 27 inverted, direction code 1 and 3 swapped.
uint32_t ReverseAttributeWord(uint32_t word);

struct RouteSearchRequest {
    // The start is seeded only along its link's travel; a start or destination of kind 1 is refused.
    bool forwardOnly = false;
    bool reuseAllowed = false; // an existing destination tree may serve
    uint32_t unused = 0;
    // The routing options' byte: non-zero applies the per-link speeds, and the level-count rule
    // asks for 1 itself.
    uint8_t perLinkSpeed = 0;
    int32_t kind = 0;
    // Handed to the routing data's route completion.
    bool completion1 = false;
    bool completion2 = false;
};

class RouteProgressListener {
public:
    virtual ~RouteProgressListener() = default;
    virtual bool IsCancelled() = 0;
    virtual void OnProgress(int32_t percent) = 0;
};

// Result codes of a calculation.
enum RouteSearchCode : int32_t {
    kSearchCancelled = 0,
    kSearchEmptied = 1,
    kSearchFound = 6,
    kSearchContinue = 7,
    kSearchDropLevel = 9,
    kSearchNoRoom = 10,
    kSearchSwitchLevel = 15,
    kSearchStartClosed = 17,
    kSearchDestinationClosed = 18,
    kSearchNoMeeting = 19,
    kSearchTreeEmptied = 20,
    kSearchNoStartRoad = 21,
    kSearchNoDestinationRoad = 22,
    kSearchKindRefused = 23,
    kSearchNoStartSeed = 31,
    kSearchNoDestinationSeed = 32,
    kSearchStartLinkUnlisted = 33,
    kSearchDestinationLinkUnlisted = 34,
    kSearchOpenListRefused = 35,
    kSearchSamePoints = 30,
};

// Items from the start to the destination; value1/value2 hold the destination point's
// coordinates as float bits.
using RouteVector = RouteItemList;

// Attribute record bytes of a route link item.
struct AttributeRecord {
    uint8_t bytes[3] = {0, 0, 0};
};
AttributeRecord MakeAttributeRecord(uint32_t classWord, uint32_t directionCode);
RouteLinkItem MakeRouteLinkItem(int32_t linkId, float length, const AttributeRecord& record, const GeoPoint& position,
                                float speed);

class RouteSearchEngine;
using RouteSearchEnginePtr = std::shared_ptr<RouteSearchEngine>;
RouteSearchEnginePtr CreateRouteSearchEngine();

class RouteSearchEngine {
public:
    RouteSearchEngine();
    virtual ~RouteSearchEngine();
    RouteSearchEngine(const RouteSearchEngine&) = delete;
    RouteSearchEngine& operator=(const RouteSearchEngine&) = delete;

    virtual int32_t Calculate(const RoutePoint& start, const RoutePoint& destination,
                              const RouteSearchRequest& request);
    virtual const RouteVector& GetRoute(uint32_t ignored, uint32_t completion, int32_t type);
    virtual float GetTravelTime();
    virtual float GetLength();
    virtual void SetCostModel(const RouteCostModel& model) { costModel_ = model; }
    virtual RouteCostModel& GetCostModel() { return costModel_; }
    virtual void SetProgressListener(RouteProgressListener* listener) { listener_ = listener; }
    virtual RouteProgressListener* GetProgressListener() const { return listener_; }
    virtual void SetNetwork(std::shared_ptr<RoutingNetwork> network);
    virtual bool OpenZones(const std::wstring& path) { return zones_.Open(path); }
    virtual std::shared_ptr<RoutingNetwork> GetNetwork() const { return network_; }
    virtual void CostModelFromOptions(RouteCostModel& out, const RouteOptions& options);
    virtual void OptionsFromCostModel(RouteOptions& out, const RouteCostModel& model);
    virtual void Reset();
    // Bytes of the decoded links the network keeps for its searches (0 while one runs).
    size_t GetDecodedBytes() const;

    // The share of the progress that the search reports (5 to 100); the rest is assembly's.
    int32_t GetSearchShare() const { return searchShare_; }
    // Stopping factor of the top-level run; starts at 1.2 for every calculation.
    float GetStoppingFactor() const { return stoppingFactor_; }
    bool IsTreeValid() const { return tree_.valid; }
    uint32_t GetLevelCount() const { return levelCount_; }
    // Links settled on every level by the last calculation, both directions together.
    uint32_t GetSettledCount() const { return settledCount_; }

private:
    struct StartCandidate {
        uint16_t element = 0;
        uint16_t index = 0;
        uint16_t slot = 0;
    };
    struct AccessKey {
        uint16_t element = 0;
        uint16_t index = 0;
        bool operator<(const AccessKey& o) const;
    };
    using AccessSet = std::set<AccessKey>;
    using TransitionMap = std::map<LinkRef, LinkRef, LinkRefLess>;
    struct TransitionPair {
        TransitionMap upToLower;
        TransitionMap lowerToUp;
        void Clear()
        {
            upToLower.clear();
            lowerToUp.clear();
        }
    };
    struct DestinationTree {
        bool rebuildNeeded = true;
        bool valid = false;
        std::array<SearchNodeTable, 3> tables;
        RouteCostModel costModel;
        uint32_t levelCount = 0;
        int32_t savedPercentage = 0;
        RoutePoint start;
        RoutePoint destination;
        int32_t anchorElement = -1;
        GeoPoint anchorPoint;
        float distance = 0;
        // The cost of the backward search's last settled link on level 0: every link nearer
        // the destination is settled with its exact cost.
        float radius = 0;
        float costAtAnchor = 0;
        bool anchorFlag = false;
        std::array<float, 3> costThreshold = {80.0f, 200.0f, 500.0f};
        std::array<float, 3> countThreshold = {3.0f, 3.0f, 3.0f};
        float startLength = 0;
        float destinationLength = 0;
        uint32_t startClass = 0;
        uint32_t destinationClass = 0;
        LinkRef previousMeeting;
        LinkRef startRef;
        LinkRef destinationRef;
        RouteVector savedHalf;
        float savedTime = 0;
        float savedLength = 0;
        bool sameLink = false;
    };

    // Calculation steps.
    bool LocateLink(const RoutePoint& point, LinkCandidate& candidate);
    static LinkRef CandidateRef(const LinkCandidate& candidate);
    uint32_t ChooseLevelCount(float distance) const;
    bool IsTreeReusable(uint32_t levels, float distance, const RoutePoint& destination) const;
    void SetSwitchDistances();
    uint32_t SearchMode() const;
    bool IsRestrictedManoeuvre(const RoutingLink& link, int32_t adjacentId);
    AccessSet BuildAccessSet(const RoutingLink& found);

    // Seeding.
    int32_t SeedDestination(const RoutingLink& startLink, const RoutePoint& start, const RoutingLink& destLink,
                            const RoutePoint& destination, const RouteSearchRequest& request);
    int32_t SeedStart(const RoutingLink& startLink, const RoutePoint& start, const RoutePoint& destination,
                      const RouteSearchRequest& request);
    // The first of the found link's listed links (mode) with the link number, its handle in
    // matched; none when none is listed or its handle cannot be had.
    AdjacentLinkIteratorPtr FindMatchedLink(const RoutingLink& found, int32_t linkId, uint32_t mode,
                                            RoutingLinkPtr& matched);
    int32_t PushSeed(const LinkRef& ref, int32_t linkIndex, float cost, uint32_t slot, uint32_t extraBits,
                     uint16_t level);
    float SeedCost(const AdjacentLinkIterator& link, uint32_t direction, float partLength);
    float StartPartialCost(const LinkRef& ref, uint32_t slot);
    bool SameLinkEnds(const RoutePoint& start, const RoutePoint& destination) const;
    int32_t RefusalCode(uint32_t roadClass, bool start) const;
    int32_t FindAnchorHint(const RoutingLink& found, const RoutingLink* matched, uint32_t levels);

    // Level expansion and switching.
    int32_t SettleNext(int a, uint32_t level);
    int32_t ExpandCurrent(int a, uint32_t level, bool checkMeetings);
    int32_t ClimbStep(int a, uint32_t level, uint32_t next);
    bool ShouldSwitchLevel(uint32_t level, bool afterTransition);
    // cost: the adjacent link's own cost, without restriction or predecessor.
    void CheckMeeting(uint32_t level, const ExpandedLink& adjacent, float cost);
    // The signed cost of an expanded link in the engine's cost model.
    float ExpandedCost(const ExpandedLink& link, bool restricted, std::optional<uint32_t> predecessorClass) const;
    ExpandedLink ReadExpandedLink(const AdjacentLinkIterator& it, int a, bool withPosition);
    // The data lists the same links at the link in the direction whatever way the search came.
    bool ListsAlike(const RoutingLink& link, KwaDirection direction) const;
    bool IsTurnAllowed(const RoutingLink& link, uint32_t entrySlot, uint32_t exitSlot, uint32_t mode);
    uint32_t StartSideMode(int a, uint32_t level);
    uint32_t ComputeUpperEntrySlot(const RoutingLink& lower, const RoutingLink& upper, uint32_t level);
    uint32_t SlotReadThrough(const LinkRef& ref, uint32_t entrySlot);
    // The held iterator restarted on the link at the slot (mode 0), or made when none is held.
    static AdjacentLinkIteratorPtr& Listing(AdjacentLinkIteratorPtr& held, const RoutingLink& link, uint32_t slot);
    bool JunctionWalkDeclines(const RoutingLink& popped, uint32_t x, uint32_t y, uint32_t mode, uint32_t level);

    // Search runs.
    int32_t RunClimbingSearch(int a, uint32_t from, uint32_t to, bool meetOnTop);
    int32_t RunTopLevel(int a, uint32_t level);
    bool SettleTopForMeeting(int a, uint32_t level);
    int32_t RunSingleLevelSearch(int a, uint32_t level);
    // A route through a meeting not yet seen may still beat the best one.
    bool MeetingMayImprove() const;
    int32_t RunBackwardSearch();
    void SaveDestinationTree(const RoutePoint& destination);
    void ResetDestinationTree(float distance);
    void KeepTopEntries();
    void RestoreTopEntries();
    int32_t ReportProgress(uint32_t& lastTick);

    // Route assembly.
    bool AssembleRoute(RouteVector& out);
    int32_t WalkLevel(RouteVector& out, LinkRef& r, SearchNodeTable& table, bool forwardHalf,
                      const std::set<int32_t>* previous);
    RouteLinkItem MakeStartItem(const GeoPoint& p);
    void CountStep();
    void ClearAfterAssembly();
    SearchNodeTable& TreeTable(uint32_t level);

    LinkCostContext CostContext() { return LinkCostContext{&costModel_, network_.get(), perLinkSpeed_ != 0}; }
    NodeEntry* Entry(uint32_t level, int32_t linkIndex) { return levels_->tables[level].GetEntry(uint32_t(linkIndex)); }
    static uint8_t OwnBit(int a) { return a ? NodeEntry::kForward : NodeEntry::kBackward; }
    static uint8_t OtherBit(int a) { return a ? NodeEntry::kBackward : NodeEntry::kForward; }
    void ClearOpenLists();
    int32_t TargetIndex(const AdjacentLinkIterator& link)
    {
        return keepIndexes_ && cache_ ? cache_->indexes.IndexOf(link) : link.GetLinkIndex();
    }
    // The index and the position of the link the iterator stands on.
    int32_t TargetIndex(const AdjacentLinkIterator& link, GeoPoint& position);

    // Goal direction: an open list orders by the cost plus a bound of the rest, the
    // straight-line distance to the other end at the cost model's least cost per metre, so the
    // search settles the links towards its goal first. On level 0 of a calculation that stays
    // there, and on the levels a climbing search leaves, but for the backward search's level 0
    // and the top level: drawn towards the start, the backward search would reach the start's
    // links before its level switch fires and the calculation start again on fewer levels; on
    // the top level it stops at a share above the cost at the start's area, and its tree
    // serves later starts around it.
    bool GoalDirected(int a, uint32_t level) const
    {
        return goalPerMetre_ > 0 && (levelCount_ == 0 ? level == 0 : level < levelCount_ && (a || level > 0));
    }
    // The open list's key of a cost at a link's position, searching in direction a. Forward,
    // at a link the destination tree settled the rest is the tree's cost there.
    float GoalKey(int a, float cost, const GeoPoint& position, int32_t linkIndex = -1) const;
    // The least cost a metre of any link can have in the engine's cost model (0: none known).
    float LeastCostPerMetre() const;

    std::shared_ptr<RoutingNetwork> network_;
    // Only what is read of an opened data set is kept: a graph held in memory belongs to its
    // caller.
    bool keepIndexes_ = false;
    // The network's decoded links, borrowed for the length of a calculation.
    std::unique_ptr<ExpansionCache> cache_;
    // The links of one expansion read from the data, and whether each is a restricted manoeuvre.
    std::vector<ExpandedLink> expanded_;
    std::vector<uint8_t> restrictedLinks_;
    // The stamp of the cost model's link costs kept in the cache.
    uint32_t costStamp_ = 0;
    // Answers of the data set's road identity, kept like the indexes: the level switch asks
    // them for the same links again and again.
    std::unordered_map<uint64_t, bool> sameRoads_;
    bool IsSameRoad(uint32_t linkId, uint32_t otherLinkId);
    // The link's record one level up, in a handle of that level that is moved rather than made
    // anew; it stays valid until the next call for the same level.
    RoutingLinkPtr UpperLinkOf(const RoutingLink& link);
    std::array<RoutingLinkPtr, SearchLevels::kLevels> upperLinks_;
    // The expansion's iterator, restarted at each link instead of made anew.
    AdjacentLinkIteratorPtr expandLinks_;
    // The level switch's look at the entry slot, likewise restarted.
    AdjacentLinkIteratorPtr climbLinks_;
    // What the level switch learnt of the link it settled last, for the listing the expansion
    // keeps next (facts 0: nothing).
    struct PendingClimb {
        LinkRef ref;
        uint32_t slot = 0;
        uint16_t facts = 0;
    } pendingClimb_;
    // The upper entry slot's look at both levels, likewise.
    AdjacentLinkIteratorPtr lowerListing_;
    AdjacentLinkIteratorPtr upperListing_;
    std::array<RoutingLinkPtr, SearchLevels::kLevels> readThroughLinks_;
    AdjacentLinkIteratorPtr readThroughListing_;
    CZoneSwitcher zones_;
    std::unique_ptr<SearchLevels> levels_;
    RouteVector route_;
    // The route of the last calculation has been assembled (its search state is spent).
    bool assembled_ = false;
    RouteVector buffer_;
    RouteVector scratch1_;
    RouteVector scratch2_;
    RouteProgressListener* listener_ = nullptr;
    RouteCostModel costModel_;
    // The link being settled. Its record is read when first needed: a listing kept from an
    // earlier search needs none, so settling a link names it only (currentStale_).
    const RoutingLinkPtr& Current()
    {
        if (currentStale_) {
            currentStale_ = false;
            if (!current_ || !current_->SetLinkRef(currentRef_))
                current_ = network_->GetLink(currentRef_);
        }
        return current_;
    }
    // The kept listings of the label likely settled next are fetched while this one is.
    void PrefetchNext(const LabelHeap& heap) const
    {
        if (cache_)
            if (const SearchLabel* next = heap.At(1))
                cache_->Prefetch(next->link);
    }
    void NameCurrent(const LinkRef& ref)
    {
        currentRef_ = ref;
        currentStale_ = true;
    }
    RoutingLinkPtr current_;
    LinkRef currentRef_;
    bool currentStale_ = false;
    NodeEntry* currentEntry_ = nullptr;
    std::array<int32_t, 4> hopCount_ = {};
    std::array<int32_t, 4> maxHopCount_ = {};
    LinkRef meetingLink_;
    TransitionPair forwardMaps_;
    TransitionPair backwardMaps_;
    TransitionPair spareMaps_;
    DestinationTree tree_;
    float currentCost_ = 0;
    float searchBound_ = 1;
    int32_t lastPercent_ = 0;
    int32_t transitions_ = 0;
    int32_t retryLevel_ = -1;
    uint32_t levelCount_ = 0;
    int32_t stepsPerPercent_ = 1;
    int32_t stepCount_ = 0;
    float timeTotal_ = 0;
    float lengthTotal_ = 0;
    uint32_t meetingTick_ = 0;
    int32_t expansions_ = 0;
    std::vector<StartCandidate> startCandidates_;
    AccessSet startAccess_;
    AccessSet destinationAccess_;
    bool met_ = false;
    bool topLevel_ = false;
    float bestMeeting_ = 0;
    bool destinationSeedReached_ = false;
    int32_t meetingAdjacentId_ = -1;
    int32_t meetings_ = 0;
    LinkRef connectingRef_;
    RouteLinkItem connectingItem_;
    int32_t pops_ = 0;
    float goalPerMetre_ = 0;
    // Metres per degree of longitude at the start (0) and the destination (1).
    std::array<double, 2> goalScale_ = {};
    // The cost model and per-link speed flag goalPerMetre_ was found for.
    std::unique_ptr<RouteCostModel> goalModel_;
    uint8_t goalPerLinkSpeed_ = 0;
    // The seeds pushed are the start's (the forward search's).
    bool seedingForward_ = false;
    // The open list's key of the label being settled.
    float currentKey_ = 0;
    // The largest cost of a link the forward search of a single level has relaxed.
    float largestStep_ = 0;
    // The start's seeds the forward search of a single level has not settled yet.
    int32_t startSeedsLeft_ = 0;
    bool seedOutsideTree_ = false;
    uint32_t settledCount_ = 0;
    std::recursive_mutex lock_;
    uint8_t perLinkSpeed_ = 1;
    float stoppingFactor_ = 1.2f;
    int32_t requestKind_ = 0;
    bool completion1_ = false;
    bool completion2_ = false;
    int32_t searchShare_ = 75;
    RoutePoint start_;
    RoutePoint destination_;
    LinkRef startFoundRef_;
    LinkRef destinationFoundRef_;
    // The backward search's settled entries of the top level (flags and cost by link index):
    // the forward search writes into the same table, so they are kept apart and put back.
    std::vector<std::pair<uint32_t, NodeEntry>> topEntries_; // by link index
};
