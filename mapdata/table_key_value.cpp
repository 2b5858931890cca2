/*
 * Holds one table value as raw little-endian bytes in a fixed buffer with its type code, and
 * converts it to numbers or text on request. The setters zero the buffer before they copy, so the
 * bytes behind a short text are zero as well. Each getter looks at the type first, which makes
 * stale bytes under an invalid type harmless to read over.
 */
#include "mapdata/table_key_value.h"

#include <bit>
#include <cstring>
#include <string>

#include "mapdata/table_field_list.h"
#include "platform/text.h"

namespace {

// Builds the number by shifts, so the host's byte order does not matter: bytes 34 12 give 0x1234.
uint64_t ReadLE(const uint8_t* p, uint32_t size)
{
    uint64_t v = 0;
    for (uint32_t i = 0; i < size; ++i)
        v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

} // namespace

TableKeyValue::TableKeyValue(uint8_t type) : type_(type < kInvalidType ? type : kInvalidType) {}

uint32_t TableKeyValue::SizeOf(uint32_t type)
{
    return type < kInvalidType ? FieldTypeWidth(type) : 0;
}

void TableKeyValue::Set(const uint8_t* raw, uint32_t type)
{
    if (type >= kInvalidType) {
        type_ = kInvalidType;
        return;
    }
    type_ = static_cast<uint8_t>(type);
    std::memset(value_, 0, sizeof value_);
    // Without raw bytes the result is a valid zero value of the type, not an invalid one.
    if (!raw)
        return;
    const uint32_t size = SizeOf(type);
    if (IsTextFieldType(type)) {
        // A text that fills its field has no zero byte: never read past the field.
        const void* end = std::memchr(raw, 0, size);
        const size_t length = end ? static_cast<const uint8_t*>(end) - raw : size;
        std::memcpy(value_, raw, length);
    } else {
        std::memcpy(value_, raw, size);
    }
}

void TableKeyValue::SetText(std::string_view text)
{
    if (!IsTextFieldType(type_)) {
        type_ = kInvalidType;
        return;
    }
    std::memset(value_, 0, sizeof value_);
    // A longer text is cut at the type's width and then has no zero byte, which GetText allows
    // for.
    const size_t length = text.size() < SizeOf(type_) ? text.size() : SizeOf(type_);
    std::memcpy(value_, text.data(), length);
}

void TableKeyValue::SetText(std::wstring_view text)
{
    // The converted text need only live until this statement ends, as the call copies it into the
    // buffer.
    SetText(std::string_view(plat::WideToCodePage(text)));
}

std::pair<const uint8_t*, uint32_t> TableKeyValue::GetData() const
{
    if (type_ >= kInvalidType)
        return {nullptr, 0};
    return {value_, SizeOf(type_)};
}

void TableKeyValue::Assign(const TableKeyValue& other)
{
    if (this == &other)
        return;
    if (other.type_ >= kInvalidType) {
        type_ = kInvalidType;
        return;
    }
    type_ = other.type_;
    std::memset(value_, 0, sizeof value_);
    std::memcpy(value_, other.value_, SizeOf(type_));
}

int64_t TableKeyValue::GetInt() const
{
    // The casts to the narrow type decide the sign: a byte 0xFF is -1 as kFieldInt8 and 255 as
    // kFieldUInt8. An unsigned 64-bit value with its top bit set comes back negative.
    switch (type_) {
    case kFieldInt8:
        return static_cast<int8_t>(value_[0]);
    case kFieldUInt8:
        return value_[0];
    case kFieldInt16:
        return static_cast<int16_t>(ReadLE(value_, 2));
    case kFieldUInt16:
        return static_cast<uint16_t>(ReadLE(value_, 2));
    case kFieldInt32:
        return static_cast<int32_t>(ReadLE(value_, 4));
    case kFieldUInt32:
        return static_cast<uint32_t>(ReadLE(value_, 4));
    case kFieldInt64:
    case kFieldUInt64:
        return static_cast<int64_t>(ReadLE(value_, 8));
    default:
        return 0;
    }
}

double TableKeyValue::GetFloat() const
{
    if (type_ == kFieldFloat)
        return std::bit_cast<float>(static_cast<uint32_t>(ReadLE(value_, 4)));
    if (type_ == kFieldDouble)
        return std::bit_cast<double>(ReadLE(value_, 8));
    return static_cast<double>(GetInt());
}

// The view points into this object's buffer, so it must not outlive the object or a later change
// of its value.
std::string_view TableKeyValue::GetText() const
{
    if (!IsTextFieldType(type_))
        return {};
    const uint32_t size = SizeOf(type_);
    const void* end = std::memchr(value_, 0, size);
    return {reinterpret_cast<const char*>(value_),
            end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - value_) : size};
}
