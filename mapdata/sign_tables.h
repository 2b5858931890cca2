#pragma once
// The traffic sign tables of a data set's "adas" folder: "Cookie2Sign.txt" (per ADAS key the
// sign codes, "key<TAB>code|code|...") and "Sign2Enum.txt" (per sign code its value and flag,
// "key<TAB>value|flag"). Both are read once when the data set opens and are only read
// afterwards, so any number of threads may look up at once.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SignEnum {
    uint16_t value = 0;
    uint8_t flag = 0;
};

class SignTables {
public:
    // False for an empty folder; otherwise the result of LoadCookie2Sign (Sign2Enum.txt is
    // read as well; without it every sign reads as {0, 0}).
    bool Load(const std::wstring& folder, bool archive);
    // 0 on success, -1 when the file cannot be read (the table is then left as it was).
    int LoadCookie2Sign();
    int LoadSign2Enum();

    // The codes of the key; empty when absent.
    std::vector<uint16_t> GetSigns(int32_t key) const;
    // The first entry whose key is not below the code, {0, 0} when there is none.
    SignEnum GetSignEnum(uint32_t code) const;

    // Parsers of the files' text (8-bit lines); lines without a tab, or Sign2Enum lines
    // without a "|" after the tab, are skipped.
    static void ParseCookie2Sign(const std::string& text, std::map<int32_t, std::vector<uint16_t>>& out);
    struct Entry {
        uint32_t key = 0;
        uint16_t value = 0;
        uint8_t flag = 0;
    };
    static void ParseSign2Enum(const std::string& text, std::vector<Entry>& out);

private:
    bool ReadFile(const wchar_t* name, std::string& text) const;

    std::map<int32_t, std::vector<uint16_t>> cookies_;
    std::vector<Entry> signs_; // sorted by key
    std::wstring folder_;
    bool archive_ = false;
};
