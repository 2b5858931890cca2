#pragma once
// The navigation library's file interface. Open takes indexes into tables of access, share,
// creation and flag values, so that callers need no platform constants.
#include <cstdint>
#include <string>

class IFile {
public:
    virtual ~IFile() = default;
    virtual bool Open(const std::wstring& path, uint32_t accessIndex, uint32_t shareIndex, uint32_t creationIndex,
                      uint32_t flagsIndex) = 0;
    virtual bool IsOpen() const = 0;
    virtual bool Close() = 0;
    // origin 1 current, 2 end, anything else begin. New position, 0xFFFFFFFF on failure.
    virtual uint32_t Seek(int32_t offset, uint32_t origin) = 0;
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    virtual uint32_t Write(const void* buffer, uint32_t count) = 0;
    virtual uint32_t GetSize() = 0;
    virtual bool SetSize(uint32_t size) = 0;
};

// Table indexes of IFile::Open.
enum : uint32_t {
    kFileAccessRead = 0,
    kFileAccessWrite = 1,
    kFileAccessReadWrite = 2,
    kFileAccessNone = 3, // Win32File only: attributes, no reading or writing
};
enum : uint32_t {
    kFileCreateNew = 0,
    kFileCreateAlways = 1,
    kFileOpenExisting = 2,
    kFileOpenAlways = 3,
};

constexpr uint32_t kInvalidFilePosition = 0xFFFFFFFFu;
