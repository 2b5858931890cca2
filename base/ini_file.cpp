/*
 * Reads and rewrites text files of "[section]" headers and "key=value" lines, with names compared
 * regardless of case. A single lookup scans the file up to the wanted key, while IniDocument reads
 * the file once and answers from its map. Both take lines from a callback, so plain files and
 * files in the archive file system share the same parsing rules. A write copies the file with the
 * one key changed into a temporary file, which then replaces the target. Plain files are used
 * under one lock and archive files under another, each held from opening the file to the end of
 * the work on it.
 */
#include "base/ini_file.h"

#include <charconv>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string_view>

#include "base/sfs.h"
#include "base/system.h"
#include "base/text_stream.h"
#include "platform/file.h"
#include "platform/sync.h"
#include "platform/text.h"

namespace {

// Only the address matters: it names this user to the archive file system, and the same one must
// be given on release.
const char kSfsUserTag = 0;
// Registers in the constructor and releases in the destructor, so the static object below keeps
// the registration for as long as the module's statics live.
struct SfsUser {
    SfsUser() { SFS_AddUser(&kSfsUserTag); }
    ~SfsUser() { SFS_ReleaseUser(&kSfsUserTag); }
} g_sfsUser;

// Made at the first call, so it is ready even for a caller that runs during static initialization.
plat::CriticalSection& IniLock()
{
    static plat::CriticalSection lock;
    return lock;
}

// Separate from IniLock, so a slow archive read does not hold up plain files.
plat::CriticalSection& ArchiveIniLock()
{
    static plat::CriticalSection lock;
    return lock;
}

constexpr size_t kArchiveBlock = 1024;

// Spaces only: a tab is part of a name.
std::wstring_view TrimSpaces(std::wstring_view text)
{
    // Once a character other than a space is found, the search from the end must succeed too, so
    // the length below cannot wrap.
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

// The line as text; a NUL byte ends it, as it would end the device's string.
std::wstring LineText(const std::string& bytes)
{
    return plat::CodePageToWide(std::string_view(bytes.c_str()));
}

// "[" name "]" with anything after the "]"; the name loses its outer spaces.
bool ParseHeader(std::wstring_view line, std::wstring& name)
{
    // The bracket must be the very first character: a line with a space before it is no header. "[
    // Map ] x" gives "Map", and "[]" is a header with an empty name.
    if (line.empty() || line[0] != L'[')
        return false;
    const size_t close = line.find(L']', 1);
    if (close == std::wstring_view::npos)
        return false;
    name.assign(TrimSpaces(line.substr(1, close - 1)));
    return true;
}

// Splits at the first "=", so "a=b=c" gives the key "a" and the value "b=c". A ";" makes a comment
// only in the first column; later in the line it belongs to the key or value.
bool ParseValueLine(std::wstring_view line, std::wstring& key, std::wstring& value)
{
    if (line.empty() || line[0] == L'[' || line[0] == L';')
        return false;
    const size_t equals = line.find(L'=');
    if (equals == std::wstring_view::npos)
        return false;
    std::wstring_view rest = line.substr(equals + 1);
    // The line end comes off from the back, LF before CR, and before the trim: TrimSpaces takes
    // spaces only and would stop at it, leaving it in the value.
    if (!rest.empty() && rest.back() == L'\n')
        rest.remove_suffix(1);
    if (!rest.empty() && rest.back() == L'\r')
        rest.remove_suffix(1);
    key.assign(TrimSpaces(line.substr(0, equals)));
    value.assign(TrimSpaces(rest));
    return true;
}

// Walks the lines that next() delivers to the key of the section.
template <class NextLine>
bool FindValue(NextLine next, const std::wstring& section, const std::wstring& key, std::wstring& value)
{
    // An empty name matches nothing, not even a "[]" header or a line beginning with "=".
    if (section.empty() || key.empty())
        return false;
    std::string bytes;
    bool inSection = false;
    while (next(bytes)) {
        const std::wstring line = LineText(bytes);
        if (!inSection) {
            std::wstring name;
            inSection = ParseHeader(line, name) && plat::CompareNoCase(name, section) == 0;
            continue;
        }
        // The first section of the name ends at any line beginning with "[", even one without "]".
        // A second section of the same name is not searched, so a key that stands only there is
        // not found.
        if (!line.empty() && line[0] == L'[')
            return false;
        std::wstring lineKey;
        std::wstring lineValue;
        if (ParseValueLine(line, lineKey, lineValue) && plat::CompareNoCase(lineKey, key) == 0) {
            // value is written only on a match; on a miss the caller's string keeps what it had.
            value = std::move(lineValue);
            return true;
        }
    }
    return false;
}

bool FindPlainValue(const std::wstring& section, const std::wstring& key, const std::wstring& path, std::wstring& value)
{
    if (section.empty())
        return false;
    auto stream = TextStream::Open(GetAbsolutePath(path), TextStream::Mode::Read);
    if (!stream)
        return false;
    return FindValue(
        [&](std::string& line) {
            line.clear();
            return stream->ReadLine(line);
        },
        section, key, value);
}

// Lines of a file read through the archive file system: a line ends at a CR, which is
// consumed with a LF right after it; a LF alone ends nothing. Whole lines of any length.
class ArchiveLineReader {
public:
    // The handle is borrowed: the caller keeps it open while the reader is in use and closes it
    // afterwards.
    explicit ArchiveLineReader(SfsHandle handle) : handle_(handle) {}
    bool ReadLine(std::string& line)
    {
        line.clear();
        bool any = false;
        for (;;) {
            // At the end of the data a last line without a CR is still delivered; the next call
            // has read nothing and gives false. An empty line in the middle gives true, so it does
            // not end the scan.
            if (pos_ >= size_ && !Fill())
                return any;
            any = true;
            const char c = block_[pos_++];
            if (c == '\r') {
                // The CR can be the last byte of a block, with its LF first in the next one.
                // Without this refill the LF would begin the following line and hide a "[" there.
                if (pos_ >= size_)
                    Fill();
                if (pos_ < size_ && block_[pos_] == '\n')
                    ++pos_;
                return true;
            }
            line.push_back(c);
        }
    }

private:
    bool Fill()
    {
        // Emptied before the read, so that after a failure no old bytes are delivered again. A
        // failed read looks like the end of the file to ReadLine.
        pos_ = size_ = 0;
        uint32_t got = 0;
        if (!SFS_Read(handle_, block_, sizeof block_, &got))
            return false;
        size_ = got;
        return got > 0;
    }
    SfsHandle handle_;
    char block_[kArchiveBlock];
    size_t pos_ = 0;
    size_t size_ = 0;
};

bool FindArchiveValue(const std::wstring& section, const std::wstring& key, const std::wstring& path,
                      std::wstring& value)
{
    std::lock_guard<plat::CriticalSection> guard(ArchiveIniLock());
    if (section.empty() || !SFS_IsStarted())
        return false;
    const SfsHandle handle =
        SFS_CreateFile(GetAbsolutePath(path), kSfsGenericRead, kSfsShareRead, kSfsOpenExisting, kSfsFlagRandomAccess);
    if (handle == kSfsInvalidHandle)
        return false;
    bool found = false;
    // The call returns the new position, so 0 means the handle stands at the start of the file.
    if (SFS_SetFilePointer(handle, 0, kSfsFileBegin) == 0) {
        auto reader = std::make_unique<ArchiveLineReader>(handle);
        found = FindValue([&](std::string& line) { return reader->ReadLine(line); }, section, key, value);
    }
    // Reached whether or not the key was found or the file could be positioned, so the handle is
    // not left open.
    SFS_CloseHandle(handle);
    return found;
}

// Every section and value as FindValue sees them: the first header of a name opens its
// section, any line beginning with "[" closes it, and the first line of a key wins.
template <class NextLine, class Sections> void CollectSections(NextLine next, Sections& sections)
{
    // Points into the map, and is cleared at each header before anything is inserted, so no
    // insertion can leave it dangling.
    typename Sections::mapped_type* current = nullptr; // none, or a repeated name
    std::string bytes;
    while (next(bytes)) {
        const std::wstring line = LineText(bytes);
        if (!line.empty() && line[0] == L'[') {
            current = nullptr;
            std::wstring name;
            if (ParseHeader(line, name)) {
                // Names are stored in upper case, as IniDocument::Find looks them up. For a name
                // already present nothing is added and current stays null, so the lines of the
                // repeated section are skipped.
                auto [at, added] = sections.try_emplace(plat::ToUpperWide(name));
                if (added)
                    current = &at->second;
            }
            continue;
        }
        std::wstring key;
        std::wstring value;
        if (current && ParseValueLine(line, key, value))
            current->try_emplace(plat::ToUpperWide(key), std::move(value));
    }
}

int32_t ParseInt(const std::wstring& text)
{
    // Base 0 takes the base from the prefix: "0x1F" is 31 and "010" is 8. Reading stops at the
    // first character that does not fit, so "12abc" is 12, and a text with no number gives 0.
    const long long parsed = std::wcstoll(text.c_str(), nullptr, 0);
    // A 32-bit conversion saturates.
    if (parsed > INT32_MAX)
        return INT32_MAX;
    if (parsed < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(parsed);
}

template <class T> T ParseReal(const std::wstring& text, T defaultValue)
{
    if (text.empty())
        return defaultValue;
    const wchar_t* start = text.c_str();
    wchar_t* end = nullptr;
    // Float text is converted straight to float; going through double could round twice and change
    // the last bit.
    const T parsed = sizeof(T) == sizeof(float) ? static_cast<T>(std::wcstof(start, &end))
                                                : static_cast<T>(std::wcstod(start, &end));
    // end stays at start when no number was read, which tells "abc" (the default) from "0" (zero).
    // Text after a number is ignored.
    return end == start ? defaultValue : parsed;
}

// The temporary file lies beside the file it replaces, so the replacement is one rename
// within the folder.
std::wstring TemporaryPath(const std::wstring& path)
{
    const size_t cut = path.find_last_of(L"\\/");
    const std::wstring folder = cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The mask leaves at most five hex digits and the width pads shorter ones with spaces, so the
    // name has 12 characters and matches the pattern in RemoveStaleTemporaries. The number comes
    // round again after 2^20 seconds, about 12 days.
    char name[16];
    std::snprintf(name, sizeof name, "pro%5X.tmp", static_cast<unsigned>(seconds) & 0xFFFFFu);
    return folder + L"\\" + plat::CodePageToWide(std::string_view(name));
}

// A kill between writing the temporary file and moving it over its target leaves it behind:
// each write removes those of its folder (every writer holds the ini lock, so none is
// half-way).
void RemoveStaleTemporaries(const std::wstring& path)
{
    const size_t cut = path.find_last_of(L"\\/");
    const std::wstring folder = cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
    for (const plat::FindEntry& entry : plat::FindFiles(folder + L"\\pro?????.tmp")) {
        if ((entry.attributes & plat::kAttrDirectory) == 0)
            plat::DeleteFile(folder + L"\\" + entry.name);
    }
}

// The rewritten file: keeps lines apart even when a copied last line had no line end.
class IniWriter {
public:
    explicit IniWriter(TextStream& stream) : stream_(stream) {}
    void CopyLine(const std::string& bytes)
    {
        // back() below needs at least one byte.
        if (bytes.empty())
            return;
        stream_.Write(bytes);
        atLineStart_ = bytes.back() == '\n';
    }
    void WriteLine(const std::wstring& text)
    {
        // After a copied last line "b=2" with no line end, the new text would otherwise run on as
        // "b=2c=3".
        if (!atLineStart_)
            stream_.Write("\n");
        stream_.Write(plat::WideToCodePage(text));
        stream_.Write("\n");
        atLineStart_ = true;
    }

private:
    TextStream& stream_;
    bool atLineStart_ = true;
};

} // namespace

// True means the key exists, even with an empty value as in "key="; the default is used only when
// the key or the file is not found. A null default gives an empty string.
bool IniGetString(std::wstring& out, const std::wstring& section, const std::wstring& key, const std::wstring& path,
                  const wchar_t* defaultValue)
{
    std::lock_guard<plat::CriticalSection> guard(IniLock());
    std::wstring value;
    if (FindPlainValue(section, key, path, value)) {
        out = std::move(value);
        return true;
    }
    out = defaultValue ? defaultValue : L"";
    return false;
}

// The default stands for a missing key only: a key whose value is no number gives 0.
int32_t IniGetInt(const std::wstring& section, const std::wstring& key, const std::wstring& path, int32_t defaultValue)
{
    std::lock_guard<plat::CriticalSection> guard(IniLock());
    std::wstring value;
    return FindPlainValue(section, key, path, value) ? ParseInt(value) : defaultValue;
}

float IniGetFloat(const std::wstring& section, const std::wstring& key, const std::wstring& path, float defaultValue)
{
    std::wstring value;
    IniGetString(value, section, key, path, nullptr);
    // A miss leaves value empty, and ParseReal turns an empty text into the default, as it does
    // for a value that is no number.
    return ParseReal(value, defaultValue);
}

double IniGetDouble(const std::wstring& section, const std::wstring& key, const std::wstring& path, double defaultValue)
{
    std::wstring value;
    IniGetString(value, section, key, path, nullptr);
    return ParseReal(value, defaultValue);
}

// Copies the file line by line through three phases: before the section, inside it with the key
// still to be placed, and after the key is written. The lock covers reading and replacing, so two
// threads setting different keys cannot lose each other's change.
bool IniSetString(const std::wstring& section, const std::wstring& key, const std::wstring& value,
                  const std::wstring& path)
{
    if (section.empty() || key.empty())
        return false;
    std::lock_guard<plat::CriticalSection> guard(IniLock());
    const std::wstring target = GetAbsolutePath(path);
    auto input = TextStream::Open(target, TextStream::Mode::Read);
    // Only a missing file counts as empty: one that exists but cannot be read is kept.
    if (!input && plat::GetFileAttributes(target) != plat::kAttrInvalid)
        return false;
    // Must come before the new temporary file is made, which has a name of the same pattern.
    RemoveStaleTemporaries(target);
    const std::wstring temporary = TemporaryPath(target);
    auto output = TextStream::Open(temporary, TextStream::Mode::Write);
    if (!output)
        return false;

    IniWriter writer(*output);
    const std::wstring keyLine = key + L"=" + value;
    enum class Phase { BeforeSection, InSection, After } phase = Phase::BeforeSection;
    std::string bytes;
    // With no input file the loop is skipped, and the lines after it make a file of just the
    // section and the key.
    while (input) {
        bytes.clear();
        if (!input->ReadLine(bytes))
            break;
        const std::wstring line = LineText(bytes);
        switch (phase) {
        case Phase::BeforeSection: {
            std::wstring name;
            // Everything that is no header, including the keys of other sections, is copied byte
            // for byte.
            if (!ParseHeader(line, name)) {
                writer.CopyLine(bytes);
            } else if (plat::CompareNoCase(name, section) == 0) {
                // The header takes the caller's spelling, and text after the "]" is dropped.
                writer.WriteLine(L"[" + section + L"]");
                phase = Phase::InSection;
            } else {
                // Headers ahead of the section are written back in plain form: "[ Map ] x" becomes
                // "[Map]".
                writer.WriteLine(L"[" + name + L"]");
            }
            break;
        }
        case Phase::InSection: {
            std::wstring lineKey;
            std::wstring lineValue;
            if (!line.empty() && line[0] == L'[') {
                // The section ends without the key, so the key becomes its last line, ahead of the
                // next header.
                writer.WriteLine(keyLine);
                writer.CopyLine(bytes);
                phase = Phase::After;
            } else if (!ParseValueLine(line, lineKey, lineValue)) {
                // Comments, blank lines and lines without "=" stay as they are.
                writer.CopyLine(bytes);
            } else if (plat::CompareNoCase(lineKey, key) == 0) {
                writer.WriteLine(keyLine); // the old line is dropped: the key keeps its place
                phase = Phase::After;
            } else {
                // Keys ahead of the wanted one lose the spaces around name and value: "a = 1"
                // becomes "a=1".
                writer.WriteLine(lineKey + L"=" + lineValue);
            }
            break;
        }
        case Phase::After:
            // A second line of the same key further down is kept too; lookups stop at the first,
            // which is the one just written.
            writer.CopyLine(bytes);
            break;
        }
    }
    // A section that was not found is added at the end with its key. One that was the file's last
    // and lacked the key needs only the key line, and in phase After nothing is left to add.
    if (phase == Phase::BeforeSection)
        writer.WriteLine(L"[" + section + L"]");
    if (phase != Phase::After)
        writer.WriteLine(keyLine);

    // A read error ends the loop just as the end of the file does. It has to be asked for before
    // the stream is released, or a copy cut short would replace the whole file.
    const bool readFailed = input && input->Failed();
    // Both streams are released before the replacement, so that this function holds neither file
    // open during the rename.
    input.reset();
    // Close stands first so that it runs even after a failed read, and its own failure also keeps
    // the old file.
    bool ok = output->Close() && !readFailed;
    output.reset();
    if (ok)
        ok = plat::ReplaceFile(temporary, target);
    // After a failure the target still has its old content, and only the temporary file has to go.
    if (!ok)
        plat::DeleteFile(temporary);
    return ok;
}

bool IniSetInt(const std::wstring& section, const std::wstring& key, int32_t value, const std::wstring& path)
{
    // The longest text, "-2147483648", takes 11 characters and the NUL.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return IniSetString(section, key, plat::CodePageToWide(std::string_view(text)), path);
}

bool IniSetFloat(const std::wstring& section, const std::wstring& key, float value, const std::wstring& path)
{
    // Fixed notation with six decimals, as "%f" in the C locale; float magnitudes need at most
    // 39 digits before the point, so the buffer cannot be outgrown.
    char buffer[64];
    // Decimals past the sixth are rounded away: 1.5 is written as "1.500000", and 0.0000001 as
    // "0.000000", which reads back as zero.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return false;
    const std::string text(buffer, result.ptr);
    return IniSetString(section, key, plat::CodePageToWide(text), path);
}

bool IniGetStringEx(std::wstring& out, const std::wstring& section, const std::wstring& key, const std::wstring& path,
                    const wchar_t* defaultValue, bool archive)
{
    if (!archive)
        return IniGetString(out, section, key, path, defaultValue);
    std::wstring value;
    if (FindArchiveValue(section, key, path, value)) {
        out = std::move(value);
        return true;
    }
    out = defaultValue ? defaultValue : L"";
    return false;
}

int32_t IniGetIntEx(const std::wstring& section, const std::wstring& key, const std::wstring& path,
                    int32_t defaultValue, bool archive)
{
    if (!archive)
        return IniGetInt(section, key, path, defaultValue);
    std::wstring value;
    return FindArchiveValue(section, key, path, value) ? ParseInt(value) : defaultValue;
}

double IniGetDoubleEx(const std::wstring& section, const std::wstring& key, const std::wstring& path,
                      double defaultValue, bool archive)
{
    if (!archive)
        return IniGetDouble(section, key, path, defaultValue);
    std::wstring value;
    // The result can be ignored: on a miss value stays empty, and ParseReal then gives the
    // default.
    FindArchiveValue(section, key, path, value);
    return ParseReal(value, defaultValue);
}

// Reads the whole file into the map, from which the getters answer without opening it again; later
// changes to the file show only after another Load. True means that the file could be opened, even
// if it has no section.
bool IniDocument::Load(const std::wstring& path, bool archive)
{
    // Cleared before anything can fail, so a failed Load leaves an empty document and not the
    // values of the file before.
    sections_.clear();
    if (!archive) {
        std::lock_guard<plat::CriticalSection> guard(IniLock());
        auto stream = TextStream::Open(GetAbsolutePath(path), TextStream::Mode::Read);
        if (!stream)
            return false;
        CollectSections(
            [&](std::string& line) {
                line.clear();
                return stream->ReadLine(line);
            },
            sections_);
        return true;
    }
    std::lock_guard<plat::CriticalSection> guard(ArchiveIniLock());
    if (!SFS_IsStarted())
        return false;
    const SfsHandle handle =
        SFS_CreateFile(GetAbsolutePath(path), kSfsGenericRead, kSfsShareRead, kSfsOpenExisting, kSfsFlagRandomAccess);
    if (handle == kSfsInvalidHandle)
        return false;
    const bool opened = SFS_SetFilePointer(handle, 0, kSfsFileBegin) == 0;
    if (opened) {
        auto reader = std::make_unique<ArchiveLineReader>(handle);
        CollectSections([&](std::string& line) { return reader->ReadLine(line); }, sections_);
    }
    SFS_CloseHandle(handle);
    // False also when the file was opened but could not be set to its start; no line has been read
    // then.
    return opened;
}

// The pointer leads into the document's own map and must not be used after the next Load or the
// document's end. Null means no such key; an empty value gives a pointer to an empty string.
const std::wstring* IniDocument::Find(const std::wstring& section, const std::wstring& key) const
{
    if (section.empty() || key.empty())
        return nullptr;
    const auto at = sections_.find(plat::ToUpperWide(section));
    if (at == sections_.end())
        return nullptr;
    const auto value = at->second.find(plat::ToUpperWide(key));
    return value == at->second.end() ? nullptr : &value->second;
}

bool IniDocument::HasSection(const std::wstring& section) const
{
    // A header with no keys below it counts as a section here.
    return !section.empty() && sections_.count(plat::ToUpperWide(section)) != 0;
}

bool IniDocument::GetString(std::wstring& out, const std::wstring& section, const std::wstring& key,
                            const wchar_t* defaultValue) const
{
    if (const std::wstring* value = Find(section, key)) {
        out = *value;
        return true;
    }
    out = defaultValue ? defaultValue : L"";
    return false;
}

int32_t IniDocument::GetInt(const std::wstring& section, const std::wstring& key, int32_t defaultValue) const
{
    const std::wstring* value = Find(section, key);
    // As in IniGetInt, a value that is present but no number gives 0 and not the default.
    return value ? ParseInt(*value) : defaultValue;
}

double IniDocument::GetDouble(const std::wstring& section, const std::wstring& key, double defaultValue) const
{
    const std::wstring* value = Find(section, key);
    // Unlike GetInt, a value that is present but no number gives the default.
    return value ? ParseReal(*value, defaultValue) : defaultValue;
}
