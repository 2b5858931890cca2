/*
 * Reads entries of length-prefixed parts from a paged name file and turns them into names, words
 * or raw bytes. Open must succeed before reads do; it prefers a mapped file and falls back to an
 * archived one. ReadParts finds the entry and checks its bounds, and ReadName and GetNameWords
 * then convert its parts and cut them at the separators. The parts point into the page held by the
 * caller's cursor, so that cursor has to live as long as they are used.
 */
#include "mapdata/name_file.h"

#include "base/component_error.h"
#include "base/ifile.h"
#include "platform/text.h"

namespace {

constexpr uint32_t kShareRead = 1;
// Mask and shift must both fit kPageSize, 8192 being 1 << 13. Id 20000 is page 2, offset 3616.
constexpr uint32_t kOffsetMask = NameFile::kPageSize - 1;
constexpr uint32_t kPageShift = 13;

// The failures share one error code; the line passed in tells which check raised it.
void RaiseNameError(int32_t line)
{
    RaiseComponentError(kComponentMapDatabase, NameFile::kErrorNameFile, kSeverityError, L"", L"", line);
}

// Lone is a word directly behind a base name flag, Full one whose base flag follows another flag
// or starts the part, None any other word.
enum class BaseKind { None, Lone, Full };

} // namespace

NameFile::NameFile(const MapFileCachePtr& cache, const NameSeparators& separators)
    : cache_(cache), separators_(separators)
{}

NameFile::~NameFile()
{
    Close();
}

bool NameFile::Open(const std::wstring& basePath)
{
    Close();
    const std::wstring name = basePath + L".nam";
    MapFilePtr file;
    if (cache_)
        file = cache_->OpenMapped(name, kFileOpenExisting, kFileAccessRead, kShareRead, kPageSize);
    archiveSet_ = SfsArchiveSet::GetDefault();
    if (cache_ && !file && archiveSet_ && archiveSet_->Exists(L""))
        file = cache_->OpenArchived(name, kFileOpenExisting, kFileAccessRead, kShareRead, kPageSize);
    // The cache hands out a file already open under that name as it is: its pages must be ours.
    if (!file || !file->IsOpen() || file->GetPageSize() != kPageSize) {
        RaiseNameError(__LINE__);
        Close();
        return false;
    }
    // Set only after all checks have passed, so IsOpen never reports a file with a different page
    // size.
    file_ = file;
    return true;
}

void NameFile::Close()
{
    // Resetting file_ afterwards makes a repeated call harmless, which Open and the destructor
    // rely on.
    if (file_ && cache_)
        cache_->CloseFile(file_);
    file_.Reset();
}

bool NameFile::IsSeparator(wchar_t c) const
{
    return c == separators_.routeName || c == separators_.alternateName || c == separators_.baseName;
}

std::wstring NameFile::Widen(const Part& part) const
{
    std::string_view bytes(reinterpret_cast<const char*>(part.text), part.length);
    // The text is a zero-terminated string once converted: a 0 byte ends it.
    bytes = bytes.substr(0, bytes.find('\0'));
    return plat::CodePageToWide(bytes);
}

bool NameFile::ReadParts(int32_t id, PageCursor& cursor, std::vector<Part>& parts)
{
    parts.clear();
    if (!file_)
        return false;
    const uint32_t value = static_cast<uint32_t>(id);
    cursor = PageCursor(file_, value >> kPageShift);
    if (cursor.IsEmpty()) {
        RaiseNameError(__LINE__);
        return false;
    }
    const uint8_t* page = cursor.GetPagePointer();
    const uint32_t size = cursor.GetPageSize();
    uint32_t pos = value & kOffsetMask;
    // An entry never crosses its page: its end flag must come before the page's end.
    while (pos < size) {
        const uint8_t length = page[pos];
        // Separators are held as wide characters, so the byte is converted before comparing. This
        // test precedes the length check because the end flag may be the page's last byte.
        if (plat::CodePageToWide(length) == wchar_t(separators_.end))
            return true;
        // A part takes its length byte, the text and a code byte. With length 4 at pos, the text
        // starts at pos + 1, the code is at pos + 5 and the next part begins at pos + 6.
        if (uint64_t(pos) + 2 + length > size)
            break;
        parts.push_back({page + pos + 1, length, page[pos + 1 + length]});
        pos += 2u + length;
    }
    RaiseNameError(__LINE__);
    // Parts collected before the damage are dropped, so a caller never sees half an entry.
    parts.clear();
    return false;
}

bool NameFile::GetName(int32_t id, std::wstring& out)
{
    return ReadName(id, out, {.firstSegment = true});
}

bool NameFile::GetRouteName(int32_t id, std::wstring& out)
{
    return ReadName(id, out, {.route = true});
}

bool NameFile::GetAllNames(int32_t id, std::wstring& out)
{
    return ReadName(id, out, {.all = true});
}

// Writes out only on success. An entry without parts has no route name, but for the other readings
// it succeeds with an empty text.
bool NameFile::ReadName(int32_t id, std::wstring& out, const NameReading& reading)
{
    // The names are bound by position, so their order must match the members of NameReading.
    const auto [route, all, firstSegment] = reading;
    if (id == kNoName)
        return false;
    PageCursor cursor;
    std::vector<Part> parts;
    if (!ReadParts(id, cursor, parts))
        return false;
    const std::wstring first = parts.empty() ? std::wstring() : Widen(parts[0]);
    std::wstring result;
    if (route) {
        const size_t at = first.find(wchar_t(separators_.routeName));
        if (at == std::wstring::npos)
            return false;
        // Runs to the end of the first part; later separators stay in the text.
        result = first.substr(at + 1);
    } else if (all) {
        result = first;
    } else {
        result = !first.empty() && IsSeparator(first[0]) ? first.substr(1) : first;
    }
    if (all) {
        for (size_t i = 1; i < parts.size(); ++i) {
            result += wchar_t(separators_.alternateName);
            result += Widen(parts[i]);
        }
    }
    if (firstSegment && !route && !all) {
        // Starts at 1 so that a base flag in front does not cut the name to nothing. With # as
        // route, / as alternate and ~ as base flag, "#~A7/Main" has lost its # above, is cut to
        // "~A7" here and ends as "A7".
        for (size_t i = 1; i < result.size(); ++i) {
            if (IsSeparator(result[i])) {
                result.resize(i);
                break;
            }
        }
        if (!result.empty() && result[0] == wchar_t(separators_.baseName))
            result.erase(0, 1);
    }
    out = std::move(result);
    return true;
}

// Appends to out, and returns true for a readable entry even if the filter takes no word.
bool NameFile::GetNameWords(int32_t id, std::vector<NameWord>& out, bool filtered, bool baseNamesOnly)
{
    if (id == kNoName)
        return false;
    PageCursor cursor;
    std::vector<Part> parts;
    if (!ReadParts(id, cursor, parts))
        return false;
    const wchar_t route = wchar_t(separators_.routeName);
    const wchar_t alternate = wchar_t(separators_.alternateName);
    const wchar_t base = wchar_t(separators_.baseName);
    for (size_t k = 0; k < parts.size(); ++k) {
        const std::wstring text = Widen(parts[k]);
        // The 100 marks words of the first part. The sum can reach 355, which is why it is kept in
        // 16 bits.
        const uint16_t code = static_cast<uint16_t>(parts[k].code + (k == 0 ? 100 : 0));
        size_t pos = 0;
        BaseKind kind = BaseKind::None;
        if (pos < text.size() && (text[pos] == route || text[pos] == alternate))
            ++pos;
        if (pos < text.size() && text[pos] == base) {
            ++pos;
            kind = BaseKind::Full;
        }
        while (pos < text.size()) {
            size_t end = pos + 1;
            while (end < text.size() && !IsSeparator(text[end]))
                ++end;
            // For "Main~Old/~North" the kinds are None, Lone and Full. Unfiltered gives Main and
            // North, filtered gives all three, and filtered with baseNamesOnly gives Old and
            // North. Without filtered, baseNamesOnly has no effect.
            const bool take = !filtered ? kind != BaseKind::Lone : !baseNamesOnly || kind != BaseKind::None;
            if (take)
                out.push_back({text.substr(pos, end - pos), code});
            if (end >= text.size())
                break;
            const wchar_t delimiter = text[end];
            size_t next = end + 1;
            // The base flag is tested first, so a second base flag right behind it does not make
            // the word Full.
            if (delimiter == base) {
                kind = BaseKind::Lone;
            } else if (next < text.size() && text[next] == base) {
                kind = BaseKind::Full;
                ++next;
            } else {
                kind = BaseKind::None;
            }
            pos = next;
        }
    }
    return true;
}

bool NameFile::GetRawEntry(int32_t id, std::vector<uint8_t>& out)
{
    if (id == kNoName || !file_)
        return false;
    const uint32_t value = static_cast<uint32_t>(id);
    PageCursor cursor(file_, value >> kPageShift);
    // A negative id other than -1 becomes a very large page number through the unsigned cast; an
    // empty cursor is reported as an error.
    if (cursor.IsEmpty()) {
        RaiseNameError(__LINE__);
        return false;
    }
    const uint8_t* page = cursor.GetPagePointer();
    const uint32_t size = cursor.GetPageSize();
    const uint32_t start = value & kOffsetMask;
    // From the entry's first byte on: an entry without parts is its end flag alone and takes
    // nothing of the entry behind it.
    for (uint32_t pos = start; pos < size; ++pos) {
        if (plat::CodePageToWide(page[pos]) == wchar_t(separators_.end)) {
            // Replaces the content of out, unlike GetNameWords. The + 1 includes the end flag
            // itself.
            out.assign(page + start, page + pos + 1);
            return true;
        }
    }
    RaiseNameError(__LINE__);
    return false;
}
