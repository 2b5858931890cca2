#pragma once
// Iterators over the records of a table file. Each holds its page, file, comparator, key
// copy and field list by reference, so copies can be handed to other threads and outlive
// the search that made them (and the table's Close).
#include <cstdint>
#include <vector>

#include "base/ref_cnt_ptr.h"
#include "mapdata/key_comparator.h"
#include "mapdata/page_cursor.h"
#include "mapdata/table_field_list.h"
#include "mapdata/table_key_value.h"

class TableFile;

using TableKeyBytes = std::vector<uint8_t>;
using TableKeyBytesPtr = six::RefCntPtr<TableKeyBytes>;

// The searched key as an iterator carries it. The keys of the map's lookup tables are a few
// numbers or a short text: they sit in the iterator itself, so a search allocates nothing for
// them; a longer key is shared between the iterator's copies.
class TableKeyCopy {
public:
    // False when out of memory (the copy is then empty).
    bool Assign(const uint8_t* key, size_t length);
    void Clear();
    bool IsEmpty() const { return !set_; }
    const uint8_t* GetData() const { return size_ <= kInlineBytes ? inline_ : heap_->data(); }
    size_t GetSize() const { return size_; }

private:
    static constexpr size_t kInlineBytes = 32;
    uint8_t inline_[kInlineBytes] = {};
    size_t size_ = 0;
    bool set_ = false;
    TableKeyBytesPtr heap_; // keys longer than kInlineBytes
};

// Walks a range of record numbers up to the range's last record.
class TableIterator {
public:
    TableIterator() = default;
    virtual ~TableIterator() = default;
    TableIterator(const TableIterator&) = default;
    TableIterator& operator=(const TableIterator&) = default;

    bool IsValid() const { return record_ != nullptr; }
    // Moves to the next record of the range; past its last record, or on a page that cannot
    // be loaded, the iterator becomes invalid.
    virtual void Next();

    // The current record (GetRecordSize bytes); nullptr when invalid.
    const uint8_t* GetRecord() const { return record_; }
    uint32_t GetRecordNumber() const { return recordNumber_; }
    uint32_t GetRecordSize() const { return recordSize_; }

protected:
    friend class TableFile;
    void End();

    PageCursor cursor_;
    const uint8_t* record_ = nullptr;
    uint32_t recordSize_ = 0;
    uint32_t recordNumber_ = 0;
    uint32_t lastRecord_ = 0;
    uint32_t recordsPerPage_ = 1;
    KeyComparatorListPtr comparator_; // of the search that made it; empty for plain ranges
};

// Walks the run of consecutive records equal to the searched key under the search's
// comparator (for prefix searches: every record that begins with the searched text).
class FilteredTableIterator : public TableIterator {
public:
    void Next() override;
    const TableKeyCopy& GetFilter() const { return filter_; }

protected:
    friend class TableFile;
    TableKeyCopy filter_;
};

// A filtered iterator with the fields of the current record by index.
class KeyedTableIterator : public FilteredTableIterator {
public:
    KeyedTableIterator() = default;
    KeyedTableIterator(const FilteredTableIterator& found, const TableFieldListPtr& fields)
        : FilteredTableIterator(found), fields_(fields)
    {}

    // The field of the current record, typed by the field list; an invalid value (type 16)
    // when the iterator is invalid, the index lies outside the list or the field has no
    // value type (type 16).
    TableKeyValue GetField(uint32_t index) const;

private:
    TableFieldListPtr fields_;
};
