#pragma once
// The name file of a map data set ("<base>.nam"): the names of its map objects, read in
// pages of 8192 bytes. A name id addresses one entry: page id >> 13, offset id & 0x1FFF;
// -1 names nothing. An entry is a list of parts (length byte, that many bytes of 8-bit
// code-page text, code byte) ended by the data set's end flag in place of a length byte; it
// never crosses its page. The data set's own separators split the texts into route names,
// alternate names and base names.
//
// Entries come from the file, so each read stays inside its page: an id past the file or an
// entry that reaches the page's end before its end flag reads nothing and raises error 24.
#include <cstdint>
#include <string>
#include <vector>

#include "base/ref_cnt_ptr.h"
#include "base/sfs.h"
#include "mapdata/map_file.h"
#include "mapdata/map_file_cache.h"
#include "mapdata/name_separators.h"
#include "mapdata/page_cursor.h"

struct NameWord {
    std::wstring text;
    uint16_t code = 0; // the part's code; the first part's plus 100
    bool operator==(const NameWord&) const = default;
};

class INameReader {
public:
    virtual ~INameReader() = default;
    virtual bool Open(const std::wstring& basePath) = 0;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;
    // The first part's text without a leading flag, cut before its first separator.
    virtual bool GetName(int32_t id, std::wstring& out) = 0;
    // The first part's text after its route name flag; false (out unchanged) without one.
    virtual bool GetRouteName(int32_t id, std::wstring& out) = 0;
    // Every part's whole text, joined by the alternate name flag.
    virtual bool GetAllNames(int32_t id, std::wstring& out) = 0;
    // Appends the words of every part (see NameFile::GetNameWords).
    virtual bool GetNameWords(int32_t id, std::vector<NameWord>& out, bool filtered, bool baseNamesOnly) = 0;
    // The entry's bytes up to and including its end flag.
    virtual bool GetRawEntry(int32_t id, std::vector<uint8_t>& out) = 0;
};

class NameFile : public INameReader {
public:
    static constexpr uint32_t kPageSize = 8192;
    static constexpr int32_t kNoName = -1;
    // Component 11: the file cannot be opened, or an entry lies outside it or is damaged.
    static constexpr int32_t kErrorNameFile = 24;

    explicit NameFile(const MapFileCachePtr& cache, const NameSeparators& separators = {});
    ~NameFile() override;
    NameFile(const NameFile&) = delete;
    NameFile& operator=(const NameFile&) = delete;

    // The data set sets its own separators (from its "MapInfo.txt") before it reads names.
    void SetSeparators(const NameSeparators& separators) { separators_ = separators; }
    const NameSeparators& GetSeparators() const { return separators_; }

    // Mapped directly, else through a mounted archive of the default archive set.
    bool Open(const std::wstring& basePath) override;
    bool IsOpen() const override { return static_cast<bool>(file_); }
    void Close() override;
    bool GetName(int32_t id, std::wstring& out) override;
    bool GetRouteName(int32_t id, std::wstring& out) override;
    bool GetAllNames(int32_t id, std::wstring& out) override;
    // Words of each part: a word ends before the next separator; the first part's words carry
    // its code plus 100. A word after a base name flag is a lone base word, one after a route
    // or alternate flag followed by a base name flag (or a part beginning with the base name
    // flag) a full base word. Not filtered: all but lone base words; filtered with
    // baseNamesOnly: only base words; filtered without: all words.
    bool GetNameWords(int32_t id, std::vector<NameWord>& out, bool filtered, bool baseNamesOnly) override;
    bool GetRawEntry(int32_t id, std::vector<uint8_t>& out) override;
    // Which reading of a name ReadName gives.
    struct NameReading {
        bool route = false;        // the route name
        bool all = false;          // every part
        bool firstSegment = false; // cut at the first separator
    };
    bool ReadName(int32_t id, std::wstring& out, const NameReading& reading);

private:
    struct Part {
        const uint8_t* text;
        uint8_t length;
        uint8_t code;
    };
    // The entry's parts; false (error 24) when the id lies past the file or the entry runs
    // to its page's end without its end flag.
    // The cursor holds the page the parts point into.
    bool ReadParts(int32_t id, PageCursor& cursor, std::vector<Part>& parts);
    std::wstring Widen(const Part& part) const;
    bool IsSeparator(wchar_t c) const;

    six::RefCntPtr<SfsArchiveSet> archiveSet_;
    MapFileCachePtr cache_;
    MapFilePtr file_;
    NameSeparators separators_;
};
