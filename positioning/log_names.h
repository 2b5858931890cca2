#pragma once
// Names of the GPS and matched-position log files: one dated file per run of the receiver or
// of a simulation. The GPS manager names its logs after the program folder, a prefix and the
// start time; the positioning system completes the paths it is handed.
#include <string>

#include "base/component_context.h"
#include "base/ref_cnt_ptr.h"

// The program folder with its trailing backslash, as the speech output component gives it;
// empty when no core or no speech output is installed.
std::wstring LogProgramFolder();

// "<program folder><prefix><d>-<m>-<yyyy> <h>-<min>.txt" in the device's local time; empty for
// a null prefix or while the navigation library is not open.
std::wstring MakeLogName(const six::IntfPtr<IComponentContext>& context, const wchar_t* prefix);

// "<prefix>_Log_<d>-<m>-<yyyy>_<h>-<min>.txt" in the device's local time.
std::wstring MakeDefaultLogName(const std::wstring& prefix);

// An empty path becomes the default name of the prefix; a path without a backslash is taken in
// the program folder.
void ResolveLogPath(std::wstring& path, const std::wstring& prefix);

// Two runs started within one minute would get the same name and the second would rewrite the
// first log: a name of an existing file gets "-2", "-3", ... before its extension. The dated
// names made above pass through here; each run creates its file when it starts.
std::wstring DistinctLogName(const std::wstring& path);
