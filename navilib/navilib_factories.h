#pragma once
// What the navigation library core hands out for targets, target storages, route managers
// and route storages: a new object on every call.
#include <memory>
#include <string>

#include "base/component_context.h"
#include "base/ref_cnt_ptr.h"
#include "navilib/route_manager.h"
#include "navilib/route_storage.h"
#include "navilib/target.h"
#include "navilib/target_storage.h"

// archivePath: the SFS archive that holds the file (read only); empty for a plain file.
std::shared_ptr<ITargetStorage> CreateTargetStorage(const six::IntfPtr<IComponentContext>& context,
                                                    const std::wstring& filePath, const std::wstring& archivePath);
std::shared_ptr<ExtendedTargetStorage> CreateExtendedTargetStorage(const six::IntfPtr<IComponentContext>& context,
                                                                   const std::wstring& filePath,
                                                                   const std::wstring& archivePath);
std::shared_ptr<IRouteManager> CreateRouteManager(const six::IntfPtr<IComponentContext>& context);
// Empty without a path.
std::shared_ptr<IRouteStorage> CreateRouteStorage(const six::IntfPtr<IComponentContext>& context, const wchar_t* path);
