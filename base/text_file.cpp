#include "base/text_file.h"

#include <vector>

#include "base/sfs.h"
#include "base/utf8.h"
#include "platform/file.h"
#include "platform/text.h"

namespace {

const char kSfsUserTag = 0;
struct SfsUser {
    SfsUser() { SFS_AddUser(&kSfsUserTag); }
    ~SfsUser() { SFS_ReleaseUser(&kSfsUserTag); }
} g_sfsUser;

bool ReadPlainFile(const std::wstring& path, std::vector<uint8_t>& data)
{
    auto file = plat::File::Open(path, plat::Access::Read, plat::Disposition::OpenExisting);
    if (!file)
        return false;
    const int64_t size = file->Size();
    if (size < 0 || size > INT32_MAX)
        return false;
    data.resize(static_cast<size_t>(size));
    return size == 0 || file->Read(data.data(), data.size()) == size;
}

bool ReadArchiveFile(const std::wstring& path, std::vector<uint8_t>& data)
{
    if (!SFS_IsStarted())
        return false;
    const SfsHandle handle = SFS_CreateFile(path, kSfsGenericRead, kSfsShareRead, kSfsOpenExisting, 0);
    if (handle == kSfsInvalidHandle)
        return false;
    bool ok = false;
    const uint32_t size = SFS_SetFilePointer(handle, 0, kSfsFileEnd);
    if (size != kSfsInvalidPosition && SFS_SetFilePointer(handle, 0, kSfsFileBegin) == 0) {
        data.resize(size);
        uint32_t got = 0;
        ok = size == 0 || (SFS_Read(handle, data.data(), size, &got) && got == size);
    }
    SFS_CloseHandle(handle);
    return ok;
}

} // namespace

void DecodeText(std::wstring& out, const uint8_t* data, size_t size, bool forceUtf8)
{
    out.clear();
    if (data == nullptr || size == 0)
        return;
    const bool utf8Mark = size > 2 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF;
    const bool evenSize = size >= 2 && size % 2 == 0;
    const bool littleMark = evenSize && data[0] == 0xFF && data[1] == 0xFE;
    const bool bigMark = evenSize && data[0] == 0xFE && data[1] == 0xFF;

    if (utf8Mark || forceUtf8) {
        // Zero-terminated copy: the walk must meet a terminator inside the buffer.
        const size_t skip = utf8Mark ? 3 : 0;
        std::string text(reinterpret_cast<const char*>(data) + skip, size - skip);
        const int32_t count = Utf8CharCount(text.c_str());
        if (count <= 0)
            return;
        std::vector<wchar_t> wide(static_cast<size_t>(count) + 1);
        Utf8ToWide(text.c_str(), wide.data());
        out.assign(wide.data());
        return;
    }
    if (littleMark || bigMark) {
        std::vector<uint8_t> units(data + 2, data + size);
        if (bigMark)
            for (size_t i = 0; i + 1 < units.size(); i += 2)
                std::swap(units[i], units[i + 1]);
        out = plat::DecodeUtf16LEz(units.data(), units.size() / 2);
        return;
    }
    size_t length = 0;
    while (length < size && data[length] != 0)
        ++length;
    out = plat::CodePageToWide(std::string_view(reinterpret_cast<const char*>(data), length));
}

bool ReadTextFile(std::wstring& out, const std::wstring& path, bool forceUtf8)
{
    out.clear();
    std::vector<uint8_t> data;
    const bool read = plat::FileExists(path) ? ReadPlainFile(path, data) : ReadArchiveFile(path, data);
    if (!read || data.empty())
        return false;
    DecodeText(out, data.data(), data.size(), forceUtf8);
    return true;
}
