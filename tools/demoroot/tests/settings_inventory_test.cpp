// The key inventory beside the documents: every listed key holds a value its reader accepts,
// and every settings key and INI key the sources use is listed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "base/ini_file.h"
#include "base/settings_manager.h"
#include "platform/file.h"
#include "platform/registry.h"
#include "platform/tests/temporary_device_root.h"
#include "platform/text.h"
#include "tools/demoroot/demo_root.h"

namespace {

// Checks the key inventory in both directions. ReadInventory turns its lines into rows; CheckXml
// and CheckIni look each row up in the installed files and hand the text to the checkers for its
// type. The other direction scans the program's sources with regular expressions and looks the
// keys they use up among the rows. The checkers share one convention the tests rely on: an empty
// string means accepted, "missing" means absent, and other text is the reason for refusal.
const std::filesystem::path kSource(NAV_SOURCE_DIR);

// The screen size blocks of "BinaryConfig.xml": every per-resolution key exists for each.
const char* const kScreenBlocks[] = {"480x272", "800x480", "272x480", "480x800"};
// Inventory keys hold this text where the screen size goes; ReadInventory replaces it with each
// block's name.
const std::string kAnyScreen = "%ix%i";

// The section is filled for "ini" rows only, and the fallback only for rows not marked "present".
struct Row {
    std::string kind, file, section, key, type;
    bool present = false;
    std::string fallback;
};

// An empty field in the middle is kept, but one at the end is lost: "a||b" gives three fields,
// "a|b|" gives two.
std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> out;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '|');)
        out.push_back(field);
    return out;
}

// A line reads kind, file, section (INI only), key, type, then "present" or another word followed
// by the default, as in "ini|spgps.ini|Section|Key|int|present". A line with too few fields throws
// from at() and fails the test. An absent inventory gives no rows, which SetUp refuses.
std::vector<Row> ReadInventory()
{
    std::vector<Row> rows;
    std::ifstream in(kSource / "data" / "settings" / "inventory.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> f = Split(line);
        Row row;
        row.kind = f.at(0);
        row.file = f.at(1);
        // A running index, because the section of an INI row moves the later fields along by one.
        size_t next = 2;
        if (row.kind == "ini")
            row.section = f.at(next++);
        row.key = f.at(next++);
        row.type = f.at(next++);
        row.present = f.at(next++) == "present";
        if (!row.present)
            row.fallback = f.at(next);
        if (const size_t at = row.key.find(kAnyScreen); at != std::string::npos) {
            for (const char* block : kScreenBlocks) {
                // Each block starts from a fresh copy of the row, so the position found once stays
                // right for all four. One line thus becomes four rows.
                Row sized = row;
                sized.key.replace(at, kAnyScreen.size(), block);
                rows.push_back(sized);
            }
            continue;
        }
        rows.push_back(row);
    }
    return rows;
}

// A key's stem: up to the first attribute, index or map part, without a trailing "/".
std::string Stem(std::string key)
{
    // "/Settings/SignPostInfo/Country@ID='%i'/Highway" becomes "/Settings/SignPostInfo/Country".
    // Listed keys and source literals are cut the same way, so a key the code completes at run
    // time still matches, though only its fixed beginning is compared.
    const size_t cut = key.find_first_of("@[&'%<");
    if (cut != std::string::npos)
        key.resize(cut);
    while (!key.empty() && key.back() == '/')
        key.pop_back();
    return key;
}

bool ParseInt(const std::wstring& text, int32_t& value)
{
    if (text.empty())
        return false;
    // std::stoi stops at the first character that is no digit: "12abc" uses 2 of 5 characters and
    // is refused by the length check at the end. The value has been written by then, so it counts
    // only when the result is true. Text without digits and numbers out of range throw, and are
    // refused too.
    size_t used = 0;
    try {
        value = std::stoi(plat::WideToUtf8(text), &used);
    } catch (...) {
        return false;
    }
    return used == text.size();
}

// An enumeration type "enum:lo:hi"; false for any other type.
bool EnumRange(const std::string& type, int32_t& lo, int32_t& hi)
{
    if (type.rfind("enum:", 0) != 0)
        return false;
    // Colons become bars so that Split can be used: "enum:0:3" gives "enum", "0" and "3", hence lo
    // 0 and hi 3.
    const std::vector<std::string> f = Split(std::regex_replace(type, std::regex(":"), "|"));
    lo = std::stoi(f.at(1));
    hi = std::stoi(f.at(2));
    return true;
}

// Map resolutions for zooming by hand: positive, ascending, since zoom in takes the step
// before the current one and zoom out the step after it.
std::string CheckResolutions(const std::vector<std::wstring>& values)
{
    // Starting from 0 makes the one comparison below also demand that the first value is positive.
    float previous = 0;
    for (const std::wstring& text : values) {
        float value = 0;
        if (!XmlPath::ScanFloat(text, value))
            return "not a list of numbers";
        // Written as a negation so that a NaN is refused as well. Equal neighbours fail too: 1, 2,
        // 2 is not ascending.
        if (!(value > previous))
            return "not positive and ascending";
        previous = value;
    }
    return "";
}

// Auto zoom steps, "speed-interpolation-third-first-second-step": the map takes the first step
// whose speed is at or below the vehicle's, so speeds fall from entry to entry and the last is 0
// (else a slow vehicle finds no step).
std::string CheckZoomSteps(const std::vector<std::wstring>& values)
{
    // The dash both separates and marks a negative number, which only the third to fifth values
    // may be: "50-2.5--1-0-3-4" reads as 50, 2.5, -1, 0, 3 and 4.
    const std::regex step(R"((\d+)-(\d+(?:\.\d+)?)-(-?\d+)-(-?\d+)-(-?\d+)-(\d+(?:\.\d+)?))");
    // -1 stands for "no step yet"; the pattern admits no negative speed, so it cannot be mistaken
    // for one.
    int32_t previous = -1;
    for (const std::wstring& text : values) {
        std::smatch parts;
        const std::string narrow = plat::WideToUtf8(text);
        if (!std::regex_match(narrow, parts, step))
            return "not six dash-separated values";
        const int32_t speed = std::stoi(parts[1].str());
        // Speeds 120, 80, 0 pass, while 80, 80 fails, since the second of two equal steps would
        // never be reached.
        if (previous >= 0 && speed >= previous)
            return "speeds not falling";
        if (!(std::stod(parts[2].str()) > 0) || !(std::stod(parts[6].str()) > 0))
            return "resolution not positive";
        previous = speed;
    }
    // An empty list is refused here too, as previous is then still -1.
    return previous == 0 ? "" : "no step for speed 0";
}

// Empty when the text suits the type, else why not.
std::string CheckScalar(const std::string& type, const std::wstring& text, const std::wstring& programFolder)
{
    int32_t number = 0, lo = 0, hi = 0;
    if (type == "int")
        return ParseInt(text, number) ? "" : "not a number";
    if (type == "bool")
        return text == L"0" || text == L"1" ? "" : "not 0 or 1";
    if (type == "float") {
        float value = 0;
        return XmlPath::ScanFloat(text, value) ? "" : "not a number";
    }
    if (type == "colour")
        return std::regex_match(plat::WideToUtf8(text), std::regex("[0-9A-Fa-f]{6}")) ? "" : "not six hex digits";
    // Both ends of the range belong to it.
    if (EnumRange(type, lo, hi))
        return ParseInt(text, number) && number >= lo && number <= hi ? "" : "out of range";
    if (type.rfind("oneof:", 0) == 0) {
        // The values of an option table with gaps between them ("oneof:4800:9600").
        std::vector<std::string> values = Split(std::regex_replace(type, std::regex(":"), "|"));
        // The first field is the word "oneof" itself, on which std::stoi would throw.
        values.erase(values.begin());
        for (const std::string& value : values)
            if (ParseInt(text, number) && number == std::stoi(value))
                return "";
        return "not one of the option's values";
    }
    if (type == "path" || type == "rootpath" || type == "devicepath") {
        // The three kinds differ in what is put in front: "path" replaces a leading "." with the
        // program folder, "rootpath" is always prefixed with it, and "devicepath" is taken as it
        // stands. With "\Orvanta", a path ".\Maps\Town" becomes "\Orvanta\Maps\Town". Nothing is
        // opened here; the text only has to resolve.
        std::wstring device = text;
        if (type == "path" && !device.empty() && device[0] == L'.')
            device = programFolder + device.substr(1);
        else if (type == "rootpath")
            device = programFolder + device;
        return !text.empty() && plat::ResolveDevicePath(device) ? "" : "no path inside the root";
    }
    // Types not named above, "string" among them, accept any text.
    return "";
}

class SettingsInventoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::wstring error;
        ASSERT_TRUE(demoroot::InstallSettings(kSource / "data", demoroot::kDefaultProgramFolder, error));
        store_.SetBasePath(demoroot::kDefaultProgramFolder);
        ASSERT_EQ(store_.LoadPaths(), kSettingsLoaded);
        ASSERT_EQ(store_.LoadOrientationSettings(), kSettingsLoaded);
        ASSERT_EQ(store_.LoadSettings(), kSettingsLoaded);
        rows_ = ReadInventory();
        ASSERT_FALSE(rows_.empty());
    }

    // Empty when the row's key is present with an accepted value; "missing" when absent.
    std::string CheckXml(const Row& row)
    {
        static const std::map<std::string, int32_t> kDocuments = {
            {"UserData.xml", kSettingsUserData},
            {"UserSettings.xml", kSettingsUser},
            {"UserSettingsLanguage.xml", kSettingsLanguage},
            {"UserSettingsOrientation.xml", kSettingsOrientation},
            {"ApplicationSettings.xml", kSettingsApplication},
            {"ApplicationSettingsPathes.xml", kSettingsApplicationPaths},
        };
        const auto document = kDocuments.find(row.file);
        // This answer is not "missing", so a row with an unknown file name fails even if it is
        // optional.
        if (document == kDocuments.end())
            return "unknown document";
        const std::wstring key = plat::Utf8ToWide(row.key);
        const int32_t index = document->second;
        if (row.type == "intlist" || row.type == "stringlist" || row.type == "resolutions" || row.type == "zoomsteps") {
            std::vector<std::wstring> values;
            // The call's result is not used: an absent key and a list without entries both end as
            // "missing".
            store_.GetStringList(index, key.c_str(), values);
            if (values.empty())
                return "missing";
            if (row.type == "resolutions")
                return CheckResolutions(values);
            if (row.type == "zoomsteps")
                return CheckZoomSteps(values);
            for (const std::wstring& value : values)
                if (!CheckScalar(row.type == "intlist" ? "int" : "string", value, L"").empty())
                    return "not a list of numbers";
            return "";
        }
        if (row.type == "idmap") {
            std::map<int32_t, std::wstring> ids;
            store_.GetIdMap(index, key.c_str(), ids);
            return ids.empty() ? "missing" : "";
        }
        if (row.type == "maplist") {
            std::vector<XmlStringMap> maps;
            store_.GetMapList(index, key.c_str(), maps);
            return maps.empty() ? "missing" : "";
        }
        std::wstring text;
        if (!store_.GetString(index, key.c_str(), text))
            return "missing";
        return CheckScalar(row.type, text, store_.GetBasePath());
    }

    std::string CheckIni(const Row& row)
    {
        const std::wstring section = plat::Utf8ToWide(row.section), key = plat::Utf8ToWide(row.key);
        std::wstring text;
        // These rows go through the registry functions, with the section as the registry key and
        // the row's key as the value name.
        if (row.file == "\\Registry.txt") {
            if (!plat::RegReadString(section, key, text))
                return "missing";
        } else {
            const std::wstring path = row.file == "Drelk.ini" ? L"\\Windows\\Drelk.ini"
                                                              : std::wstring(demoroot::kDefaultProgramFolder) + L"\\" +
                                                                    plat::Utf8ToWide(row.file);
            // A default no real value would equal, which tells an absent key from one that is
            // present but empty. The hex escape ends at "<"; a hex digit in that place would be
            // read as part of it.
            const wchar_t* absent = L"\x1f<absent>";
            IniGetString(text, section, key, path, absent);
            if (text == absent)
                return "missing";
            if (text.empty())
                return row.type == "string" ? "" : "empty";
        }
        return CheckScalar(row.type, text, store_.GetBasePath());
    }

    TemporaryDeviceRoot root_{"inventory"};
    CSettingsManager store_;
    std::vector<Row> rows_;
};

TEST_F(SettingsInventoryTest, EveryListedKeyHoldsAValueItsReaderAccepts)
{
    for (const Row& row : rows_) {
        const std::string problem = row.kind == "xml" ? CheckXml(row) : CheckIni(row);
        // A required key must be there and valid. An optional one may be absent, but if it is
        // present its value is held to the same checks.
        if (row.present)
            EXPECT_EQ(problem, "") << row.file << " " << row.section << " " << row.key;
        else if (problem != "missing")
            EXPECT_EQ(problem, "") << "optional " << row.file << " " << row.section << " " << row.key;
    }
}

// Each per-resolution group holds one block per screen size, and no other: a block the
// interface never asks for would only hide a missing one.
TEST_F(SettingsInventoryTest, PerResolutionGroupsHoldExactlyTheScreenBlocks)
{
    std::set<std::pair<std::string, std::string>> groups;
    for (const Row& row : rows_)
        if (const size_t at = row.key.find("Screen@Res="); at != std::string::npos)
            groups.insert({row.file, row.key.substr(0, at + 6)});
    // Keeps the test from passing on an empty set if the search text ever stops matching the keys.
    EXPECT_GE(groups.size(), 7u);
    for (const auto& [file, group] : groups) {
        const int32_t index =
            file == "ApplicationSettingsPathes.xml" ? kSettingsApplicationPaths : kSettingsApplication;
        std::vector<std::wstring> blocks;
        store_.GetAttributeValues(index, plat::Utf8ToWide(group).c_str(), blocks);
        std::vector<std::string> names;
        for (const std::wstring& block : blocks)
            names.push_back(plat::WideToUtf8(block));
        // Whole lists are compared, so a missing, extra, repeated or reordered block fails.
        EXPECT_EQ(names, std::vector<std::string>(std::begin(kScreenBlocks), std::end(kScreenBlocks))) << group;
    }
}

TEST_F(SettingsInventoryTest, OptionalKeysNameTheirDefault)
{
    // The default is more than a remark: the INI scan below counts it among the known texts.
    for (const Row& row : rows_)
        if (!row.present)
            EXPECT_FALSE(row.fallback.empty()) << row.key;
}

// A file that cannot be opened gives an empty text; the INI scan relies on this to notice a reader
// that was moved or renamed.
std::string HostText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program's own source files: every folder but the tests, tools, fuzz targets and benchmarks.
std::vector<std::filesystem::path> ProgramSources()
{
    // These names are matched at every depth of the tree, not just at the top.
    static const std::set<std::string> kSkipped = {"tests", "tools", "fuzz", "bench", "data", "cmake", "testsupport"};
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(kSource);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (kSkipped.count(name) || name[0] == '.' || name.rfind("build", 0) == 0)) {
            // Skipping the entry alone would not do: the iterator would still go down into the
            // folder.
            it.disable_recursion_pending();
            continue;
        }
        const std::string extension = it->path().extension().string();
        if (it->is_regular_file() && (extension == ".cpp" || extension == ".h"))
            files.push_back(it->path());
    }
    return files;
}

TEST_F(SettingsInventoryTest, EverySettingsKeyTheSourcesUseIsListed)
{
    std::set<std::string> listed;
    for (const Row& row : rows_)
        if (row.kind == "xml")
            listed.insert(Stem(row.key));
    // The L before a wide literal lies outside the match, so wide and narrow literals are both
    // found.
    const std::regex literal("\"(/Settings/[^\"]*)\"");
    size_t found = 0;
    for (const std::filesystem::path& file : ProgramSources()) {
        // Kept in a variable because the regex iterators point into the string and do not copy it.
        const std::string text = HostText(file);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it) {
            ++found;
            EXPECT_TRUE(listed.count(Stem((*it)[1].str())))
                << (*it)[1].str() << " of " << file.lexically_relative(kSource).string() << " is not in the inventory";
        }
    }
    // Without this the test would pass if no source file or no literal were found.
    EXPECT_GT(found, 0u);
}

// The readers of the shipped INI files; every wide literal in their profile calls is a section,
// key or value the inventory or the files name.
TEST_F(SettingsInventoryTest, EveryIniKeyTheReadersUseIsListed)
{
    std::set<std::string> known;
    for (const Row& row : rows_) {
        if (row.kind != "ini")
            continue;
        known.insert(row.section);
        known.insert(row.key);
        known.insert(row.fallback);
    }
    for (const char* name : {"spgps.ini", "NaviLib.ini", "Drelk.ini"}) {
        std::istringstream in(HostText(kSource / "data" / "config" / name));
        // Takes the whole text after the first "=", so "Rate=4800" adds "4800". Testing for "="
        // first also ensures the line is not empty when its first character is read.
        for (std::string line; std::getline(in, line);)
            if (const size_t eq = line.find('='); eq != std::string::npos && line[0] != ';')
                known.insert(line.substr(eq + 1));
    }
    // Kept by hand: a new source file that reads these INI files is scanned only once it is added
    // here.
    const char* readers[] = {
        "navilib/navigation_server_config.cpp",
        "navilib/navigation_server_config.h",
        "navilib/navilib_core_impl.cpp",
        "navilib/tmc_manager_impl.cpp",
        "navilib/tmc_manager_impl.h",
        "positioning/gps_manager.cpp",
        "positioning/map_matcher_core.cpp",
        "positioning/nmea_protocol.cpp",
        "positioning/gps_sensor.cpp",
        "poi/poi_warner.cpp",
        "base/datasets_impl.cpp",
    };
    // Captures from the opening bracket to the next semicolon, across line breaks, so literals of
    // nested calls in the same statement are collected as well.
    const std::regex call(R"(\b(?:Ini(?:Get|Set)\w*|GetInt|GetString|GetDouble|ReadIniText|read|key)\s*\(([^;]*);)");
    // Names kept in constants do not show up in the calls, so constexpr wide strings whose k-name
    // contains Section, Key or Value are gathered separately.
    const std::regex constant(R"(constexpr[^=;]*\bk\w*(?:Section|Key|Value)\w*(?:\[\])?\s*=\s*L"([^"]*)\")");
    // The backslash before the last quote is needed: a bracket directly followed by a quote would
    // end the raw string there.
    const std::regex wide(R"(L"([^"]*)\")");
    for (const char* reader : readers) {
        const std::string text = HostText(kSource / reader);
        ASSERT_FALSE(text.empty()) << reader;
        std::vector<std::string> names;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
            const std::string args = (*it)[1].str();
            for (auto w = std::sregex_iterator(args.begin(), args.end(), wide); w != std::sregex_iterator(); ++w)
                names.push_back((*w)[1].str());
        }
        for (auto it = std::sregex_iterator(text.begin(), text.end(), constant); it != std::sregex_iterator(); ++it)
            names.push_back((*it)[1].str());
        for (std::string name : names) {
            name = std::regex_replace(name, std::regex(R"(\\\\)"), "\\"); // the source's escaped backslash
            if (name.rfind("/Settings", 0) == 0 || name.empty())
                continue; // settings keys have their own scan
            EXPECT_TRUE(known.count(name)) << "\"" << name << "\" of " << reader << " is not in the inventory";
        }
    }
}

} // namespace
