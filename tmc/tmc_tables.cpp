/*
 * Loads the version file, the location table and one event table, and answers lookups by location
 * code and event code. The three parsers share one line reader, one field splitter and strict
 * number checks; each fills a local result and hands it over only when the whole text was good,
 * otherwise naming the line at fault. Open searches the map's folder before the program's, runs
 * the parsers in turn and sets the members last, so a failed Open leaves the tables closed. What
 * FindEvent returns points into the loaded tables and ends with them.
 */
#include "tmc/tmc_tables.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/component_error.h"
#include "base/file_manifest.h"
#include "base/path_functions.h"
#include "platform/file.h"
#include "platform/text.h"

namespace {

// Checked before the buffer is allocated, so an oversized file is refused without being loaded.
constexpr int64_t kMaxTableSize = 16 * 1024 * 1024;
// Counted for each direction of a location; it also keeps the counts within the record's 16 bits.
constexpr size_t kMaxLinksPerStep = 1024;

// Empty fields are kept, because the parsers go by column position: "a,,b" gives three fields, and
// an empty text gives one empty field. The views refer to the caller's text and must not outlive
// it.
std::vector<std::string_view> Split(std::string_view line, char separator)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(separator, start);
        if (end == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
}

// The whole text must be a number in the range: "12x", " 12" and "+12" all fail, as does a value
// too large for 64 bits. On failure out keeps its value.
bool ToInt(std::string_view text, int64_t min, int64_t max, int64_t& out)
{
    if (text.empty())
        return false;
    int64_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < min || v > max)
        return false;
    out = v;
    return true;
}

bool ToDegrees(std::string_view text, double limit, double& out)
{
    if (text.empty())
        return false;
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars also reads "inf" and "nan". NaN has to be excluded by isfinite, since its
    // comparison with the limit is false and would let it pass.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v) || std::fabs(v) > limit)
        return false;
    out = v;
    return true;
}

// Calls fn(line number, line) for each record line; stops at the first false.
template <class Fn> bool ForEachLine(std::string_view text, Fn fn)
{
    // A UTF-8 byte order mark would otherwise become part of the first line, hiding its key, its
    // first number or its leading '#'.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    size_t pos = 0;
    int number = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // After a last line without a newline this lies past the end, which stops the loop.
        pos = end + 1;
        // Blank and comment lines count too, so an error names the line an editor shows.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == '#')
            continue;
        if (!fn(number, line))
            return false;
    }
    return true;
}

// The result is false in every case, so a parser can record the reason and stop in one return
// statement. A caller that needs no text passes a null error.
bool Fail(std::string* error, int line, const char* reason)
{
    if (error)
        *error = "line " + std::to_string(line) + ": " + reason;
    return false;
}

// Reads a comma-separated list of link ids, each with its direction as the last character:
// "123+,45-" gives link 123 along and link 45 against. An empty field is valid and means no links.
// After a failure out may hold the items read so far.
bool ParseLinks(std::string_view text, std::vector<uint32_t>& out)
{
    out.clear();
    if (text.empty())
        return true;
    for (std::string_view item : Split(text, ',')) {
        // An item needs at least one digit and the sign, so a stray comma, which leaves an empty
        // item, fails the line.
        if (item.size() < 2 || out.size() >= kMaxLinksPerStep)
            return false;
        const char sign = item.back();
        int64_t id = 0;
        if ((sign != '+' && sign != '-') || !ToInt(item.substr(0, item.size() - 1), 0, 0x0FFFFFFF, id))
            return false;
        out.push_back(MakeLinkWord(sign == '+' ? kLinkAlong : kLinkAgainst, uint32_t(id)));
    }
    return true;
}

bool ReadWhole(const std::wstring& path, std::string& out)
{
    std::unique_ptr<plat::File> file = plat::File::Open(path, plat::Access::Read, plat::Disposition::OpenExisting);
    if (!file)
        return false;
    const int64_t size = file->Size();
    if (size < 0 || size > kMaxTableSize)
        return false;
    out.resize(size_t(size));
    // A short read counts as a failure, so a cut-off text does not reach a parser. An empty file
    // succeeds with an empty text.
    return size == 0 || file->Read(out.data(), out.size()) == size;
}

std::wstring Join(const std::wstring& folder, const std::wstring& name)
{
    if (folder.empty())
        return name;
    const wchar_t last = folder.back();
    return last == L'\\' || last == L'/' ? folder + name : folder + L"\\" + name;
}

// The first folder holding the file; false when none does.
bool FindTable(const std::wstring& tmcFolder, const std::wstring& programFolder, const std::wstring& name,
               std::wstring& path)
{
    for (const std::wstring* folder : {&tmcFolder, &programFolder}) {
        // Join would turn an empty folder into the bare file name, which would be looked up in the
        // current directory.
        if (folder->empty())
            continue;
        const std::wstring p = Join(*folder, name);
        if (plat::FileExists(p)) {
            path = p;
            return true;
        }
    }
    return false;
}

void Raise(int32_t code, const std::string& detail = {})
{
    RaiseComponentError(kTmcComponent, code, 2, plat::Utf8ToWide(detail));
}

} // namespace

bool ParseTmcVersion(std::string_view text, TmcVersionInfo& out, std::string* error)
{
    TmcVersionInfo info;
    bool haveTable = false;
    const bool ok = ForEachLine(text, [&](int number, std::string_view line) {
        // Splits at the first '=', so a value may contain further ones.
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            return Fail(error, number, "no key");
        const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        int64_t v = 0;
        if (key == "Version") {
            info.version = plat::Utf8ToWide(value);
        } else if (key == "Table") {
            if (!ToInt(value, 1, 63, v))
                return Fail(error, number, "bad table number");
            info.table = int32_t(v);
            haveTable = true;
        } else if (key == "Country") {
            if (!ToInt(value, 1, 15, v))
                return Fail(error, number, "bad country code");
            info.country = int32_t(v);
        } else if (key == "CountryCode") {
            info.countryCode = plat::Utf8ToWide(value);
        } else if (key == "MotorwayPrefixes" || key == "MainRoadPrefixes") {
            std::vector<std::wstring>& prefixes =
                key == "MotorwayPrefixes" ? info.motorwayPrefixes : info.mainRoadPrefixes;
            // A repeated key replaces the earlier list instead of adding to it.
            prefixes.clear();
            // An empty prefix, as from "A,,B" or an empty value, is left out: it would match every
            // road number in TmcRoadClass.
            for (std::string_view prefix : Split(value, ','))
                if (!prefix.empty())
                    prefixes.push_back(plat::Utf8ToWide(prefix));
        } else if (key == "Language") {
            if (!ToInt(value, 0, 0x7FFFFFFF, v))
                return Fail(error, number, "bad language");
            info.language = int32_t(v);
        }
        return true; // unknown keys are left for later versions
    });
    if (!ok)
        return false;
    if (!haveTable)
        return Fail(error, 0, "no table number");
    out = std::move(info);
    return true;
}

// Records have a fixed size; their links and texts lie in two arrays shared by the table, and a
// record holds only offsets and counts. This keeps a large table to three allocations once loaded.
bool ParseLocationTable(std::string_view text, TmcLocationTable& out, std::string* error)
{
    TmcLocationTable table;
    // One flag for each possible 16-bit code, so duplicates are found also when the file is not
    // sorted.
    std::vector<bool> seen(65536);
    std::vector<uint32_t> links;
    bool sorted = true;
    const bool ok = ForEachLine(text, [&](int number, std::string_view line) {
        const std::vector<std::string_view> f = Split(line, '\t');
        // The road number and the four location texts were added later as a group of five.
        if (f.size() != 9 && f.size() != 14)
            return Fail(error, number, "not 9 or 14 fields");
        TmcLocationTable::Record r;
        int64_t v = 0;
        if (!ToInt(f[0], 1, 65535, v))
            return Fail(error, number, "bad location code");
        r.code = uint16_t(v);
        if (f[1].size() != 1 || (f[1][0] != 'P' && f[1][0] != 'S' && f[1][0] != 'A'))
            return Fail(error, number, "bad type");
        r.type = f[1][0];
        if (!ToDegrees(f[2], 90, r.lat) || !ToDegrees(f[3], 180, r.lon))
            return Fail(error, number, "bad position");
        if (!ToInt(f[4], 0, 65535, v))
            return Fail(error, number, "bad negative neighbour");
        r.negative = uint16_t(v);
        if (!ToInt(f[5], 0, 65535, v))
            return Fail(error, number, "bad positive neighbour");
        r.positive = uint16_t(v);
        // The positive links come first and the negative ones directly after them; Find relies on
        // this order. With 10 links stored, "7+,8+" and "9-" give start 10 and counts 2 and 1, at
        // places 10 to 12.
        r.links = uint32_t(table.links_.size());
        if (!ParseLinks(f[6], links))
            return Fail(error, number, "bad links");
        r.positiveCount = uint16_t(links.size());
        table.links_.insert(table.links_.end(), links.begin(), links.end());
        if (!ParseLinks(f[7], links))
            return Fail(error, number, "bad links");
        r.negativeCount = uint16_t(links.size());
        table.links_.insert(table.links_.end(), links.begin(), links.end());
        // The file is at most 16 MB, so its texts' offsets fit 32 bits.
        r.text[0] = uint32_t(table.texts_.size());
        table.texts_ += f[8];
        r.text[1] = uint32_t(table.texts_.size());
        for (size_t i = 0; i < 5; ++i) {
            if (f.size() == 14)
                table.texts_ += f[9 + i];
            // Set for a 9-field line too: the offsets are then all equal, and Find returns empty
            // texts.
            r.text[2 + i] = uint32_t(table.texts_.size());
        }
        if (seen[r.code])
            return Fail(error, number, "location code twice");
        seen[r.code] = true;
        // Comparing with the previous record is enough: a file in ascending order never has a step
        // down, and then the sort is skipped.
        if (!table.records_.empty() && table.records_.back().code > r.code)
            sorted = false;
        table.records_.push_back(r);
        return true;
    });
    if (!ok)
        return false;
    // Find's binary search needs ascending codes. Moving records is harmless to their links and
    // texts, since the offsets do not depend on a record's place.
    if (!sorted)
        std::sort(table.records_.begin(), table.records_.end(),
                  [](const auto& a, const auto& b) { return a.code < b.code; });
    table.records_.shrink_to_fit();
    table.links_.shrink_to_fit();
    table.texts_.shrink_to_fit();
    out = std::move(table);
    return true;
}

std::optional<TmcLocation> TmcLocationTable::Find(uint16_t code) const
{
    // Finds the first record whose code is not below the wanted one; the check after it tells a
    // hit from the next higher code or the end.
    const auto it = std::lower_bound(records_.begin(), records_.end(), code,
                                     [](const Record& r, uint16_t c) { return r.code < c; });
    if (it == records_.end() || it->code != code)
        return std::nullopt;
    TmcLocation l;
    l.code = it->code;
    l.type = it->type;
    l.lat = it->lat;
    l.lon = it->lon;
    l.negative = it->negative;
    l.positive = it->positive;
    // These pointers lead into links_, so they hold only until the table is cleared or replaced.
    const uint32_t* links = links_.data() + it->links;
    l.positiveLinks = {links, it->positiveCount};
    l.negativeLinks = {links + it->positiveCount, it->negativeCount};
    auto field = [&](size_t i) { return std::string_view(texts_).substr(it->text[i], it->text[i + 1] - it->text[i]); };
    l.name = field(0);
    l.roadNumber = field(1);
    // The texts follow the name and the road number, hence the shift by two.
    for (size_t i = 0; i < l.texts.size(); ++i)
        l.texts[i] = field(2 + i);
    return l;
}

void TmcLocationTable::clear()
{
    // The three are emptied together, because the records' offsets mean nothing without the other
    // two.
    records_ = {};
    links_ = {};
    texts_ = {};
}

// Each line holds the code, the update class, the flags, the avoidance and the text, separated by
// tabs. One bad line rejects the whole table and leaves out unchanged.
bool ParseEventTable(std::string_view text, std::map<uint16_t, TmcEvent>& out, std::string* error)
{
    std::map<uint16_t, TmcEvent> table;
    const bool ok = ForEachLine(text, [&](int number, std::string_view line) {
        const std::vector<std::string_view> f = Split(line, '\t');
        if (f.size() != 5)
            return Fail(error, number, "not 5 fields");
        TmcEvent e;
        int64_t v = 0;
        if (!ToInt(f[0], 1, 2047, v))
            return Fail(error, number, "bad event code");
        e.code = uint16_t(v);
        if (!ToInt(f[1], 1, 39, v))
            return Fail(error, number, "bad update class");
        e.updateClass = uint8_t(v);
        // A lone "-" stands for no flags; otherwise the letters may come in any order, such as
        // "DB". An unknown letter is an error, unlike an unknown key in the version file.
        if (f[2] != "-") {
            for (char c : f[2]) {
                if (c == 'B')
                    e.bothDirections = true;
                else if (c == 'D')
                    e.detour = true;
                else if (c == 'C')
                    e.cancels = true;
                else
                    return Fail(error, number, "bad flags");
            }
        }
        const size_t dash = f[3].find('-');
        // Tested before the range, because a lone "-" contains a dash too. "-" gives value 0, "80"
        // gives value 80, and "60-80" gives the range mark with lower 60 and upper 80.
        if (f[3] == "-") {
            e.avoidance.value = 0;
        } else if (dash == std::string_view::npos) {
            if (!ToInt(f[3], 0, 255, v))
                return Fail(error, number, "bad speed");
            e.avoidance.value = uint16_t(v);
        } else {
            int64_t lower = 0, upper = 0;
            // The lower speed is the minimum for the upper one, so "80-60" fails while "60-60" is
            // accepted.
            if (!ToInt(f[3].substr(0, dash), 0, 255, lower) || !ToInt(f[3].substr(dash + 1), lower, 255, upper))
                return Fail(error, number, "bad speed range");
            // Bit 15 marks a range. A plain speed is at most 255 and cannot set it.
            e.avoidance.value = 0x8000;
            e.avoidance.lower = uint16_t(lower);
            e.avoidance.upper = uint16_t(upper);
        }
        e.text = plat::Utf8ToWide(f[4]);
        // emplace does not overwrite an existing entry, so a repeated code shows in its result.
        if (!table.emplace(e.code, std::move(e)).second)
            return Fail(error, number, "event code twice");
        return true;
    });
    if (!ok)
        return false;
    out = std::move(table);
    return true;
}

// Compares the start of the road number with the version file's prefixes, case-sensitively. With
// "A" for motorways and "B" for main roads, "A7" is a motorway, "B27" a main road and "L100"
// other.
uint8_t TmcRoadClass(const TmcVersionInfo& version, const std::wstring& roadNumber)
{
    auto starts = [&](const std::vector<std::wstring>& prefixes) {
        for (const std::wstring& p : prefixes)
            if (roadNumber.size() >= p.size() && roadNumber.compare(0, p.size(), p) == 0)
                return true;
        return false;
    };
    if (roadNumber.empty())
        return kTmcRoadOther;
    // Motorways are tested first, so a number that matches both lists counts as a motorway.
    if (starts(version.motorwayPrefixes))
        return kTmcRoadMotorway;
    return starts(version.mainRoadPrefixes) ? kTmcRoadMain : kTmcRoadOther;
}

// Language 7 gives "Events7.txt".
std::wstring EventTableName(int32_t language)
{
    return L"Events" + std::to_wstring(language) + L".txt";
}

bool TmcTables::Open(const std::wstring& tmcFolder, const std::wstring& programTmcFolder, int32_t language)
{
    // Closing first means that each early return below leaves the tables closed, not filled with
    // the previous map's data.
    Close();
    // The map's tables are in its writers' file list, beside the routing files: a changed bit
    // would otherwise place messages on other roads with no word.
    std::wstring mapFolder = tmcFolder;
    // Without this, a path such as "x.map\" would not be seen to end in the archive's extension.
    while (!mapFolder.empty() && (mapFolder.back() == L'\\' || mapFolder.back() == L'/'))
        mapFolder.pop_back();
    // A map archive's database path names the archive itself, its tables inside it.
    std::wstring damaged;
    const bool archive = HasExtension(mapFolder, false, L"map");
    // Only a damaged result stops here; any other result of the check lets the opening go on.
    if (!mapFolder.empty() && (archive ? CheckArchiveManifest(mapFolder, &damaged)
                                       : CheckDataSetManifest(mapFolder, &damaged)) == ManifestCheck::kDamaged) {
        Raise(kTmcDamagedTables, plat::WideToUtf8(damaged));
        return false;
    }
    std::wstring versionPath, locationPath;
    // The version file and the location table belong together: both from the first folder
    // that holds the version file.
    if (!FindTable(tmcFolder, programTmcFolder, L"TmcVersion.txt", versionPath)) {
        Raise(kTmcNoTables, "no TmcVersion.txt");
        return false;
    }
    // Only the file name is cut off, so the folder keeps its separator and the next name can be
    // appended directly.
    const std::wstring folder = versionPath.substr(0, versionPath.size() - std::wstring(L"TmcVersion.txt").size());
    locationPath = folder + L"Locations.txt";
    std::string text, error;
    TmcVersionInfo version;
    // When the reading itself fails, error is still empty and the code is raised without a detail.
    if (!ReadWhole(versionPath, text) || !ParseTmcVersion(text, version, &error)) {
        Raise(kTmcDamagedVersion, error);
        return false;
    }
    TmcLocationTable locations;
    if (!plat::FileExists(locationPath)) {
        Raise(kTmcNoTables, "no Locations.txt");
        return false;
    }
    if (!ReadWhole(locationPath, text) || !ParseLocationTable(text, locations, &error)) {
        Raise(kTmcDamagedLocations, error);
        return false;
    }
    std::wstring eventPath;
    int32_t eventLanguage = language;
    // The version file's language is used when the caller leaves the choice open with -1, and also
    // when the wanted language has no table. The event table is searched for on its own, so it may
    // come from the other folder than the locations.
    if (language < 0 || !FindTable(tmcFolder, programTmcFolder, EventTableName(language), eventPath)) {
        eventLanguage = version.language;
        if (!FindTable(tmcFolder, programTmcFolder, EventTableName(eventLanguage), eventPath)) {
            Raise(kTmcNoEvents, "no event table");
            return false;
        }
    }
    std::map<uint16_t, TmcEvent> events;
    if (!ReadWhole(eventPath, text) || !ParseEventTable(text, events, &error)) {
        Raise(kTmcDamagedEvents, error);
        return false;
    }
    // Nothing can fail from here on, so the members change together.
    version_ = std::move(version);
    locations_ = std::move(locations);
    events_ = std::move(events);
    // The language of the table in use, which may differ from the one asked for.
    language_ = eventLanguage;
    open_ = true;
    return true;
}

void TmcTables::Close()
{
    open_ = false;
    version_ = {};
    language_ = -1;
    locations_.clear();
    events_.clear();
}

// Null for a code the table lacks. The pointer leads into events_ and must not be kept across
// Close or another Open.
const TmcEvent* TmcTables::FindEvent(uint16_t code) const
{
    const auto it = events_.find(code);
    return it == events_.end() ? nullptr : &it->second;
}
