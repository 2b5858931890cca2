#pragma once
// Whole-file reading for small data files beside the map's data (zone files): the file in one
// memory buffer with a NUL byte after its last byte, found at its path or, failing that, by
// its name in each of the data layer's search folders.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MemoryDataFile {
public:
    // Files larger than this are refused rather than read into memory.
    static constexpr uint64_t kMaxSize = 64u << 20;

    // False when the file cannot be opened or read, or is too large.
    bool Open(const std::wstring& path, uint32_t flags = 0);
    bool IsOpen() const { return open_; }
    // size + 1 bytes, the last one NUL; valid while open.
    const uint8_t* GetData() const { return buffer_.data(); }
    const char* GetText() const { return reinterpret_cast<const char*>(buffer_.data()); }
    uint64_t GetSize() const { return open_ ? buffer_.size() - 1 : 0; }
    void Release();

private:
    std::vector<uint8_t> buffer_;
    bool open_ = false;
};

// The data layer's search folders, tried in order for a file that does not open at its path.
void SetDataSearchFolders(std::vector<std::wstring> folders);
std::vector<std::wstring> GetDataSearchFolders();

// Opens the path, else "<folder>\<name>" for each search folder, the name being the text after
// the path's last '\' (or ':'); true when one opened.
bool OpenDataFile(MemoryDataFile& file, const std::wstring& path, uint32_t flags = 0);
