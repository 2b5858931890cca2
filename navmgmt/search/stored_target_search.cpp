/*
 * Lists the stored destinations that match a typed text, from the favourites or the recent
 * destinations as the search mode says. The command queues a handle for each match on the filler's
 * formatter and posts the filler; the formatter then reads the mode again and fetches the entry by
 * its position. A handle therefore fits only while the mode and the storage's order stay the same
 * between the two.
 */
#include "navmgmt/search/stored_target_search.h"

#include <memory>

#include "appcore/poi_picture.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/target_storage.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/search/search_session_manager.h"

namespace {

constexpr int32_t kFavouritesMode = 1;
constexpr int32_t kHomeKind = 1;
// List kind of the matching, as every search list.
constexpr int32_t kTargetListKind = 4;

class MatchTexts : public ITargetTextProvider {
public:
    explicit MatchTexts(bool favourites) : favourites_(favourites) {}
    std::wstring GetTargetText(const TargetPtr& target) override
    {
        return navmgmt::StoredTargetMatchText(favourites_, target);
    }

private:
    bool favourites_;
};

std::shared_ptr<ITargetStorage> StorageOfMode(int32_t mode)
{
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    if (!session)
        return nullptr;
    // Only 1 selects the favourites; any other value means the recent destinations, as does the 0
    // that SearchMode gives without a manager.
    return mode == kFavouritesMode ? session->GetFavorites() : session->GetRecentTargets();
}

int32_t SearchMode()
{
    six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    return manager ? manager->GetSearchMode() : 0;
}

} // namespace

CStoredTargetSearchCmd::CStoredTargetSearchCmd(CGUICommand* filler, const CTextString& text)
    : m_filler(filler), m_text(ToWString(text))
{}

void CStoredTargetSearchCmd::Execute()
{
    // Read once, so that the storage, the sorting and the match text agree even if the mode
    // changes meanwhile.
    const bool favourites = SearchMode() == kFavouritesMode;
    const std::shared_ptr<ITargetStorage> storage = StorageOfMode(favourites ? kFavouritesMode : 0);
    auto* filler = dynamic_cast<ISearchResultCommand*>(m_filler);
    IResultListener* formatter = filler ? filler->GetFormatter() : nullptr;
    if (!storage || !formatter)
        return;
    // The favourites are listed in the order of their texts, the recent destinations in the
    // order they were reached.
    const StoredTargetListPtr list =
        storage->CreateList(m_text.c_str(), favourites, kTargetListKind, std::make_shared<MatchTexts>(favourites));
    bool first = true;
    // No list counts as no match: the closing entry with handle 0 still goes out, with first still
    // true.
    for (; list && list->IsValid(); list->Next()) {
        const FormatterEntryData match = list->GetMatchState();
        formatter->OnResultAdded(first, &match, static_cast<uint32_t>(list->GetIndex() + 1));
        first = false;
    }
    formatter->OnResultHandle(first, 0);
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->AddCommand(m_filler);
}

bool CStoredTargetListFormatter::GetData(CListEntryData* entry)
{
    if (!entry)
        return false;
    const auto queue = LockQueue();
    if (const std::optional<bool> done = PopEntry(entry))
        return *done;
    const std::shared_ptr<ITargetStorage> storage = StorageOfMode(SearchMode());
    // Handle 1 is position 0. A position that yields no target ends in false, with no text or icon
    // set here.
    const TargetPtr target = storage ? storage->GetAt(static_cast<int32_t>(entry->handle) - 1) : TargetPtr();
    if (!target)
        return false;
    const std::vector<std::wstring> lines = navmgmt::StoredTargetLines(target);
    CTextString* texts[] = {&entry->upperText, &entry->lowerText, &entry->thirdText};
    // The bound 3 is the size of texts; with two lines the third text is left untouched.
    for (size_t i = 0; i < lines.size() && i < 3; ++i)
        *texts[i] = CTextString(lines[i].c_str());
    // Home is tested first, so a home that is also a point of interest keeps the home icon. A
    // target that is neither leaves the icon as it was.
    if (target->GetKind() == kHomeKind)
        entry->icon = kHomeIcon;
    else if (target->HasElementOfType(kResultPoi))
        entry->icon = static_cast<int32_t>(GetPoiPicture(kResultPoi, target->GetResultChain(false), std::wstring()));
    return true;
}
