#pragma once
// IFile over one platform file.
#include <cstdint>
#include <memory>
#include <string>

#include "base/ifile.h"

namespace plat {
class File;
}

// Closes the file held in the slot and empties it. Always true.
bool CloseFileHandle(std::unique_ptr<plat::File>& handle);

class Win32File : public IFile {
public:
    Win32File();
    ~Win32File() override;
    Win32File(const Win32File&) = delete;
    Win32File& operator=(const Win32File&) = delete;

    // Index tables: access read / write / read and write / none; share none / read /
    // read and write / read and write (sharing is not enforced on this platform); creation
    // create-new / create-always / open-existing / open-always; flags only advise caching.
    bool Open(const std::wstring& path, uint32_t accessIndex, uint32_t shareIndex, uint32_t creationIndex,
              uint32_t flagsIndex) override;
    bool IsOpen() const override;
    bool Close() override;
    uint32_t Seek(int32_t offset, uint32_t origin) override;
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void* buffer, uint32_t count) override;
    uint32_t GetSize() override;
    bool SetSize(uint32_t size) override;

private:
    std::unique_ptr<plat::File> handle_;
    bool canRead_ = false;
    bool canWrite_ = false;
};
