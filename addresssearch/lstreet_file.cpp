/*
 * Finds a street's group of words in three steps: LoadKey brings in the directory text of an area
 * key, FindEntry or FindObject locates an entry in it, and ReadGroup or ReadGroupSplit fetches the
 * words from the file. The steps share the group table offset, the last pattern, the count and the
 * word index. A group must therefore be read before another key is loaded, which moves the group
 * table but keeps the count and index of the last search.
 */
#include "addresssearch/lstreet_file.h"

#include <cwchar>

#include "addresssearch/address_error.h"
#include "base/component_error.h"
#include "base/ini_file.h"

namespace {

void RaiseWarning(int32_t code)
{
    RaiseComponentError(kComponentStreetIndex, code, kSeverityWarning, {}, {}, -1);
}

// The leading decimal digits at position i; false when there are none or they pass 32 bits.
bool ParseDecimal(const std::wstring& text, size_t i, uint32_t& value)
{
    uint64_t v = 0;
    size_t digits = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i, ++digits) {
        v = v * 10 + static_cast<uint32_t>(text[i] - L'0');
        if (v > 0xFFFFFFFFu)
            return false;
    }
    value = static_cast<uint32_t>(v);
    return digits > 0;
}

} // namespace

bool LStreetFile::CheckVersion(const std::wstring& mapInfoPath, bool archive)
{
    const int32_t version = archive ? IniGetIntEx(L"FileVersions", L"LStreetVersion", mapInfoPath, 0, true)
                                    : IniGetInt(L"FileVersions", L"LStreetVersion", mapInfoPath, 0);
    if (version != 0) {
        RaiseWarning(kAddressErrorLStreetVersion);
        return false;
    }
    return true;
}

bool LStreetFile::Open(const std::wstring& path)
{
    Close();
    // A reopened file may be another map's: no directory of the old one survives.
    Reset();
    if (!file_.Open(path, 0, 1, 2, 2)) {
        RaiseWarning(kAddressErrorNoLStreet);
        return false;
    }
    size_ = file_.GetSize();
    // The first word of the file is the offset of the key table, which runs to the end of the
    // file.
    uint32_t k = 0;
    if (size_ == 0 || !ReadWord(0, k)) {
        RaiseWarning(kAddressErrorNoLStreet);
        Close();
        return false;
    }
    // A table offset past the end leaves no keys.
    keyTable_ = k <= size_ ? k : size_;
    return true;
}

void LStreetFile::Close()
{
    if (file_.IsOpen())
        file_.Close();
    size_ = 0;
    keyTable_ = 0;
}

// Swapping with a temporary also gives back the directory's memory, which clear() need not do.
void LStreetFile::Reset()
{
    currentKey_ = -1;
    std::wstring().swap(directory_);
}

// Reads a little-endian word and leaves the file position just behind it; LoadKey relies on that
// to read the text that follows.
bool LStreetFile::ReadWord(uint32_t position, uint32_t& value)
{
    uint8_t b[4];
    if (file_.Seek(static_cast<int32_t>(position), 0) != position || file_.Read(b, 4) != 4)
        return false;
    value = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    return true;
}

void LStreetFile::LoadKey(uint32_t key)
{
    if (!IsOpen() || currentKey_ == static_cast<int64_t>(key))
        return;
    // Set before the search, so a key without a section is not searched for again when it is asked
    // for next.
    currentKey_ = key;
    directory_.clear();
    uint32_t lo = 0, hi = (size_ - keyTable_) / 8;
    const uint32_t entries = hi;
    // Table entries are 8 bytes, a key and its section offset, in ascending key order. The search
    // ends at the first key not below the wanted one, so equality is still to be tested.
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        uint32_t at = 0;
        if (!ReadWord(keyTable_ + 8 * mid, at))
            return;
        if (at < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    // A section is one word, the group table's offset, and then the directory text up to that
    // table. The section's word is read last, which leaves the position at the text: with offset
    // 100 and table 160, the text is the 56 bytes from 104.
    uint32_t found = 0, offset = 0, table = 0;
    if (lo >= entries || !ReadWord(keyTable_ + 8 * lo, found) || found != key ||
        !ReadWord(keyTable_ + 8 * lo + 4, offset) || !ReadWord(offset, table))
        return;
    // A section whose group table lies before its text or past the file is damaged.
    if (table < offset || table - offset < 4 || table > size_)
        return;
    std::string bytes(table - offset - 4, '\0');
    if (!bytes.empty() && file_.Read(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size())
        return;
    groupTable_ = table;
    directory_.reserve(bytes.size());
    // Bytes from 0x80 up are sign-extended to 16 bits: 0xE4 becomes 0xFFE4.
    for (char c : bytes)
        directory_ += static_cast<wchar_t>(static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(c))));
}

// Groups lie one after another in directory order, so the counts before an entry add up to its
// first word. In "|12@3|40@5|77@2" the text 77 has count 2 and word index 3 + 5 = 8. The bar and
// the at sign keep 7 from matching 77.
bool LStreetFile::FindEntry(const std::wstring& text, bool force)
{
    if (!force && (geoStreets_ || !IsOpen() || directory_.empty()))
        return false;
    count_ = 0;
    wordIndex_ = 0;
    pattern_ = L"|" + text + L"@";
    const size_t at = directory_.find(pattern_);
    if (at == std::wstring::npos)
        return false;
    uint32_t count = 0;
    ParseDecimal(directory_, at + pattern_.size(), count);
    uint64_t sum = 0;
    for (size_t i = directory_.find(L'@'); i < at; i = directory_.find(L'@', i + 1)) {
        uint32_t n = 0;
        ParseDecimal(directory_, i + 1, n);
        sum += n;
    }
    if (sum > 0xFFFFFFFFu)
        return false;
    count_ = count;
    wordIndex_ = static_cast<uint32_t>(sum);
    return true;
}

bool LStreetFile::FindObject(uint32_t elementKey)
{
    if (!IsOpen() || geoStreets_ || directory_.empty())
        return false;
    return FindEntry(std::to_wstring(elementKey), true);
}

bool LStreetFile::ReadGroupWords(std::vector<uint32_t>& words)
{
    // The whole group must lie inside the file.
    const uint64_t start = groupTable_ + 4ull * wordIndex_;
    if (count_ == 0 || start + 4ull * count_ > size_ || file_.Seek(static_cast<int32_t>(start), 0) != start)
        return false;
    std::vector<uint8_t> bytes(4ull * count_);
    if (file_.Read(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size())
        return false;
    words.resize(count_);
    for (uint32_t i = 0; i < count_; ++i) {
        const uint8_t* b = &bytes[4 * i];
        words[i] = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    return true;
}

void LStreetFile::ReadGroup(uint32_t elementKey, std::vector<uint32_t>& words)
{
    if (!IsOpen() || geoStreets_)
        return;
    // Only the entry searched for last can be read; another key returns here with words unchanged.
    if (pattern_.size() < 2 || pattern_.substr(1, pattern_.size() - 2) != std::to_wstring(elementKey))
        return;
    words.clear();
    std::vector<uint32_t> group;
    if (!ReadGroupWords(group))
        return;
    group.pop_back(); // the last word is not used
    words = std::move(group);
}

void LStreetFile::ReadGroupSplit(const std::wstring& text, std::vector<uint32_t>& firstPart,
                                 std::vector<uint32_t>& objects)
{
    if (!IsOpen())
        return;
    if (pattern_.size() < 2 || pattern_.substr(1, pattern_.size() - 2) != text)
        return;
    firstPart.clear();
    objects.clear();
    std::vector<uint32_t> group;
    // k, at least nothing more, and the unused last word; k may not pass the objects.
    if (count_ < 2 || !ReadGroupWords(group) || group[0] > count_ - 2)
        return;
    // The group 2, 71, 72, 73, 9 gives the objects 71, 72, 73 and the first part 71, 72.
    objects.assign(group.begin() + 1, group.end() - 1);
    firstPart.assign(objects.begin(), objects.begin() + group[0]);
}
