#include "mapdata/table_common.h"

#include <memory>
#include <new>

#include "base/csfs_file.h"
#include "base/win32_file.h"

namespace {

constexpr uint32_t kShareRead = 1;

} // namespace

bool TableFail(int32_t code, int32_t severity)
{
    RaiseComponentError(kComponentMapTables, code, severity, L"");
    return false;
}

bool ReadTableFields(const uint8_t* codes, uint32_t count, uint32_t keyFields, TableFieldListPtr& fields)
{
    fields = TableFieldListPtr(new (std::nothrow) TableFieldList);
    if (!fields)
        return TableFail(kTableErrorNoMemory);
    fields->keyFieldCount = static_cast<uint16_t>(keyFields);
    for (uint32_t i = 0; i < count; ++i) {
        if (!fields->Append(TableRead16(codes + 2 * i)))
            return TableFail(kTableErrorHeader);
    }
    return true;
}

bool BuildTableComparators(const TableFieldList& fields, uint32_t collation, KeyComparatorListPtr& full,
                           KeyComparatorListPtr& prefix)
{
    full = BuildKeyComparators(fields, collation, false);
    prefix = BuildKeyComparators(fields, collation, true);
    return full && prefix;
}

bool CheckDirectoryEntrySize(const TableFieldList& fields, uint32_t entrySize, uint32_t limit)
{
    if (entrySize == 0 || entrySize > limit)
        return TableFail(kTableErrorHeader);
    for (uint32_t i = 0; i < fields.keyFieldCount && i < fields.fields.size(); ++i) {
        const TableField& f = fields.fields[i];
        if (f.offset < entrySize && f.offset + f.width > entrySize && !IsTextFieldType(f.type))
            return TableFail(kTableErrorHeader);
    }
    return true;
}

bool ReadTableHeader(const std::wstring& path, bool direct, const std::function<bool(IFile&)>& read)
{
    if (path.empty())
        return TableFail(kTableErrorNoPath);
    std::unique_ptr<IFile> file;
    if (direct)
        file.reset(new (std::nothrow) Win32File);
    else
        file.reset(new (std::nothrow) CSfsFile);
    if (!file)
        return TableFail(kTableErrorNoMemory);
    if (!file->Open(path, kFileAccessRead, kShareRead, kFileOpenExisting, 0))
        return false;
    const bool valid = read(*file);
    file->Close();
    return valid;
}

MapFilePtr OpenTablePages(MapFileCachePtr& cache, const std::wstring& path, bool direct, uint32_t pageSize)
{
    if (!cache) {
        cache = MapFileCache::Create((pageSize + 1023) / 1024);
        if (!cache) {
            TableFail(kTableErrorNoMemory);
            return {};
        }
    }
    MapFilePtr file = direct ? cache->OpenMapped(path, kFileOpenExisting, kFileAccessRead, kShareRead, pageSize)
                             : cache->OpenArchived(path, kFileOpenExisting, kFileAccessRead, kShareRead, pageSize);
    // A file the cache already serves in other pages would put records at wrong places.
    if (!file || file->GetPageSize() != pageSize) {
        TableFail(kTableErrorNoCacheFile, kSeverityWarning);
        return {};
    }
    return file;
}
