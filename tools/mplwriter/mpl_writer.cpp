/*
 * Turns a Style into the bytes of a style file and a Dib into a headerless bitmap block. The Put
 * overloads append little-endian fields to one growing buffer, so the order of the calls is the
 * file's layout, and the version passed down decides which fields exist. WriteMpl builds the whole
 * file in memory before it touches the disk.
 */
#include "tools/mplwriter/mpl_writer.h"

#include <cstring>
#include <fstream>

#include "base/byte_order.h"
#include "platform/text.h"

namespace mplwriter {
namespace {

void Put16(Bytes& out, uint16_t v)
{
    byteorder::AppendLE(out, 2, v);
}

void Put32(Bytes& out, uint32_t v)
{
    byteorder::AppendLE(out, 4, v);
}

void PutF32(Bytes& out, float v)
{
    uint32_t raw = 0;
    std::memcpy(&raw, &v, 4);
    Put32(out, raw);
}

void PutBlock(Bytes& out, const Bytes& block)
{
    Put32(out, static_cast<uint32_t>(block.size()));
    out.insert(out.end(), block.begin(), block.end());
}

// Opens each element record; its length depends on the version: 6 bytes up to version 2, 10 for
// versions 3 and 4, 14 from version 5.
void PutCommon(Bytes& out, const Common& c, int v)
{
    Put16(out, c.id);
    Put16(out, static_cast<uint16_t>(c.aux1));
    Put16(out, c.aux2);
    if (v >= 3)
        PutF32(out, c.scaleLimit);
    if (v >= 5)
        PutF32(out, c.detailScaleLimit);
}

void Put(Bytes& out, const Line& e, int v)
{
    PutCommon(out, e, v);
    Put16(out, static_cast<uint16_t>(e.width));
    Put32(out, e.colour);
    Put16(out, static_cast<uint16_t>(e.borderWidth));
    Put32(out, e.borderColour);
}

void Put(Bytes& out, const Symbol& e, int v)
{
    PutCommon(out, e, v);
    if (v != 6 && v != 7)
        return;
    PutBlock(out, e.image);
    // An image without a mask still gets a mask length of 0; only an empty image drops that field.
    if (!e.image.empty())
        PutBlock(out, e.mask);
}

void Put(Bytes& out, const Font& e, int v)
{
    PutCommon(out, e, v);
    if (e.faceName.empty()) {
        Put16(out, 0);
    } else {
        Bytes name = plat::EncodeUtf16LE(e.faceName);
        name.push_back(0);
        name.push_back(0);
        // If "Arial" encodes to 10 bytes, the two zeros make 12, so 11 is written and 12 bytes
        // follow.
        Put16(out, static_cast<uint16_t>(name.size() - 1)); // n; n + 1 bytes follow
        out.insert(out.end(), name.begin(), name.end());
    }
    PutF32(out, e.size);
    // Version 1 spreads the two low bits over two words: flags 2 gives 0, then 1. Higher bits are
    // dropped.
    if (v == 1) {
        Put16(out, e.flags & 1);
        Put16(out, (e.flags >> 1) & 1);
    } else {
        Put16(out, e.flags);
    }
    Put16(out, e.aux3);
    Put32(out, e.textColour);
    if (v >= 2)
        Put32(out, e.outlineColour);
}

void Put(Bytes& out, const Colour& e, int v)
{
    PutCommon(out, e, v);
    Put32(out, e.colour);
    if (v >= 4) {
        Put32(out, e.extra ? 1 : 0);
        if (e.extra)
            out.insert(out.end(), 8, 0);
    }
}

template <class Element> void PutTable(Bytes& out, const Table<Element>& table, int v)
{
    Put(out, table.defaultElement, v);
    // The default element written above is not counted. The count has 16 bits, so a table may hold
    // at most 65535 elements.
    Put16(out, static_cast<uint16_t>(table.elements.size()));
    for (const Element& e : table.elements)
        Put(out, e, v);
}

} // namespace

Bytes BuildMpl(const Style& style)
{
    Bytes out = {'M', 'P', 'L', static_cast<uint8_t>('0' + style.version)};
    const int v = style.version;
    PutTable(out, style.lines, v);
    PutTable(out, style.symbols, v);
    PutTable(out, style.fonts, v);
    if (v >= 7) {
        out.push_back(style.attachments ? 1 : 0);
        if (style.attachments) {
            PutBlock(out, style.attachment1);
            PutBlock(out, style.attachment2);
        }
    }
    Put32(out, style.background);
    PutTable(out, style.colours, v);
    return out;
}

bool WriteMpl(const Style& style, const std::filesystem::path& hostPath, std::string* error)
{
    const Bytes bytes = BuildMpl(style);
    std::filesystem::path temporary = hostPath;
    temporary += ".tmp";
    {
        // The inner block closes the stream before the rename, which on Windows can fail while the
        // file is open.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A failed open also ends here, because writing to an unopened stream leaves it in a
        // failed state.
        if (!file) {
            if (error)
                *error = "cannot write " + temporary.string();
            return false;
        }
    }
    std::error_code code;
    std::filesystem::rename(temporary, hostPath, code);
    if (code) {
        if (error)
            *error = "cannot replace " + hostPath.string() + ": " + code.message();
        // Reuses code, so the message above has to be built first.
        std::filesystem::remove(temporary, code);
        return false;
    }
    return true;
}

Bytes BuildDib(const Dib& dib)
{
    Bytes out;
    const uint32_t colours = dib.coloursUsed != 0 ? dib.coloursUsed : static_cast<uint32_t>(dib.palette.size());
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(dib.width));
    // A negative height marks rows stored from the top.
    Put32(out, static_cast<uint32_t>(dib.bottomUp ? dib.height : -dib.height));
    Put16(out, 1);
    Put16(out, dib.bitsPerPixel);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, colours);
    Put32(out, 0);
    for (uint32_t rgb : dib.palette) {
        out.push_back(static_cast<uint8_t>(rgb));
        out.push_back(static_cast<uint8_t>(rgb >> 8));
        out.push_back(static_cast<uint8_t>(rgb >> 16));
        out.push_back(0);
    }
    // Rounds up to whole bytes, then to a multiple of 4: 9 pixels of 4 bits take 5 bytes, padded
    // to 8.
    const size_t rowBytes = (static_cast<size_t>(dib.width) * dib.bitsPerPixel + 7) / 8;
    const size_t padded = (rowBytes + 3) & ~size_t{3};
    for (int32_t r = 0; r < dib.height; ++r) {
        const int32_t row = dib.bottomUp ? dib.height - 1 - r : r;
        Bytes line(padded, 0);
        for (int32_t x = 0; x < dib.width; ++x) {
            // Unchecked access: pixels must hold width times height entries.
            const uint32_t p = dib.pixels[static_cast<size_t>(row) * dib.width + x];
            if (dib.bitsPerPixel == 24) {
                line[3 * x] = static_cast<uint8_t>(p);
                line[3 * x + 1] = static_cast<uint8_t>(p >> 8);
                line[3 * x + 2] = static_cast<uint8_t>(p >> 16);
            } else {
                const int perByte = 8 / dib.bitsPerPixel;
                // The leftmost pixel takes the high bits: at 4 bits, x = 0 shifts by 4 and x = 1
                // by 0. Indexes are not masked, so each must fit its bits.
                const int shift = 8 - dib.bitsPerPixel * (x % perByte + 1);
                line[x / perByte] |= static_cast<uint8_t>(p << shift);
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

} // namespace mplwriter
