// The record a later start of the program sends the running one over its socket, read as
// outside input: a record taken is within the size bound and is exactly the bytes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/instance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t at = 0;
    plat::InstanceRecord record;
    const bool taken = plat::ReadInstanceRecord(
        [&](uint8_t* buffer, size_t wanted) {
            if (wanted > size - at)
                return false;
            std::memcpy(buffer, data + at, wanted);
            at += wanted;
            return true;
        },
        record);
    if (!taken)
        return 0;
    if (record.data.size() > plat::kMaxInstanceRecordBytes)
        std::abort();
    const std::vector<uint8_t> again = plat::EncodeInstanceRecord(record);
    if (again.size() != at || std::memcmp(again.data(), data, at) != 0)
        std::abort();
    return 0;
}
