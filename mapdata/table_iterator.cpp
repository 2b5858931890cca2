/*
 * Walks the records of a table range, holding one page at a time in the cursor and a raw pointer
 * into that page. The plain step moves on inside the page or seeks the next one; the filtered step
 * runs it first and then ends the walk at the first record that differs from the searched key. A
 * null record pointer marks the ended state.
 */
#include "mapdata/table_iterator.h"

#include <cstring>
#include <new>

bool TableKeyCopy::Assign(const uint8_t* key, size_t length)
{
    // Dropping the old key first leaves the copy empty if the allocation below fails.
    Clear();
    if (length > kInlineBytes) {
        TableKeyBytesPtr heap(new (std::nothrow) TableKeyBytes(key, key + length));
        if (!heap)
            return false;
        heap_ = std::move(heap);
    } else if (length > 0) {
        std::memcpy(inline_, key, length);
    }
    size_ = length;
    set_ = true;
    return true;
}

void TableKeyCopy::Clear()
{
    heap_.Reset();
    size_ = 0;
    set_ = false;
}

void TableIterator::End()
{
    cursor_.ReleasePage();
    cursor_ = PageCursor();
    record_ = nullptr;
    comparator_.Reset();
}

void TableIterator::Next()
{
    if (!record_)
        return;
    if (recordNumber_ >= lastRecord_) {
        End();
        return;
    }
    ++recordNumber_;
    if (recordNumber_ % recordsPerPage_ != 0) {
        record_ += recordSize_;
        return;
    }
    // Records start on page 1: with 10 records per page, record 20 is the first of page 3.
    cursor_.SeekPage(recordNumber_ / recordsPerPage_ + 1);
    if (cursor_.IsEmpty()) {
        End();
        return;
    }
    record_ = cursor_.GetPagePointer();
}

void FilteredTableIterator::Next()
{
    TableIterator::Next();
    if (!IsValid()) {
        filter_.Clear();
        return;
    }
    // Only the run of consecutive matches counts, so the first mismatch ends the walk.
    if (!filter_.IsEmpty() && comparator_ &&
        CompareKey(*comparator_, filter_.GetData(), filter_.GetSize(), record_, recordSize_) != 0) {
        End();
        filter_.Clear();
    }
}

TableKeyValue KeyedTableIterator::GetField(uint32_t index) const
{
    TableKeyValue value;
    if (!IsValid() || !fields_ || index >= fields_->fields.size())
        return value;
    const TableField& field = fields_->fields[index];
    if (field.offset + field.width > recordSize_)
        return value;
    value.Set(record_ + field.offset, field.type);
    return value;
}
