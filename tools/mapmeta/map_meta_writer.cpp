/*
 * Turns plain structs into the bytes of map metadata: ini texts, area link tables with a block
 * index, and a pair of area trees. The ini builders collect lines in an IniText, which keeps
 * insertion order and encodes only in Bytes(). A tree takes two passes: Layout fixes each record's
 * offset, then WriteTree fills in parent and child references, which may point forward in the
 * file. The second tree also links into the first, so both layouts are done before either tree is
 * written.
 */
#include "tools/mapmeta/map_meta_writer.h"

#include <algorithm>
#include <bit>

#include "base/byte_order.h"
#include "platform/text.h"

namespace mapmeta {

namespace {

// Overwrites bytes in place, so out must already reach past the field; Append32 is the one that
// grows the vector.
void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    byteorder::WriteLE16(out.data(), at, static_cast<uint16_t>(v));
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    byteorder::WriteLE32(out.data(), at, v);
}

void Append32(std::vector<uint8_t>& out, uint32_t v)
{
    byteorder::AppendLE(out, 4, v);
}

} // namespace

// Creates a missing section at the end, so sections appear in the order they were first used. Use
// the returned reference before the next Find, since adding a section may move the others.
IniText::Section& IniText::Find(const std::wstring& name)
{
    for (Section& s : sections_) {
        if (s.name == name)
            return s;
    }
    sections_.push_back(Section{name, {}});
    return sections_.back();
}

void IniText::Set(const std::wstring& section, const std::wstring& key, const std::wstring& value)
{
    Section& s = Find(section);
    // The "=" is part of the match, so that setting Level_1 does not overwrite the line of
    // Level_10.
    const std::wstring prefix = key + L"=";
    for (std::wstring& line : s.lines) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            line = prefix + value;
            return;
        }
    }
    s.lines.push_back(prefix + value);
}

void IniText::Set(const std::wstring& section, const std::wstring& key, int32_t value)
{
    Set(section, key, std::to_wstring(value));
}

void IniText::AddLine(const std::wstring& section, const std::wstring& line)
{
    // No key is looked up here, so repeated lines are all kept. A later Set still replaces the
    // first line that starts with its key and "=".
    Find(section).lines.push_back(line);
}

std::vector<uint8_t> IniText::Bytes() const
{
    std::string text;
    for (const Section& s : sections_) {
        text += '[';
        text += plat::WideToCodePage(s.name);
        text += "]\r\n";
        for (const std::wstring& line : s.lines)
            text += plat::WideToCodePage(line) + "\r\n";
    }
    return std::vector<uint8_t>(text.begin(), text.end());
}

IniText MapInfoText(const MapInfoContent& c)
{
    IniText ini;
    // An empty text leaves its key out, and a section with no keys set never appears.
    auto text = [&ini](const wchar_t* section, const wchar_t* key, const std::wstring& value) {
        if (!value.empty())
            ini.Set(section, key, value);
    };
    text(L"General", L"Name", c.name);
    text(L"General", L"MapId", c.mapId);
    text(L"General", L"Produced", c.produced);
    // Optional numbers depend on being present, not on their value, so a zero is still written.
    if (c.poiOvermapType)
        ini.Set(L"General", L"POIOvermapType", *c.poiOvermapType);
    text(L"DB", L"Provider", c.provider);
    text(L"DB", L"Coord", c.coord);
    if (c.signpostNumSegm)
        ini.Set(L"DB", L"SignpostNumSegm", *c.signpostNumSegm);
    text(L"Import", L"Bytes", c.bytes);
    if (c.separators) {
        ini.Set(L"SEPARATOR", L"RouteNameFlag", c.separators->routeName);
        ini.Set(L"SEPARATOR", L"AlternateNameFlag", c.separators->alternateName);
        ini.Set(L"SEPARATOR", L"BaseNameFlag", c.separators->baseName);
        ini.Set(L"SEPARATOR", L"EndFlag", c.separators->end);
    }
    text(L"MapImport", L"Version", c.mapImportVersion);
    text(L"PostImport", L"Version", c.postImportVersion);
    text(L"PostImport", L"ProjectName", c.postImportProjectName);
    text(L"POIImportConsole", L"Version", c.poiImportVersion);
    for (const auto& [key, value] : c.fileVersions)
        ini.Set(L"FileVersions", key, value);
    text(L"KWAImport", L"Version", c.kwaImportVersion);
    text(L"KWAImport", L"Project", c.kwaImportProject);
    return ini;
}

MapInfoContent AcceptedMapInfo()
{
    MapInfoContent c;
    c.name = L"Test map";
    c.mapId = L"TM-1";
    c.mapImportVersion = L"6.3.0";
    c.postImportVersion = L"6.3.0";
    return c;
}

IniText LevelProfileText(const LevelProfileContent& c)
{
    IniText ini;
    // Keys are numbered by position in the list, so reordering the levels renumbers them. Dataset
    // and resolution are written for every level, while styles and cache sizes are left out when
    // not given.
    for (size_t i = 0; i < c.levels.size(); ++i) {
        const ProfileLevel& level = c.levels[i];
        const std::wstring n = std::to_wstring(i);
        ini.Set(c.section, L"Level_" + n, level.dataset);
        if (!level.dayStyle.empty())
            ini.Set(c.section, L"Day_Style_" + n, level.dayStyle);
        if (!level.nightStyle.empty())
            ini.Set(c.section, L"Night_Style_" + n, level.nightStyle);
        ini.Set(c.section, L"Resolution_" + n, level.resolution);
        if (level.indexCache)
            ini.Set(c.section, L"Rid_Cache_" + n, *level.indexCache);
        if (level.dataCache)
            ini.Set(c.section, L"Dat_Cache_" + n, *level.dataCache);
    }
    if (!c.isoArchive.empty())
        ini.Set(c.section, L"Iso_Archive", c.isoArchive);
    // Iso levels have their own numbering, again from 0.
    for (size_t i = 0; i < c.isoLevels.size(); ++i) {
        ini.Set(c.section, L"Iso_Level_" + std::to_wstring(i), c.isoLevels[i].path);
        ini.Set(c.section, L"Iso_Resolution_" + std::to_wstring(i), c.isoLevels[i].resolution);
    }
    // The sky bitmaps go to a fixed section, whatever c.section says.
    if (!c.dayBitmap.empty())
        ini.Set(L"SKY_Profile", L"Day_Bitmap", c.dayBitmap);
    if (!c.nightBitmap.empty())
        ini.Set(L"SKY_Profile", L"Night_Bitmap", c.nightBitmap);
    return ini;
}

AreaLinkFiles BuildAreaLinkFiles(std::vector<AreaLink> links, uint32_t entriesPerBlock, uint32_t magic)
{
    // With a block size of zero the index loop below would never advance.
    if (entriesPerBlock == 0)
        entriesPerBlock = 1;
    // Each link takes 12 bytes, which the block offsets in the index rely on.
    auto write = [](const std::vector<AreaLink>& sorted) {
        std::vector<uint8_t> out;
        for (const AreaLink& l : sorted) {
            Append32(out, l.first);
            Append32(out, l.second);
            Append32(out, l.third);
        }
        return out;
    };
    std::vector<AreaLink> byFirst = links;
    // The stable sort keeps links with equal keys in their input order, so the same input gives
    // the same bytes.
    std::stable_sort(byFirst.begin(), byFirst.end(),
                     [](const AreaLink& a, const AreaLink& b) { return a.first < b.first; });
    std::vector<AreaLink> bySecond = std::move(links);
    std::stable_sort(bySecond.begin(), bySecond.end(),
                     [](const AreaLink& a, const AreaLink& b) { return a.second < b.second; });
    AreaLinkFiles files;
    files.aid = write(byFirst);
    files.namAid = write(bySecond);
    // The index opens with 12 bytes, the magic and two zeros, followed by 16 bytes per block.
    Append32(files.index, magic);
    Append32(files.index, 0);
    Append32(files.index, 0);
    // Both sorted files have equal length, so one offset and count serve both, next to the lowest
    // key of the block in each order. Five links in blocks of 2 give offsets 0, 24 and 48 with
    // counts 2, 2 and 1.
    for (size_t start = 0; start < byFirst.size(); start += entriesPerBlock) {
        const size_t count = std::min<size_t>(entriesPerBlock, byFirst.size() - start);
        Append32(files.index, static_cast<uint32_t>(start * 12));
        Append32(files.index, byFirst[start].first);
        Append32(files.index, bySecond[start].second);
        Append32(files.index, static_cast<uint32_t>(count));
    }
    return files;
}

namespace {

// Bytes of a record without its children, and with them.
uint32_t HeaderSize(bool second)
{
    // Size 2, type 4, parent 4, object id 4 and rectangle 16 bytes make 30; the second tree adds a
    // 4-byte link.
    return second ? 34 : 30;
}

// Lists each node's children as file offsets: first the nodes naming it as parent, in node order,
// then the extra children, then the raw values unchanged. Entries in extraChildren must be valid
// node indexes.
std::vector<std::vector<uint32_t>> ChildOffsets(const std::vector<AreaNode>& nodes,
                                                const std::vector<uint32_t>& offsets)
{
    std::vector<std::vector<uint32_t>> children(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        const int parent = nodes[i].parent;
        if (parent >= 0 && static_cast<size_t>(parent) < nodes.size() && !offsets.empty())
            children[parent].push_back(offsets[i]);
    }
    for (size_t i = 0; i < nodes.size() && !offsets.empty(); ++i) {
        for (int extra : nodes[i].extraChildren)
            children[i].push_back(offsets[extra]);
        for (uint32_t raw : nodes[i].rawChildren)
            children[i].push_back(raw);
    }
    return children;
}

// Layout needs the counts before any offset exists. They must agree with the lists from
// ChildOffsets, or a record would outgrow the space reserved for it.
std::vector<uint32_t> ChildCounts(const std::vector<AreaNode>& nodes)
{
    std::vector<uint32_t> counts(nodes.size(), 0);
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].parent >= 0 && static_cast<size_t>(nodes[i].parent) < nodes.size())
            ++counts[nodes[i].parent];
        counts[i] += static_cast<uint32_t>(nodes[i].extraChildren.size() + nodes[i].rawChildren.size());
    }
    return counts;
}

bool Layout(const std::vector<AreaNode>& nodes, bool second, uint32_t pageSize, std::vector<uint32_t>& offsets,
            uint32_t& fileSize)
{
    const std::vector<uint32_t> counts = ChildCounts(nodes);
    offsets.clear();
    uint32_t at = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        // The 1 is the zero byte after the name. In the first tree a two-letter name with one
        // child takes 30 + 2 + 1 + 4 = 37 bytes.
        const uint32_t size = HeaderSize(second) + static_cast<uint32_t>(nodes[i].name.size()) + 1 + 4 * counts[i];
        // A record must fit in one page and its size in a 16-bit field. A page size of zero fails
        // here too, before the divisions below.
        if (size > pageSize || size > 0xFFFF)
            return false;
        // Records never cross a page boundary. With 100-byte pages, a 40-byte record due at 80
        // moves to 100.
        if (at % pageSize + size > pageSize)
            at = (at / pageSize + 1) * pageSize;
        offsets.push_back(at);
        at += size;
    }
    // The file is filled up to whole pages, so 130 bytes in 100-byte pages become 200.
    fileSize = at == 0 ? 0 : (at + pageSize - 1) / pageSize * pageSize;
    return true;
}

std::vector<uint8_t> WriteTree(const std::vector<AreaNode>& nodes, bool second, const std::vector<uint32_t>& offsets,
                               uint32_t fileSize, const std::vector<uint32_t>& linkOffsets)
{
    // The zero fill supplies the name terminators and the padding between pages, which are not
    // written separately.
    std::vector<uint8_t> out(fileSize, 0);
    const auto children = ChildOffsets(nodes, offsets);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const AreaNode& n = nodes[i];
        const size_t at = offsets[i];
        const uint32_t header = HeaderSize(second);
        const uint32_t size =
            header + static_cast<uint32_t>(n.name.size()) + 1 + 4 * static_cast<uint32_t>(children[i].size());
        Put16(out, at, size);
        Put32(out, at + 2, static_cast<uint32_t>(n.type));
        uint32_t parent = n.parent >= 0 ? offsets[n.parent] : 0;
        // A raw parent changes only the value stored in this record; the child lists still follow
        // n.parent.
        if (n.rawParent)
            parent = *n.rawParent;
        Put32(out, at + 6, parent);
        size_t rect = at + 14;
        if (second) {
            // link is a node index in the first tree, stored as that node's file offset. A missing
            // or out-of-range link becomes 0.
            const uint32_t link =
                n.link >= 0 && static_cast<size_t>(n.link) < linkOffsets.size() ? linkOffsets[n.link] : 0;
            Put32(out, at + 10, link);
            Put32(out, at + 14, n.objectId);
            rect = at + 18;
        } else {
            Put32(out, at + 10, n.objectId);
        }
        Put32(out, rect, std::bit_cast<uint32_t>(n.rect.x1));
        Put32(out, rect + 4, std::bit_cast<uint32_t>(n.rect.y1));
        Put32(out, rect + 8, std::bit_cast<uint32_t>(n.rect.x2));
        Put32(out, rect + 12, std::bit_cast<uint32_t>(n.rect.y2));
        std::copy(n.name.begin(), n.name.end(), out.begin() + at + header);
        // Skips the zero byte that ends the name.
        size_t child = at + header + n.name.size() + 1;
        for (uint32_t c : children[i]) {
            Put32(out, child, c);
            child += 4;
        }
    }
    return out;
}

} // namespace

AreaTreeFiles BuildAreaTrees(const std::vector<AreaNode>& first, const std::vector<AreaNode>& second,
                             uint32_t firstPageSize, uint32_t secondPageSize)
{
    AreaTreeFiles files;
    uint32_t firstSize = 0;
    uint32_t secondSize = 0;
    // If either layout fails, the result is entirely empty, without the offsets already worked out
    // for the other tree.
    if (!Layout(first, false, firstPageSize, files.first.offsets, firstSize) ||
        !Layout(second, true, secondPageSize, files.second.offsets, secondSize))
        return AreaTreeFiles();
    files.first.bytes = WriteTree(first, false, files.first.offsets, firstSize, {});
    // The first tree's offsets serve as link targets here, so they must come from the same layout
    // its bytes were written with.
    files.second.bytes = WriteTree(second, true, files.second.offsets, secondSize, files.first.offsets);
    return files;
}

} // namespace mapmeta
