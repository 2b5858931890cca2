#pragma once
// One key=value line of a text file.
#include <cstdint>
#include <string>
#include <string_view>

class TextEntry {
public:
    TextEntry() = default;
    TextEntry(std::wstring key, std::wstring value, bool modified = false);

    // Key before the first '=', value after it, both trimmed; no '=': both empty.
    void Parse(std::wstring_view line);

    const std::wstring& GetKey() const { return key_; }
    const std::wstring& GetValue() const { return value_; }
    void SetValue(std::wstring value);
    uint8_t GetId() const { return id_; }
    bool IsModified() const { return modified_; }
    // key " = " value and a line feed; empty for entries that are not key=value.
    void ToLine(std::wstring& out) const;

    // The entry's key is not empty and equals key without regard to case.
    bool MatchesKey(std::wstring_view key) const;

private:
    uint8_t id_ = 0; // 0: key=value entry
    bool modified_ = false;
    std::wstring key_;
    std::wstring value_;
};

// Leading spaces and tabs; trailing spaces, tabs, carriage returns and line feeds.
std::wstring_view TrimEntryText(std::wstring_view text);
