/*
 * Builds dated log file names from the device's local time and numbers them when a file of that
 * name exists. MakeLogName puts the program folder in front, while ResolveLogPath fills an empty
 * path with the default name and makes it absolute. Both end in DistinctLogName, which looks on
 * the disk but creates nothing, so a name is taken once the caller has created the file.
 */
#include "positioning/log_names.h"

#include <cstdio>

#include "base/services/navilib_core.h"
#include "base/system.h"
#include "platform/clock.h"
#include "platform/file.h"

namespace {

constexpr size_t kMaxPath = 260;

bool FileExists(const std::wstring& path)
{
    return plat::File::Open(path, plat::Access::Read, plat::Disposition::OpenExisting) != nullptr;
}

std::wstring Truncated(std::wstring text)
{
    // The longest name is 259 characters, and the cut takes the end, extension included.
    if (text.size() > kMaxPath - 1)
        text.resize(kMaxPath - 1);
    return text;
}

} // namespace

std::wstring LogProgramFolder()
{
    std::shared_ptr<INaviLibCore> core = GetNaviLibCore();
    if (!core)
        return {};
    std::shared_ptr<IAppFunctionality> speech = core->GetAppFunctionality();
    return speech ? speech->GetProgramFolder() : std::wstring();
}

std::wstring MakeLogName(const six::IntfPtr<IComponentContext>& context, const wchar_t* prefix)
{
    if (!prefix || !IsNaviLibOpen(context))
        return {};
    plat::SystemTime now;
    plat::GetLocalTime(now);
    wchar_t name[kMaxPath];
    std::swprintf(name, kMaxPath, L"%ls%ls%d-%d-%d %d-%d.txt", LogProgramFolder().c_str(), prefix, now.day, now.month,
                  now.year, now.hour, now.minute);
    return DistinctLogName(Truncated(name));
}

std::wstring MakeDefaultLogName(const std::wstring& prefix)
{
    plat::SystemTime now;
    plat::GetLocalTime(now);
    wchar_t name[kMaxPath];
    std::swprintf(name, kMaxPath, L"%ls_Log_%d-%d-%d_%d-%d.txt", prefix.c_str(), now.day, now.month, now.year, now.hour,
                  now.minute);
    return Truncated(name);
}

void ResolveLogPath(std::wstring& path, const std::wstring& prefix)
{
    // Remembered before the path is filled: a path given by the caller gets no number and may name
    // an existing file.
    const bool named = path.empty();
    if (named)
        path = MakeDefaultLogName(prefix);
    path = GetAbsolutePath(path);
    if (named)
        path = DistinctLogName(path);
}

std::wstring DistinctLogName(const std::wstring& path)
{
    const size_t dot = path.find_last_of(L'.');
    const size_t slash = path.find_last_of(L"\\/");
    // A dot before the last separator belongs to a folder: "logs.d\gps" has no extension and
    // becomes "logs.d\gps-2".
    const bool hasExtension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
    const std::wstring stem = hasExtension ? path.substr(0, dot) : path;
    const std::wstring extension = hasExtension ? path.substr(dot) : std::wstring();
    std::wstring candidate = path;
    for (int n = 2; FileExists(candidate); ++n)
        candidate = stem + L"-" + std::to_wstring(n) + extension;
    return candidate;
}
