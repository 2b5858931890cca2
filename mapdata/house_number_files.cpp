#include "mapdata/house_number_files.h"

#include <algorithm>
#include <cstring>

#include "base/byte_order.h"
#include "base/component_error.h"
#include "base/ifile.h"
#include "mapdata/map_data_error.h"
#include "mapdata/page_cursor.h"
#include "mapdata/table_file.h"

namespace {

constexpr const wchar_t* kFileNames[3] = {L"Hn1Byte.dcr", L"Hn2Byte.dcr", L"Hn3Byte.dcr"};
constexpr uint32_t kShareReadIndex = 1;
constexpr uint32_t kLastScheme = 15;

// A schemes byte, then four numbers 1, 2 or 3 bytes wide: records of 5, 9 and 13 bytes.
constexpr uint32_t RecordSize(uint32_t width)
{
    return 1 + 4 * width;
}

uint32_t ReadLE(const uint8_t* p, uint32_t width)
{
    return static_cast<uint32_t>(byteorder::ReadLE(p, width));
}

uint32_t Distance(uint32_t a, uint32_t b)
{
    return a > b ? a - b : b - a;
}

// Schemes 2, 3, 4 and their 10+ forms describe ranges, whose ends must lie within the span.
bool SchemeHasRange(uint32_t scheme)
{
    switch (scheme) {
    case 2:
    case 3:
    case 4:
    case 12:
    case 13:
    case 14:
        return true;
    default:
        return false;
    }
}

bool PassesSpan(uint32_t scheme, const std::vector<HouseNumber>& list, uint32_t maxSpan)
{
    if (!SchemeHasRange(scheme))
        return true;
    if (list.size() >= 2 && list[0].number != 0 && list[1].number != 0)
        return Distance(list[1].number, list[0].number) <= maxSpan;
    if (list.size() > 3) {
        const HouseNumber& last = list[list.size() - 1];
        const HouseNumber& before = list[list.size() - 2];
        if (last.number != 0 && before.number != 0)
            return Distance(last.number, before.number) <= maxSpan;
    }
    return true;
}

// What the values alone tell of a side: a range of even or of odd numbers holds no number of
// the other kind (0 stands for none). A changed lowest bit would otherwise answer other
// numbers as sound; the other schemes' numbers say nothing of their own.
bool SideFitsScheme(uint32_t scheme, uint32_t first, uint32_t last)
{
    switch (scheme > 11 ? scheme - 10 : scheme) {
    case 2:
        return first % 2 == 0 && last % 2 == 0;
    case 3:
        return (first == 0 || first % 2 == 1) && (last == 0 || last % 2 == 1);
    default:
        return true;
    }
}

void Append(std::vector<HouseNumber>& list, uint32_t number, uint16_t letter, bool keepAll)
{
    if (keepAll || number != 0)
        list.push_back(HouseNumber{number, letter});
}

} // namespace

HouseNumberFiles::HouseNumberFiles(const MapFileCachePtr& cache) : cache_(cache) {}

HouseNumberFiles::~HouseNumberFiles()
{
    Close();
}

bool HouseNumberFiles::Open(const std::wstring& folder, bool archive)
{
    Close();
    if (!cache_)
        return false;
    for (int i = 0; i < 3; ++i) {
        const std::wstring path = folder + L"\\" + kFileNames[i];
        MapFilePtr file =
            archive ? cache_->OpenArchived(path, kFileOpenExisting, kFileAccessRead, kShareReadIndex, kBlockSize)
                    : cache_->OpenMapped(path, kFileOpenExisting, kFileAccessRead, kShareReadIndex, kBlockSize);
        // An empty file holds no record: taken as missing, so lookups report the files missing
        // instead of answering "no house numbers" for every road.
        if (!file || !file->IsOpen() || file->GetPageSize() != kBlockSize || file->GetFileSize() == 0) {
            if (file && file->IsOpen())
                cache_->CloseFile(file);
            if (i < 2) {
                Close();
                return false;
            }
            break;
        }
        // Without a header, the sizes are all a reader can check: records back to back from
        // the start, record r of every file standing for the same object. A part record or
        // another count is a file cut short or grown, whose records no longer line up.
        const uint32_t size = RecordSize(static_cast<uint32_t>(i) + 1);
        const uint32_t bytes = file->GetFileSize();
        if (bytes % size != 0 || (i > 0 && bytes / size != recordCount_)) {
            cache_->CloseFile(file);
            Close();
            return false;
        }
        recordCount_ = bytes / size;
        files_[i] = file;
        if (i == 2)
            hasThird_ = true;
    }
    return true;
}

bool HouseNumberFiles::IsOpen() const
{
    const auto open = [](const MapFilePtr& file) { return file && file->IsOpen(); };
    return open(files_[0]) && open(files_[1]) && (!hasThird_ || open(files_[2]));
}

void HouseNumberFiles::Close()
{
    for (MapFilePtr& file : files_) {
        if (file && cache_)
            cache_->CloseFile(file);
        file.Reset();
    }
    hasThird_ = false;
    recordCount_ = 0;
}

bool HouseNumberFiles::RecordNumber(int32_t objectId, uint32_t& record)
{
    if (objectId >= 0 && objectId < 127)
        return false;
    const uint32_t id = static_cast<uint32_t>(objectId);
    record = id - id / 128 - 127;
    return true;
}

bool HouseNumberFiles::ReadAt(const MapFilePtr& file, uint64_t offset, uint8_t* out, uint32_t count)
{
    while (count > 0) {
        const uint64_t page = offset / kBlockSize;
        if (page >= file->GetPageCount())
            return false;
        PageCursor cursor(file, static_cast<uint32_t>(page));
        if (cursor.IsEmpty())
            return false;
        const uint32_t inPage = static_cast<uint32_t>(offset % kBlockSize);
        const uint32_t part = std::min(count, kBlockSize - inPage);
        std::memcpy(out, cursor.GetPagePointer() + inPage, part);
        out += part;
        offset += part;
        count -= part;
    }
    return true;
}

bool HouseNumberFiles::HoldsNumbers(uint32_t record, uint32_t files) const
{
    for (uint32_t i = 0; i < files; ++i) {
        uint8_t bytes[RecordSize(3)] = {};
        const uint32_t size = RecordSize(i + 1);
        if (ReadAt(files_[i], static_cast<uint64_t>(record) * size, bytes, size) &&
            std::any_of(bytes + 1, bytes + size, [](uint8_t b) { return b != 0; }))
            return true;
    }
    return false;
}

bool HouseNumberFiles::Find(int32_t objectId, HouseNumberQuery& query, uint32_t maxSpan) const
{
    if (!IsOpen()) {
        query.Reset();
        RaiseMapDataError(kMapErrorHouseNumbersMissing, kSeverityWarning, L"", __LINE__);
        return false;
    }
    uint32_t record = 0;
    if (!RecordNumber(objectId, record) || record >= recordCount_) {
        query.Reset();
        return false;
    }
    // Every file's schemes byte is read: the one file that uses the record gives the width.
    const uint32_t files = hasThird_ ? 3 : 2;
    uint32_t width = 0;
    for (uint32_t i = 0; i < files; ++i) {
        uint8_t schemes = 0;
        if (!ReadAt(files_[i], static_cast<uint64_t>(record) * RecordSize(i + 1), &schemes, 1)) {
            query.Reset();
            return false;
        }
        if (schemes == 0)
            continue;
        if (width != 0) {
            query.Reset();
            RaiseMapDataError(kMapErrorHouseNumbersMissing, kSeverityWarning, L"", __LINE__);
            return false;
        }
        width = i + 1;
    }
    uint8_t bytes[RecordSize(3)] = {};
    if (width == 0) {
        // A record no file uses is all zeros as written: numbers in it lost their schemes byte.
        const bool numbersLeft = HoldsNumbers(record, files);
        query.Reset();
        if (numbersLeft)
            RaiseMapDataError(kMapErrorHouseNumbersMissing, kSeverityWarning, L"", __LINE__);
        return false;
    }
    if (!ReadAt(files_[width - 1], static_cast<uint64_t>(record) * RecordSize(width), bytes, RecordSize(width))) {
        query.Reset();
        return false;
    }
    const uint32_t scheme1 = bytes[0] & 0x0F;
    const uint32_t scheme2 = bytes[0] >> 4;
    const uint32_t first1 = ReadLE(bytes + 1, width);
    const uint32_t last1 = ReadLE(bytes + 1 + width, width);
    const uint32_t first2 = ReadLE(bytes + 1 + 2 * width, width);
    const uint32_t last2 = ReadLE(bytes + 1 + 3 * width, width);
    if (Distance(last1, first1) > maxSpan || Distance(last2, first2) > maxSpan) {
        query.Reset();
        return false;
    }
    // A used record gives numbers: one whose four are all 0 is an unused record whose schemes
    // byte changed, which would answer a side without numbers as the object's.
    const bool noNumbers = first1 == 0 && last1 == 0 && first2 == 0 && last2 == 0;
    if (noNumbers || !SideFitsScheme(scheme1, first1, last1) || !SideFitsScheme(scheme2, first2, last2)) {
        query.Reset();
        RaiseMapDataError(kMapErrorHouseNumbersMissing, kSeverityWarning, L"", __LINE__);
        return false;
    }
    query.combinedScheme = 0;
    query.leftScheme = scheme1;
    query.rightScheme = scheme2;
    const bool keepAll = scheme1 > 9 || scheme2 > 9;
    query.positionMode = keepAll ? 1 : 0;
    Append(query.leftNumbers, first1, 0, keepAll);
    Append(query.leftNumbers, last1, 0, keepAll);
    Append(query.rightNumbers, first2, 0, keepAll);
    Append(query.rightNumbers, last2, 0, keepAll);
    return true;
}

bool FindHouseNumbersInTable(const TableFile& table, int32_t objectId, HouseNumberQuery& query, uint32_t maxSpan)
{
    const uint8_t key[4] = {static_cast<uint8_t>(objectId), static_cast<uint8_t>(objectId >> 8),
                            static_cast<uint8_t>(objectId >> 16), static_cast<uint8_t>(objectId >> 24)};
    FilteredTableIterator it = table.Find(key, sizeof key, false);
    if (!it.IsValid() || it.GetRecordSize() < 20) {
        query.Reset();
        return false;
    }
    for (; it.IsValid(); it.Next()) {
        const uint8_t* r = it.GetRecord();
        query.combinedScheme = 0;
        query.leftScheme = ReadLE(r + 6, 2);
        query.rightScheme = ReadLE(r + 8, 2);
        // Schemes run from 0 to 15 (the compact files hold them in four bits): a wider value in
        // the 16-bit field is a damaged record, answered as the compact files' damage is.
        if (query.leftScheme > kLastScheme || query.rightScheme > kLastScheme) {
            query.Reset();
            RaiseMapDataError(kMapErrorHouseNumbersMissing, kSeverityWarning, L"", __LINE__);
            return false;
        }
        const bool keepAll = query.leftScheme > 9 || query.rightScheme > 9;
        query.positionMode = keepAll ? 1 : 0;
        Append(query.leftNumbers, ReadLE(r + 10, 4), r[18], keepAll);
        Append(query.rightNumbers, ReadLE(r + 14, 4), r[19], keepAll);
    }
    if (PassesSpan(query.leftScheme, query.leftNumbers, maxSpan) &&
        PassesSpan(query.rightScheme, query.rightNumbers, maxSpan))
        return true;
    query.Reset();
    return false;
}
