#pragma once
// A device root with the archive file system started, where tests put the address files they
// build with the address writer, and the last component error code.
#include <string>
#include <vector>

#include "base/component_error.h"
#include "base/sfs.h"
#include "base/tests/file_test_root.h"
#include "tools/address/address_writer.h"

class RecordFileTest : public FileTestRoot {
protected:
    void SetUp() override
    {
        FileTestRoot::SetUp();
        ClearComponentError();
    }

    // Writes the bytes to "Addr/<name>" under the root; the device path.
    std::wstring Put(const std::string& name, const addresswriter::Bytes& bytes)
    {
        WriteHost("Addr/" + name, std::string(bytes.begin(), bytes.end()));
        return L"\\Addr\\" + std::wstring(name.begin(), name.end());
    }
    // A record file of the given records; their offsets.
    std::wstring PutRecords(const std::string& name, const std::vector<addresswriter::Bytes>& records,
                            std::vector<uint32_t>& offsets, uint8_t format = 1)
    {
        addresswriter::RecordFile file(format);
        offsets.clear();
        for (const addresswriter::Bytes& record : records)
            offsets.push_back(file.Add(record));
        return Put(name, file.Finish());
    }
    // 0 when no error was raised.
    static int32_t LastCode()
    {
        const ComponentError* error = GetLastComponentError();
        return error ? error->GetCode() : 0;
    }
    static int32_t LastComponent()
    {
        const ComponentError* error = GetLastComponentError();
        return error ? error->GetComponent() : 0;
    }

    SfsArchiveSet archives_; // starts the archive file system
};
