#pragma once
// The fillers that the application services and navigation management's start flow post from
// below this library, made through the narrow factory they declared (IAppCoreFillerFactory).
// The program installs it at start (InstallAppCoreFillerFactory).
#include <cstdint>

#include "appcore/app_core_services.h"

class CAppCoreFillerFactory : public IAppCoreFillerFactory {
public:
    // A CFastAccessFillerCmd with a favourite POI formatter for that many buttons.
    CGUICommand* MakeFastAccessFiller(ui::ObjectId objectId, int32_t formatterKind) override;
    // A CTargetSelectionCheckMapFillerCmd for the destination selection dialog (14).
    CGUICommand* MakeTargetSelectionCheckMapFiller(CGUICommand* followUp) override;
};

void InstallAppCoreFillerFactory();
