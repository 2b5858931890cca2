/*
 * Builds a map's files in memory from a road network and writes them out as a folder or an
 * archive. BuildMapFiles runs Writer, which first has the object files built and keeps the ids
 * they hand back; many of the tables that follow are keyed by those ids. Areas then fills the city
 * area keys that later tables and the address files need. MapFiles carries the bytes, ids and keys
 * between the steps. WriteMapFolder and WriteMapArchive store the result and keep the manifest of
 * sizes and digests in step with it.
 */
#include "tools/mapgen/map_writer.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "base/byte_order.h"
#include "base/file_manifest.h"
#include "mapdata/table_field_list.h"
#include "platform/text.h"
#include "tools/mapgen/address_files.h"
#include "mapdata/map_dataset_tables.h"
#include "tools/jctwriter/jct_writer.h"
#include "tools/mapgen/object_files.h"
#include "tools/mapmeta/map_meta_writer.h"
#include "tools/mplwriter/mpl_writer.h"
#include "tools/ovmwriter/ovm_writer.h"
#include "tools/sfs/sfs_writer.h"
#include "tools/tables/table_writer.h"

namespace mapgen {

namespace {

using tablewriter::RecordBuilder;

// Text columns of a Cookie2Plz record after its id. PostalCodes sets only the first, the slot that
// kObjectFlags selects.
constexpr uint32_t kPostalSlots = 64;
// Overview colours (0x00BBGGRR): the file's, and those "Colors.ini" puts in their place.
constexpr uint32_t kOverviewDay = 0xD8E8F0;
constexpr uint32_t kOverviewTownDay = 0xB0C0D0;
constexpr uint32_t kOverviewNight = 0x302820;
constexpr int32_t kCountryType = 10;
constexpr int32_t kStateType = 8;
constexpr int32_t kCityType = 3;
constexpr int32_t kNamedAreaType = 20;
constexpr int32_t kGroupingType = 21;
// Object flags: the area through the cookie table, column 0; postal code slot 0.
constexpr uint32_t kObjectFlags = 1;

bool Fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

std::wstring Wide(const std::string& text)
{
    return plat::CodePageToWide(text);
}

void Put32(Bytes& out, uint32_t v)
{
    byteorder::AppendLE(out, 4, v);
}

void Put16(Bytes& out, uint16_t v)
{
    byteorder::AppendLE(out, 2, v);
}

Bytes TextZ(const std::string& text)
{
    Bytes out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

float Degrees(int32_t microDegrees)
{
    return static_cast<float>(microDegrees * 1e-6);
}

// Fills one MapFiles in a single Run. It holds references to the network, the options and the
// output, so these must outlive it. The first step that returns false ends the run, and files
// added before it remain in out_.
class Writer {
public:
    Writer(const RoadNetwork& net, const MapFileOptions& options, MapFiles& out, std::string* error)
        : net_(net), options_(options), out_(out), error_(error)
    {}

    // The object files come first because they assign the road and POI ids, which later steps read
    // back from out_. A kind other than 2 ends before the type, area and address tables.
    bool Run()
    {
        // Starts from an empty result, so files, ids and keys of an earlier build cannot mix with
        // the new ones.
        out_ = MapFiles();
        ObjectFilesResult objects;
        if (!BuildObjectFiles(net_, options_.kind, kObjectFlags, options_.datasetStamp, objects, error_,
                              options_.drawClass, options_.streetRepresentatives, options_.streetBaseNames))
            return false;
        out_.roadIds = objects.roadIds;
        out_.poiIds = objects.poiIds;
        const std::wstring base = Wide(net_.name);
        for (MapFile& file : objects.files)
            out_.files.push_back(std::move(file));
        Add(base + L".lvl", LevelProfile());
        Add(base + L"_Day.mpl", LevelStyle(false, 0));
        Add(base + L"_Night.mpl", LevelStyle(true, 0));
        if (options_.generalisedLevels && !GeneralisedLevelFiles())
            return false;
        Add(L"MapInfo.txt", MapInfo());
        if (options_.overviewMap) {
            Add(L"Overview\\" + base + L".ovl", OverviewFile());
            Add(L"Overview\\Colors.ini", ovmwriter::ColorsIni({kOverviewDay, kOverviewTownDay}, {kOverviewNight}));
        }
        if (!Fsx(L"POIDescription.fsx", PoiDescriptions()))
            return false;
        if (options_.kind != 2)
            return true;
        // Areas must run before TimeZones and AddressTables, which index cityAreaKeys by city. The
        // && chain keeps this order and stops at the first step that fails.
        return ElementTypes() && Areas() && PostalCodes() && Countries() && HouseNumbers() && EntryPoints() &&
               TimeZones() && Lanes() && Signs() && AddressTables() && Signposts() && Adas() &&
               (!options_.junctionViews || JunctionViews());
    }

private:
    // Appends without looking for a file of the same name; MapFiles::Set is the one that replaces.
    void Add(const std::wstring& name, Bytes bytes) { out_.files.push_back({name, std::move(bytes)}); }

    // Repeats the object files and the two styles for each coarser level. The ids handed back stay
    // in the local result and are dropped, so out_.roadIds keeps describing the full network, by
    // which the tables are keyed.
    bool GeneralisedLevelFiles()
    {
        int level = 0;
        for (const GeneralisedLevel& g : GeneralisedLevels()) {
            ++level;
            ObjectFilesResult objects;
            const RoadNetwork net = GeneralisedNetwork(net_, g);
            if (!BuildObjectFiles(net, options_.kind, kObjectFlags, options_.datasetStamp, objects, error_,
                                  options_.drawClass, options_.streetRepresentatives, options_.streetBaseNames))
                return false;
            for (MapFile& file : objects.files)
                out_.files.push_back(std::move(file));
            const std::wstring base = Wide(net.name);
            Add(base + L"_Day.mpl", LevelStyle(false, level));
            Add(base + L"_Night.mpl", LevelStyle(true, level));
        }
        return true;
    }

    bool Fsr(const std::wstring& name, const std::vector<uint32_t>& types, std::vector<Bytes> records,
             const tablewriter::FsrOptions& options = {})
    {
        Bytes bytes;
        std::string why;
        if (!tablewriter::BuildFsr(types, std::move(records), options, bytes, &why))
            return Fail(error_, plat::WideToUtf8(name) + ": " + why);
        Add(name, std::move(bytes));
        return true;
    }

    // The tables made here have a single 32-bit integer key and 4096-byte pages; what follows the
    // key is a tail of bytes laid out by the caller.
    bool Fsx(const std::wstring& name, std::vector<Bytes> records)
    {
        Bytes bytes;
        std::string why;
        tablewriter::FsxOptions options;
        options.pageSize = 4096;
        if (!tablewriter::BuildFsx({kFieldInt32}, std::move(records), options, bytes, &why))
            return Fail(error_, plat::WideToUtf8(name) + ": " + why);
        Add(name, std::move(bytes));
        return true;
    }

    // A lookup table ends in a record keyed behind the last object.
    int32_t SentinelKey() const
    {
        // One past the largest road or POI id, and 1 for a map with neither. The area, postal and
        // country tables take their closing record's key from here.
        int32_t last = 0;
        for (int32_t id : out_.roadIds)
            last = std::max(last, id);
        for (int32_t id : out_.poiIds)
            last = std::max(last, id);
        return last + 1;
    }

    // Objects in id order with the city each lies in.
    std::vector<std::pair<int32_t, int32_t>> ObjectsByCity() const
    {
        // Pairs sort by id first, and that lets the tables below store one record for a run of
        // neighbouring ids in the same city. Each road and POI needs its entry in roadIds or
        // poiIds by now.
        std::vector<std::pair<int32_t, int32_t>> list;
        for (size_t r = 0; r < net_.roads.size(); ++r)
            list.push_back({out_.roadIds[r], net_.roads[r].city});
        for (size_t p = 0; p < net_.pois.size(); ++p)
            list.push_back({out_.poiIds[p], net_.pois[p].city});
        std::sort(list.begin(), list.end());
        return list;
    }

    // The names written here must match those Run and GeneralisedLevelFiles give the styles. For a
    // map called town the level with suffix _2 is dataset town_2 with town_2_Day.mpl and
    // town_2_Night.mpl.
    Bytes LevelProfile() const
    {
        mapmeta::LevelProfileContent profile;
        mapmeta::ProfileLevel level;
        level.dataset = Wide(net_.name);
        level.resolution = 1000;
        level.dayStyle = Wide(net_.name) + L"_Day.mpl";
        level.nightStyle = Wide(net_.name) + L"_Night.mpl";
        profile.levels.push_back(level);
        if (options_.generalisedLevels) {
            for (const GeneralisedLevel& g : GeneralisedLevels()) {
                mapmeta::ProfileLevel coarse;
                coarse.dataset = Wide(net_.name + g.suffix);
                coarse.resolution = g.resolution;
                coarse.dayStyle = coarse.dataset + L"_Day.mpl";
                coarse.nightStyle = coarse.dataset + L"_Night.mpl";
                profile.levels.push_back(coarse);
            }
        }
        if (options_.overviewMap)
            profile.isoLevels.push_back({L"Overview\\" + Wide(net_.name) + L".ovl", 2000});
        return mapmeta::LevelProfileText(profile).Bytes();
    }

    // The town's bounds in a grid of about 3 x 3 cells, each cell one square of the town colour.
    Bytes OverviewFile() const
    {
        const IntRect b = net_.Bounds();
        ovmwriter::OverviewFile f;
        f.xMin = b.left;
        f.yMin = b.bottom;
        f.xMax = b.right;
        f.yMax = b.top;
        // Half the extent, but at least 1, because the counts below divide by it. An extent of
        // 1001 gives cells of 500 and 1001 / 500 = 2; the loops include that last index, so a
        // third cell covers the final unit.
        f.cellWidth = std::max(1, (b.right - b.left) / 2);
        f.cellHeight = std::max(1, (b.top - b.bottom) / 2);
        f.colours = {0x808080, 0x606060};
        const int32_t columns = (b.right - b.left) / f.cellWidth;
        const int32_t rows = (b.top - b.bottom) / f.cellHeight;
        for (int32_t r = 0; r <= rows; ++r)
            for (int32_t c = 0; c <= columns; ++c) {
                const int32_t x0 = b.left + c * f.cellWidth;
                const int32_t y0 = b.bottom + r * f.cellHeight;
                // Clips the last column and row to the bounds: in the extent of 1001 the third
                // cell runs from 1000 to 1001, not to 1500.
                const int32_t x1 = std::min(b.right, x0 + f.cellWidth);
                const int32_t y1 = std::min(b.top, y0 + f.cellHeight);
                ovmwriter::Node node;
                node.colorIndex = 1;
                node.vertices = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
                f.cells.push_back(node);
            }
        return ovmwriter::BuildOverviewFile(f);
    }

    // Three junctions where one road ends and the next begins, each with a view of the turn
    // onto the next; the pictures are plain colours and bands, made here.
    bool JunctionViews()
    {
        // Picture numbers of the bank. Views refer to them by number, so those used below must be
        // among the pictures made further down: 100, 101, 200, 300, 301 and 400.
        constexpr int32_t kStreets = 100;
        constexpr int32_t kBridge = 200;
        constexpr int32_t kArrow = 300;
        constexpr int32_t kSign = 400;
        std::vector<JunctionViewSpec>& views = out_.junctionViews;
        std::set<int32_t> keys;
        for (size_t a = 0; a < net_.roads.size() && views.size() < 3; ++a)
            for (size_t b = 0; b < net_.roads.size() && views.size() < 3; ++b) {
                const Road& from = net_.roads[a];
                const Road& to = net_.roads[b];
                // One view per road id: a road that already has one is passed over, so the views
                // start from different roads.
                if (a == b || from.points.empty() || to.points.empty() || keys.count(out_.roadIds[a]) != 0)
                    continue;
                const IntPoint& end = from.points.back();
                // A junction here means that the last point of one road equals the first point of
                // the other. Direction matters, so two roads that merely end at the same point do
                // not count.
                if (end.x != to.points.front().x || end.y != to.points.front().y)
                    continue;
                JunctionViewSpec view;
                const auto n = static_cast<int32_t>(views.size());
                view.road = static_cast<int32_t>(a);
                view.key = out_.roadIds[a];
                view.connection = out_.roadIds[b];
                // n is 0, 1 or 2. View 0 uses pictures 100, 200, 300 and 400; view 1 uses 101 and
                // 301 and is mirrored; view 2 has no second layer. The data bytes count up from n
                // * 16, so view 1 holds 16 to 31.
                view.firstLayer = kStreets + n % 2;
                view.secondLayer = n == 2 ? -1 : kBridge;
                view.arrow = kArrow + n % 2;
                view.fourthLayer = kSign;
                view.mirrored = n == 1 ? 1 : 0;
                for (int i = 0; i < 16; ++i)
                    view.viewData[i] = static_cast<uint8_t>(n * 16 + i);
                keys.insert(view.key);
                views.push_back(view);
            }
        // The list in out_ stays in the order found; only this copy is put in key order for the
        // table.
        std::vector<JunctionViewSpec> sorted = views;
        std::sort(sorted.begin(), sorted.end(), [](const auto& l, const auto& r) { return l.key < r.key; });
        std::vector<Bytes> records;
        for (const JunctionViewSpec& v : sorted) {
            // r is the record without its 4-byte key, while put takes offsets counted from the
            // start of the record: put(20, ...) writes r[16] to r[19]. The 16 view bytes follow at
            // record offset 24, and offsets 40 to 151 are cleared to 0 before the arrow goes in at
            // 152.
            Bytes r(MapDatasetTables::kJunctionRecordSize - 4, 0xFF); // slots without a view hold -1
            const auto put = [&r](size_t at, int32_t value) {
                byteorder::WriteLE32(r.data(), at - 4, static_cast<uint32_t>(value));
            };
            put(4, v.fourthLayer);
            put(8, v.firstLayer);
            put(12, v.secondLayer);
            put(16, v.mirrored);
            put(20, v.connection);
            std::copy(v.viewData, v.viewData + 16, r.begin() + 20);
            for (size_t i = 40; i < 152; ++i)
                r[i - 4] = 0;
            put(20 + 132, v.arrow);
            records.push_back(RecordBuilder({kFieldInt32}).Int(v.key).Tail(r).Build());
        }
        Bytes table;
        std::string why;
        tablewriter::FsrOptions options;
        options.recordSize = MapDatasetTables::kJunctionRecordSize;
        options.pageSize = 2048;
        if (!tablewriter::BuildFsr({kFieldInt32}, std::move(records), options, table, &why))
            return Fail(error_, "JunctionView.fsr: " + why);
        mapmeta::MapInfoContent info;
        info.mapId = Wide(net_.mapId);
        info.fileVersions = {{L"JunctionViewVersion", 2}};

        const auto solid = [](uint32_t colour) { return [colour](int32_t, int32_t) { return colour; }; };
        std::map<int32_t, std::vector<uint8_t>> pictures;
        pictures[kStreets] = jctwriter::MakePng(160, 80, solid(0xFF808080u));
        pictures[kStreets + 1] = jctwriter::MakePng(160, 80, solid(0xFF606060u));
        pictures[kBridge] =
            jctwriter::MakePng(160, 80, [](int32_t, int32_t y) { return y >= 20 && y < 30 ? 0xFF00A000u : 0u; });
        pictures[kArrow] = jctwriter::MakePng(40, 20, [](int32_t x, int32_t) { return x < 20 ? 0xFFFF0000u : 0u; });
        pictures[kArrow + 1] = jctwriter::MakePng(40, 20, [](int32_t x, int32_t) { return x < 20 ? 0xFFFFFF00u : 0u; });
        pictures[kSign] = jctwriter::MakePng(30, 10, solid(0xFF0000FFu));
        for (const auto& entry : pictures)
            if (entry.second.empty())
                return Fail(error_, "junction pictures cannot be made");
        Bytes archive = jctwriter::BuildJunctionArchive(jctwriter::BuildBank(pictures));
        if (archive.empty())
            return Fail(error_, "junction view archive cannot be built");
        // Added only after the table and the archive were built, so a failure above leaves none of
        // these three files in the map.
        Add(L"JunctionView\\jvInfo.txt", mapmeta::MapInfoText(info).Bytes());
        Add(L"JunctionView\\JunctionView.fsr", std::move(table));
        Add(L"JunctionView\\" + Wide(net_.name) + L".jct", std::move(archive));
        return true;
    }

    Bytes MapInfo() const
    {
        mapmeta::MapInfoContent info = mapmeta::AcceptedMapInfo();
        info.name = Wide(net_.name);
        info.mapId = Wide(net_.mapId);
        info.produced = L"2024-01-01";
        info.provider = L"Generated";
        info.coord = L"E";
        info.bytes = L"LittleEndian";
        info.signpostNumSegm = options_.signpostNumSegm;
        info.mapImportVersion = options_.mapImportVersion;
        info.postImportVersion = options_.mapImportVersion;
        info.postImportProjectName = options_.projectName;
        info.fileVersions = {{L"PoiInfoVersion", 1},
                             {L"JunctionViewVersion", 2},
                             {L"SignPostVersion", 1},
                             {L"MapAidVersion", 1},
                             {L"LStreetVersion", 0}};
        // An option replaces the default of the same key: the old entry is removed and the new one
        // goes to the end, so a key appears once. With the same key twice in the options, the
        // later one wins.
        for (const auto& version : options_.fileVersions) {
            const std::wstring& key = version.first;
            const auto same = [&key](const auto& entry) { return entry.first == key; };
            info.fileVersions.erase(std::remove_if(info.fileVersions.begin(), info.fileVersions.end(), same),
                                    info.fileVersions.end());
            info.fileVersions.push_back(version);
        }
        return mapmeta::MapInfoText(info).Bytes();
    }

    std::vector<Bytes> PoiDescriptions() const
    {
        std::vector<Bytes> records;
        for (size_t p = 0; p < net_.pois.size(); ++p)
            records.push_back(
                RecordBuilder({kFieldInt32}).Int(out_.poiIds[p]).Tail(TextZ(net_.pois[p].description)).Build());
        return records;
    }

    bool ElementTypes()
    {
        const std::vector<uint32_t> types = {kFieldInt16, kFieldInt16, kFieldText64};
        std::vector<Bytes> records;
        Bytes children;
        for (const ElementType& type : net_.types) {
            records.push_back(RecordBuilder(types).Int(type.id).Int(type.parent).Text(type.name).Build());
            if (type.children.empty())
                continue;
            // Layout: type id, number of children, then the child ids, each as 32 bits
            // little-endian. A type 5 with children 6 and 7 takes 16 bytes: 5, 2, 6, 7. Types
            // without children leave no entry, and entries differ in length, so a reader has to
            // walk them by their counts.
            Put32(children, static_cast<uint32_t>(type.id));
            Put32(children, static_cast<uint32_t>(type.children.size()));
            for (int16_t child : type.children)
                Put32(children, static_cast<uint32_t>(child));
        }
        Add(L"ETypeP.fsr", std::move(children));
        return Fsr(L"ETypeI.fsr", types, std::move(records));
    }

    bool Areas()
    {
        // First tree: the country, its state, the cities. Second tree: a grouping root with
        // one named area per city, linked to the city of the first tree.
        std::vector<mapmeta::AreaNode> first, second;
        // Positions are relied on below: in the first tree the country is 0, the state 1 and city
        // c is c + 2; in the second the root is 0 and city c is c + 1.
        const IntRect bounds = net_.Bounds();
        mapmeta::AreaNode country;
        country.type = kCountryType;
        country.rect = GeoRect::FromMicroDegrees(bounds);
        country.name = std::to_string(net_.countryNumber);
        first.push_back(country);
        mapmeta::AreaNode state = country;
        state.type = kStateType;
        state.parent = 0;
        state.name = std::to_string(net_.RegionNumber());
        first.push_back(state);
        mapmeta::AreaNode root;
        root.type = kGroupingType;
        root.rect = country.rect;
        root.name = net_.country;
        second.push_back(root);
        for (size_t c = 0; c < net_.cities.size(); ++c) {
            const City& city = net_.cities[c];
            mapmeta::AreaNode node;
            node.type = kCityType;
            node.parent = 1;
            node.rect = GeoRect::FromMicroDegrees(city.rect);
            node.name = city.name;
            // The city's map object, which gives a chosen town its position: its first road.
            for (size_t r = 0; r < net_.roads.size() && r < out_.roadIds.size(); ++r)
                if (net_.roads[r].city == static_cast<int32_t>(c)) {
                    // The first matching road is taken; a city without roads keeps the node's
                    // default objectId.
                    node.objectId = static_cast<uint32_t>(out_.roadIds[r]);
                    break;
                }
            first.push_back(node);
            mapmeta::AreaNode named = node;
            named.type = kNamedAreaType;
            named.parent = 0;
            // Index of the city node just pushed, so this must follow first.push_back.
            named.link = static_cast<int>(first.size() - 1);
            second.push_back(named);
        }
        const mapmeta::AreaTreeFiles trees = mapmeta::BuildAreaTrees(first, second);
        if (trees.first.bytes.empty() || trees.second.bytes.empty())
            return Fail(error_, "area trees: a record larger than a page");
        std::vector<mapmeta::AreaLink> links;
        for (size_t c = 0; c < net_.cities.size(); ++c) {
            links.push_back({trees.first.offsets[c + 2], trees.second.offsets[c + 1]});
            // The lowest bit tells the two trees apart: offset 4096 gives key 8192 in the first
            // tree and 8193 in the second. AddressDatabaseOf shifts a city key right by one to get
            // the offset back. Both lists are indexed by city.
            out_.cityAreaKeys.push_back(static_cast<int32_t>(trees.first.offsets[c + 2] * 2));
            out_.namedAreaKeys.push_back(static_cast<int32_t>(trees.second.offsets[c + 1] * 2 + 1));
        }
        mapmeta::AreaLinkFiles linkFiles = mapmeta::BuildAreaLinkFiles(links, 64);
        Add(L"EAreaI.tre", trees.first.bytes);
        Add(L"NAreaI.tre", trees.second.bytes);
        Add(L"map.aid", std::move(linkFiles.aid));
        Add(L"map_nam.aid", std::move(linkFiles.namAid));
        Add(L"mapaid.idx", std::move(linkFiles.index));

        // Cookie table: runs of objects of one city.
        const std::vector<uint32_t> types = {kFieldUInt32, kFieldUInt32};
        std::vector<Bytes> records;
        int32_t lastCity = -1;
        for (const auto& [id, city] : ObjectsByCity()) {
            // Only the first id of a run is stored: ids 128 and 129 in city 0 and 130 in city 1
            // give two records, keyed 128 and 130. A city met again after another starts a new
            // run.
            if (city == lastCity)
                continue;
            lastCity = city;
            records.push_back(RecordBuilder(types).Int(id).Int(out_.cityAreaKeys[city]).Build());
        }
        tablewriter::FsrOptions options;
        options.sentinel = RecordBuilder(types).Int(SentinelKey()).Int(0).Build();
        return Fsr(L"Cookie2AreaId.fsr", types, std::move(records), options);
    }

    bool PostalCodes()
    {
        std::vector<uint32_t> types = {kFieldInt32};
        types.insert(types.end(), kPostalSlots, kFieldText16);
        std::vector<Bytes> records;
        int32_t lastCity = -1;
        for (const auto& [id, city] : ObjectsByCity()) {
            if (city == lastCity)
                continue;
            lastCity = city;
            records.push_back(RecordBuilder(types).Int(id).Text(net_.cities[city].postalCode).Build());
        }
        tablewriter::FsrOptions options;
        options.pageSize = 8192;
        options.sentinel = RecordBuilder(types).Int(SentinelKey()).Build();
        return Fsr(L"Cookie2Plz.fsr", types, std::move(records), options);
    }

    bool Countries()
    {
        const std::vector<uint32_t> cookieTypes = {kFieldInt32, kFieldUInt16, kFieldUInt16};
        tablewriter::FsrOptions options;
        // A record's country holds for the ids from the previous record's key on up to its
        // own: the sentinel closes the run of every object after the first.
        options.sentinel =
            RecordBuilder(cookieTypes).Int(SentinelKey()).Int(net_.countryNumber).Int(net_.stateNumber).Build();
        // A map without objects has no first id, so its one record is keyed 0 and front() is not
        // called on an empty list.
        const int32_t firstId = ObjectsByCity().empty() ? 0 : ObjectsByCity().front().first;
        if (!Fsr(L"Cookie2Country.fsr", cookieTypes,
                 {RecordBuilder(cookieTypes).Int(firstId).Int(net_.countryNumber).Int(net_.stateNumber).Build()},
                 options))
            return false;
        const std::vector<uint32_t> types = {kFieldUInt16, kFieldUInt16, kFieldText64};
        return Fsr(L"Countries.fsr", types,
                   {RecordBuilder(types).Int(net_.countryNumber).Int(0).Text(net_.country).Build()}) &&
               Fsr(L"FederalStates.fsr", types,
                   {RecordBuilder(types).Int(net_.RegionNumber()).Int(0).Text(net_.state).Build()});
    }

    // Writes the numbers in one of two forms: a table with two records per road, or the compact
    // files, where a road's record is found by calculation from its id. Roads without a scheme on
    // either side are left out of the entries.
    bool HouseNumbers()
    {
        struct Entry {
            int32_t id;
            const Road* road;
        };
        std::vector<Entry> entries;
        for (size_t r = 0; r < net_.roads.size(); ++r) {
            const Road& road = net_.roads[r];
            if (road.left.scheme != 0 || road.right.scheme != 0)
                entries.push_back({out_.roadIds[r], &road});
        }
        // Sorted by id because the table below is built with sorting off.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
        if (options_.houseNumberTable) {
            const std::vector<uint32_t> types = {kFieldInt32,  kFieldUInt16, kFieldUInt16, kFieldUInt16,
                                                 kFieldUInt32, kFieldUInt32, kFieldInt8,   kFieldInt8};
            std::vector<Bytes> records;
            for (const Entry& e : entries) {
                const Road& road = *e.road;
                // The first record holds the numbers at the road's start, the second those at its
                // end: left 1 to 9 and right 2 to 10 give (1, 2) and then (9, 10).
                for (int end = 0; end < 2; ++end)
                    records.push_back(RecordBuilder(types)
                                          .Int(e.id)
                                          .Int(0)
                                          .Int(road.left.scheme)
                                          .Int(road.right.scheme)
                                          .Int(end ? road.left.last : road.left.first)
                                          .Int(end ? road.right.last : road.right.first)
                                          .Int(0)
                                          .Int(0)
                                          .Build());
            }
            tablewriter::FsrOptions options;
            options.sort = false; // already in key order, the pairs of a road in order
            return Fsr(L"HouseNumbers.fsr", types, std::move(records), options);
        }
        // Compact files: record number id - id / 128 - 127, the numbers in the narrowest file.
        uint32_t records = 1;
        // The formula undoes ObjectIdAt: id 128 is record 0, id 254 is 126 and id 256 is 256 - 2 -
        // 127 = 127, so records stay dense although ids skip some values. At least one record is
        // made even without entries.
        for (const Entry& e : entries)
            records = std::max(records, static_cast<uint32_t>(e.id - e.id / 128 - 127) + 1);
        Bytes files[3];
        bool third = false;
        // A record is one scheme byte and four numbers of w bytes: 5, 9 or 13 bytes. The three
        // files have the same number of records, and a road's record stays zero in the two files
        // that do not hold it.
        for (uint32_t w = 1; w <= 3; ++w)
            files[w - 1].assign(static_cast<size_t>(records) * (1 + 4 * w), 0);
        for (const Entry& e : entries) {
            const Road& road = *e.road;
            const uint32_t numbers[4] = {road.left.first, road.left.last, road.right.first, road.right.last};
            // The largest of the four numbers picks the width for all of them: 12, 300, 14 and 298
            // take two bytes each, so the road goes into Hn2Byte.dcr.
            const uint32_t top = *std::max_element(numbers, numbers + 4);
            const uint32_t width = top < 0x100 ? 1 : top < 0x10000 ? 2 : 3;
            if (top >= 0x1000000 || road.left.scheme > 15 || road.right.scheme > 15)
                return Fail(error_, "house numbers beyond the compact files");
            third = third || width == 3;
            const uint32_t r = static_cast<uint32_t>(e.id - e.id / 128 - 127);
            uint8_t* p = files[width - 1].data() + static_cast<size_t>(r) * (1 + 4 * width);
            // Left scheme in the low four bits, right scheme in the high four: 2 and 3 give 0x32.
            p[0] = static_cast<uint8_t>(road.left.scheme | road.right.scheme << 4);
            for (uint32_t n = 0; n < 4; ++n)
                byteorder::WriteLE(p + 1 + n * width, width, numbers[n]);
        }
        Add(L"Hn1Byte.dcr", std::move(files[0]));
        Add(L"Hn2Byte.dcr", std::move(files[1]));
        if (third)
            Add(L"Hn3Byte.dcr", std::move(files[2]));
        return true;
    }

    bool EntryPoints()
    {
        const std::vector<uint32_t> types = {kFieldInt32, kFieldFloat, kFieldFloat};
        std::vector<Bytes> records;
        for (size_t p = 0; p < net_.pois.size(); ++p)
            for (const IntPoint& at : net_.pois[p].entryPoints)
                records.push_back(
                    RecordBuilder(types).Int(out_.poiIds[p]).Real(Degrees(at.x)).Real(Degrees(at.y)).Build());
        return Fsr(L"EntryPoints.fsr", types, std::move(records));
    }

    bool TimeZones()
    {
        std::vector<Bytes> records;
        for (size_t c = 0; c < net_.cities.size(); ++c) {
            // The zone value and a zero byte come before the name, which is NUL-terminated. The
            // key is the city's area key, so Areas must have run.
            Bytes tail = {net_.cities[c].zoneValue, 0};
            const Bytes name = TextZ(net_.cities[c].timeZone);
            tail.insert(tail.end(), name.begin(), name.end());
            records.push_back(RecordBuilder({kFieldInt32}).Int(out_.cityAreaKeys[c]).Tail(tail).Build());
        }
        return Fsx(L"TimeZone.fsx", std::move(records));
    }

    bool Lanes()
    {
        std::vector<Bytes> records;
        for (const LaneLink& link : net_.laneLinks) {
            Bytes tail;
            // Links name roads by position in the network; the file holds object ids. The numbers
            // take 4 + 5 * 2 bytes and 8 zero bytes follow, so the text starts at byte 22 of the
            // tail.
            Put32(tail, static_cast<uint32_t>(out_.roadIds[link.toRoad]));
            Put16(tail, static_cast<uint16_t>(link.span));
            Put16(tail, static_cast<uint16_t>(link.fromLanes));
            Put16(tail, static_cast<uint16_t>(link.toLanes));
            Put16(tail, link.entryLanes);
            Put16(tail, link.exitLanes);
            tail.resize(tail.size() + 8, 0);
            const Bytes text = TextZ(link.text);
            tail.insert(tail.end(), text.begin(), text.end());
            records.push_back(RecordBuilder({kFieldInt32}).Int(out_.roadIds[link.fromRoad]).Tail(tail).Build());
        }
        return Fsx(L"LaneConnectivity.fsx", std::move(records));
    }

    // The address search's tables: postal codes with the city's rectangle and area key, full
    // postal codes at the city's centre, the points of interest by number.
    bool AddressTables()
    {
        const std::vector<uint32_t> plz = {kFieldUInt16, kFieldText16, kFieldUInt32, kFieldFloat,
                                           kFieldFloat,  kFieldFloat,  kFieldFloat};
        const std::vector<uint32_t> full = {kFieldInt16, kFieldText16, kFieldFloat, kFieldFloat};
        std::vector<Bytes> postal;
        std::vector<Bytes> fullPostal;
        for (size_t c = 0; c < net_.cities.size(); ++c) {
            const City& city = net_.cities[c];
            const GeoRect r = GeoRect::FromMicroDegrees(city.rect);
            postal.push_back(RecordBuilder(plz)
                                 .Int(net_.countryNumber)
                                 .Text(city.postalCode)
                                 .Int(out_.cityAreaKeys[c])
                                 .Real(r.x1)
                                 .Real(r.y1)
                                 .Real(r.x2)
                                 .Real(r.y2)
                                 .Build());
            fullPostal.push_back(RecordBuilder(full)
                                     .Int(net_.countryNumber)
                                     .Text(city.postalCode)
                                     .Real((r.x1 + r.x2) * 0.5f)
                                     .Real((r.y1 + r.y2) * 0.5f)
                                     .Build());
        }
        const std::vector<uint32_t> poi = {kFieldUInt16, kFieldUInt16, kFieldText64, kFieldInt32, kFieldUInt16};
        std::vector<Bytes> pois;
        // The same POIs go into the table three times: under a code from PoiCode, under the
        // country number with a sub code, and under one shared code. The last field is the country
        // number in the first pass and the sub code in the other two.
        for (size_t p = 0; p < net_.pois.size(); ++p)
            pois.push_back(RecordBuilder(poi)
                               .Int(PoiCode(p, net_.countryNumber))
                               .Int(net_.pois[p].type)
                               .Text(net_.pois[p].name)
                               .Int(out_.poiIds[p])
                               .Int(net_.countryNumber)
                               .Build());
        for (size_t p = 0; p < net_.pois.size(); ++p)
            pois.push_back(RecordBuilder(poi)
                               .Int(net_.countryNumber)
                               .Int(net_.pois[p].type)
                               .Text(net_.pois[p].name)
                               .Int(out_.poiIds[p])
                               .Int(CountryPoiSubCode(p))
                               .Build());
        // Every POI once more under one shared code: sub codes below 100 (even POIs) and from
        // 100 (odd ones), several records per code.
        for (size_t p = 0; p < net_.pois.size(); ++p)
            pois.push_back(RecordBuilder(poi)
                               .Int(kSharedPoiCode)
                               .Int(net_.pois[p].type)
                               .Text(net_.pois[p].name)
                               .Int(out_.poiIds[p])
                               .Int(static_cast<int64_t>(SharedPoiSubCode(p)))
                               .Build());
        // In the two postal tables the country number and the postal code form the key together,
        // since a code alone can repeat between countries.
        tablewriter::FsrOptions keyed;
        keyed.keyFieldCount = 2;
        const std::string rte = std::string("[MAPINFO]\r\nGEOSTREETS=") + (options_.geoStreets ? "1" : "0") + "\r\n";
        Add(L"Info.rte", Bytes(rte.begin(), rte.end()));
        return Fsr(L"PLZes.fsr", plz, std::move(postal), keyed) &&
               Fsr(L"FullPostalCode.fsr", full, std::move(fullPostal), keyed) &&
               Fsr(L"GlobalPois.fsr", poi, std::move(pois));
    }

    bool Signposts()
    {
        if (net_.signposts.empty())
            return true;
        // True for the layout without a segment number, chosen when signpostNumSegm is 0. MapInfo
        // stores the same option, so the records and the map information must both follow it.
        const bool first = options_.signpostNumSegm == 0;
        std::vector<Bytes> records;
        for (const Signpost& sign : net_.signposts) {
            Bytes tail;
            auto put32 = [&tail](uint32_t v) { byteorder::AppendLE(tail, 4, v); };
            if (sign.toRoad >= static_cast<int32_t>(out_.roadIds.size()))
                return Fail(error_, "signpost: no such target road");
            // A negative toRoad means no target road; the sign's own number takes its place in the
            // same field.
            put32(sign.toRoad >= 0 ? static_cast<uint32_t>(out_.roadIds[static_cast<size_t>(sign.toRoad)])
                                   : sign.number);
            if (!first)
                put32(sign.segment);
            for (const std::string* text : {&sign.shortText1, &sign.shortText2}) {
                // Fixed fields of 10 bytes: A4 is followed by eight zeros, a text of 12 characters
                // is cut to 10, and one of 10 or more has no closing NUL.
                Bytes field(text->begin(), text->end());
                field.resize(10, 0);
                tail.insert(tail.end(), field.begin(), field.end());
            }
            tail.insert(tail.end(), sign.text.begin(), sign.text.end());
            tail.push_back(0);
            records.push_back(RecordBuilder({kFieldInt32}).Int(out_.roadIds[sign.road]).Tail(tail).Build());
        }
        return Fsx(L"SignpostInfo.fsx", std::move(records));
    }

    bool Adas()
    {
        if (net_.adas.empty())
            return true;
        std::vector<Bytes> records;
        for (const AdasSpec& spec : net_.adas) {
            Bytes tail;
            auto put16 = [&tail](uint32_t v) { byteorder::AppendLE(tail, 2, v & 0xFFFF); };
            auto put32 = [&tail](uint32_t v) { byteorder::AppendLE(tail, 4, v); };
            // Bit 0 announces the word, bit 1 the text block and bit 2 the signs. The word field
            // itself is written even when bit 0 is clear, so later offsets do not move.
            const uint32_t flags =
                (spec.hasWord ? 1u : 0u) | (spec.texts.empty() ? 0u : 2u) | (spec.signs.empty() ? 0u : 4u);
            put32(flags);
            put32(spec.word);
            if (flags & 2) {
                Bytes items;
                for (const auto& [word, text] : spec.texts) {
                    byteorder::AppendLE(items, 4, word);
                    // The stored length counts one byte for a closing NUL. For a two-character
                    // text it is 3 and the item takes 4 + 2 + 2 + 3 = 11 bytes, which is 8 + 3.
                    byteorder::AppendLE(items, 2, static_cast<uint16_t>(text.size() + 1));
                    items.insert(items.end(), text.begin(), text.end());
                    items.insert(items.end(), 3, 0); // the next item starts 8 + length bytes on
                }
                // The 2 is the length field that stands before the items inside the 96-byte block.
                // Without this check the resize below would cut the items off.
                if (items.size() + 2 > 96)
                    return Fail(error_, "ADAS: text items longer than their block");
                put16(static_cast<uint32_t>(items.size()));
                tail.insert(tail.end(), items.begin(), items.end());
                // Pads to 104 bytes: flags, word and the full block. Signs therefore start at byte
                // 104 of the tail when there are texts and at byte 8 when there are none.
                tail.resize(4 + 4 + 96, 0);
            }
            if (flags & 4) {
                // Length in bytes, not a count: two signs of three 16-bit values give 12.
                put16(static_cast<uint32_t>(spec.signs.size() * 6));
                for (const auto& [a, b] : spec.signs) {
                    put16(a);
                    put16(b);
                    put16(0);
                }
            }
            records.push_back(RecordBuilder({kFieldInt32}).Int(out_.roadIds[spec.road]).Tail(tail).Build());
        }
        return Fsx(L"ADAS.fsx", std::move(records));
    }

    bool Signs()
    {
        // Two fixed lines come first. A road with sign codes then gets a line with its id, a tab
        // and the codes separated by bars: id 130 with codes 101 and 103 gives 130, a tab and
        // 101|103.
        std::string cookies = "1\t101|102\r\n2\t103\r\n";
        for (const AdasSpec& spec : net_.adas) {
            if (spec.signCodes.empty())
                continue;
            cookies += std::to_string(out_.roadIds[spec.road]) + "\t";
            for (size_t i = 0; i < spec.signCodes.size(); ++i) {
                if (i)
                    cookies += '|';
                cookies += std::to_string(spec.signCodes[i]);
            }
            cookies += "\r\n";
        }
        const std::string signs = "101\t1|1\r\n102\t2|0\r\n103\t3|1\r\n";
        Add(L"adas\\Cookie2Sign.txt", Bytes(cookies.begin(), cookies.end()));
        Add(L"adas\\Sign2Enum.txt", Bytes(signs.begin(), signs.end()));
        return true;
    }

    const RoadNetwork& net_;
    const MapFileOptions& options_;
    MapFiles& out_;
    std::string* error_;
};

} // namespace

// Ids go in blocks of 127, and their low seven bits never reach 127: positions 0 to 126 give 128
// to 254, position 127 gives 256. The compact files in HouseNumbers turn such an id back into its
// position.
int32_t ObjectIdAt(uint32_t position)
{
    return static_cast<int32_t>((position / 127 + 1) * 128 + position % 127);
}

// Compares without regard to case and returns the first match or null. The pointer goes into the
// files vector, so adding or removing a file can invalidate it.
MapFile* MapFiles::Find(const std::wstring& name)
{
    for (MapFile& file : files)
        if (plat::CompareNoCase(file.name, name) == 0)
            return &file;
    return nullptr;
}

// Takes out every file that matches, not just the first, which is the one Find returns; false when
// there was none.
bool MapFiles::Remove(const std::wstring& name)
{
    const auto same = [&name](const MapFile& file) { return plat::CompareNoCase(file.name, name) == 0; };
    const auto end = std::remove_if(files.begin(), files.end(), same);
    const bool removed = end != files.end();
    files.erase(end, files.end());
    return removed;
}

// An existing file keeps its place and the spelling of its name; only its bytes change. Otherwise
// the file goes to the end.
void MapFiles::Set(const std::wstring& name, Bytes bytes)
{
    if (MapFile* file = Find(name))
        file->bytes = std::move(bytes);
    else
        files.push_back({name, std::move(bytes)});
}

// The table is static, so the reference stays valid. LevelProfile and GeneralisedLevelFiles both
// walk it, so a level added here gets its files and its profile entry together.
const std::vector<GeneralisedLevel>& GeneralisedLevels()
{
    static const std::vector<GeneralisedLevel> levels = {
        {"_2", 5000, {kTypeRing, kTypeArterial, kTypeRoundabout}},
        {"_3", 20000, {kTypeRing}},
    };
    return levels;
}

// Makes the network of one coarser level: only roads of the level's types, joined into longer
// lines. Cities and streets are copied whole so that the indexes stored in the roads stay valid.
// POIs, lane links, signposts and ADAS data are not carried over.
RoadNetwork GeneralisedNetwork(const RoadNetwork& network, const GeneralisedLevel& level)
{
    RoadNetwork out;
    out.name = network.name + level.suffix;
    out.mapId = network.mapId;
    out.country = network.country;
    out.countryNumber = network.countryNumber;
    out.state = network.state;
    out.stateNumber = network.stateNumber;
    out.types = network.types;
    out.cities = network.cities;
    out.streets = network.streets;
    std::vector<const Road*> kept;
    for (const Road& road : network.roads)
        if (std::find(level.roadTypes.begin(), level.roadTypes.end(), road.type) != level.roadTypes.end() &&
            road.points.size() >= 2)
            kept.push_back(&road);
    // Roads that continue one another (same type, street and direction rule) become one line:
    // at a coarse level a road between two junctions is smaller than a pixel, and the drawing
    // leaves out a line whose box is a single point, so a map of short roads showed none.
    const auto key = [](const IntPoint& p) { return (static_cast<uint64_t>(uint32_t(p.x)) << 32) | uint32_t(p.y); };
    // Finds the roads that begin at a point, under a key with x in the upper 32 bits and y in the
    // lower. The cast to uint32_t keeps a negative y out of the upper half: x 1 and y -1 give
    // 0x00000001FFFFFFFF.
    std::multimap<uint64_t, size_t> starting;
    for (size_t i = 0; i < kept.size(); ++i)
        starting.emplace(key(kept[i]->points.front()), i);
    std::vector<bool> used(kept.size(), false);
    for (size_t i = 0; i < kept.size(); ++i) {
        if (used[i])
            continue;
        used[i] = true;
        // The copy gives the line its remaining fields, the city among them, from its first road;
        // only type, street and direction rule are compared with the roads that follow.
        Road joined = *kept[i];
        for (bool grown = true; grown;) {
            grown = false;
            // Grows the line at its end only, one road per pass. Marking roads as used ends the
            // loop even on a closed ring, where the last point leads back to the first road.
            const auto [from, to] = starting.equal_range(key(joined.points.back()));
            for (auto it = from; it != to; ++it) {
                const Road& next = *kept[it->second];
                if (used[it->second] || next.type != joined.type || next.street != joined.street ||
                    next.oneWay != joined.oneWay)
                    continue;
                used[it->second] = true;
                // The next road's first point is the line's last point already, so it is left out:
                // 3 and 2 points join to 4. The filter on two points above keeps begin() + 1
                // valid.
                joined.points.insert(joined.points.end(), next.points.begin() + 1, next.points.end());
                grown = true;
                break;
            }
        }
        out.roads.push_back(std::move(joined));
    }
    return out;
}

Bytes LevelStyle(bool night, int level)
{
    mplwriter::Style style = night ? mplwriter::TownNightStyle() : mplwriter::TownDayStyle();
    // Lines lose 2 units of width per level but stay at least 2 wide: a width of 5 is 5 at level
    // 0, 3 at level 1 and 2 at level 2.
    for (mplwriter::Line& line : style.lines.elements)
        line.width = static_cast<int16_t>(std::max(2, line.width - 2 * level));
    return mplwriter::BuildMpl(style);
}

bool BuildMapFiles(const RoadNetwork& network, const MapFileOptions& options, MapFiles& out, std::string* error)
{
    // The address files need the road ids and city area keys that Run has just stored in out, so
    // they come second, and only for kind 2.
    return Writer(network, options, out, error).Run() && (options.kind != 2 || AddAddressFiles(network, out, error));
}

namespace {

// Settings files (".ini", the routing description ".rd") are edited by hand by design.
bool IsListed(const std::wstring& name)
{
    std::wstring lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), plat::ToLowerWide);
    // Compares in lower case, so Colors.INI is left out as well. The length test keeps the
    // subtraction from wrapping around for names shorter than the ending.
    const auto endsIn = [&](const std::wstring& tail) {
        return lower.size() >= tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
    };
    return !endsIn(L".ini") && !endsIn(L".rd");
}

bool WriteList(const std::vector<ManifestEntry>& listed, const std::filesystem::path& hostFolder, std::string* error)
{
    const std::string list = BuildManifest(listed);
    std::error_code ec;
    std::filesystem::create_directories(hostFolder, ec);
    if (!sfswriter::WriteHostFile(hostFolder / plat::WideToUtf8(kManifestFileName), Bytes(list.begin(), list.end())))
        return Fail(error, "cannot write the file list of " + hostFolder.string());
    // A stamp of files written before is of no use beside the new ones.
    std::filesystem::remove(hostFolder / plat::WideToUtf8(kManifestStampName), ec);
    return true;
}

} // namespace

bool WriteMapFolder(const MapFiles& files, const std::filesystem::path& hostFolder, std::string* error)
{
    // Beside the files, the list of their sizes and digests the program checks them against.
    std::vector<ManifestEntry> listed;
    for (const MapFile& file : files.files) {
        // File names carry backslashes; the host path gets slashes so that subfolders are made.
        // The list keeps the backslash form.
        std::wstring relative = file.name;
        std::replace(relative.begin(), relative.end(), L'\\', L'/');
        const std::filesystem::path path = hostFolder / plat::WideToUtf8(relative);
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (!sfswriter::WriteHostFile(path, file.bytes))
            return Fail(error, "cannot write " + path.string());
        if (IsListed(file.name))
            listed.push_back({file.name, file.bytes.size(), Sha1Of(file.bytes.data(), file.bytes.size())});
    }
    return WriteList(listed, hostFolder, error);
}

bool ListWrittenFiles(const std::filesystem::path& hostFolder, const std::filesystem::path& subfolder,
                      std::string* error)
{
    // Updates the list instead of remaking it: entries of files outside the subfolder stay. A list
    // that does not exist counts as empty, while one that cannot be parsed stops the call, so it
    // is not overwritten.
    std::vector<ManifestEntry> listed;
    std::ifstream in(hostFolder / plat::WideToUtf8(kManifestFileName), std::ios::binary);
    const std::string old((std::istreambuf_iterator<char>(in)), {});
    if (in.is_open() && !ParseManifest(old, listed))
        return Fail(error, "the file list of " + hostFolder.string() + " is damaged");
    std::error_code ec;
    std::vector<std::filesystem::path> found;
    // The subfolder may also name a single file; WriteMapArchive uses this for its archive.
    if (std::filesystem::is_regular_file(hostFolder / subfolder, ec))
        found.push_back(hostFolder / subfolder);
    else
        for (const auto& entry : std::filesystem::recursive_directory_iterator(hostFolder / subfolder, ec))
            if (entry.is_regular_file())
                found.push_back(entry.path());
    if (ec)
        return Fail(error, "cannot read " + (hostFolder / subfolder).string());
    std::sort(found.begin(), found.end());
    for (const std::filesystem::path& path : found) {
        // Gives the name the form WriteMapFolder stores, relative and with backslashes, so that
        // the exact comparison below finds the older entry.
        std::wstring name = plat::Utf8ToWide(path.lexically_relative(hostFolder).generic_string());
        std::replace(name.begin(), name.end(), L'/', L'\\');
        if (!IsListed(name))
            continue;
        std::ifstream file(path, std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(file)), {});
        std::erase_if(listed, [&](const ManifestEntry& e) { return e.name == name; });
        listed.push_back({name, bytes.size(), Sha1Of(bytes.data(), bytes.size())});
    }
    return WriteList(listed, hostFolder, error);
}

// Packs the files into one archive and lists that archive; the members themselves get no lines of
// their own in the manifest.
bool WriteMapArchive(const MapFiles& files, const std::filesystem::path& hostArchive, std::string* error)
{
    std::vector<sfswriter::Member> members;
    for (const MapFile& file : files.files)
        members.push_back({file.name, file.bytes});
    const sfswriter::Archive archive = sfswriter::Build(members);
    if (archive.bytes.empty())
        return Fail(error, "archive members collide");
    std::error_code ec;
    std::filesystem::create_directories(hostArchive.parent_path(), ec);
    if (!sfswriter::WriteHostFile(hostArchive, archive.bytes))
        return Fail(error, "cannot write " + hostArchive.string());
    // The archive's own line in its folder's list: its header's checksum covers no member.
    return ListWrittenFiles(hostArchive.parent_path(), hostArchive.filename(), error);
}

} // namespace mapgen
