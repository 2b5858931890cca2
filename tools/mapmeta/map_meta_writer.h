#pragma once
// Writes the descriptive files of a map for tests and the map generator: "MapInfo.txt", the
// level profile (".lvl"), the area link files ("map.aid", "map_nam.aid", "mapaid.idx") and
// the two area trees ("EAreaI.tre", "NAreaI.tre"). Results are file bytes; the caller puts
// them on disk or into an archive.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/geo.h"
#include "mapdata/name_separators.h"

namespace mapmeta {

// INI text: sections and keys in the order first set, CR LF line ends, 8-bit code page.
class IniText {
public:
    void Set(const std::wstring& section, const std::wstring& key, const std::wstring& value);
    void Set(const std::wstring& section, const std::wstring& key, int32_t value);
    // A raw line in the section (e.g. one that is not key=value).
    void AddLine(const std::wstring& section, const std::wstring& line);
    std::vector<uint8_t> Bytes() const;

private:
    struct Section {
        std::wstring name;
        std::vector<std::wstring> lines;
    };
    Section& Find(const std::wstring& name);
    std::vector<Section> sections_;
};

// "MapInfo.txt". Empty texts and unset values are left out, so the reader sees their defaults.
struct MapInfoContent {
    std::wstring name;
    std::wstring mapId;
    std::wstring produced;
    std::wstring provider;
    std::wstring coord; // "E", "NA", "EA"
    std::wstring bytes; // "LittleEndian", "BigEndian"
    std::optional<int32_t> poiOvermapType;
    std::optional<int32_t> signpostNumSegm;
    std::optional<NameSeparators> separators;
    std::wstring mapImportVersion;
    std::wstring postImportVersion;
    std::wstring postImportProjectName;
    std::wstring poiImportVersion;
    std::vector<std::pair<std::wstring, int32_t>> fileVersions; // FileVersions key, value
    std::wstring kwaImportVersion;
    std::wstring kwaImportProject;
};
IniText MapInfoText(const MapInfoContent& content);
// A map that passes the import rule of this program (versions 6.x).
MapInfoContent AcceptedMapInfo();

// A level profile (".lvl"). Paths are written as given (relative to the map's folder).
struct ProfileLevel {
    std::wstring dataset;
    std::wstring dayStyle;
    std::wstring nightStyle;
    int32_t resolution = 0;
    std::optional<int32_t> indexCache; // Rid_Cache_n
    std::optional<int32_t> dataCache;  // Dat_Cache_n
};
struct ProfileIsoLevel {
    std::wstring path;
    int32_t resolution = 0;
};
struct LevelProfileContent {
    std::wstring section = L"PDA_Profile";
    std::vector<ProfileLevel> levels;
    std::wstring isoArchive;
    std::vector<ProfileIsoLevel> isoLevels;
    std::wstring dayBitmap;
    std::wstring nightBitmap;
};
IniText LevelProfileText(const LevelProfileContent& content);

// Area link files. Links are sorted by the writer: map.aid by the first word, map_nam.aid by
// the second; both files hold the same entries so that their blocks line up.
struct AreaLink {
    uint32_t first;     // first-tree offset
    uint32_t second;    // second-tree offset
    uint32_t third = 0; // not 0: not a link (in map_nam.aid)
};
struct AreaLinkFiles {
    std::vector<uint8_t> aid;
    std::vector<uint8_t> namAid;
    std::vector<uint8_t> index;
};
// entriesPerBlock: entries per block of the index (at least 1).
AreaLinkFiles BuildAreaLinkFiles(std::vector<AreaLink> links, uint32_t entriesPerBlock, uint32_t magic = 0x19720208u);

// Area trees. Nodes refer to each other by index; node 0 of each tree is its root, which
// lies at offset 0. Children lists follow from the parents in node order.
struct AreaNode {
    int32_t type = 0;
    int parent = -1; // node index; -1: none (parent offset 0)
    uint32_t objectId = 0;
    int link = -1; // second tree: first-tree node index; -1: none (0)
    GeoRect rect;
    std::string name;
    // Damage for the readers' tests: more children (node indices) or raw child offsets,
    // and a raw parent offset in place of the node's.
    std::vector<int> extraChildren;
    std::vector<uint32_t> rawChildren;
    std::optional<uint32_t> rawParent;
};
struct AreaTreeFile {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> offsets; // per node
};
struct AreaTreeFiles {
    AreaTreeFile first;
    AreaTreeFile second;
};
// Records are packed into pages; a record that does not fit the rest of a page starts the
// next page. Empty result (no bytes) when a record is larger than a page.
AreaTreeFiles BuildAreaTrees(const std::vector<AreaNode>& first, const std::vector<AreaNode>& second,
                             uint32_t firstPageSize = 8192, uint32_t secondPageSize = 8192);

} // namespace mapmeta
