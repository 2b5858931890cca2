#pragma once
// A typed value with which tables are searched and in which fields of found records are
// handed out: a 256-byte buffer and a field type code. Its byte image as a key is the
// first width(type) bytes of the buffer.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

class TableKeyValue {
public:
    static constexpr uint32_t kCapacity = 256;
    static constexpr uint8_t kInvalidType = 16;

    // A zero value of the type; codes of 16 and above give the invalid type 16.
    explicit TableKeyValue(uint8_t type = kInvalidType);

    // Copies the value by its type: 1, 2, 4 or 8 bytes, or for a text type the text up to
    // its zero byte or the type's width. An invalid type stores 16 and copies nothing.
    void Set(const uint8_t* raw, uint32_t type);
    // For the text types copies at most the type's width in characters (8-bit text); any
    // other type becomes 16.
    void SetText(std::string_view text);
    // The same for wide text, converted to Windows-1252.
    void SetText(std::wstring_view text);
    // Pointer and size of the value; nullptr and 0 for an invalid type.
    std::pair<const uint8_t*, uint32_t> GetData() const;
    // Copies type and value of the other; an invalid type gives 16.
    void Assign(const TableKeyValue& other);

    uint8_t GetType() const { return type_; }
    bool IsValid() const { return type_ < kInvalidType; }
    // The value as a number (integer types little-endian, sign-extended where signed); 0
    // for texts and invalid values.
    int64_t GetInt() const;
    double GetFloat() const;
    // The text up to its zero byte, as stored (Windows-1252).
    std::string_view GetText() const;

    // Size of a value of that type; 0 for 16 and above.
    static uint32_t SizeOf(uint32_t type);

private:
    uint8_t value_[kCapacity] = {};
    uint8_t type_ = kInvalidType;
};
