/*
 * Resolves a plain file name inside the program folder to an absolute host path, opens it with
 * dlopen, and gives the handle to an object that closes it on destruction unless pinned.
 */
#include "platform/shared_module.h"

#include <dlfcn.h>

#include <filesystem>
#include "platform/file.h"

namespace plat {

std::unique_ptr<SharedModule> SharedModule::LoadFromProgramFolder(const std::wstring& fileName)
{
    if (fileName.empty() || fileName == L"." || fileName == L".." ||
        fileName.find_first_of(L"\\/") != std::wstring::npos)
        return nullptr;
    const auto host = ResolveDevicePath(GetProgramFolder() + L"\\" + fileName);
    if (!host)
        return nullptr;
    // An absolute path, so that dlopen never searches the library path.
    const std::string path = std::filesystem::absolute(*host).string();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    return std::unique_ptr<SharedModule>(new SharedModule(handle));
}

// After dlclose, pointers obtained from Symbol may dangle, so callers drop them before the object
// goes.
SharedModule::~SharedModule()
{
    if (!pinned_)
        dlclose(handle_);
}

void* SharedModule::Symbol(const char* name) const
{
    return name ? dlsym(handle_, name) : nullptr;
}

} // namespace plat
