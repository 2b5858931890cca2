/*
 * Produces the bytes of landmark models, 24-bit bitmaps and the landmark ini text, and can build a
 * simple textured box as a model. Model fields are big-endian while bitmap fields are
 * little-endian, so each format has its own pair of Put helpers. All output is built in memory,
 * and WriteFile stores finished bytes on disk.
 */
#include "tools/lmkwriter/lmk_writer.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "base/byte_order.h"

namespace lmk {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    // Only the low 16 bits are written, so the counts and lengths passed here have to stay within
    // 65535.
    byteorder::AppendBE(out, 2, v & 0xFFFF);
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    byteorder::AppendBE(out, 4, v);
}

void PutFloat(std::vector<uint8_t>& out, float f)
{
    // Copies the bit pattern instead of converting the value: 1.0f is written as 3F 80 00 00,
    // whereas an integer conversion would give 1.
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Put32(out, bits);
}

void PutLe16(std::vector<uint8_t>& out, uint32_t v)
{
    byteorder::AppendLE(out, 2, v & 0xFFFF);
}

void PutLe32(std::vector<uint8_t>& out, uint32_t v)
{
    byteorder::AppendLE(out, 4, v);
}

} // namespace

std::vector<uint8_t> WriteLmk(const Model& model)
{
    std::vector<uint8_t> out;
    Put32(out, model.magic);
    Put32(out, model.version);
    Put16(out, static_cast<uint32_t>(model.primitives.size()));
    for (const Primitive& p : model.primitives) {
        Put16(out, p.kind);
        Put16(out, p.texture);
        Put16(out, static_cast<uint32_t>(p.vertices.size()));
        for (const Vertex& v : p.vertices) {
            PutFloat(out, v.x);
            PutFloat(out, v.y);
            PutFloat(out, v.z);
            PutFloat(out, v.u);
            PutFloat(out, v.v);
        }
    }
    // Without the table the output ends after the primitives, and any textures in the model are
    // not written.
    if (!model.withTextureTable)
        return out;
    Put16(out, static_cast<uint32_t>(model.textures.size()));
    for (const Texture& t : model.textures) {
        Put32(out, t.colour);
        // The stored length includes the terminating zero: "ab" gives length 3 and the bytes a, b,
        // 0. An empty name is a bare length of 0 with no terminator.
        if (t.name.empty()) {
            Put16(out, 0);
        } else {
            Put16(out, static_cast<uint32_t>(t.name.size() + 1));
            out.insert(out.end(), t.name.begin(), t.name.end());
            out.push_back(0);
        }
        Put32(out, t.render1);
        Put32(out, t.render2);
    }
    return out;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    // A failure to create the folders is not reported here, because opening the file then fails
    // and returns false.
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

// Expects at least width * height pixels, row by row from the top. Each pixel gives its low three
// bytes, lowest first, so 0xRRGGBB comes out as blue, green, red, the order the bitmap format
// wants.
std::vector<uint8_t> WriteBmp24(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels)
{
    // Rows are padded to a multiple of 4 bytes: width 3 needs 9 and takes 12, width 4 needs 12 and
    // stays at 12.
    const uint32_t rowBytes = (width * 3 + 3) & ~3u;
    const uint32_t dataSize = rowBytes * height;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header, and so also the offset of the
    // pixel data.
    PutLe32(out, 54 + dataSize);
    PutLe32(out, 0);
    PutLe32(out, 54);
    PutLe32(out, 40);
    PutLe32(out, width);
    PutLe32(out, height); // bottom-up
    PutLe16(out, 1);
    PutLe16(out, 24);
    PutLe32(out, 0);
    PutLe32(out, dataSize);
    PutLe32(out, 2835);
    PutLe32(out, 2835);
    PutLe32(out, 0);
    PutLe32(out, 0);
    // The test happens before the decrement, so the unsigned counter runs from height - 1 down to
    // 0 and a height of 0 writes no rows.
    for (uint32_t row = height; row-- > 0;) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(row) * width + x];
            out.push_back(static_cast<uint8_t>(p));
            out.push_back(static_cast<uint8_t>(p >> 8));
            out.push_back(static_cast<uint8_t>(p >> 16));
        }
        for (uint32_t pad = width * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return out;
}

// The box is centred on the origin in x and y and stands on z = 0, with its top stored at -h. It
// has four sides with texture 0 and a top with texture 1, but no bottom face.
Model MakeBox(float w, float d, float h)
{
    const float x0 = -w / 2, x1 = w / 2, y0 = -d / 2, y1 = d / 2;
    Model model;
    // Given counter-clockwise from outside with z up; stored mirrored (z down, order reversed)
    // so that the normals still point outwards.
    auto quad = [&model](uint16_t texture, Vertex a, Vertex b, Vertex c, Vertex e) {
        // a and b are the lower edge of a side and get v = 1, while c and e above them get v = 0,
        // so the image's v axis runs downwards.
        a.u = 0, a.v = 1, b.u = 1, b.v = 1, c.u = 1, c.v = 0, e.u = 0, e.v = 0;
        std::vector<Vertex> corners = {e, c, b, a};
        for (Vertex& v : corners)
            v.z = -v.z;
        model.primitives.push_back({4, texture, corners});
    };
    quad(0, {x0, y0, 0}, {x1, y0, 0}, {x1, y0, h}, {x0, y0, h});
    quad(0, {x1, y0, 0}, {x1, y1, 0}, {x1, y1, h}, {x1, y0, h});
    quad(0, {x1, y1, 0}, {x0, y1, 0}, {x0, y1, h}, {x1, y1, h});
    quad(0, {x0, y1, 0}, {x0, y0, 0}, {x0, y0, h}, {x0, y1, h});
    quad(1, {x0, y0, h}, {x1, y0, h}, {x1, y1, h}, {x0, y1, h});
    return model;
}

std::string WriteLandmarksIni(const std::vector<IniEntry>& entries, double threshold)
{
    std::string text = "[OBJECT_COUNT]\r\nOBJECT_COUNT=" + std::to_string(entries.size()) + "\r\n";
    // A negative threshold leaves the whole section out; 0 is still written.
    if (threshold >= 0) {
        char number[64];
        // %g keeps six significant digits and drops trailing zeros, so 0.50 is written as 0.5.
        std::snprintf(number, sizeof number, "%g", threshold); // "C" locale: nothing sets another
        text += "[VISIBILITY_THRESHOLD]\r\nVISIBILITY_THRESHOLD=" + std::string(number) + "\r\n";
    }
    // Sections are numbered from 0, so with a count of 2 they are [0] and [1].
    for (size_t i = 0; i < entries.size(); ++i) {
        const IniEntry& e = entries[i];
        text += '[';
        text += std::to_string(i);
        text += "]\r\n";
        text += "OBJECT_NAME=" + e.objectName + "\r\n";
        text += "ICON_NAME=" + e.iconName + "\r\n";
        text += "OBJECT_POS_X=" + std::to_string(e.x) + "\r\n";
        text += "OBJECT_POS_Y=" + std::to_string(e.y) + "\r\n";
        text += "COUNTRY=" + e.country + "\r\n";
        text += "CITY=" + e.city + "\r\n";
        text += "ORIG_NAME=" + e.localName + "\r\n";
    }
    return text;
}

} // namespace lmk
