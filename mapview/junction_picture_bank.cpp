/*
 * Reads a checked index of pictures into memory, then finds, reads and decodes single pictures by
 * id. Open fills local variables and moves them into the members only once every entry has passed,
 * so a failure at any step leaves the bank closed. Load relies on those checks and moves the
 * position of the one shared file, so two loads must not overlap.
 */
#include "mapview/junction_picture_bank.h"

#include <algorithm>

#include "base/byte_order.h"
#include "base/csfs_file.h"
#include "base/memory_file.h"
#include "extcomp/ergl/comps/erimg/code/erimg.h"

namespace {

constexpr uint32_t kHeaderSize = 12;
constexpr uint32_t kEntrySize = 12;
constexpr uint32_t kVersion = 1;

bool ReadAt(CSfsFile& file, uint32_t offset, void* buffer, uint32_t count)
{
    // Seek takes a signed offset, so anything above 0x7FFFFFFF would turn negative. A short read
    // counts as a failure too.
    if (offset > 0x7FFFFFFFu || file.Seek(static_cast<int32_t>(offset), 0) != offset)
        return false;
    return file.Read(buffer, count) == count;
}

} // namespace

JunctionPictureBank::JunctionPictureBank() = default;

JunctionPictureBank::~JunctionPictureBank()
{
    Close();
}

bool JunctionPictureBank::IsOpen() const
{
    return file_ != nullptr;
}

// May be called on a closed bank; the layout is kept for the next Open.
void JunctionPictureBank::Close()
{
    if (file_)
        file_->Close();
    file_.reset();
    index_.clear();
}

bool JunctionPictureBank::Open(const std::wstring& path)
{
    Close();
    auto file = std::make_unique<CSfsFile>();
    if (!file->Open(path, kFileAccessRead, 1, kFileOpenExisting, 0))
        return false;
    const uint32_t size = file->GetSize();
    uint8_t header[kHeaderSize];
    if (size < kHeaderSize || !ReadAt(*file, 0, header, kHeaderSize) || header[0] != 'J' || header[1] != 'C' ||
        header[2] != 'T' || header[3] != 'B' || byteorder::ReadLE32(header + 4) != kVersion)
        return false;
    // The division avoids a product that could wrap in 32 bits: a file of 1000 bytes admits at
    // most 82 entries. A count of 0 is valid and opens an empty bank.
    const uint32_t count = byteorder::ReadLE32(header + 8);
    // The index must fit the file before anything is allocated for it.
    if (count > (size - kHeaderSize) / kEntrySize)
        return false;
    std::vector<uint8_t> raw(static_cast<size_t>(count) * kEntrySize);
    if (count != 0 && !ReadAt(*file, kHeaderSize, raw.data(), static_cast<uint32_t>(raw.size())))
        return false;
    std::vector<Entry> index;
    index.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = raw.data() + static_cast<size_t>(i) * kEntrySize;
        const Entry e{static_cast<int32_t>(byteorder::ReadLE32(p)), byteorder::ReadLE32(p + 4),
                      byteorder::ReadLE32(p + 8)};
        // The sum is made in 64 bits, since offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10
        // and pass. Refusing ids that do not rise also keeps out duplicates and gives Find the
        // order its binary search needs.
        if (e.length == 0 || uint64_t{e.offset} + e.length > size || (!index.empty() && e.id <= index.back().id))
            return false;
        index.push_back(e);
    }
    file_ = std::move(file);
    index_ = std::move(index);
    return true;
}

const JunctionPictureBank::Entry* JunctionPictureBank::Find(int32_t id) const
{
    // The search stops at the first id not below the wanted one, so equality must still be tested:
    // among 3, 7 and 9, asking for 5 lands on 7 and gives null. The pointer holds only until the
    // index is cleared or replaced.
    const auto it =
        std::lower_bound(index_.begin(), index_.end(), id, [](const Entry& e, int32_t v) { return e.id < v; });
    return it != index_.end() && it->id == id ? &*it : nullptr;
}

bool JunctionPictureBank::Has(int32_t id) const
{
    return Find(id) != nullptr;
}

IBitmapContextFPtr JunctionPictureBank::Load(int32_t id, eRGL_Screen* screen)
{
    const Entry* entry = Find(id);
    if (entry == nullptr || !file_ || screen == nullptr)
        return {};
    // Open has bounded the length by the file size, which limits this allocation.
    std::vector<uint8_t> bytes(entry->length);
    if (!ReadAt(*file_, entry->offset, bytes.data(), entry->length))
        return {};
    CMemoryFile stream(bytes.data(), static_cast<uint32_t>(bytes.size()), CFileBase::kModeRead);
    eRImg_Init();
    eRImg_BitmapPair pair;
    if (!eRImg_LoadImageWithAlpha(&stream, screen, &pair, eRGL_FORMAT_RGB565_DEVICE, eRGL_FORMAT_A8, 0, 0, 0))
        return {};
    IBitmapContextFPtr picture = CreateIBitmapContext();
    // Until the attach succeeds both bitmaps must be deleted here; afterwards the colour bitmap is
    // left to the picture.
    if (!picture || !picture->AttachBitmap(pair.colour, true)) {
        delete pair.colour;
        delete pair.alpha;
        return {};
    }
    if (pair.alpha != nullptr)
        picture->SetAlphaMask(pair.alpha);
    return picture;
}
