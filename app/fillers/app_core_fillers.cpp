#include "app/fillers/app_core_fillers.h"

#include <memory>

#include "app/fillers/fast_access_fillers.h"
#include "app/fillers/target_selection_fillers.h"
#include "base/service_slot.h"
#include "navmgmt/start/map_check.h"

CGUICommand* CAppCoreFillerFactory::MakeFastAccessFiller(int32_t objectId, int32_t formatterKind)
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
}
