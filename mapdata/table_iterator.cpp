#include "mapdata/table_iterator.h"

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
        filter_.Reset();
        return;
    }
    if (filter_ && comparator_ &&
        CompareKey(*comparator_, filter_->data(), filter_->size(), record_, recordSize_) != 0) {
        End();
        filter_.Reset();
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
