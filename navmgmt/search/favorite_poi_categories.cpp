/*
 * Serves the favourite categories to the buttons and the result title, and runs a search that
 * widens around the current position one ring at a time. Buttons, search and title each take a
 * fresh copy of the category list and address it by position, checking that position against the
 * copy. The ring in use is kept as the radius index in the session manager, not in the model: the
 * constructor sets it to 0, Start reads it and Resume raises it by one. Finish, on the worker,
 * decides whether another ring may follow and tells Resume through m_extendPending.
 */
#include "navmgmt/search/favorite_poi_categories.h"

#include <string>
#include <vector>

#include "navmgmt/frame/nav_access.h"
#include "navmgmt/search/poi_search_sources.h"
#include "navmgmt/search/search_model_access.h"
#include "navmgmt/search/search_session_manager.h"

namespace {

six::RefCntPtr<CSearchSessionManager> Manager()
{
    return CSearchSessionManager::Instance();
}

// The category element's name; the favourites hold category chains.
CTextString CategoryName(const ResultItemPtr& item)
{
    // An item without a category element in its chain is named by itself; a null item or one
    // without a name gives an empty text.
    ResultItemPtr category = FindResultItemOfType(item, kResultPoiCategory);
    if (!category)
        category = item;
    const wchar_t* name = category ? category->GetName() : nullptr;
    return name ? CTextString(name) : CTextString();
}

// When the result is false, the point passed in stays untouched; Start relies on that for its
// fallback position.
bool HasValidPosition(const std::shared_ptr<CNavSessionState>& session, GeoPoint* where = nullptr)
{
    const GpsPositionPtr position = session ? session->GetPosition() : GpsPositionPtr();
    if (!position || position->GetFixClass() != kGpsValidFix)
        return false;
    if (where) {
        const GPSInfo* info = position->GetGPSInfo();
        if (!info)
            return false;
        *where = GeoPoint{info->longitude, info->latitude};
    }
    return true;
}

// Exactly 0/0 counts as no stored position; Start itself uses that value when there is no session.
bool IsZero(const GeoPoint& point)
{
    return point.x == 0.0f && point.y == 0.0f;
}

} // namespace

// --- buttons

bool CFavoritePOIsFormatter::GetData(FavoritePOIButtonsData& out)
{
    std::vector<ResultItemPtr> categories;
    if (!navmgmt::poisearch::CopyFavoriteCategories(categories) || categories.empty())
        return false;
    out.hasPosition = HasValidPosition(navmgmt::Session());
    const std::wstring suffix = out.hasPosition ? L"" : L"_B_d";
    for (int32_t i = 0; i < m_buttonCount && static_cast<size_t>(i) < categories.size(); ++i) {
        FavoritePOIButtonEntry entry;
        entry.name = CategoryName(categories[i]);
        entry.picture = static_cast<int32_t>(navmgmt::poisearch::Picture(kResultPoiCategory, categories[i], suffix));
        entry.index = i;
        out.entries.PushBack(entry);
    }
    return true;
}

// --- the search

CFavoritePOISearchModel::CFavoritePOISearchModel(int32_t categoryIndex, uint32_t resultLimit)
    : CAddressSearchModel(L"", resultLimit), m_categoryIndex(categoryIndex)
{
    // The radius index belongs to the manager and outlasts a model, so without this a new search
    // would begin at the ring where an earlier one stopped.
    if (six::RefCntPtr<CSearchSessionManager> manager = Manager())
        manager->SetNearbySearchRadiusIndex(0);
}

bool CFavoritePOISearchModel::Start()
{
    std::vector<ResultItemPtr> categories;
    if (!navmgmt::poisearch::CopyFavoriteCategories(categories) || m_categoryIndex < 0 ||
        static_cast<size_t>(m_categoryIndex) >= categories.size())
        return false;
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const GeoPoint last = session ? session->GetLastGpsPosition() : GeoPoint{0.0f, 0.0f};
    // A stored position other than 0/0 is enough without a fix; the search is refused only when
    // both are missing.
    if (!navmgmt::poisearch::HasValidFix() && IsZero(last))
        return false;
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    if (!manager)
        return false;
    const ResultItemPtr category = categories[static_cast<size_t>(m_categoryIndex)];
    manager->SetSelectedResult(category);

    // Copies taken under the manager's lock: a map selection replaces the radii meanwhile.
    const uint32_t ring = manager->GetNearbySearchRadiusIndex();
    const std::vector<int32_t> radii = manager->GetNearbySearchRadii();
    // Index and radii are read in two separate calls and the radii may be replaced in between, so
    // the index can lie beyond the copied list.
    if (ring >= radii.size())
        return false;
    const int32_t outer = radii[ring];
    // Each ring begins where the one before it ended. With radii of 1000, 5000 and 20000, for
    // example, index 0 covers 0 to 1000 and index 1 covers 1000 to 5000.
    const int32_t inner = ring == 0 ? 0 : radii[ring - 1];

    // A position without a valid fix has no usable coordinates.
    GeoPoint centre = last;
    // The result needs no check: on false, centre keeps the last stored position.
    HasValidPosition(session, &centre);

    CSearchResultModel::Start();
    // The inner radius is passed unsigned, so a negative value is raised to 0 first; cast as it
    // is, it would become a huge distance.
    StartOnWorker(navmgmt::SearchLists()->PoisInRing(category, L"", 0, centre,
                                                     static_cast<uint32_t>(inner < 0 ? 0 : inner), outer));
    return true;
}

bool CFavoritePOISearchModel::Resume()
{
    // exchange: a pending ring is taken once, so a later resume of that ring's batches goes
    // on with its results instead of skipping to the next ring.
    if (!m_extendPending.exchange(false))
        return CAddressSearchModel::Resume();
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    // The index is raised before Start, which reads it back to pick its radii: from index 0 the
    // next search runs between radii[0] and radii[1]. If the manager does not accept the new
    // index, no search starts.
    if (!manager || !manager->SetNearbySearchRadiusIndex(manager->GetNearbySearchRadiusIndex() + 1))
        return false;
    Start();
    return true;
}

bool CFavoritePOISearchModel::Cancel()
{
    // Set before the base call, so that a Finish running on the worker from then on sees it and
    // does not go on to the next ring by itself.
    m_cancelled = true;
    return CAddressSearchModel::Cancel();
}

void CFavoritePOISearchModel::Finish()
{
    // The radii are read as copies under the manager's lock, and before the model's own lock
    // (the manager's comes first): the interface thread reloads them on a map selection or a
    // settings reload while this worker ends a ring.
    const bool larger = HasLargerRing();
    MutexGuard guard(lock_);
    // POIs found or a cancel end the automatic widening. While a larger ring remains, the base
    // Finish is not called and the next ring waits for a Resume; after the last ring the search
    // ends here.
    if (GetResultCount() != 0 || m_cancelled) {
        if (!larger) {
            CSearchResultModel::Finish();
            return;
        }
        m_extendPending = true;
        OfferMoreResults(false);
        return;
    }
    // An empty ring posts the resume instead of calling it, because Resume belongs to the
    // interface thread. The flag is set first, so that the posted Resume finds it and moves to the
    // next ring.
    if (larger) {
        m_extendPending = true;
        PostResume();
        return;
    }
    ShowNothingFound();
    CSearchResultModel::Finish();
}

// --- title

bool CFavoritePOITitleFormatter::GetData(CTextString& out)
{
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    const six::RefCntPtr<CSearchResultModel> current =
        manager ? manager->GetCurrentSearch() : six::RefCntPtr<CSearchResultModel>();
    if (!current || current->GetKind() != kSearchKindFavoritePoi)
        return false;
    auto* favourite = dynamic_cast<CFavoritePOISearchModel*>(current.Get());
    if (!favourite)
        return false;
    std::vector<ResultItemPtr> categories;
    if (!navmgmt::poisearch::CopyFavoriteCategories(categories))
        return false;
    // The favourites may have changed since the search began, so the model's index is checked
    // against the new copy.
    const int32_t index = favourite->GetCategoryIndex();
    if (index < 0 || static_cast<size_t>(index) >= categories.size())
        return false;
    out = CategoryName(categories[static_cast<size_t>(index)]);
    return true;
}
