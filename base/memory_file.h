#pragma once
// A CFileBase over a caller's buffer (not owned); it never grows.
#include <cstdint>

#include "base/file_base.h"

class CMemoryFile : public CFileBase {
public:
    // Open when flags has kModeRead or kModeWrite, the buffer is not null and size is not 0.
    CMemoryFile(void* buffer, uint32_t size, uint32_t flags);

    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Read16(uint16_t* values, uint32_t count) override;
    uint32_t Read32(uint32_t* values, uint32_t count) override;
    uint32_t Write(const void* buffer, uint32_t count) override;
    uint32_t Write16(const uint16_t* values, uint32_t count) override;
    uint32_t Write32(const uint32_t* values, uint32_t count) override;
    bool Seek(int32_t offset, uint32_t origin) override;
    uint32_t GetSize() override { return size_; }
    uint32_t GetPosition() override { return position_; }

private:
    uint32_t size_ = 0;
    uint8_t* data_ = nullptr;
    uint32_t position_ = 0;
};
