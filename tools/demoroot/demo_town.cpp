#include "tools/demoroot/demo_town.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <system_error>

#include "platform/file.h"
#include "platform/text.h"
#include "tools/demoroot/demo_root.h"
#include "tools/demoroot/demo_slides.h"
#include "tools/demoroot/overlay_pictures.h"
#include "tools/guidancedata/guidance_data.h"
#include "tools/lmkwriter/lmk_writer.h"
#include "tools/mapgen/poi_category_files.h"
#include "tools/mapgen/street_pois.h"
#include "tools/mapgen/tmc_files.h"
#include "tools/mapgen/town_folder.h"
#include "tools/mplwriter/mpl_writer.h"
#include "tools/tmcwriter/tmc_writer.h"
#include "tools/uiart/ui_art.h"

namespace demoroot {
namespace {

namespace fs = std::filesystem;

// The pictures the global POI categories name in their [Bitmap] section: the fast access
// buttons and the category lists show them. Badges drawn as the interface's own are.
struct CategoryPicture {
    const char* name;
    const char* colour;
    const char* letter;
};
constexpr CategoryPicture kCategoryPictures[] = {{"poi_fuel", "C06010", "F"},
                                                 {"poi_fuel_day", "C06010", "24"},
                                                 {"poi_food", "A02060", "R"},
                                                 {"poi_parking", "2060A0", "P"}};
constexpr uint32_t kCategoryPictureSize = 32;

bool WriteCategoryPictures(const fs::path& folder, std::string& error)
{
    for (const CategoryPicture& wanted : kCategoryPictures) {
        uiart::Recipe recipe;
        recipe.symbol = wanted.name;
        recipe.name = "badge";
        recipe.width = recipe.height = static_cast<int32_t>(kCategoryPictureSize);
        recipe.parameters = {wanted.colour, "FFFFFF", wanted.letter};
        uiart::Picture picture;
        std::string why;
        if (!uiart::Render(recipe, kCategoryPictureSize, kCategoryPictureSize, picture, why)) {
            error = std::string("cannot draw ") + wanted.name + ": " + why;
            return false;
        }
        const std::vector<uint8_t> bytes = uiart::EncodePng(picture);
        // No extension: the category file names the picture file as it is.
        std::ofstream out(folder / wanted.name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (bytes.empty() || !out) {
            error = std::string("cannot write ") + (folder / wanted.name).string();
            return false;
        }
    }
    return true;
}

// Host path below a root of a device path such as "\Maps\Town".
fs::path Under(const fs::path& root, const std::wstring& devicePath)
{
    fs::path out = root;
    size_t from = 0;
    while (from < devicePath.size()) {
        size_t to = devicePath.find_first_of(L"\\/", from);
        if (to == std::wstring::npos)
            to = devicePath.size();
        if (to > from)
            out /= plat::WideToUtf8(devicePath.substr(from, to - from));
        from = to + 1;
    }
    return out;
}

bool WriteText(const fs::path& path, const std::string& text, std::string& error)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (!tmcwriter::WriteFile(path.string(), text)) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

std::string Coordinate(double degrees, bool latitude)
{
    const double value = std::fabs(degrees);
    const int whole = static_cast<int>(value);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, latitude ? "%02d%07.4f,%c" : "%03d%07.4f,%c", whole, (value - whole) * 60.0,
                  latitude ? (degrees < 0 ? 'S' : 'N') : (degrees < 0 ? 'W' : 'E'));
    return buffer;
}

// "$", the body, "*" and the XOR of the body's bytes in two hex digits, CR LF.
std::string Sentence(const std::string& body)
{
    unsigned sum = 0;
    for (unsigned char c : body)
        sum ^= c;
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

// The traffic: a station's name and table, then a message a second on locations of the roads
// whose numbers start with roadClass (the town's arterial "B" roads, a region's "A" motorways).
std::string TrafficRecording(const mapgen::RoadNetwork& town, const std::vector<int32_t>& roadIds,
                             const char* roadClass)
{
    const std::vector<tmcwriter::LocationRow> locations = mapgen::TownLocations(town, roadIds, *roadClass == 'A');
    const std::map<uint16_t, tmcwriter::LocationRoad> roads = mapgen::TownLocationRoads(town, locations);
    // The station tuned, naming itself and its table; the first record comes late enough for
    // the decoders, which start with the replay, to listen.
    plat::TunerRecord tuned;
    tuned.kind = plat::TunerRecord::Kind::Frequency;
    tuned.value = 1017; // 101.7 MHz
    std::vector<plat::TunerRecord> records = {tuned};
    for (const plat::TunerRecord& name : tmcwriter::NameGroups(kTrafficPi, "ORVANTA"))
        records.push_back(name);
    records.push_back(tmcwriter::SystemInfoGroup(kTrafficPi, 1));
    for (size_t i = 0; i < records.size(); ++i)
        records[i].time = static_cast<uint32_t>(500 + i * 10);
    const uint16_t events[] = {101, 701, 108};
    uint32_t time = 1000;
    size_t sent = 0;
    for (size_t i = 0; i < locations.size() && sent < std::size(events); i += 2) {
        const tmcwriter::LocationRow& row = locations[i];
        const auto road = roads.find(row.code);
        // Arterial streets carry "B" numbers; the rings and the roads between them "A".
        if (road == roads.end() || road->second.roadNumber.rfind(roadClass, 0) != 0 || row.positive == 0)
            continue;
        tmcwriter::MessageFields message;
        message.event = events[sent++];
        message.location = row.code;
        message.extent = 1;
        for (plat::TunerRecord record : tmcwriter::MessageGroups(kTrafficPi, message)) {
            record.time = time;
            records.push_back(record);
        }
        time += 1000;
    }
    return tmcwriter::FormatRecording(records);
}

bool CopyFolder(const fs::path& from, const fs::path& to, std::string& error)
{
    std::error_code ec;
    fs::create_directories(to, ec);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec)
        error = "cannot copy " + from.string() + ": " + ec.message();
    return !ec;
}

bool IsEmptyFolder(const fs::path& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec) && fs::directory_iterator(path, ec) == fs::directory_iterator();
}

} // namespace

bool BuildTownDataFiles(const mapgen::RoadNetwork& town, TownDataFiles& out, std::string& error, bool region)
{
    // The map with everything a folder map carries; the address input finds the streets
    // through their representatives, and by their base names, which its street search of a
    // place alone takes.
    mapgen::TownFolderOptions mapOptions;
    mapOptions.map.streetRepresentatives = true;
    mapOptions.map.streetBaseNames = true;
    mapOptions.map.overviewMap = true;
    mapOptions.map.generalisedLevels = true;
    mapOptions.map.junctionViews = true;
    mapOptions.routing = true;
    mapgen::MapFiles files;
    if (!mapgen::BuildTownFiles(town, mapOptions, files, &error))
        return false;
    mapgen::TmcTableOptions tmc;
    tmc.ringsOnly = region;
    mapgen::BuildTmcFiles(town, files.roadIds, tmc, files);
    mapgen::AddTownPoiCategoryFile(town.name, files);
    // The onboard server reads a database folder: the routing data set in "kwa", the TMC
    // tables in "tmc", the map in "maps" and a "db" folder beside them.
    out = TownDataFiles();
    out.roadIds = files.roadIds;
    for (mapgen::MapFile& file : files.files) {
        const std::wstring top = file.name.substr(0, file.name.find(L'\\'));
        (top == L"kwa" || top == L"tmc" ? out.database : out.map).files.push_back(std::move(file));
    }
    return true;
}

namespace {

bool BuildInto(const BuildOptions& options, const fs::path& root, TownFacts& facts, std::string& factsText,
               std::string& error)
{
    const bool region = options.regionTowns > 0;
    const mapgen::RoadNetwork town =
        region ? MakeDemoRegion(options.regionTowns, options.regionTownSegments) : MakeDemoTown();
    if (region) {
        const std::vector<RegionAddress> addresses = DescribeRegion(town, options.regionTowns);
        facts = addresses.front().facts;
        factsText = RegionText(addresses);
    } else {
        facts = DescribeTown(town);
        factsText = facts.Text();
    }
    TownDataFiles files;
    if (!BuildTownDataFiles(town, files, error, region))
        return false;
    const mapgen::MapFiles& databaseFiles = files.database;
    const mapgen::MapFiles& mapFiles = files.map;
    const fs::path database = Under(root, kDatabaseFolder);
    const fs::path mapFolder = database / "maps";
    std::error_code made;
    fs::create_directories(database / "db", made);
    // The global POI categories lie in the program folder, the root's top: the start loads them
    // from there, and the favourite categories of the user settings name them.
    if (!mapgen::WriteMapFolder(databaseFiles, database, &error) ||
        !mapgen::WriteMapFolder(mapFiles, mapFolder, &error) || !mapgen::WriteGlobalPoiCategoryFile(root, &error) ||
        !WriteCategoryPictures(root, error))
        return false;
    const IntRect bounds = town.Bounds();
    const int32_t x = bounds.left / 2 + bounds.right / 2;
    const int32_t y = bounds.bottom / 2 + bounds.top / 2;
    // Beside the map for the landmark list, and in the folder NaviLib.ini names for the map view.
    if (!lmk::WriteTownLandmarks(mapFolder, x, y, x + 400, y) ||
        !lmk::WriteTownLandmarks(Under(root, L"\\Landmarks"), x, y, x + 400, y)) {
        error = "cannot write the landmarks";
        return false;
    }
    // The models and pictures in the folders' lists, checked as the map's own files are.
    if (!mapgen::ListWrittenFiles(mapFolder, "Lmk", &error) ||
        !mapgen::ListWrittenFiles(Under(root, L"\\Landmarks"), "Lmk", &error))
        return false;
    const fs::path styles = Under(root, L"\\MapStyles");
    fs::create_directories(styles, made);
    if (!mplwriter::WriteMpl(mplwriter::TownDayStyle(), styles / "Town_Day.mpl", &error) ||
        !mplwriter::WriteMpl(mplwriter::TownNightStyle(), styles / "Town_Night.mpl", &error))
        return false;

    if (!WriteText(Under(root, kTrafficFile), TrafficRecording(town, files.roadIds, region ? "A" : "B"), error) ||
        !WriteText(Under(root, kParkedFile), ParkedNmea(ParkingPlace(town), kParkedSeconds), error))
        return false;

    if (!guidancedata::WriteAdvisorArchives(options.dataFolder / "guidance", Under(root, L"\\ConfigFiles"), error))
        return false;
    const fs::path sound = Under(root, L"\\Sound");
    if (!options.soundFrom.empty()) {
        if (!CopyFolder(options.soundFrom, sound, error))
            return false;
    } else if (!guidancedata::WriteSpeechVoiceFolders(options.dataFolder / "guidance", sound, error) ||
               !guidancedata::WriteSoundVoice(options.dataFolder / "guidance", sound, error)) {
        return false;
    }

    // The map's position arrow and destination flags, in the picture folders of the settings.
    if (!WriteOverlayPictures(Under(root, L"\\Settings\\Data"), error))
        return false;
    // The traffic messages' signs, where the traffic list looks for them: below the program's
    // folder.
    if (!WriteTrafficSignPictures(Under(root, L"\\tmc\\Signs"), error))
        return false;
    // The demonstration mode's slides, where the settings name them per screen size.
    if (!WriteDemoSlides(Under(root, L"\\Demo"), error))
        return false;

    // The device's documents folder: the route simulation writes its drive there.
    fs::create_directories(Under(root, L"\\My Documents"), made);
    if (made) {
        error = "cannot make the documents folder: " + made.message();
        return false;
    }

    std::error_code ec;
    fs::copy_file(options.pack, root / "QX6ResourcesBinary.res", ec);
    if (ec) {
        error = "cannot copy the pack " + options.pack.string() + ": " + ec.message();
        return false;
    }

    const fs::path previousRoot = plat::GetDeviceRoot();
    plat::SetDeviceRoot(root);
    std::wstring settingsError;
    const bool installed = InstallSettings(options.dataFolder, L"", settingsError);
    plat::SetDeviceRoot(previousRoot);
    if (!installed)
        error = plat::WideToUtf8(settingsError);
    return installed;
}

} // namespace

mapgen::RoadNetwork MakeDemoTown()
{
    mapgen::RoadNetwork town = mapgen::MakeTown(kTownSeed, kTownSegments);
    mapgen::AddStreetPois(town, 12);
    mapgen::PlaceHouseNumbersAlongRoads(town);
    return town;
}

std::string TownFacts::Text() const
{
    return "town=" + town + "\nstreet=" + street + "\nnumbers=" + std::to_string(lowestNumber) + "-" +
           std::to_string(highestNumber) + "\ncrossing=" + crossing + "\n";
}

namespace {

// The first street of a city in [cityBegin, cityEnd) with house numbers and a street crossing it.
TownFacts DescribeStreetIn(const mapgen::RoadNetwork& network, int32_t cityBegin, int32_t cityEnd)
{
    std::vector<std::vector<size_t>> roadsOf(network.streets.size());
    for (size_t r = 0; r < network.roads.size(); ++r)
        if (network.roads[r].street >= 0)
            roadsOf[size_t(network.roads[r].street)].push_back(r);
    TownFacts facts;
    for (size_t s = 0; s < network.streets.size() && facts.crossing.empty(); ++s) {
        const int32_t city = network.streets[s].city;
        if (city < cityBegin || city >= cityEnd)
            continue;
        uint32_t lowest = std::numeric_limits<uint32_t>::max(), highest = 0;
        std::vector<IntPoint> points;
        // A street that runs on into the next town is listed there with the numbers of its
        // roads in that town: the range named here is the one the address input offers.
        for (const size_t r : roadsOf[s]) {
            const mapgen::Road& road = network.roads[r];
            if (road.type != mapgen::kTypeStreet || road.city != city)
                continue;
            for (const mapgen::HouseNumberRange& side : {road.left, road.right}) {
                if (side.scheme == 0)
                    continue;
                lowest = std::min({lowest, side.first, side.last});
                highest = std::max({highest, side.first, side.last});
            }
            points.insert(points.end(), road.points.begin(), road.points.end());
        }
        if (highest == 0)
            continue;
        for (const mapgen::Road& road : network.roads) {
            if (road.street < 0 || road.street == static_cast<int32_t>(s) || road.type != mapgen::kTypeStreet)
                continue;
            const auto meets = [&](const IntPoint& p) {
                return std::any_of(points.begin(), points.end(),
                                   [&](const IntPoint& q) { return p.x == q.x && p.y == q.y; });
            };
            if (meets(road.points.front()) || meets(road.points.back())) {
                facts.crossing = network.streets[road.street].name;
                break;
            }
        }
        if (facts.crossing.empty())
            continue;
        facts.street = network.streets[s].name;
        facts.town = network.cities[network.streets[s].city].name;
        facts.lowestNumber = lowest;
        facts.highestNumber = highest;
    }
    return facts;
}

} // namespace

TownFacts DescribeTown(const mapgen::RoadNetwork& network)
{
    return DescribeStreetIn(network, 0, static_cast<int32_t>(network.cities.size()));
}

mapgen::RoadNetwork MakeDemoRegion(uint32_t towns, uint32_t segmentsPerTown)
{
    mapgen::RoadNetwork region = mapgen::MakeRegion(kRegionSeed, towns, segmentsPerTown);
    // As many POIs beside the streets as the demo town has for its size.
    mapgen::AddStreetPois(region, std::max<uint32_t>(12, towns * towns * segmentsPerTown / 20));
    mapgen::AddExitSignposts(region);
    mapgen::PlaceHouseNumbersAlongRoads(region);
    return region;
}

std::vector<RegionAddress> DescribeRegion(const mapgen::RoadNetwork& region, uint32_t towns)
{
    // Every town has as many cities as the others, in the order the towns were laid.
    const int32_t across = static_cast<int32_t>(std::max<uint32_t>(1, towns));
    const int32_t count = across * across;
    const int32_t perTown = static_cast<int32_t>(region.cities.size()) / count;
    const std::pair<const char*, int32_t> places[] = {{"south-west", 0},
                                                      {"north-east", count - 1},
                                                      {"north-west", (across - 1) * across},
                                                      {"south-east", across - 1},
                                                      {"middle", (across / 2) * across + across / 2}};
    std::vector<RegionAddress> addresses;
    for (const auto& [place, town] : places) {
        const int32_t index = town;
        if (std::any_of(addresses.begin(), addresses.end(),
                        [index](const RegionAddress& a) { return a.town == index; }))
            continue;
        addresses.push_back({place, index, DescribeStreetIn(region, index * perTown, (index + 1) * perTown)});
    }
    return addresses;
}

std::string RegionText(const std::vector<RegionAddress>& addresses)
{
    std::string text;
    for (const RegionAddress& address : addresses)
        text += "[" + address.place + "]\ntown-index=" + std::to_string(address.town) + "\n" + address.facts.Text();
    return text;
}

ParkedPlace ParkingPlace(const mapgen::RoadNetwork& network)
{
    const mapgen::Road* best = nullptr;
    for (const mapgen::Road& road : network.roads) {
        if (road.type != mapgen::kTypeStreet || road.street < 0 || road.points.size() < 2)
            continue;
        const IntPoint& a = road.points[0];
        const IntPoint& b = road.points[1];
        if (!best || a.x + b.x < best->points[0].x + best->points[1].x ||
            (a.x + b.x == best->points[0].x + best->points[1].x && a.y + b.y < best->points[0].y + best->points[1].y))
            best = &road;
    }
    ParkedPlace place;
    if (!best)
        return place;
    const IntPoint& a = best->points[0];
    const IntPoint& b = best->points[1];
    place.longitude = (static_cast<double>(a.x) + b.x) / 2e6;
    place.latitude = (static_cast<double>(a.y) + b.y) / 2e6;
    // Flat-earth course over a few hundred metres: the longitude shrinks with the latitude.
    const double east = (b.x - a.x) * std::cos(place.latitude * 3.14159265358979 / 180.0);
    const double north = b.y - a.y;
    double course = std::atan2(east, north) * 180.0 / 3.14159265358979;
    if (course < 0)
        course += 360.0;
    place.course = std::round(course * 10.0) / 10.0;
    return place;
}

std::string ParkedNmea(const ParkedPlace& place, int seconds)
{
    const std::string where = Coordinate(place.latitude, true) + "," + Coordinate(place.longitude, false);
    char course[16];
    std::snprintf(course, sizeof course, "%05.1f", place.course);
    std::string text;
    for (int s = 0; s < seconds; ++s) {
        // From 12:00:00 on, a second a fix, within one day.
        char time[16];
        std::snprintf(time, sizeof time, "%02d%02d%02d.00", (12 + s / 3600) % 24, s / 60 % 60, s % 60);
        text += Sentence(std::string("GPGGA,") + time + "," + where + ",1,08,0.9,120.0,M,47.0,M,,");
        text += Sentence(std::string("GPRMC,") + time + ",A," + where + ",000.0," + course + ",010126,,,A");
        text += Sentence(std::string("GPVTG,") + course + ",T,,M,000.0,N,000.0,K,A");
    }
    return text;
}

bool BuildDemoRoot(const BuildOptions& options, const fs::path& root, TownFacts& facts, std::string& error)
{
    std::error_code ec;
    if (fs::exists(root, ec) && !IsEmptyFolder(root) && !options.replace) {
        error = root.string() + " exists and is not empty (replace it with --replace)";
        return false;
    }
    if (fs::exists(root, ec) && !fs::is_directory(root, ec)) {
        error = root.string() + " is not a folder";
        return false;
    }
    const fs::path parent = root.parent_path().empty() ? fs::path(".") : root.parent_path();
    fs::create_directories(parent, ec);
    const fs::path building = parent / (root.filename().string() + ".building");
    const fs::path previous = parent / (root.filename().string() + ".previous");
    // A build cut short before leaves its folder behind; it holds nothing to keep.
    fs::remove_all(building, ec);
    fs::remove_all(previous, ec);
    fs::create_directories(building, ec);
    if (ec) {
        error = "cannot make " + building.string();
        return false;
    }
    std::string factsText;
    if (!BuildInto(options, building, facts, factsText, error)) {
        fs::remove_all(building, ec);
        return false;
    }
    if (fs::exists(root, ec)) {
        fs::rename(root, previous, ec);
        if (ec) {
            error = "cannot move " + root.string() + " aside: " + ec.message();
            fs::remove_all(building, ec);
            return false;
        }
    }
    fs::rename(building, root, ec);
    if (ec) {
        error = "cannot rename " + building.string() + " into place: " + ec.message();
        std::error_code back;
        if (fs::exists(previous, back))
            fs::rename(previous, root, back);
        return false;
    }
    fs::remove_all(previous, ec);
    return WriteText(parent / (options.regionTowns > 0 ? kRegionFileName : kTownFileName), factsText, error);
}

} // namespace demoroot
