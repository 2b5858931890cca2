#pragma once
// The advisor's table files: how one is found (plain file first, then a member of the mounted
// archives), the line and field syntax they share, and the loaders of each table.
//
// Lines end with CR LF; a LF alone is an ordinary byte, a CR before any other byte is dropped
// and every TAB is removed. An unterminated last line is lost, and a line "EOF" ends the file.
// Fields are separated by ";" without quoting. Text is in the platform's code page.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "advisor/decision_tables.h"
#include "base/ifile.h"

// An open table file read byte by byte (through a small buffer).
class TableStream {
public:
    explicit TableStream(std::unique_ptr<IFile> file) : file_(std::move(file)) {}
    // False at the end of the file or when reading fails.
    bool ReadByte(uint8_t& out);

private:
    std::unique_ptr<IFile> file_;
    uint8_t buffer_[4096];
    uint32_t size_ = 0;
    uint32_t position_ = 0;
};
using TableStreamPtr = std::unique_ptr<TableStream>;

class LineTokenizer {
public:
    explicit LineTokenizer(std::string line, char separator = ';') : line_(std::move(line)), separator_(separator) {}
    // The next field; empty past the end of the line.
    std::string NextToken();

private:
    std::string line_;
    size_t position_ = 0;
    char separator_;
};

class CAdvisorTables {
public:
    using TextMap = std::map<std::wstring, std::wstring>;
    using DirectionList = std::vector<std::pair<std::wstring, std::wstring>>;

    // folder + name as a plain file, else as an archive member. Neither: raises error 10
    // with the path unless quiet, and returns null.
    static TableStreamPtr OpenFile(const std::wstring& folder, const std::wstring& name, bool quiet = false);
    // The next raw line; "EOF" at the end (bytes of an unterminated line are dropped).
    static std::string ReadLine(TableStream& stream);
    // The next line that is neither empty nor begins with "#" or ";"; "EOF" at the end.
    static std::string ReadContentLine(TableStream& stream);
    // Key field 0 and value field column + 1 of every content line; the first occurrence of
    // a key wins, also against entries already in the map.
    static bool ParseProperties(TextMap& target, TableStream& stream, int32_t column);
    static bool ParseDecisionTables(DecisionTables& modules, TableStream& stream);

    void ReadVersion(const std::wstring& folder);
    // The version read first is kept for the process's life (only an empty line is read again).
    bool CheckVersion(const std::wstring& folder);
    bool LoadGeneralProperties(const std::wstring& folder);
    bool LoadSentences(const std::wstring& folder, int32_t language, bool textToSpeech);
    bool LoadSodTable(const std::wstring& folder, int32_t distanceVariant);
    bool LoadStreetDirections(const std::wstring& folder, int32_t language);
    bool LoadDecisionTables(DecisionTables& modules, const std::wstring& folder);
    // Empties every table but the version text.
    void Clear();

    const TextMap& GetGeneral() const { return generalSettings_; }
    const TextMap& GetSentences() const { return sentences_; }
    const TextMap& GetDistances() const { return sodTable_; }
    const DirectionList& GetStreetDirections() const { return streetDirections_; }
    const std::string& GetVersionText() const { return versionText_; }

private:
    TextMap generalSettings_;
    TextMap sentences_;
    TextMap sodTable_;
    DirectionList streetDirections_; // duplicates kept
    std::string versionText_;        // empty until read; "not found" without the file
};

// The configuration version the advisor works with.
inline constexpr const wchar_t* kAdvisorVersion = L"6.2.12";
