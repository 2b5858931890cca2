#pragma once
// "LStreet.stre": per area key a directory of streets ("|<element key or name>@<count>") and
// their groups of map object ids, so a street's objects are known without searching the map.
// The key table at the end is searched on the file; one key's directory is held at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/csfs_file.h"

class LStreetFile {
public:
    // False (code 13, severity 1) when "LStreetVersion" of "FileVersions" is not 0.
    static bool CheckVersion(const std::wstring& mapInfoPath, bool archive);

    // Code 12, severity 1 when the file cannot be opened or is empty.
    bool Open(const std::wstring& path);
    void Close();
    bool IsOpen() const { return file_.IsOpen(); }
    void SetGeoStreets(bool flag) { geoStreets_ = flag; }

    // Forgets the current key and its directory.
    void Reset();
    // Makes the key's section current; a key without a section (or a damaged one) leaves an
    // empty directory.
    void LoadKey(uint32_t key);
    int64_t GetCurrentKey() const { return currentKey_; }

    bool FindEntry(const std::wstring& text, bool force);
    bool FindObject(uint32_t elementKey);
    uint32_t GetCount() const { return count_; }
    uint32_t GetWordIndex() const { return wordIndex_; }

    // The found entry's group without its last word; left empty when the group cannot be read.
    void ReadGroup(uint32_t elementKey, std::vector<uint32_t>& words);
    // The found entry's group as k, objects..., last word: the first k objects and all of them.
    void ReadGroupSplit(const std::wstring& text, std::vector<uint32_t>& firstPart, std::vector<uint32_t>& objects);

private:
    bool ReadWord(uint32_t position, uint32_t& value);
    bool ReadGroupWords(std::vector<uint32_t>& words);

    uint32_t keyTable_ = 0;
    int64_t currentKey_ = -1;
    std::wstring directory_;
    uint32_t groupTable_ = 0;
    std::wstring pattern_;
    uint32_t count_ = 0;
    uint32_t wordIndex_ = 0;
    CSfsFile file_;
    uint32_t size_ = 0;
    bool geoStreets_ = false;
};
