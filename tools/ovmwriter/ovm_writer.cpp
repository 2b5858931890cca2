#include "tools/ovmwriter/ovm_writer.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "base/byte_order.h"
#include "tools/mapmeta/map_meta_writer.h"

namespace ovmwriter {
namespace {

void Put32(Bytes& out, uint32_t v)
{
    byteorder::AppendLE(out, 4, v);
}

void Put16(Bytes& out, int16_t v)
{
    byteorder::AppendLE(out, 2, static_cast<uint16_t>(v));
}

size_t MaxVertices(const Node& node)
{
    size_t m = node.vertices.size();
    for (const Node& child : node.children)
        m = std::max(m, MaxVertices(child));
    return m;
}

void PutNode(Bytes& out, const Node& node)
{
    Put16(out, static_cast<int16_t>(node.vertices.size()));
    Put16(out, node.colorIndex);
    Put16(out, 0);
    Put16(out, static_cast<int16_t>(node.children.size()));
    if (node.vertices.size() == 1) {
        Put32(out, 0);
        Put32(out, 0);
    } else {
        for (const Point& p : node.vertices) {
            Put32(out, static_cast<uint32_t>(p.x));
            Put32(out, static_cast<uint32_t>(p.y));
        }
    }
    for (const Node& child : node.children)
        PutNode(out, child);
}

} // namespace

Bytes BuildOverviewFile(const OverviewFile& file)
{
    Bytes out;
    size_t maxVertices = 0;
    for (const Node& cell : file.cells)
        maxVertices = std::max(maxVertices, MaxVertices(cell));
    Put32(out, 0x22112000);
    for (const int32_t v : {file.xMin, file.yMin, file.xMax, file.yMax, file.cellWidth, file.cellHeight})
        Put32(out, static_cast<uint32_t>(v));
    Put32(out, static_cast<uint32_t>(maxVertices));
    Put32(out, static_cast<uint32_t>(file.cells.size()));
    const size_t offsetsAt = out.size();
    for (size_t i = 0; i < file.cells.size(); ++i)
        Put32(out, 0);
    Put32(out, static_cast<uint32_t>(file.colours.size()));
    for (const uint32_t c : file.colours)
        Put32(out, c);
    for (size_t i = 0; i < file.cells.size(); ++i) {
        while (out.size() % 8 != 0)
            out.push_back(0);
        const auto offset = static_cast<uint32_t>(out.size());
        byteorder::WriteLE32(out.data(), offsetsAt + 4 * i, offset);
        PutNode(out, file.cells[i]);
    }
    return out;
}

bool WriteOverviewFile(const OverviewFile& file, const std::filesystem::path& hostPath)
{
    const Bytes bytes = BuildOverviewFile(file);
    std::filesystem::path temp = hostPath;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temp, hostPath, error);
    return !error;
}

Bytes ColorsIni(const std::vector<uint32_t>& day, const std::vector<uint32_t>& night)
{
    mapmeta::IniText text;
    for (size_t i = 0; i < day.size(); ++i)
        text.Set(L"Day", std::to_wstring(i), static_cast<int32_t>(day[i]));
    for (size_t i = 0; i < night.size(); ++i)
        text.Set(L"Night", std::to_wstring(i), static_cast<int32_t>(night[i]));
    return text.Bytes();
}

} // namespace ovmwriter
