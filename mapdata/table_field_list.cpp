#include "mapdata/table_field_list.h"

uint32_t FieldTypeWidth(uint32_t type)
{
    static constexpr uint32_t kWidths[kFieldTypeCount] = {1, 1, 2, 2, 4, 4, 4, 8, 8, 16, 32, 64, 128, 256, 8, 8, 100};
    return type < kFieldTypeCount ? kWidths[type] : 0;
}

bool TableFieldList::Append(uint32_t type)
{
    const uint32_t width = FieldTypeWidth(type);
    if (width == 0)
        return false;
    fields.push_back({type, width, GetRecordWidth()});
    return true;
}

uint32_t TableFieldList::GetRecordWidth() const
{
    return fields.empty() ? 0 : fields.back().offset + fields.back().width;
}

uint32_t TableFieldList::GetKeyWidth() const
{
    const size_t count = keyFieldCount < fields.size() ? keyFieldCount : fields.size();
    return count == 0 ? 0 : fields[count - 1].offset + fields[count - 1].width;
}
