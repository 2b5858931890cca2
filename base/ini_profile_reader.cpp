/*
 * Answers typed value queries from profile files held in one shared list, together with the
 * archives mounted for them. A caller gets the reader from GetInstance, opens a path, queries it
 * by that same path and closes it again. The queries take g_readerLock, find the file's
 * TextFileReader, fetch the text through GetValue and, for numbers, scan it, falling back to the
 * default when a step fails. Archives stay mounted until the destructor runs.
 */
#include "base/ini_profile_reader.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <mutex>

#include "base/sfs.h"
#include "base/text_file_reader.h"

namespace {

// Order matters at exit: the reader goes first, then its lock, then this unit's archive use.
const char kSfsUserTag = 0;
struct SfsUser {
    SfsUser() { SFS_AddUser(&kSfsUserTag); }
    ~SfsUser() { SFS_ReleaseUser(&kSfsUserTag); }
} g_sfsUser;

plat::CriticalSection g_readerLock;

six::RefCntPtr<IniProfileReader> g_holder;

bool IsSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f';
}

// One decimal integer after optional white space and sign, as "%d" scans it.
bool ScanInt(const std::wstring& text, int32_t& out)
{
    // Stops at the first non-digit: " -12abc" gives -12, while "abc" and "-" fail and leave out
    // untouched.
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    if (i >= text.size() || text[i] < L'0' || text[i] > L'9')
        return false;
    // Saturates at 2147483648, one above INT32_MAX, so a long run of digits cannot overflow and
    // INT32_MIN stays reachable: "-99999999999" ends as -2147483648, "99999999999" is clamped to
    // 2147483647.
    int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - L'0'), int64_t{INT32_MAX} + 1);
    value = negative ? -value : value;
    out = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    return true;
}

// A numeric prefix is enough: "1.5mm" gives 1.5 where the locale's decimal point is a dot.
bool ScanDouble(const std::wstring& text, double& out)
{
    const wchar_t* start = text.c_str();
    wchar_t* end = nullptr;
    const double value = std::wcstod(start, &end);
    if (end == start)
        return false;
    out = value;
    return true;
}

} // namespace

six::RefCntPtr<IniProfileReader> IniProfileReader::GetInstance()
{
    // A failed allocation gives the caller a null pointer, and the next call tries again.
    if (!g_holder)
        g_holder = six::RefCntPtr<IniProfileReader>(new (std::nothrow) IniProfileReader());
    return g_holder;
}

IniProfileReader::~IniProfileReader()
{
    std::lock_guard<plat::CriticalSection> guard(g_readerLock);
    // Readers go before the archives they may be reading from. The two locks nest in the same
    // order as in Open.
    files_.clear();
    std::lock_guard<plat::CriticalSection> archiveGuard(archiveLock_);
    for (MountedArchive& archive : archives_)
        archive.set->UnmountAll();
    archives_.clear();
}

// Takes no lock itself: callers hold g_readerLock, which also keeps the returned pointer valid,
// since Close can erase the reader.
TextFileReader* IniProfileReader::FindFile(const std::wstring& file)
{
    for (const auto& reader : files_)
        if (reader->GetPath() == file)
            return reader.get();
    return nullptr;
}

bool IniProfileReader::Open(const std::wstring& file, const std::wstring& archive)
{
    std::lock_guard<plat::CriticalSection> guard(g_readerLock);
    // The attempts below do not name the archive, so it has to be mounted before them.
    if (!archive.empty()) {
        std::lock_guard<plat::CriticalSection> archiveGuard(archiveLock_);
        const bool known = std::any_of(archives_.begin(), archives_.end(),
                                       [&](const MountedArchive& entry) { return entry.path == archive; });
        if (!known) {
            auto set = std::make_unique<SfsArchiveSet>();
            set->Mount(archive); // a failed mount leaves the plain file or nothing to read
            archives_.push_back(MountedArchive{archive, std::move(set)});
        }
    }
    // A further Open of the same path only adds a use to the existing reader.
    if (TextFileReader* reader = FindFile(file))
        return reader->AddRef();

    // Creation comes last: tried earlier, it would make an empty plain file and never reach the
    // archive's copy. For a file found only in an archive, the first attempt fails, the second
    // succeeds and the third is never made.
    static const struct {
        bool archive;
        bool create;
    } kAttempts[] = {{false, false}, {true, false}, {false, true}};
    for (const auto& attempt : kAttempts) {
        auto reader = std::make_unique<TextFileReader>(file, attempt.archive, attempt.create);
        if (reader->IsOpen()) {
            files_.push_back(std::move(reader));
            return true;
        }
    }
    return false;
}

void IniProfileReader::Close(const std::wstring& file)
{
    std::lock_guard<plat::CriticalSection> guard(g_readerLock);
    auto it = std::find_if(files_.begin(), files_.end(), [&](const auto& reader) { return reader->GetPath() == file; });
    if (it == files_.end() || (*it)->IsArchive())
        return;
    (*it)->Release(false);
    if (!(*it)->IsOpen())
        files_.erase(it);
}

bool IniProfileReader::GetValue(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                                std::wstring& value)
{
    // The caller holds g_readerLock. The reader is asked for a section by its bracketed header, so
    // "Route" becomes "[Route]".
    TextFileReader* reader = FindFile(file);
    return reader != nullptr && reader->GetValue(L"[" + section + L"]", key, value);
}

int32_t IniProfileReader::GetInt(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                                 int32_t defaultValue)
{
    std::lock_guard<plat::CriticalSection> guard(g_readerLock);
    std::wstring value;
    int32_t result = defaultValue;
    // Text that is found but does not scan, such as "on", gives the default just like a missing
    // key.
    if (GetValue(file, section, key, value) && ScanInt(value, result))
        return result;
    return defaultValue;
}

double IniProfileReader::GetDouble(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                                   double defaultValue)
{
    std::lock_guard<plat::CriticalSection> guard(g_readerLock);
    std::wstring value;
    double result = defaultValue;
    if (GetValue(file, section, key, value) && ScanDouble(value, result))
        return result;
    return defaultValue;
}

bool IniProfileReader::GetString(std::wstring& out, const std::wstring& file, const std::wstring& section,
                                 const std::wstring& key, const std::wstring& defaultValue)
{
    std::lock_guard<plat::CriticalSection> guard(g_readerLock);
    std::wstring value;
    if (GetValue(file, section, key, value)) {
        out = std::move(value);
        return true;
    }
    out = defaultValue;
    return false;
}

void IniProfileReader::LoadSection(const std::wstring& file, const std::wstring& section, bool raw)
{
    std::lock_guard<plat::CriticalSection> guard(g_readerLock);
    if (TextFileReader* reader = FindFile(file))
        reader->LoadSection(L"[" + section + L"]", raw);
}
