#pragma once
// The favourite POI categories (up to three, kept by the main object): the fast-access buttons
// that show them, the search of the nearest POIs of one of them around the position with a
// radius that grows ring by ring until POIs are found, and the title of its result dialog.
//
// Threads: the formatters and the model's Start, Stop, Resume and Cancel run on the interface
// thread; the model's results and Finish come from the address search worker (under the
// search session manager's lock, then the model's).
#include <atomic>
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_list.h"
#include "navmgmt/frame/nav_formatter.h"
#include "navmgmt/search/search_models.h"

// The search kind of the favourite category search.
constexpr int32_t kSearchKindFavoritePoi = 14;

struct FavoritePOIButtonEntry {
    CTextString name;
    int32_t picture = 0; // image id
    int32_t index = 0;   // in the favourite list
};

struct FavoritePOIButtonsData {
    CGUIList<FavoritePOIButtonEntry> entries;
    bool hasPosition = false; // the session's position has a valid fix
};

class CFavoritePOIsFormatter : public CNavFormatter {
public:
    explicit CFavoritePOIsFormatter(int32_t buttonCount) : m_buttonCount(buttonCount) {}
    // One entry per favourite up to the button count, their pictures grayed ("_B_d") without
    // a valid fix; false when there are no favourites.
    bool GetData(FavoritePOIButtonsData& out);

private:
    int32_t m_buttonCount;
};

// The POIs of one favourite category around the current position (else the last valid one),
// one ring of the nearby radii per start from the innermost. A ring without POIs goes on with
// the next one by itself; after a ring with POIs (or a cancel) the list offers the more-results
// entry, and resuming searches the next ring. After the last ring without any POI: message 683.
class CFavoritePOISearchModel : public CAddressSearchModel {
public:
    // Starts at the innermost ring.
    CFavoritePOISearchModel(int32_t categoryIndex, uint32_t resultLimit);
    int GetKind() override { return kSearchKindFavoritePoi; }
    bool Start() override;
    bool Resume() override;
    bool Cancel() override;
    void Finish() override;
    virtual int32_t GetCategoryIndex() { return m_categoryIndex; }

private:
    const int32_t m_categoryIndex;
    // Set by Finish on the worker, taken by Resume on the interface thread.
    std::atomic<bool> m_extendPending{false};
    std::atomic<bool> m_cancelled{false};
};

// The name of the favourite category the current search looks for.
class CFavoritePOITitleFormatter : public CNavFormatter {
public:
    // False without a current favourite category search or when its category is gone.
    bool GetData(CTextString& out);
};
