#include "navmgmt/route/favorite_cmds.h"

#include <memory>

#include "appcore/message_box_style.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navilib/target_storage.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/frame/localised_text.h"

namespace {

constexpr int32_t kRecentMode = 0;
constexpr int32_t kFavouritesMode = 1;
constexpr int32_t kTextFavouritesFull = ui::TXT_FAVOURITES_FULL;
constexpr int32_t kTextOk = ui::TXT_OK;
constexpr int32_t kTextFavouriteNotStored = ui::TXT_FAVOURITE_NOT_STORED;
const INavRequesters::Flags kPopupFlags{{1, 0, 1}};

using navmgmt::Localised;

int32_t FavouritesLimit()
{
    int32_t limit = 0;
    if (const six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings())
        if (!settings->GetInt(kSettingsApplication, kFavoritesMaxNumberKey, limit))
            limit = 0;
    return limit;
}

bool RoomForOneMore(ITargetStorage& favourites)
{
    return navmgmt::RoomForOneMoreFavourite(favourites);
}

} // namespace

bool navmgmt::SaveFavourites(ITargetStorage& favourites)
{
    if (favourites.Save(false))
        return true;
    navmgmt::ShowMessage(Localised(kTextFavouriteNotStored), MessageBoxIcon::kInformation, Localised(kTextOk), nullptr,
                         kPopupFlags);
    return false;
}

bool navmgmt::RoomForOneMoreFavourite(ITargetStorage& favourites)
{
    const int32_t limit = FavouritesLimit();
    if (limit < 1 || favourites.GetCount() < limit)
        return true;
    navmgmt::ShowMessage(Localised(kTextFavouritesFull), MessageBoxIcon::kWarning, Localised(kTextOk), nullptr,
                         kPopupFlags);
    return false;
}

void CAddTargetToFavoritesCmd::Execute()
{
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const TargetPtr target = session ? session->GetTarget() : TargetPtr();
    if (target)
        session->SetHomeTarget(target->Clone());
}

void CSaveTargetAsFavoriteCmd::Execute()
{
    if (m_name.empty())
        return;
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    if (!session)
        return;
    const std::shared_ptr<ITargetStorage> favourites = session->GetFavorites();
    const TargetPtr target = session->GetTarget();
    if (!target)
        return;
    target->SetName(m_name.c_str());
    if (!favourites || !RoomForOneMore(*favourites))
        return;
    favourites->Insert(target->Clone(), kInsertAtEnd, kDuplicateRefuse);
    navmgmt::SaveFavourites(*favourites);
}

void CSaveListEntryAsFavoriteCmd::Execute()
{
    const six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    const int32_t index = manager ? manager->GetSelectedIndex() : 0;
    if (index == 0)
        return;
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const std::shared_ptr<ITargetStorage> favourites = session ? session->GetFavorites() : nullptr;
    if (!favourites)
        return;
    const int32_t mode = manager->GetSearchMode();
    if (mode == kRecentMode) {
        const std::shared_ptr<ITargetStorage> recent = session->GetRecentTargets();
        const TargetPtr entry = recent ? recent->GetAt(index - 1) : TargetPtr();
        if (!entry)
            return;
        const TargetPtr copy = entry->Clone();
        copy->SetName(m_name.c_str());
        session->SetTarget(copy);
        if (!RoomForOneMore(*favourites))
            return;
        favourites->Insert(copy, kInsertAtEnd, kDuplicateRefuse);
        navmgmt::SaveFavourites(*favourites);
    } else if (mode == kFavouritesMode) {
        const TargetPtr entry = favourites->GetAt(index - 1);
        if (!entry)
            return;
        favourites->RemoveAt(index - 1);
        const TargetPtr copy = entry->Clone();
        copy->SetName(m_name.c_str());
        session->SetTarget(copy);
        if (favourites->Insert(copy, kInsertAtEnd, kDuplicateRefuse))
            manager->SetSelectedIndex(0);
        else
            favourites->Insert(entry, kInsertAtEnd, kDuplicateKeepBoth); // back whatever else is there
        navmgmt::SaveFavourites(*favourites);
    }
}

bool CFalseFlagFormatter::GetData(uint8_t* flag)
{
    if (flag)
        *flag = 0;
    return true;
}
