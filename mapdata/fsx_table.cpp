#include "mapdata/fsx_table.h"

#include <memory>
#include <new>

#include "base/component_error.h"
#include "base/csfs_file.h"
#include "base/win32_file.h"

namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool Fail(int32_t code, int32_t severity = kSeverityError)
{
    RaiseComponentError(kComponentMapTables, code, severity, L"");
    return false;
}

constexpr uint32_t kShareRead = 1;

} // namespace

// --- iterator ---

void FsxIterator::End()
{
    cursor_ = PageCursor();
    record_ = nullptr;
    length_ = 0;
    comparator_.Reset();
    key_.Reset();
}

FsxIterator::ReadResult FsxIterator::ReadRecord()
{
    record_ = nullptr;
    const uint8_t* page = cursor_.GetPagePointer();
    const uint32_t pageSize = cursor_.GetPageSize();
    // A page filled to its last bytes has no room for the closing zero length.
    if (!page || offset_ > pageSize || pageSize - offset_ < 4)
        return ReadResult::PageEnd;
    const uint32_t length = U32(page + offset_);
    if (length == 0)
        return ReadResult::PageEnd;
    if (length > pageSize - offset_ - 4) {
        Fail(kTableErrorPage);
        return ReadResult::Damaged;
    }
    record_ = page + offset_ + 4;
    length_ = length;
    return ReadResult::Record;
}

void FsxIterator::Next()
{
    if (!record_)
        return;
    offset_ += 4 + length_;
    ReadResult result = ReadRecord();
    while (result == ReadResult::PageEnd && cursor_.GetPage() < lastPage_) {
        cursor_.SeekPage(cursor_.GetPage() + 1);
        offset_ = 0;
        if (cursor_.IsEmpty())
            break;
        result = ReadRecord();
    }
    if (result != ReadResult::Record ||
        (comparator_ && key_ && CompareKey(*comparator_, key_->data(), key_->size(), record_, length_) != 0))
        End();
}

// --- table ---

FsxTable::FsxTable() = default;

FsxTable::FsxTable(const MapFileCachePtr& cache) : cache_(cache) {}

FsxTable::~FsxTable()
{
    Close();
}

void FsxTable::Reset()
{
    fields_.Reset();
    full_.Reset();
    prefix_.Reset();
    directory_.Clear();
    pageSize_ = pageCount_ = recordCount_ = collation_ = 0;
}

void FsxTable::Close()
{
    if (!file_)
        return;
    Reset();
    if (cache_)
        cache_->CloseFile(file_);
    file_.Reset();
}

bool FsxTable::Open(const std::wstring& path)
{
    return OpenWith(path, false);
}

bool FsxTable::OpenDirect(const std::wstring& path)
{
    return OpenWith(path, true);
}

bool FsxTable::ReadHeader(IFile& file)
{
    uint8_t h[kFsxHeaderSize];
    if (file.Read(h, sizeof h) != sizeof h || U32(h) != kFsxMagic)
        return Fail(kTableErrorHeader);
    if (U32(h + 4) < kFsxFirstVersion)
        return Fail(kTableErrorVersion);
    pageSize_ = U16(h + 8);
    const uint32_t entrySize = U16(h + 10);
    pageCount_ = U32(h + 12);
    recordCount_ = U32(h + 16);
    const uint32_t fieldCount = U16(h + 20);
    collation_ = U16(h + 150);
    if (pageSize_ == 0 || fieldCount > kFsxMaxFields || collation_ >= 7 || pageCount_ == UINT32_MAX)
        return Fail(kTableErrorHeader);
    fields_ = TableFieldListPtr(new (std::nothrow) TableFieldList);
    if (!fields_)
        return Fail(kTableErrorNoMemory);
    for (uint32_t i = 0; i < fieldCount; ++i) {
        if (!fields_->Append(U16(h + 22 + 2 * i)))
            return Fail(kTableErrorHeader);
    }
    // Every field of a record takes part in its key, as far as a searched key reaches.
    fields_->keyFieldCount = static_cast<uint16_t>(fieldCount);
    if (recordCount_ > 0 && pageCount_ > 0) {
        if (entrySize == 0 || entrySize > pageSize_)
            return Fail(kTableErrorHeader);
        for (const TableField& f : fields_->fields) {
            if (f.offset < entrySize && f.offset + f.width > entrySize && !IsTextFieldType(f.type))
                return Fail(kTableErrorHeader);
        }
    }
    full_ = BuildKeyComparators(*fields_, collation_, false);
    prefix_ = BuildKeyComparators(*fields_, collation_, true);
    if (!full_ || !prefix_)
        return Fail(kTableErrorNoMemory);
    if (recordCount_ == 0)
        return true;
    return directory_.Load(file, static_cast<uint64_t>(pageSize_) * (static_cast<uint64_t>(pageCount_) + 1),
                           entrySize, pageCount_, false);
}

bool FsxTable::OpenWith(const std::wstring& path, bool direct)
{
    Close();
    if (path.empty())
        return Fail(kTableErrorNoPath);
    {
        std::unique_ptr<IFile> file;
        if (direct)
            file.reset(new (std::nothrow) Win32File);
        else
            file.reset(new (std::nothrow) CSfsFile);
        if (!file)
            return Fail(kTableErrorNoMemory);
        if (!file->Open(path, kFileAccessRead, kShareRead, kFileOpenExisting, 0))
            return false;
        const bool valid = ReadHeader(*file);
        file->Close();
        if (!valid) {
            Reset();
            return false;
        }
    }
    if (!cache_) {
        cache_ = MapFileCache::Create((pageSize_ + 1023) / 1024);
        if (!cache_) {
            Reset();
            return Fail(kTableErrorNoMemory);
        }
    }
    MapFilePtr file = direct ? cache_->OpenMapped(path, kFileOpenExisting, kFileAccessRead, kShareRead, pageSize_)
                             : cache_->OpenArchived(path, kFileOpenExisting, kFileAccessRead, kShareRead, pageSize_);
    if (!file || file->GetPageSize() != pageSize_) {
        Reset();
        return Fail(kTableErrorNoCacheFile, kSeverityWarning);
    }
    file->SetPageCount(pageCount_ + 1);
    file_ = file;
    return true;
}

FsxIterator FsxTable::Find(const uint8_t* key, size_t keyLength, bool prefix) const
{
    FsxIterator it;
    if (!IsOpen() || recordCount_ == 0 || !key)
        return it;
    const KeyComparatorListPtr& list = prefix ? prefix_ : full_;
    uint32_t first = 0;
    uint32_t last = 0;
    if (!directory_.Search(key, keyLength, *list, first, last))
        return it;
    for (uint32_t page = first + 1; page <= last + 1; ++page) {
        it.cursor_ = PageCursor(file_, page);
        if (it.cursor_.IsEmpty())
            return FsxIterator();
        it.offset_ = 0;
        FsxIterator::ReadResult result;
        while ((result = it.ReadRecord()) == FsxIterator::ReadResult::Record) {
            if (CompareKey(*list, key, keyLength, it.record_, it.length_) == 0) {
                TableKeyBytesPtr copy(new (std::nothrow) TableKeyBytes(key, key + keyLength));
                if (!copy)
                    return FsxIterator();
                it.key_ = copy;
                it.comparator_ = list;
                it.lastPage_ = pageCount_;
                return it;
            }
            it.offset_ += 4 + it.length_;
        }
        if (result == FsxIterator::ReadResult::Damaged)
            return FsxIterator();
    }
    return FsxIterator();
}
