/*
 * Makes filler commands together with the formatters they read from, and registers the code that
 * makes them. The factory goes into a service slot and the popup fillers into the builder table,
 * so callers need only the interface or the builder. A new formatter is made on each call and
 * moved into its filler, so fillers do not share one.
 */
#include "app/fillers/app_core_fillers.h"

#include <memory>

#include "app/builders.h"
#include "app/fillers/fast_access_fillers.h"
#include "app/fillers/target_selection_fillers.h"
#include "base/service_slot.h"
#include "navmgmt/search/result_list_formatters.h"
#include "navmgmt/start/map_check.h"

CGUICommand* CAppCoreFillerFactory::MakeFastAccessFiller(ui::ObjectId objectId, int32_t formatterKind)
{
    return new CFastAccessFillerCmd(objectId, std::make_unique<CFavoritePOIsFormatter>(formatterKind));
}

CGUICommand* CAppCoreFillerFactory::MakeTargetSelectionCheckMapFiller(CGUICommand* followUp)
{
    return new CTargetSelectionCheckMapFillerCmd(CTargetSelectionFillerCmd::kDialogId,
                                                 std::make_unique<CMapSelectedFormatter>(), followUp);
}

void InstallAppCoreFillerFactory()
{
    ServiceSlot<IAppCoreFillerFactory>::InstallObject(std::make_shared<CAppCoreFillerFactory>());
    // The fast access popup's fillers, which its handler posts when the popup opens.
    CAppBuilders& builders = GetAppBuilders();
    // The lambda captures nothing and so depends on nothing local to this function, which has
    // returned by the time a builder is called.
    builders.fastAccessPopupFillerCmd.Install([](ui::ObjectId target) -> CGUICommand* {
        return new CFastAccessPopupFillerCmd(target, std::make_unique<CListEntriesFormatter>());
    });
    builders.fastAccessPopupTitleFillerCmd.Install([](ui::ObjectId target) -> CGUICommand* {
        return new CFastAccessPopupTitleFillerCmd(target, std::make_unique<CFavoritePOITitleFormatter>());
    });
}
