#pragma once
// A CFileBase over a file of the device, opened by an 8-bit path in the platform's code page.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/file_base.h"

namespace plat {
class File;
}

class CDiskFile : public CFileBase {
public:
    // Mode bits 0 and 1: both open an existing file for reading and writing, bit 1 alone
    // creates or truncates it for writing, bit 0 alone opens it for reading. kBigEndian in
    // flags selects big-endian values.
    CDiskFile(const char* path, uint32_t flags);
    ~CDiskFile() override;

    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Read16(uint16_t* values, uint32_t count) override;
    uint32_t Read32(uint32_t* values, uint32_t count) override;
    uint32_t Write(const void* buffer, uint32_t count) override;
    uint32_t Write16(const uint16_t* values, uint32_t count) override;
    uint32_t Write32(const uint32_t* values, uint32_t count) override;
    bool Seek(int32_t offset, uint32_t origin) override;
    uint32_t GetSize() override;
    uint32_t GetPosition() override;

private:
    template <class T> uint32_t WriteSwapped(const T* values, uint32_t count);
    uint32_t RawRead(void* buffer, uint32_t count);
    uint32_t RawWrite(const void* buffer, uint32_t count);
    // Gives back the read-ahead so that the platform file stands at the logical position.
    bool DropReadAhead();

    std::unique_ptr<plat::File> file_;
    std::vector<uint8_t> readAhead_; // bytes read from the file but not yet handed out
    size_t readAheadPos_ = 0;
};
