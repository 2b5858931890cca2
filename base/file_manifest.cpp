/*
 * Checks the files of a folder against a list of sizes and SHA-1 digests, and remembers the state
 * of those found whole so that unchanged files need not be read again. CheckFolder parses the
 * list, loads the stamp, digests the files that neither the stamp nor the process-wide map knows,
 * and writes the stamp back. StartFolderCheck runs the same work beside the caller, and direct
 * checks of that folder wait for it to end. The data set and archive checks also note their result
 * by path for DataSetsWithoutList. The remembered files, the running checks and these notes each
 * have a mutex of their own.
 */
#include "base/file_manifest.h"

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "base/sha1.h"
#include "platform/file.h"
#include "platform/text.h"
#include "platform/thread.h"

namespace {

// "files 2 <count>" heads a list that ends with "list <digest of every byte before that
// line>": a list cut at a line end, or one of its header alone, is told from a whole one. The
// lists of older writers ("files 1") have neither.
constexpr std::string_view kManifestHeader = "files 2 ";
constexpr std::string_view kOldManifestHeader = "files 1";
constexpr std::string_view kManifestTrailer = "list ";
constexpr std::string_view kStampHeader = "stamp 1";
constexpr size_t kReadChunk = 1u << 20;
constexpr std::chrono::seconds kSettleTime{2};

// Stands for a file's content without reading it: when both size and time match, the file counts
// as unchanged. The list file itself is compared in the same way.
struct FileState {
    uint64_t size = 0;
    int64_t modified = 0;
    bool operator==(const FileState& o) const { return size == o.size && modified == o.modified; }
};

// The files found whole, by host path, for folders whose stamp cannot be written.
// Never destroyed: a check beside the start may still run while the process ends.
std::mutex& CheckedLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}
// Hold CheckedLock() for as long as the map or an iterator into it is used, since checks of
// different folders can run at once.
std::map<std::wstring, FileState>& Checked()
{
    static auto* checked = new std::map<std::wstring, FileState>;
    return *checked;
}

// Size and time of change (in nanoseconds: a rewrite within the same second must count).
bool StateOf(const std::wstring& path, FileState& out, std::wstring* hostKey = nullptr)
{
    const auto host = plat::ResolveDevicePath(path);
    std::error_code ec;
    // A folder or a missing file fails here, so a listed name that is now a folder counts as
    // damage. out and hostKey are filled in only after all queries have succeeded.
    if (!host || !std::filesystem::is_regular_file(*host, ec))
        return false;
    const uint64_t size = std::filesystem::file_size(*host, ec);
    if (ec)
        return false;
    const auto time = std::filesystem::last_write_time(*host, ec);
    if (ec)
        return false;
    out = {size,
           static_cast<int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count())};
    if (hostKey)
        *hostKey = host->wstring();
    return true;
}

bool ReadWhole(const std::wstring& path, std::string& out, size_t limit)
{
    auto file = plat::File::Open(path, plat::Access::Read, plat::Disposition::OpenExisting);
    if (!file)
        return false;
    const int64_t size = file->Size();
    // Refused before any memory is taken, so a huge file in place of a list cannot exhaust it.
    if (size < 0 || static_cast<uint64_t>(size) > limit)
        return false;
    out.assign(static_cast<size_t>(size), '\0');
    size_t got = 0;
    // One read may bring less than was asked for, hence the loop. If the file ends early the
    // result is false, and out then holds zeros after the bytes that came.
    while (got < out.size()) {
        const int64_t n = file->Read(out.data() + got, out.size() - got);
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// The file's digest read in chunks; false when it cannot be read to its size.
bool DigestOfFile(const std::wstring& path, uint64_t size, std::array<uint8_t, 20>& digest)
{
    auto file = plat::File::Open(path, plat::Access::Read, plat::Disposition::OpenExisting);
    if (!file || file->Size() != static_cast<int64_t>(size))
        return false;
    Sha1 sha;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kReadChunk]);
    uint64_t left = size;
    while (left > 0) {
        // A file of 2.5 MiB is read as 1, 1 and 0.5 MiB, so memory use does not grow with the
        // file.
        const int64_t n = file->Read(buffer.get(), static_cast<size_t>(std::min<uint64_t>(left, kReadChunk)));
        if (n <= 0)
            return false;
        sha.Update(buffer.get(), n);
        left -= static_cast<uint64_t>(n);
    }
    return sha.Final(digest.data());
}

bool ParseNumber(std::string_view text, uint64_t& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars stops at the first character that does not fit, so the end is compared too: "12a"
    // would otherwise pass as 12. A number too large for the type comes back as an error in ec.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// File times need the sign: the epoch of the file clock is up to the standard library, and present
// times may lie before it.
bool ParseSigned(std::string_view text, int64_t& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Lines of the text without their line ends; false when the last one has none.
bool SplitLines(std::string_view text, std::vector<std::string_view>& lines)
{
    // The lines are views into the text, which must outlive them. An empty text gives true with no
    // lines, so callers test the count themselves.
    lines.clear();
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            return false;
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

// "<manifest size> <time>" then "<size> <time> <name>" per file found whole.
std::map<std::wstring, FileState> ReadStamp(const std::wstring& path, const FileState& manifest)
{
    std::map<std::wstring, FileState> stamped;
    std::string text;
    std::vector<std::string_view> lines;
    // A missing, oversized or malformed stamp counts as empty. That costs a fresh read of the
    // files but does not change the verdict on them.
    if (!ReadWhole(path, text, 16u << 20) || !SplitLines(text, lines) || lines.size() < 2 || lines[0] != kStampHeader)
        return stamped;
    auto parse = [](std::string_view line, FileState& state, std::string_view* rest) {
        const size_t a = line.find(' ');
        if (a == std::string_view::npos || !ParseNumber(line.substr(0, a), state.size))
            return false;
        const size_t b = line.find(' ', a + 1);
        // Without rest the line must have exactly two fields. With it, "12 345 a b.map" gives size
        // 12, time 345 and the name "a b.map", since whatever follows the second space belongs to
        // the name.
        if (!rest)
            return b == std::string_view::npos && ParseSigned(line.substr(a + 1), state.modified);
        if (b == std::string_view::npos || !ParseSigned(line.substr(a + 1, b - a - 1), state.modified))
            return false;
        *rest = line.substr(b + 1);
        return true;
    };
    FileState list;
    // A stamp made for another state of the list is dropped whole, because the digests its files
    // were compared with may have changed.
    if (!parse(lines[1], list, nullptr) || !(list == manifest))
        return stamped;
    for (size_t i = 2; i < lines.size(); ++i) {
        FileState state;
        std::string_view name;
        if (parse(lines[i], state, &name))
            stamped[plat::Utf8ToWide(name)] = state;
    }
    return stamped;
}

// Writes the new stamp beside the old one and then puts it in its place, so that a stop halfway
// does not leave a cut stamp under the real name. The ending ".<number>.tmp" must fit the mask by
// which CheckFolder clears leftovers.
void WriteStamp(const std::wstring& path, const FileState& manifest, const std::map<std::wstring, FileState>& files)
{
    std::string text(kStampHeader);
    text += "\n" + std::to_string(manifest.size) + " " + std::to_string(manifest.modified) + "\n";
    for (const auto& [name, state] : files)
        text += std::to_string(state.size) + " " + std::to_string(state.modified) + " " + plat::WideToUtf8(name) + "\n";
    // Programs that share a card may stamp it at once: each writes a file of its own.
    const std::wstring temp =
        path + L"." + std::to_wstring(std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFFFF) + L".tmp";
    bool ok = false;
    if (auto file = plat::File::Open(temp, plat::Access::Write, plat::Disposition::CreateAlways))
        ok = file->Write(text.data(), text.size()) == static_cast<int64_t>(text.size()) && file->Flush();
    // A card that cannot be written keeps the stamp in memory only.
    if (!ok || !plat::ReplaceFile(temp, path))
        plat::DeleteFile(temp);
}

// Takes lower case alone, as AppendHex writes it; a digest in upper case letters makes the list
// invalid.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::array<uint8_t, 20> Sha1Of(const uint8_t* data, size_t size)
{
    std::array<uint8_t, 20> digest{};
    Sha1 sha;
    sha.Update(data, static_cast<int64_t>(size));
    sha.Final(digest.data());
    return digest;
}

namespace {

void AppendHex(std::string& text, const std::array<uint8_t, 20>& digest)
{
    static const char* hex = "0123456789abcdef";
    for (uint8_t b : digest) {
        // High half first, as ParseHexDigest expects: the byte 0xA7 becomes "a7", which reads back
        // as 10 * 16 + 7 = 167.
        text += hex[b >> 4];
        text += hex[b & 15];
    }
}

bool ParseHexDigest(std::string_view text, std::array<uint8_t, 20>& digest)
{
    if (text.size() != 40)
        return false;
    for (size_t k = 0; k < 20; ++k) {
        const int high = HexValue(text[2 * k]), low = HexValue(text[2 * k + 1]);
        if (high < 0 || low < 0)
            return false;
        digest[k] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}

// A line is "<40 hex digits> <size> <name>". The shortest has 40 + 1 + 1 + 1 + 1 = 44 characters,
// with the size starting at 41 and the name, which may hold spaces, after the next space.
bool ParseEntry(std::string_view line, ManifestEntry& e)
{
    const size_t space = line.find(' ', 41);
    if (line.size() < 44 || line[40] != ' ' || space == std::string_view::npos ||
        !ParseNumber(line.substr(41, space - 41), e.size) || space + 1 >= line.size() ||
        !ParseHexDigest(line.substr(0, 40), e.digest))
        return false;
    e.name = plat::Utf8ToWide(line.substr(space + 1));
    // A name leaving the folder is no name of this list.
    return e.name.find(L"..") == std::wstring::npos && e.name.front() != L'\\' && e.name.front() != L'/';
}

} // namespace

std::string BuildManifest(const std::vector<ManifestEntry>& entries)
{
    std::string text(kManifestHeader);
    text += std::to_string(entries.size()) + "\n";
    for (const ManifestEntry& e : entries) {
        AppendHex(text, e.digest);
        text += " " + std::to_string(e.size) + " " + plat::WideToUtf8(e.name) + "\n";
    }
    text += kManifestTrailer;
    // The trailer word is already in the text, so its 5 characters are taken off the length to be
    // digested. The digest is computed before AppendHex adds to the text.
    AppendHex(text, Sha1Of(reinterpret_cast<const uint8_t*>(text.data()), text.size() - kManifestTrailer.size()));
    text += '\n';
    return text;
}

// Accepts a list whole or not at all: a single bad line clears entries and gives false. oldList is
// set to true only for a valid list with the old header.
bool ParseManifest(std::string_view text, std::vector<ManifestEntry>& entries, bool* oldList)
{
    entries.clear();
    if (oldList)
        *oldList = false;
    std::vector<std::string_view> lines;
    if (!SplitLines(text, lines) || lines.size() < 2)
        return false;
    const bool old = lines[0] == kOldManifestHeader;
    size_t first = 1, end = lines.size();
    if (!old) {
        uint64_t count = 0;
        std::array<uint8_t, 20> digest{};
        const std::string_view last = lines.back();
        // The last line and its line end are left out, which gives the same bytes that
        // BuildManifest digested: the trailer line takes 5 + 40 + 1 = 46 bytes, so a text of 1000
        // has 954 digested.
        const size_t listed = text.size() - last.size() - 1;
        // The count leaves out the header and the trailer, so 5 lines must announce 3 files. A
        // list of 0 files is refused even when its digest fits.
        if (!lines[0].starts_with(kManifestHeader) || !ParseNumber(lines[0].substr(kManifestHeader.size()), count) ||
            count == 0 || count != lines.size() - 2 || !last.starts_with(kManifestTrailer) ||
            !ParseHexDigest(last.substr(kManifestTrailer.size()), digest) ||
            Sha1Of(reinterpret_cast<const uint8_t*>(text.data()), listed) != digest)
            return false;
        end = lines.size() - 1;
    }
    for (size_t i = first; i < end; ++i) {
        ManifestEntry e;
        if (!ParseEntry(lines[i], e)) {
            entries.clear();
            return false;
        }
        entries.push_back(std::move(e));
    }
    if (oldList)
        *oldList = old;
    return true;
}

namespace {

// The folders whose check runs beside the start, by host path.
struct RunningChecks {
    // Guards folders and runner. ended is signalled after a key leaves folders, and waiters then
    // look for their own key again.
    std::mutex lock;
    std::condition_variable ended;
    std::set<std::wstring> folders;
    FolderCheckRunner runner;
};
RunningChecks& Running()
{
    // Allocated once and not freed, as a check on another thread may still reach it while the
    // process ends.
    static auto* running = new RunningChecks;
    return *running;
}

// Gives different spellings of one folder the same key, so that a second check of it is noticed:
// closing separators are cut and the host path is normalized. A path that does not resolve falls
// back to its upper case form.
std::wstring FolderKey(std::wstring deviceFolder)
{
    while (deviceFolder.size() > 1 && (deviceFolder.back() == L'\\' || deviceFolder.back() == L'/'))
        deviceFolder.pop_back();
    const auto host = plat::ResolveDevicePath(deviceFolder);
    return host ? host->lexically_normal().wstring() : plat::ToUpperWide(deviceFolder);
}

// Must not be called from the job that checks this folder: its key stays in the set until the
// job's check is over, and the wait would not end.
void WaitForRunningCheck(const std::wstring& deviceFolder)
{
    RunningChecks& running = Running();
    const std::wstring key = FolderKey(deviceFolder);
    std::unique_lock<std::mutex> guard(running.lock);
    running.ended.wait(guard, [&] { return running.folders.count(key) == 0; });
}

// Whether the file is known whole as it lies now: found so by a check since it last changed.
bool KnownWhole(const std::map<std::wstring, FileState>& stamped, const std::wstring& name, const FileState& state,
                const std::wstring& key)
{
    // The stamp is looked up by listed name, the memory by host path. Either one is enough, and
    // both count only if size and time are still the same.
    const auto at = stamped.find(name);
    if (at != stamped.end() && at->second == state)
        return true;
    std::lock_guard<std::mutex> guard(CheckedLock());
    const auto seen = Checked().find(key);
    return seen != Checked().end() && seen->second == state;
}

// only: the one listed file to check, or with a closing "\\" the listed files of that
// subfolder (upper case); kNoManifest when the list names none. The stamp keeps what it knew
// of the others.
ManifestCheck CheckFolder(const std::wstring& deviceFolder, std::wstring* damagedFile, const std::wstring* only,
                          bool wait = true)
{
    // The job of StartFolderCheck passes false, as its own key is in the running set. Other
    // callers wait, then profit from what that check has remembered instead of reading the same
    // files again.
    if (wait)
        WaitForRunningCheck(deviceFolder);
    const std::wstring listPath = deviceFolder + L"\\" + kManifestFileName;
    FileState listState;
    if (!StateOf(listPath, listState))
        return ManifestCheck::kNoManifest;
    std::string text;
    std::vector<ManifestEntry> entries;
    bool oldList = false;
    // A list that is there but cannot be read or parsed is damage, not a missing list, and is
    // reported under its own name.
    if (!ReadWhole(listPath, text, 16u << 20) || !ParseManifest(text, entries, &oldList)) {
        if (damagedFile)
            *damagedFile = kManifestFileName;
        return ManifestCheck::kDamaged;
    }
    const std::wstring stampPath = deviceFolder + L"\\" + kManifestStampName;
    // A stamp update a kill stopped leaves its file of its own: nothing else removes it. One
    // another program is writing now costs it only its stamp.
    for (const plat::FindEntry& entry : plat::FindFiles(stampPath + L".*.tmp"))
        if ((entry.attributes & plat::kAttrDirectory) == 0)
            plat::DeleteFile(deviceFolder + L"\\" + entry.name);
    std::map<std::wstring, FileState> stamped = ReadStamp(stampPath, listState);
    const size_t stampedBefore = stamped.size();
    std::map<std::wstring, FileState> found;
    bool named = false;
    // If the clock shows 100 s, this is 98 s: a file changed at 99 s can pass the check, but is
    // neither stamped nor remembered.
    const int64_t settled = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                (std::filesystem::file_time_type::clock::now() - kSettleTime).time_since_epoch())
                                .count();
    for (const ManifestEntry& e : entries) {
        const std::wstring upper = only ? plat::ToUpperWide(e.name) : std::wstring();
        // With a closing separator, only is a prefix: "MAPS\\" takes "Maps\\a.map", compared as
        // "MAPS\\A.MAP". Without one the whole name must be equal.
        if (only && (only->back() == L'\\' ? upper.rfind(*only, 0) != 0 : upper != *only)) {
            // Carried over unchecked, because the stamp is written anew from found; without this,
            // checking one file would make the next full check read all the others again.
            if (const auto at = stamped.find(e.name); at != stamped.end())
                found[e.name] = at->second;
            continue;
        }
        named = true;
        const std::wstring path = deviceFolder + L"\\" + e.name;
        FileState state;
        std::wstring key;
        // The size is compared first, so a missing or cut file is found without reading it.
        bool whole = StateOf(path, state, &key) && state.size == e.size;
        if (whole) {
            std::array<uint8_t, 20> digest{};
            whole =
                KnownWhole(stamped, e.name, state, key) || (DigestOfFile(path, e.size, digest) && digest == e.digest);
        }
        // The first damaged file ends the check and the stamp is not rewritten. Settled files that
        // passed before it stay known in memory, so a repeated check in this process need not read
        // them again.
        if (!whole) {
            if (damagedFile)
                *damagedFile = e.name;
            std::lock_guard<std::mutex> guard(CheckedLock());
            // When the file is missing, key is still empty and nothing is removed.
            Checked().erase(key);
            return ManifestCheck::kDamaged;
        }
        // A file changed in the last moments may change again within the same tick of the
        // clock, unseen by its time: it is checked again until it is older.
        if (state.modified > settled)
            continue;
        found[e.name] = state;
        std::lock_guard<std::mutex> guard(CheckedLock());
        Checked()[key] = state;
    }
    // Not written when nothing changed, which spares the card a write at each start.
    if (found != stamped || stampedBefore != found.size())
        WriteStamp(stampPath, listState, found);
    if (only && !named)
        return ManifestCheck::kNoManifest;
    return oldList ? ManifestCheck::kOldList : ManifestCheck::kWhole;
}

} // namespace

ManifestCheck CheckFolderManifest(const std::wstring& deviceFolder, std::wstring* damagedFile)
{
    return CheckFolder(deviceFolder, damagedFile, nullptr);
}

// Estimates how much a check would have to read, by the same tests CheckFolder uses, but digests
// nothing and does not wait for a running check. An empty file name means all listed files. The
// result is 0 both when everything is known whole and when there is no usable list.
uint64_t ManifestBytesToRead(const std::wstring& deviceFolder, const std::wstring& file)
{
    const std::wstring only = plat::ToUpperWide(file);
    const std::wstring listPath = deviceFolder + L"\\" + kManifestFileName;
    FileState listState;
    std::string text;
    std::vector<ManifestEntry> entries;
    if (!StateOf(listPath, listState) || !ReadWhole(listPath, text, 16u << 20) || !ParseManifest(text, entries))
        return 0;
    const std::map<std::wstring, FileState> stamped = ReadStamp(deviceFolder + L"\\" + kManifestStampName, listState);
    uint64_t bytes = 0;
    for (const ManifestEntry& e : entries) {
        if (!only.empty() && plat::ToUpperWide(e.name) != only)
            continue;
        FileState state;
        std::wstring key;
        // A missing file or one of another size is damage the check finds without reading.
        if (StateOf(deviceFolder + L"\\" + e.name, state, &key) && state.size == e.size &&
            !KnownWhole(stamped, e.name, state, key))
            bytes += e.size;
    }
    return bytes;
}

bool StartFolderCheck(const std::wstring& deviceFolder, std::function<void(ManifestCheck)> done,
                      const std::wstring& file)
{
    RunningChecks& running = Running();
    const std::wstring key = FolderKey(deviceFolder);
    FolderCheckRunner runner;
    {
        std::lock_guard<std::mutex> guard(running.lock);
        // One check per folder at a time: a second request gives false, and its done is not
        // called.
        if (!running.folders.insert(key).second)
            return false;
        // Copied under the lock but called after it is released. A runner that does the job at
        // once, on this thread, would otherwise block when the job takes the same lock to remove
        // its key.
        runner = running.runner;
    }
    auto job = [deviceFolder, key, only = plat::ToUpperWide(file), done = std::move(done)] {
        const ManifestCheck result = CheckFolder(deviceFolder, nullptr, only.empty() ? nullptr : &only, false);
        {
            RunningChecks& checks = Running();
            std::lock_guard<std::mutex> guard(checks.lock);
            // The key goes before done is called, so that done can check this folder again, or
            // start another check of it, without waiting for itself.
            checks.folders.erase(key);
        }
        Running().ended.notify_all();
        if (done)
            done(result);
    };
    // Without a runner of its own the program gets a plain thread. The job is copied into the
    // thread's function there, and moved only when a runner takes it.
    const bool started = runner ? runner(std::move(job)) : static_cast<bool>(plat::Thread::Start([job] {
        job();
        return 0u;
    }));
    // No job will remove the key now, so it is removed here; left in the set, it would block later
    // checks of this folder for good.
    if (!started) {
        {
            std::lock_guard<std::mutex> guard(running.lock);
            running.folders.erase(key);
        }
        running.ended.notify_all();
    }
    return started;
}

// Applies to checks started from now on; those under way keep the copy they took. An empty runner
// brings back the plain thread.
void SetFolderCheckRunner(FolderCheckRunner runner)
{
    std::lock_guard<std::mutex> guard(Running().lock);
    Running().runner = std::move(runner);
}

namespace {

std::mutex& UncheckedLock()
{
    static std::mutex lock;
    return lock;
}
// The data sets by folder, true when their last check found no list to trust.
std::map<std::wstring, bool>& Unchecked()
{
    static std::map<std::wstring, bool> sets;
    return sets;
}

void NoteCheck(const std::wstring& devicePath, ManifestCheck result)
{
    std::lock_guard<std::mutex> guard(UncheckedLock());
    // The latest result replaces an earlier one. A damaged set is stored as false, like a whole
    // one, since a list did judge it; an old list counts as none.
    Unchecked()[devicePath] = result == ManifestCheck::kNoManifest || result == ManifestCheck::kOldList;
}

} // namespace

// Asks the folder's own list first and turns to the list one folder up only if there is none.
// Damage found by the own list is final.
ManifestCheck CheckDataSetManifest(const std::wstring& deviceFolder, std::wstring* damagedFile, bool listAbove)
{
    ManifestCheck result = CheckFolderManifest(deviceFolder, damagedFile);
    const size_t up = deviceFolder.find_last_of(L"\\/");
    // Above, only the subfolder's own files: a missing routing file is no damage of the
    // traffic tables beside it, nor the other way round.
    if (result == ManifestCheck::kNoManifest && listAbove && up != std::wstring::npos) {
        // For "data\\Maps" the list in "data" is read with the prefix "MAPS\\". The closing
        // separator keeps files of a folder such as "Maps2" out.
        const std::wstring prefix = plat::ToUpperWide(deviceFolder.substr(up + 1)) + L"\\";
        result = CheckFolder(deviceFolder.substr(0, up), damagedFile, &prefix);
    }
    // Noted under the folder asked for, even if the list above gave the answer.
    NoteCheck(deviceFolder, result);
    return result;
}

// Checks a single archive by the list in its own folder: "data\\Eu.zip" is looked up as "EU.ZIP"
// in the list of "data". A list that does not name it gives kNoManifest, so the archive is noted
// as unchecked although a list exists.
ManifestCheck CheckArchiveManifest(const std::wstring& archivePath, std::wstring* damagedFile)
{
    const size_t cut = archivePath.find_last_of(L"\\/");
    const std::wstring folder = cut == std::wstring::npos ? std::wstring() : archivePath.substr(0, cut);
    const std::wstring name = plat::ToUpperWide(cut == std::wstring::npos ? archivePath : archivePath.substr(cut + 1));
    const ManifestCheck result = CheckFolder(folder, damagedFile, &name);
    NoteCheck(archivePath, result);
    return result;
}

// Enters a set as unchecked without touching its files. A later check of the same path replaces
// the note.
void NoteDataSetWithoutList(const std::wstring& devicePath)
{
    NoteCheck(devicePath, ManifestCheck::kNoManifest);
}

// Returns copies made under the lock, in the order of the paths, so the caller can use them while
// other checks add notes.
std::vector<std::wstring> DataSetsWithoutList()
{
    std::lock_guard<std::mutex> guard(UncheckedLock());
    std::vector<std::wstring> sets;
    for (const auto& [path, unchecked] : Unchecked())
        if (unchecked)
            sets.push_back(path);
    return sets;
}
