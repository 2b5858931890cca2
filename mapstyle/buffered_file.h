#pragma once
// A plain file read through one aligned 8192-byte block, so that readers of style and
// landmark files can ask for 1-, 2- and 4-byte pieces without a system call each.
#include <cstdint>
#include <memory>
#include <string>

#include "base/ifile.h"

namespace plat {
class File;
}

class BufferedFile : public IFile {
public:
    static constexpr uint32_t kBlockSize = 8192;

    BufferedFile();
    ~BufferedFile() override;
    BufferedFile(const BufferedFile&) = delete;
    BufferedFile& operator=(const BufferedFile&) = delete;

    // Index tables as IFile's: access read / write / read and write; creation create-new /
    // create-always / open-existing / open-always; share and flags are accepted as given.
    bool Open(const std::wstring& path, uint32_t accessIndex, uint32_t shareIndex, uint32_t creationIndex,
              uint32_t flagsIndex) override;
    bool IsOpen() const override { return handle_ != nullptr; }
    bool Close() override;
    // origin 0 from the start, 1 from the current position, 2 backwards from the end (size -
    // offset), any other origin position 0. Targets outside 0..size fail.
    uint32_t Seek(int32_t offset, uint32_t origin) override;
    // Whole blocks of a large read go straight from the file to the caller.
    uint32_t Read(void* buffer, uint32_t count) override;
    // Straight to the file at the current position, past the block.
    uint32_t Write(const void* data, uint32_t count) override;
    // The size taken at opening (grown by writes).
    uint32_t GetSize() override { return size_; }
    bool SetSize(uint32_t size) override;

private:
    uint32_t Position() const;
    bool MoveHandle(uint32_t position);
    // Reads the block into the buffer; false when the handle cannot be moved there.
    bool Fill(uint32_t block);

    std::unique_ptr<plat::File> handle_;
    uint32_t handlePosition_ = 0;
    uint32_t size_ = 0;
    std::unique_ptr<uint8_t[]> buffer_;
    uint32_t filled_ = 0;
    uint32_t offset_ = 0;
    uint32_t block_ = 0;
    bool valid_ = false; // the buffer holds block_, and the position is block_ * 8192 + offset_
};
