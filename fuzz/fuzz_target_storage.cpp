// Target storage files (favourites, recent destinations, stored routes) as the storages read
// them: every line as a target, then saved and read once more; the second reading must give
// the same target lines, whatever was read, and count as whole.
// Input: the file's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "navilib/target_storage.h"

namespace {

std::vector<std::wstring> Lines(ITargetStorage& storage)
{
    std::vector<std::wstring> lines;
    for (int32_t i = 0; i < storage.GetCount(); ++i)
        lines.push_back(storage.GetAt(i)->ToText());
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    const std::wstring path = L"\\Fuzz\\Favorites.storage";
    if (!fuzzsupport::PutFile(path, data, size))
        return 0;
    TargetStorage storage({}, path, L"");
    std::wstring side;
    if (!storage.Load(side))
        return 0;
    const std::vector<std::wstring> lines = Lines(storage);
    if (!storage.Save(true))
        return 0;
    // What the storage writes it reads whole: a stored route of it is never refused.
    TargetStorage again({}, path, L"");
    if (!again.LoadEntries() || Lines(again) != lines || !again.IsWhole())
        std::abort();
    return 0;
}
