/*
 * Reads map style files into lookup tables of line, symbol, font and colour styles. LoadMapStyle
 * opens the file and hands it to CMapStyle::Read, which checks the four-byte header and then reads
 * the tables in file order through the ReadElement overloads. The format carries no field tags, so
 * each overload must consume exactly the bytes its version prescribes, or everything after it is
 * misread. Attachment blocks found on the way go into one process-wide store behind a mutex, not
 * into the style. Failures are raised as component errors and reported as false.
 */
#include "mapstyle/map_style.h"

#include <cstring>
#include <mutex>

#include "base/component_error.h"
#include "base/csfs_file.h"
#include "base/ifile.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/ergl/comps/erimg/code/erimg.h"
#include "mapstyle/buffered_file.h"
#include "mapstyle/dib_reader.h"
#include "mapstyle/file_region.h"
#include "platform/text.h"

namespace {

// Face names longer than this are damaged records.
constexpr int32_t kMaxFaceNameBytes = 2048;
// Pixels of exactly this colour (0x00BBGGRR) are transparent in a symbol without a mask.
constexpr uint32_t kSymbolKeyColour = 0x008080;

std::mutex g_attachmentsLock; // g_attachments
// Shared by all styles: the last file that carried blocks determines the content, and a file
// without them leaves it as it was.
MapStyleAttachments g_attachments;

void RaiseStyleError(int32_t code, int32_t severity)
{
    RaiseComponentError(kComponentMapStyles, code, severity, L"");
}

// A short read counts as failure, so the callers never work on partly filled values.
bool ReadBytes(IFile* file, void* out, uint32_t count)
{
    return file->Read(out, count) == count;
}

// Assembled byte by byte, low byte first, so the result does not depend on the host's byte order:
// 34 12 gives 0x1234.
bool ReadU16(IFile* file, uint16_t& value)
{
    uint8_t b[2];
    if (!ReadBytes(file, b, 2))
        return false;
    value = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool ReadI16(IFile* file, int16_t& value)
{
    uint16_t raw = 0;
    if (!ReadU16(file, raw))
        return false;
    value = static_cast<int16_t>(raw);
    return true;
}

bool ReadU32(IFile* file, uint32_t& value)
{
    uint8_t b[4];
    if (!ReadBytes(file, b, 4))
        return false;
    // The top byte is widened to unsigned before the shift; as an int, a value of 0x80 or more
    // would be shifted into the sign bit.
    value = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    return true;
}

bool ReadF32(IFile* file, float& value)
{
    uint32_t raw = 0;
    if (!ReadU32(file, raw))
        return false;
    std::memcpy(&value, &raw, 4);
    return true;
}

// A seek by 0 from the current position reports the offset without moving.
uint32_t Position(IFile* file)
{
    return file->Seek(0, 1);
}

// Bytes from the position to the end of the file; 0 when the position is unknown.
uint32_t Remaining(IFile* file)
{
    const uint32_t position = Position(file);
    const uint32_t size = file->GetSize();
    return position == kInvalidFilePosition || position > size ? 0 : size - position;
}

// The leading fields shared by all four element kinds. The two scale limits came with versions 3
// and 5, so they are read only from files that hold them.
bool ReadCommon(StyleReadContext& c, StyleElement& e)
{
    if (!ReadU16(c.file, e.id) || !ReadI16(c.file, e.aux1) || !ReadU16(c.file, e.aux2))
        return false;
    if (c.version >= 3 && !ReadF32(c.file, e.scaleLimit))
        return false;
    if (c.version >= 5 && !ReadF32(c.file, e.detailScaleLimit))
        return false;
    // A detail limit of 0 means none was given, and half the scale limit stands in: 8.0 gives 4.0.
    if (e.detailScaleLimit == 0.0f)
        e.detailScaleLimit = e.scaleLimit * 0.5f;
    return true;
}

bool ReadElement(StyleReadContext& c, LineStyle& e)
{
    return ReadCommon(c, e) && ReadI16(c.file, e.width) && ReadU32(c.file, e.colour) &&
           ReadI16(c.file, e.borderWidth) && ReadU32(c.file, e.borderColour);
}

bool ReadElement(StyleReadContext& c, ColourStyle& e)
{
    if (!ReadCommon(c, e) || !ReadU32(c.file, e.colour))
        return false;
    if (c.version >= 4) {
        uint32_t k = 0;
        if (!ReadU32(c.file, k))
            return false;
        // A nonzero count word is followed by 8 bytes that nothing here uses; they must still be
        // consumed, or the next element would start in the middle of them.
        uint8_t dropped[8];
        if (k != 0 && !ReadBytes(c.file, dropped, 8))
            return false;
    }
    return true;
}

bool ReadElement(StyleReadContext& c, FontStyle& e)
{
    int16_t n = 0;
    if (!ReadCommon(c, e) || !ReadI16(c.file, n))
        return false;
    if (n != 0) {
        // A negative length, an overlong name and one without its terminator are damage.
        if (n < 0 || n + 1 > kMaxFaceNameBytes)
            return false;
        // The stored length is one less than the bytes that follow. "Arial" with its terminator
        // takes 12 bytes and is stored as 11; a stored 10 would yield 5 units without a terminator
        // and be refused.
        std::vector<uint8_t> bytes(static_cast<size_t>(n) + 1);
        if (!ReadBytes(c.file, bytes.data(), static_cast<uint32_t>(bytes.size())))
            return false;
        const size_t units = bytes.size() / 2;
        size_t length = units;
        for (size_t u = 0; u < units; ++u) {
            if (bytes[2 * u] == 0 && bytes[2 * u + 1] == 0) {
                length = u;
                break;
            }
        }
        if (length == units)
            return false;
        e.faceName = plat::DecodeUtf16LE(bytes.data(), length);
    }
    if (!ReadF32(c.file, e.size))
        return false;
    if (c.version == 1) {
        uint16_t bold = 0;
        uint16_t italic = 0;
        if (!ReadU16(c.file, bold) || !ReadU16(c.file, italic))
            return false;
        // Version 1 keeps bold and italic in separate words; they are folded into bits 0 and 1,
        // the place the packed word of later versions uses for its flags.
        e.fontFlags = static_cast<uint8_t>((bold & 1) | (italic & 1) << 1);
        e.fontFieldA = 1;
        e.fontFieldB = 0;
    } else {
        uint16_t word = 0;
        if (!ReadU16(c.file, word))
            return false;
        // One word packs three fields: bits 0-2, 3-7 and 8-10. 0x0112 gives flags 2, fontFieldB 2
        // and fontFieldA 1.
        e.fontFlags = static_cast<uint8_t>(word & 0x7);
        e.fontFieldB = static_cast<uint8_t>((word >> 3) & 0x1F);
        e.fontFieldA = static_cast<uint8_t>((word >> 8) & 0x7);
    }
    if (!ReadU16(c.file, e.aux3) || !ReadU32(c.file, e.textColour))
        return false;
    if (c.version >= 2)
        return ReadU32(c.file, e.outlineColour);
    e.outlineColour = 0xFFFFFF;
    return true;
}

// A bitmap of the format decoded from the region, or none when the reader does not take the
// block or it does not decode.
eRGL_Bitmap* DecodeBlock(CFileRegion& region, CDibReader& reader, eRGL_Screen* screen, eRGL_PixelFormat format)
{
    if (screen == nullptr || region.GetSize() == 0 || !reader.Open(&region))
        return nullptr;
    eRGL_Bitmap* bitmap = screen->CreateBitmap(format, static_cast<uint32_t>(reader.GetWidth()),
                                               static_cast<uint32_t>(reader.GetHeight()), false, nullptr);
    if (bitmap == nullptr)
        return nullptr;
    // From here on each failing path must release the bitmap; on success it passes to the caller,
    // who has to attach or release it.
    if (bitmap->pixels == nullptr || bitmap->Lock() == nullptr) {
        bitmap->Release();
        return nullptr;
    }
    const bool decoded = eRImg_DecodeInto(&region, screen, bitmap, nullptr, 0, &reader);
    bitmap->Unlock(0, 0, static_cast<int32_t>(bitmap->width) - 1, static_cast<int32_t>(bitmap->height) - 1);
    if (!decoded) {
        bitmap->Release();
        return nullptr;
    }
    return bitmap;
}

// The reader always continues at the end of a block, whatever the block held.
bool SkipToEnd(IFile* file, const CFileRegion& region)
{
    // The end is checked against the file size before seeking, so a damaged block length is
    // reported instead of moving past the end.
    if (region.GetEnd() > file->GetSize())
        return false;
    return file->Seek(static_cast<int32_t>(region.GetEnd()), 0) == region.GetEnd();
}

bool ReadElement(StyleReadContext& c, SymbolStyle& e)
{
    if (!ReadCommon(c, e))
        return false;
    // The symbol table's default element comes through here too, so a file of version 5 or lower
    // is refused as a whole.
    if (c.version <= 5) {
        RaiseStyleError(kMapStyleFileFormat, kSeverityError);
        return false;
    }
    // From version 8 on a symbol record holds the common fields only; the picture and mask blocks
    // below belong to versions 6 and 7.
    if (c.version >= 8)
        return true;

    CFileRegion image(c.file, true);
    if (image.GetLastError() != 0 || !SkipToEnd(c.file, image))
        return false;
    // An empty picture block has no mask block after it, and the file already stands at the next
    // element.
    if (image.GetSize() == 0)
        return true;
    // The check above left the file at the end of the block, so decoding has to go back to its
    // start.
    c.file->Seek(static_cast<int32_t>(image.GetStart()), 0);
    image.SetByteOrder(CFileBase::kLittleEndian);
    CDibReader reader;
    eRGL_Bitmap* picture = DecodeBlock(image, reader, c.screen, eRGL_FORMAT_RGB565_DEVICE);
    // When attaching fails the bitmap still belongs to this function. A picture that does not
    // decode is no error: the symbol just stays without one.
    if (picture != nullptr && !e.image->AttachBitmap(picture, true))
        picture->Release();
    if (!SkipToEnd(c.file, image))
        return false;

    CFileRegion maskBlock(c.file, true);
    if (maskBlock.GetLastError() != 0 || !SkipToEnd(c.file, maskBlock))
        return false;
    c.file->Seek(static_cast<int32_t>(maskBlock.GetStart()), 0);
    maskBlock.SetByteOrder(CFileBase::kLittleEndian);
    // Without a picture the mask is not decoded, but its block is still skipped at the end to keep
    // the position right.
    eRGL_Bitmap* alpha = picture != nullptr ? DecodeBlock(maskBlock, reader, c.screen, eRGL_FORMAT_A8) : nullptr;
    if (alpha != nullptr) {
        e.mask = CreateIBitmapContext();
        if (!e.mask || !e.mask->AttachBitmap(alpha, true)) {
            alpha->Release();
            e.mask.Reset();
        }
    } else if (picture != nullptr) {
        e.image->SetTransparentColor(kSymbolKeyColour);
    }
    return SkipToEnd(c.file, maskBlock);
}

} // namespace

// The image context is created up front because ReadElement attaches the picture to it without
// creating one; the mask context is made only when a mask decodes.
SymbolStyle::SymbolStyle() : image(CreateIBitmapContext()) {}

// The default element precedes the count in the file; GetById falls back on it for unknown ids.
template <class Element> bool StyleTable<Element>::Read(StyleReadContext& context)
{
    if (!ReadElement(context, defaultElement))
        return false;
    uint16_t count = 0;
    if (!ReadU16(context.file, count)) {
        RaiseStyleError(kMapStyleFileRead, kSeverityWarning);
        return false;
    }
    elements.clear();
    elements.reserve(count);
    for (uint16_t i = 0; i < count; ++i)
        elements.push_back(std::make_shared<Element>());
    bool ok = true;
    for (const auto& element : elements) {
        if (!ReadElement(context, *element)) {
            ok = false;
            break;
        }
    }
    // Built even after a failed element, so the index never refers to the elements of an earlier
    // read.
    BuildIndex();
    return ok;
}

// A dense index over the id range, with -1 for gaps. Ids 5, 9, 7 give minId 5 and the entries 0,
// -1, 2, -1, 1. Of duplicate ids the last one wins. Ids are read as 16 bits, which bounds the
// size.
template <class Element> void StyleTable<Element>::BuildIndex()
{
    minId = 0xFFFFFFFF;
    uint32_t maxId = 0;
    for (const auto& element : elements) {
        minId = std::min<uint32_t>(minId, element->id);
        maxId = std::max<uint32_t>(maxId, element->id);
    }
    // An empty table: (0 - 0xFFFFFFFF + 1) wraps to two entries, which find nothing.
    index.assign(static_cast<uint32_t>(maxId - minId + 1), -1);
    for (size_t i = 0; i < elements.size(); ++i)
        index[elements[i]->id - minId] = static_cast<int32_t>(i);
}

template <class Element> const Element& StyleTable<Element>::GetById(uint32_t id) const
{
    // An id below minId wraps to a huge offset and fails the range check: 3 with minId 5 gives
    // 0xFFFFFFFE.
    const uint32_t offset = id - minId;
    if (offset < index.size() && index[offset] >= 0)
        return *elements[static_cast<size_t>(index[offset])];
    return defaultElement;
}

// The member templates are defined only in this source file, so a further element type needs its
// own instantiation here as well as a ReadElement overload.
template class StyleTable<LineStyle>;
template class StyleTable<SymbolStyle>;
template class StyleTable<FontStyle>;
template class StyleTable<ColourStyle>;

void CMapStyle::Reset()
{
    lineStyles = {};
    symbols = {};
    fonts = {};
    colours = {};
    version = 0;
    backgroundColour = 0xFFFFFF;
}

// A failed read can leave some tables filled, but version stays 0 until the whole file has been
// read.
bool CMapStyle::Read(IFile& file)
{
    Reset();
    char magic[4];
    if (!ReadBytes(&file, magic, 4)) {
        RaiseStyleError(kMapStyleFileRead, kSeverityError);
        return false;
    }
    if (magic[0] != 'M' || magic[1] != 'P' || magic[2] != 'L' || magic[3] < '1' || magic[3] > '9') {
        RaiseStyleError(kMapStyleFileFormat, kSeverityError);
        return false;
    }
    StyleReadContext context{&file, magic[3] - '0', screen_};
    if (!lineStyles.Read(context) || !symbols.Read(context) || !fonts.Read(context)) {
        RaiseStyleError(kMapStyleFileRead, kSeverityError);
        return false;
    }
    if (context.version >= 7) {
        uint8_t flag = 0;
        if (!ReadBytes(&file, &flag, 1)) {
            RaiseStyleError(kMapStyleFileRead, kSeverityWarning);
            return false;
        }
        if (flag != 0) {
            MapStyleAttachments blocks;
            for (std::vector<uint8_t>* block : {&blocks.first, &blocks.second}) {
                uint32_t size = 0;
                // A size beyond the file is damage, not a request for memory.
                if (!ReadU32(&file, size) || size > Remaining(&file)) {
                    RaiseStyleError(kMapStyleFileRead, kSeverityWarning);
                    return false;
                }
                block->resize(size);
                if (size != 0 && !ReadBytes(&file, block->data(), size)) {
                    RaiseStyleError(kMapStyleFileRead, kSeverityWarning);
                    return false;
                }
            }
            // Both blocks are collected locally and published together, so a reader never sees one
            // new and one old, and a truncated file leaves the previous pair in place.
            std::lock_guard<std::mutex> guard(g_attachmentsLock);
            g_attachments = std::move(blocks);
        }
    }
    if (!ReadU32(&file, backgroundColour) || !colours.Read(context)) {
        RaiseStyleError(kMapStyleFileRead, kSeverityWarning);
        return false;
    }
    version = context.version;
    return true;
}

// A plain file takes precedence over one inside an archive; the not-found error is raised only
// when neither opens.
bool LoadMapStyle(CMapStyle& style, const std::wstring& path)
{
    std::unique_ptr<IFile> file = std::make_unique<BufferedFile>();
    if (!file->Open(path, kFileAccessRead, 1, kFileOpenExisting, 0)) {
        file = std::make_unique<CSfsFile>();
        if (!file->Open(path, kFileAccessRead, 1, kFileOpenExisting, 0)) {
            RaiseStyleError(kMapStyleFileNotFound, kSeverityError);
            return false;
        }
    }
    const bool result = style.Read(*file);
    file->Close();
    return result;
}

// Returns a copy made under the lock, so the caller can use it while another style is being
// loaded.
MapStyleAttachments GetMapStyleAttachments()
{
    std::lock_guard<std::mutex> guard(g_attachmentsLock);
    return g_attachments;
}
