#pragma once
// One small file interface for everything the routing data set reads: plain files, members
// of mounted SFS archives, and whole files held in memory. Routing files are only read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/sfs.h"

namespace plat {
class File;
}

// Tell's answer when the position is not known.
constexpr uint32_t kKwaNoFilePosition = 0xFFFFFFFFu;

// Seek origins.
enum : uint32_t { kKwaSeekBegin = 0, kKwaSeekCurrent = 1, kKwaSeekEnd = 2 };

class KwaFile {
public:
    virtual ~KwaFile() = default;
    // mode 0 opens an existing file for reading; that is the only mode routing data uses.
    virtual bool Open(const std::wstring& path, uint32_t mode) = 0;
    virtual bool Seek(int32_t offset, uint32_t origin) = 0;
    // True only when all count bytes arrived.
    virtual bool Read(void* buffer, uint32_t count) = 0;
    virtual bool Write(const void* buffer, uint32_t count) = 0;
    // The whole contents when the file holds them in memory, else nullptr.
    virtual const uint8_t* GetData() const = 0;
    virtual bool IsOpen() const = 0;
    virtual uint32_t Tell() = 0;
    virtual void Close() = 0;

    // Closes the file, opens the path in the mode and answers IsOpen.
    static bool OpenPath(KwaFile& file, const std::wstring& path, uint32_t mode);
};

// A file of the device.
class KwaDiskFile final : public KwaFile {
public:
    KwaDiskFile();
    ~KwaDiskFile() override;
    bool Open(const std::wstring& path, uint32_t mode) override;
    bool Seek(int32_t offset, uint32_t origin) override;
    bool Read(void* buffer, uint32_t count) override;
    bool Write(const void* buffer, uint32_t count) override;
    const uint8_t* GetData() const override { return nullptr; }
    bool IsOpen() const override { return file_ != nullptr; }
    uint32_t Tell() override;
    void Close() override;

private:
    std::unique_ptr<plat::File> file_;
};

// A member of a mounted archive (or the plain file of that path) through the archive layer.
class KwaArchiveFile final : public KwaFile {
public:
    KwaArchiveFile() = default;
    ~KwaArchiveFile() override;
    bool Open(const std::wstring& path, uint32_t mode) override;
    bool Seek(int32_t offset, uint32_t origin) override;
    bool Read(void* buffer, uint32_t count) override;
    bool Write(const void*, uint32_t) override { return false; }
    const uint8_t* GetData() const override { return nullptr; }
    bool IsOpen() const override { return handle_ != kSfsInvalidHandle; }
    // The real position: a level sizes its page store from it.
    uint32_t Tell() override;
    void Close() override;

private:
    SfsHandle handle_ = kSfsInvalidHandle;
};

// A whole file read through the archive layer into one block, with a zero byte after it.
class KwaMemoryFile final : public KwaFile {
public:
    KwaMemoryFile() = default;
    ~KwaMemoryFile() override = default;
    bool Open(const std::wstring& path, uint32_t mode) override;
    // From the end the offset moves back from the size. A target outside the block fails.
    bool Seek(int32_t offset, uint32_t origin) override;
    // A read that would pass the end copies nothing.
    bool Read(void* buffer, uint32_t count) override;
    bool Write(const void*, uint32_t) override { return false; }
    const uint8_t* GetData() const override { return block_.empty() ? nullptr : block_.data(); }
    bool IsOpen() const override { return !block_.empty() && position_ <= size_; }
    uint32_t Tell() override { return block_.empty() ? kKwaNoFilePosition : position_; }
    void Close() override;
    uint32_t GetSize() const { return size_; }

private:
    std::vector<uint8_t> block_; // size_ + 1 bytes
    uint32_t position_ = 0;
    uint32_t size_ = 0;
};

// An archive file when throughArchives is set, else a disk file, opened with OpenPath. The
// object comes back even when it did not open (ask IsOpen); nullptr only without memory.
std::unique_ptr<KwaFile> OpenKwaFile(const std::wstring& path, uint32_t mode, bool throughArchives);
