#pragma once
// Files read (and members overwritten in place) through the archive file system: members
// of mounted archives first, plain files of the same path otherwise.
#include <cstdint>
#include <memory>
#include <string>

#include "base/ifile.h"
#include "base/sfs.h"

class CSfsFile : public IFile {
public:
    CSfsFile() = default;
    ~CSfsFile() override;
    CSfsFile(const CSfsFile&) = delete;
    CSfsFile& operator=(const CSfsFile&) = delete;

    // Index tables: access read / write / read and write; share none / read / read and
    // write / read, write and delete; creation create-new / create-always / open-existing /
    // open-always; flags none / sequential scan / random access. False while the archive
    // file system is not started.
    bool Open(const std::wstring& path, uint32_t accessIndex, uint32_t shareIndex, uint32_t creationIndex,
              uint32_t flagsIndex) override;
    bool IsOpen() const override { return handle_ != kSfsInvalidHandle; }
    bool Close() override { return Close(handle_); }
    uint32_t Seek(int32_t offset, uint32_t origin) override;
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void* buffer, uint32_t count) override;
    uint32_t GetSize() override { return GetSize(handle_); }
    // Archive files never change size.
    bool SetSize(uint32_t) override { return false; }

    // Closes the handle in the cell and sets it invalid; true when it was closed or
    // already invalid.
    static bool Close(SfsHandle& cell);
    // Size by seeking to the end; the position is kept.
    static uint32_t GetSize(SfsHandle cell);

private:
    SfsHandle handle_ = kSfsInvalidHandle;
};

// Read-only holder of one handle of the archive file system.
class SfsFile {
public:
    SfsFile();
    ~SfsFile();
    SfsFile(const SfsFile&) = delete;
    SfsFile& operator=(const SfsFile&) = delete;

    // Opens for reading, shared for reading, an existing file.
    bool Open(const std::wstring& path);
    bool IsOpen() const { return cell_ && *cell_ != kSfsInvalidHandle; }
    bool Close();
    // Bytes read; 0 on failure.
    uint32_t Read(void* buffer, uint32_t length);
    // From the beginning; the new position or kSfsInvalidPosition.
    uint32_t Seek(uint32_t position);
    uint32_t GetSize();

private:
    std::unique_ptr<SfsHandle> cell_;
};
