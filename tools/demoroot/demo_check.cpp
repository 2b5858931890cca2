/*
 * Tests whether a folder can serve as a device root by opening its start files with the program's
 * own readers. CheckDemoRoot works on a temporary copy and makes it the device root, so the device
 * paths in the checks lead into the copy. Each start file goes to the check for its kind, which
 * returns an empty string when content and otherwise the text of the problem. Settings are checked
 * together after the loop because they depend on each other, and the town's data comes last, only
 * if nothing under the database folder has been reported. The previous device root is then put
 * back and the copy removed.
 */
#include "tools/demoroot/demo_check.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <system_error>

#include "base/component_error.h"
#include "base/file_base.h"
#include "base/file_manifest.h"
#include "base/ini_file.h"
#include "base/path_functions.h"
#include "base/settings_manager.h"
#include "base/sfs.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "mapdata/map_dataset.h"
#include "mapdata/map_file_cache.h"
#include "platform/file.h"
#include "platform/text.h"
#include "platform/tmc_tuner.h"
#include "positioning/nmea_parser.h"
#include "tmc/tmc_tables.h"
#include "tools/demoroot/demo_town.h"
#include "tools/demoroot/start_files.h"

namespace demoroot {
namespace {

namespace fs = std::filesystem;

// Members the start opens first: the configuration that names every list, and the texts.
constexpr const char* kConfigMember = "BinaryConfig.xml";
constexpr const char* kPackMembers[] = {kConfigMember, "language_files/English.lng"};
constexpr const wchar_t* kLingwareName = L"svox.pil";

// Gives an empty string for a path that does not resolve, a file that does not open and a file
// with no bytes alike. Callers therefore report all three in the same words.
std::string ReadDeviceFile(const std::wstring& path)
{
    const std::optional<fs::path> host = plat::ResolveDevicePath(path);
    if (!host)
        return {};
    std::ifstream in(*host, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The reader's own report after a refusal: it names the member file at fault.
std::string Refusal(const char* what)
{
    // Only meaningful if the error was cleared before the attempt, as CheckMap and CheckTmc do;
    // otherwise an older error would be quoted. Without an error text the plain message is used.
    const ComponentError* error = GetLastComponentError();
    if (!error || error->GetText().empty())
        return what;
    return std::string(what) + " (" + plat::WideToUtf8(error->GetText()) + ")";
}

std::string CheckPack(const std::wstring& path)
{
    // The handler is a single shared instance. It is deleted at the end only if this check created
    // it, so an instance that another part already uses stays alive.
    const bool made = CGUIResourceFileHandler::GetInstance() == nullptr;
    CGUIResourceFileHandler::CreateInstance();
    CGUIResourceFileHandler* files = CGUIResourceFileHandler::GetInstance();
    std::string problem;
    try {
        files->prefix = "";
        files->SetResourceData(CTextString(plat::WideToUtf8(path).c_str()));
        if (files->GetMemberCount() == 0)
            problem = "the pack has no members";
        std::string config;
        for (const char* name : kPackMembers) {
            // The first problem is the one returned, so the loops stop as soon as one is set,
            // including the empty pack found above.
            if (!problem.empty())
                break;
            CFileBase* member = files->Open(CTextString(name));
            if (!member) {
                problem = std::string("the pack has no ") + name;
                break;
            }
            std::string bytes(member->GetSize(), '\0');
            if (member->Read(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size())
                problem = std::string("the pack's ") + name + " cannot be read";
            files->Close(member);
            // Compares pointers, not text. This holds because kPackMembers stores the very pointer
            // kConfigMember.
            if (name == kConfigMember)
                config = bytes;
        }
        // Every list the configuration names, in each resolution block.
        std::set<std::string> lists;
        // The back reference requires the closing tag to match the opening one:
        // <TextFile>a.lst</TextFile> yields a.lst. The set keeps a list named in several
        // resolution blocks from being opened more than once.
        static const std::regex kListTag("<(\\w+File)>([^<]+)</\\1>");
        for (std::sregex_iterator at(config.begin(), config.end(), kListTag), end; at != end; ++at)
            lists.insert((*at)[2].str());
        for (const std::string& name : lists) {
            if (!problem.empty())
                break;
            CFileBase* member = files->Open(CTextString(name.c_str()));
            if (!member)
                problem = "the pack has no " + name + ", which " + kConfigMember + " names";
            else
                files->Close(member);
        }
    } catch (const CGUIException& refused) {
        // A refusal by the handler arrives as an exception and becomes an ordinary problem text.
        // Trailing line ends and spaces are cut so that the report stays on one line.
        problem = refused.GetMessage().GetData();
        while (!problem.empty() && (problem.back() == '\n' || problem.back() == '\r' || problem.back() == ' '))
            problem.pop_back();
    }
    // Reached after success and after a caught refusal alike, so the pack is released before the
    // instance may be deleted.
    files->UnloadResourceFile();
    if (made)
        CGUIResourceFileHandler::DeleteInstance();
    return problem;
}

std::string CheckIni(const std::wstring& path)
{
    IniDocument ini;
    if (!ini.Load(path, false))
        return "cannot be read";
    return ini.SectionCount() == 0 ? "holds no section" : "";
}

// The positioning configuration: every section its chain of names reaches (the positioner,
// map matcher, simulation, each sensor with its connection and parser, each parser format)
// is there, and the parser takes each format. A cut file loses the later sections, and
// without this check the recording it configures would be blamed.
std::string CheckPositioningIni(const std::wstring& path)
{
    IniDocument ini;
    if (!ini.Load(path, false))
        return "cannot be read";
    std::vector<std::wstring> needed;
    // Follows one link of the chain: a value that is set is noted as a section that must exist,
    // and is returned so that the caller can look inside that section. An empty result means the
    // key is missing or blank.
    auto named = [&](const std::wstring& section, const std::wstring& key) {
        std::wstring value;
        if (ini.GetString(value, section, key, L"") && !value.empty())
            needed.push_back(value);
        return value;
    };
    if (!ini.HasSection(L"PosSys"))
        return "has no section [PosSys]";
    for (const wchar_t* key : {L"Positioner", L"MapMatcher", L"Simulation"})
        if (named(L"PosSys", key).empty())
            return "[PosSys] names no " + plat::WideToUtf8(key);
    std::vector<std::wstring> formats;
    // Sensors are numbered from 1 without gaps, and the first missing number ends the list: with
    // Sensor1 and Sensor3 only Sensor1 is looked at. Parser formats are counted in the same way.
    for (int n = 1;; ++n) {
        const std::wstring sensor = named(L"PosSys", L"Sensor" + std::to_wstring(n));
        if (sensor.empty())
            break;
        // The result is not used, so a sensor without a connection passes; one that names a
        // connection needs that section.
        named(sensor, L"Connection");
        const std::wstring parser = named(sensor, L"Parser");
        for (int f = 1; !parser.empty(); ++f) {
            const std::wstring format = named(parser, L"ParserFormat" + std::to_wstring(f));
            if (format.empty())
                break;
            formats.push_back(format);
        }
    }
    // Sections are tested before any format is loaded, so a missing one is reported by its name
    // and not as a format that does not load.
    for (const std::wstring& section : needed)
        if (!ini.HasSection(section))
            return "has no section [" + plat::WideToUtf8(section) + "]";
    for (const std::wstring& format : formats) {
        // A new parser for each format, so that settings of one cannot hide a failure of the next.
        NmeaParser parser;
        if (!parser.ConfigureFromIni(path, format))
            return "the parser format [" + plat::WideToUtf8(format) + "] does not load";
    }
    return "";
}

std::string CheckDatabase(const std::wstring& path)
{
    return HasMapFolders(path) ? "" : "lacks one of its folders \"kwa\", \"db\" and \"maps\"";
}

std::string CheckMap(const std::wstring& path)
{
    six::RefCntPtr<MapDataset> map = MapDataset::Create(MapFileCache::Create(1024));
    // Cleared so that Refusal quotes only what this attempt to open raised.
    ClearComponentError();
    return map->Open(path, 0) && map->IsOpen() ? "" : Refusal("the map data set does not open");
}

std::string CheckArchive(const std::wstring& path)
{
    SFS_Init();
    // Members are opened through this mount point, while the listing below takes the path of the
    // archive itself.
    const std::wstring mount = L"\\DemoRootCheck";
    if (!SFS_CheckArchive(path) || !SFS_Mount(path, mount, kSfsGenericRead, kSfsShareRead, kSfsModeDirect))
        return "not an archive";
    std::string problem;
    std::vector<std::string> names;
    if (!SFS_ListFiles(path, names) || names.empty())
        problem = "the archive lists no members";
    std::vector<uint8_t> buffer(32768);
    for (const std::string& name : names) {
        // Failures after the mount leave the loop with break and not with return, so that the
        // unmount below is always reached.
        if (!problem.empty())
            break;
        const SfsHandle member = SFS_CreateFile(mount + L"\\" + plat::CodePageToWide(name), kSfsGenericRead,
                                                kSfsShareRead, kSfsOpenExisting, 0);
        if (member == kSfsInvalidHandle) {
            problem = "member " + name + " does not open";
            break;
        }
        uint32_t got = 0;
        bool ok = true;
        // Reads each member to its end, as opening alone would not show damaged contents. A
        // successful read of 0 bytes is the end and a failed read leaves ok false. With full
        // reads, 70000 bytes arrive as 32768, 32768 and 4464, then 0.
        while ((ok = SFS_Read(member, buffer.data(), static_cast<uint32_t>(buffer.size()), &got)) && got != 0) {
        }
        SFS_CloseHandle(member);
        if (!ok)
            problem = "member " + name + " cannot be read";
    }
    SFS_Unmount(mount);
    return problem;
}

std::string CheckTmc(const std::wstring& path)
{
    TmcTables tables;
    ClearComponentError();
    if (!tables.Open(path, L"", 0))
        return Refusal("the TMC tables do not open");
    // Tables that open but hold no location are a problem too.
    return tables.LocationCount() == 0 ? "the location table is empty" : "";
}

std::string CheckRds(const std::wstring& path)
{
    const std::string text = ReadDeviceFile(path);
    size_t groups = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + at, end - at);
        // Steps over the line end. After a last line without one, this is one past the size of the
        // text, which ends the loop.
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        plat::TunerRecord record;
        // Parsing is tried first, and only a line that fails is tested for being blank or a
        // comment starting with '#'. Anything else is damage, and its first 40 characters are
        // quoted.
        if (plat::ParseRecordedLine(line, record))
            ++groups;
        else if (!line.empty() && line[0] != '#')
            return "a damaged line: " + std::string(line.substr(0, 40));
    }
    return groups == 0 ? "holds no group" : "";
}

// Through the parser as the positioning configuration sets it up for receivers that send RMC.
std::string CheckNmea(const std::wstring& path)
{
    // A damaged configuration is named by the check of "\spgps.ini" itself.
    if (!CheckPositioningIni(L"\\spgps.ini").empty())
        return "";
    // One parser serves the whole recording, since a fix may need several sentences and their
    // values must gather in it.
    NmeaParser parser;
    if (!parser.ConfigureFromIni(L"\\spgps.ini", L"NMEA"))
        return "the parser's configuration in \\spgps.ini does not load";
    const std::string text = ReadDeviceFile(path);
    size_t fixes = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        // Unlike in CheckRds, the end lies after the newline, so the parser is fed the line
        // together with its ending.
        end = end == std::string::npos ? text.size() : end + 1;
        parser.Feed(reinterpret_cast<const uint8_t*>(text.data() + at), end - at);
        at = end;
        if (!parser.IsComplete())
            continue;
        float latitude = 0, longitude = 0;
        int32_t quality = 0;
        // A complete set counts as a fix only if the receiver does not report the lack of one,
        // both coordinates are present and the quality is above zero.
        if (!parser.ReceiverReportsNoFix() && parser.GetCoordinate(L"latitude", latitude) &&
            parser.GetCoordinate(L"longitude", longitude) && parser.GetInt(L"quality", quality) && quality > 0)
            ++fixes;
        // Done for every complete set, with or without a fix, so that the next one starts afresh.
        parser.ResetCounters();
    }
    return fixes == 0 ? "gives no valid fix" : "";
}

std::string CheckFolder(const std::wstring& path)
{
    return ReadDeviceFile(path + L"\\" + kLingwareName).empty() ? "has no lingware file" : "";
}

std::string CheckText(const std::wstring& path)
{
    return ReadDeviceFile(path).empty() ? "is empty" : "";
}

// The documents shipped with a default copy.
const wchar_t* const kUserDocuments[] = {L"ApplicationSettingsPathes", L"ApplicationSettings", L"UserSettings",
                                         L"UserSettingsLanguage", L"UserSettingsOrientation"};

// The document a failed load stands for.
std::wstring FailedDocument(int32_t paths, int32_t orientation, int32_t settings, const wchar_t* suffix)
{
    if (paths != kSettingsLoaded)
        return std::wstring(L"\\Settings\\ApplicationSettingsPathes") + suffix;
    if (orientation != kSettingsLoaded)
        return std::wstring(L"\\Settings\\UserSettingsOrientation") + suffix;
    if (settings == -4)
        return std::wstring(L"\\Settings\\ApplicationSettings") + suffix;
    if (settings == -1)
        return std::wstring(L"\\Settings\\UserSettings") + suffix;
    if (settings == -2)
        return std::wstring(L"\\Settings\\UserSettingsLanguage") + suffix;
    return L"";
}

// Loads every document through the store: first the shipped documents alone (their default
// copies moved away, so that the store cannot fall back on them), then the default copies in
// their place. A document that fails is named with the file it came from.
void CheckSettings(const fs::path& copy, std::vector<std::string>& problems)
{
    const fs::path folder = copy / "Settings";
    std::error_code ec;
    // These renames happen in the temporary copy. Errors are ignored, so a document without a
    // default copy is simply passed over and keeps its shipped file in the second round as well.
    for (const wchar_t* stem : kUserDocuments)
        fs::rename(folder / (plat::WideToUtf8(stem) + ".default"), folder / (plat::WideToUtf8(stem) + ".kept"), ec);
    for (const wchar_t* suffix : {L".xml", L".default"}) {
        if (std::wstring(suffix) == L".default") {
            for (const wchar_t* stem : kUserDocuments) {
                const std::string name = plat::WideToUtf8(stem);
                fs::remove(folder / (name + ".old"), ec);
                fs::rename(folder / (name + ".kept"), folder / (name + ".xml"), ec);
            }
        }
        // A new store in each round, so that documents loaded in the first cannot stand in for
        // those of the second.
        CSettingsManager store;
        store.SetBasePath(L"");
        const int32_t paths = store.LoadPaths();
        // When the paths fail, the other two loads are skipped and entered as loaded, so that only
        // the paths document is blamed.
        const int32_t orientation = paths == kSettingsLoaded ? store.LoadOrientationSettings() : kSettingsLoaded;
        const int32_t settings = paths == kSettingsLoaded ? store.LoadSettings() : kSettingsLoaded;
        const std::wstring failed = FailedDocument(paths, orientation, settings, suffix);
        if (!failed.empty()) {
            problems.push_back(plat::WideToUtf8(failed) + ": the settings store refuses it");
            return;
        }
        for (int32_t index = kSettingsUser; index < kSettingsDocumentCount; ++index) {
            if (!store.CheckDocumentVersion(index)) {
                problems.push_back("settings document " + std::to_string(index) + " fails the version check");
                return;
            }
        }
    }
}

// The town's data files are the same bytes at every build, and many damages of them still
// open and read (a name, an object or a house number changed in place gives wrong answers with
// no error): each file is compared with the one the tool writes for the town. Made once per
// process. A folder whose list holds every file with its digest is checked by the list
// instead, which tells the same damage of any map our writers made (a region's too, whose
// files are not the town's).
void CheckTownData(std::vector<std::string>& problems)
{
    const std::wstring database = kDatabaseFolder;
    const std::wstring folderNames[] = {database, database + L"\\maps"};
    // Both folders must be whole. If either is not, the files of both are compared byte by byte.
    if (std::all_of(std::begin(folderNames), std::end(folderNames),
                    [](const std::wstring& folder) { return CheckFolderManifest(folder) == ManifestCheck::kWhole; }))
        return;
    // A failure to build the town is remembered as well: later calls in the same process report it
    // again without another attempt.
    static const std::optional<TownDataFiles> town = []() -> std::optional<TownDataFiles> {
        TownDataFiles files;
        std::string error;
        if (!BuildTownDataFiles(MakeDemoTown(), files, error))
            return std::nullopt;
        return files;
    }();
    if (!town) {
        problems.push_back(plat::WideToUtf8(kDatabaseFolder) + ": the town cannot be made to compare with");
        return;
    }
    const std::pair<std::wstring, const mapgen::MapFiles*> folders[] = {{database, &town->database},
                                                                        {database + L"\\maps", &town->map}};
    for (const auto& [folder, files] : folders) {
        // Goes on after a problem, so every missing or damaged file gets its own line. Files in
        // the folder that the town does not have are not noticed.
        for (const mapgen::MapFile& file : files->files) {
            const std::wstring path = folder + L"\\" + file.name;
            const std::optional<fs::path> host = plat::ResolveDevicePath(path);
            std::error_code ec;
            if (!host || !fs::is_regular_file(*host, ec))
                problems.push_back(plat::WideToUtf8(path) + ": missing");
            else if (ReadDeviceFile(path) != std::string(file.bytes.begin(), file.bytes.end()))
                problems.push_back(plat::WideToUtf8(path) + ": damaged, not the town's file");
        }
    }
}

} // namespace

// Returns true only when the list of problems is empty. The list is cleared first, so lines from
// an earlier call do not count. The two early returns come before the device root is switched and
// have nothing to restore.
bool CheckDemoRoot(const fs::path& root, std::vector<std::string>& problems, const PackDialogCheck& dialogs)
{
    problems.clear();
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        problems.push_back(root.string() + ": no such folder");
        return false;
    }
    // A bare relative name has no parent path, so "demo" is copied to "./demo.check", while
    // "/tmp/demo" goes to "/tmp/demo.check".
    const fs::path parent = root.parent_path().empty() ? fs::path(".") : root.parent_path();
    const fs::path copy = parent / (root.filename().string() + ".check");
    // Removes what an interrupted run may have left; the recursive copy reports an error when a
    // target file already exists. The copy is needed because CheckSettings moves and deletes
    // files.
    fs::remove_all(copy, ec);
    fs::copy(root, copy, fs::copy_options::recursive, ec);
    if (ec) {
        problems.push_back("cannot copy the root to " + copy.string() + ": " + ec.message());
        fs::remove_all(copy, ec);
        return false;
    }
    const fs::path previousRoot = plat::GetDeviceRoot();
    plat::SetDeviceRoot(copy);
    bool settingsPresent = true;
    for (const StartFile& file : kStartFiles) {
        const std::string name = plat::WideToUtf8(file.path);
        const std::optional<fs::path> host = plat::ResolveDevicePath(file.path);
        const bool folder = file.kind == StartFileKind::Tmc || file.kind == StartFileKind::Folder ||
                            file.kind == StartFileKind::Database;
        if (!host || !(folder ? fs::is_directory(*host, ec) : fs::is_regular_file(*host, ec))) {
            problems.push_back(name + ": missing");
            // One missing settings document switches off the joint settings check, which would
            // only report the same gap again.
            settingsPresent = settingsPresent && file.kind != StartFileKind::Settings;
            continue;
        }
        std::string problem;
        switch (file.kind) {
        case StartFileKind::Pack:
            problem = CheckPack(file.path);
            // The optional dialog check runs only on a pack that has passed, and each line it
            // returns becomes a separate problem.
            if (problem.empty() && dialogs)
                for (const std::string& dialog : dialogs(file.path))
                    problems.push_back(name + ": " + dialog);
            break;
        case StartFileKind::Settings:
            break; // all together below
        case StartFileKind::Ini:
            problem = CheckIni(file.path);
            // Only this configuration gets the deeper test, and only once it is known to load and
            // to hold a section.
            if (problem.empty() && std::wstring(file.path) == L"\\spgps.ini")
                problem = CheckPositioningIni(file.path);
            break;
        case StartFileKind::Database:
            problem = CheckDatabase(file.path);
            break;
        case StartFileKind::Map:
            problem = CheckMap(file.path);
            break;
        case StartFileKind::Archive:
            problem = CheckArchive(file.path);
            break;
        case StartFileKind::Text:
            problem = CheckText(file.path);
            break;
        case StartFileKind::Folder:
            problem = CheckFolder(file.path);
            break;
        case StartFileKind::Tmc:
            problem = CheckTmc(file.path);
            break;
        case StartFileKind::Rds:
            problem = CheckRds(file.path);
            break;
        case StartFileKind::Nmea:
            problem = CheckNmea(file.path);
            break;
        }
        if (!problem.empty())
            problems.push_back(name + ": " + problem);
    }
    if (settingsPresent)
        CheckSettings(copy, problems);
    // A map its readers refused is named already.
    const std::string database = plat::WideToUtf8(kDatabaseFolder);
    // Relies on every problem line starting with the device path of its file: a line that begins
    // with the database folder, whether for the folder or something inside it, skips the
    // comparison.
    if (std::none_of(problems.begin(), problems.end(),
                     [&](const std::string& line) { return line.compare(0, database.size(), database) == 0; }))
        CheckTownData(problems);
    // The root is switched back before the copy is deleted, so it never points to a folder that is
    // gone.
    plat::SetDeviceRoot(previousRoot);
    fs::remove_all(copy, ec);
    return problems.empty();
}

} // namespace demoroot
