/*
 * Builds the core's storages and route managers over the caller's component context and keeps
 * nothing between calls, so each object lives by the shared pointers its callers hold. Only the
 * route storage checks its path first; the target storages take theirs unchecked.
 */
#include "navilib/navilib_factories.h"

#include "platform/debug.h"

std::shared_ptr<ITargetStorage> CreateTargetStorage(const six::IntfPtr<IComponentContext>& context,
                                                    const std::wstring& filePath, const std::wstring& archivePath)
{
    plat::DebugOutputW(L"Created TargetStorage\n");
    return std::make_shared<TargetStorage>(context, filePath, archivePath);
}

std::shared_ptr<ExtendedTargetStorage> CreateExtendedTargetStorage(const six::IntfPtr<IComponentContext>& context,
                                                                   const std::wstring& filePath,
                                                                   const std::wstring& archivePath)
{
    plat::DebugOutputW(L"Created ExtendedTargetStorage\n");
    return std::make_shared<ExtendedTargetStorage>(context, filePath, archivePath);
}

std::shared_ptr<IRouteManager> CreateRouteManager(const six::IntfPtr<IComponentContext>& context)
{
    plat::DebugOutputW(L"Created RouteManager\n");
    return std::make_shared<RouteManagerImpl>(context);
}

std::shared_ptr<IRouteStorage> CreateRouteStorage(const six::IntfPtr<IComponentContext>& context, const wchar_t* path)
{
    // The null test comes first because *path may not be read through a null pointer. L"" is
    // refused just like null, so a caller must test the result.
    if (!path || !*path)
        return nullptr;
    return std::make_shared<RouteStorage>(context, path);
}
