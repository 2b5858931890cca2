#pragma once
// Direction signs along the route. Before the advices are built every route item is offered
// and the signs of its street that lead to an item ahead on the route are kept. For an advice
// the collector looks back from the junction for the nearest item with kept signs, then
// forward over the following signs, keeping the destinations, route numbers and exit numbers
// that consecutive signs agree on.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "advisor/advice.h"
#include "advisor/route_ahead.h"
#include "mapdata/retrieval_engine.h"
#include "mapdata/signposts.h"
#include "routing/route_item_sequence.h"

// One destination candidate: the part of the name the signs so far agree on (empty for a
// candidate of a single sign) and the name of the earliest sign.
struct SignDestination {
    int32_t language = 0;
    std::wstring matched;
    std::wstring name;
    bool operator==(const SignDestination&) const = default;
};

class CSignpostCollector {
public:
    static constexpr size_t kNumberTextLength = 10; // route and exit numbers of a sign

    CSignpostCollector() = default;
    virtual ~CSignpostCollector() = default;

    void Clear();
    // Offered for every route item in route order, the iterator standing on it.
    void InsertSignpost(IRetrievalEngine* map, IRouteItemSequence& iterator);
    // For the advice whose junction item the iterator stands on. language is written only
    // when a destination is found. maxDistance: metres back from the junction.
    AdviceSignpost FindSignposts(IRetrievalEngine* map, IRouteItemSequence& iterator, int32_t allowedMismatches,
                                 int32_t maxDistance, int32_t& language);

    // Entries "<language>;<name and four characters>;"; names of four characters or fewer
    // give no candidate.
    static std::vector<SignDestination> ParseDestinations(const std::wstring& text);
    std::vector<SignDestination> MatchDestinations(const std::vector<SignDestination>& previous,
                                                   const std::vector<SignDestination>& next) const;
    std::vector<SignDestination> FilterDestinations(const std::vector<SignDestination>& next) const;
    static std::vector<std::wstring> SplitRouteNumbers(const std::wstring& text);
    static std::vector<std::wstring> SplitExitNumbers(const std::wstring& text);
    static std::vector<std::wstring> IntersectTexts(const std::vector<std::wstring>& previous,
                                                    const std::vector<std::wstring>& next);

    const std::map<std::pair<int32_t, int32_t>, SignpostInfo>& GetSignposts() const { return signposts_; }
    const std::map<int32_t, std::vector<int32_t>>& GetBranchSignposts() const { return branchSignposts_; }
    const std::map<int32_t, int32_t>& GetUsedSignposts() const { return usedSignposts_; }
    const std::wstring& GetLastDestination() const { return lastDestination_; }

private:
    struct Running {
        std::vector<SignDestination> destinations;
        std::vector<std::wstring> routeNumbers;
        std::vector<std::wstring> exitNumbers;
        bool firstSign = true;
    };
    // False when the sign's destinations did not agree with the running ones.
    bool AccumulateSignpost(const SignpostInfo& sign, Running& running) const;

    std::map<std::pair<int32_t, int32_t>, SignpostInfo> signposts_; // (branch, to id)
    std::map<int32_t, std::vector<int32_t>> branchSignposts_;       // to ids in collection order
    std::map<int32_t, int32_t> usedSignposts_;                      // branch -> to id handed out
    std::wstring lastDestination_;
    RouteAheadIndex ahead_;
};
