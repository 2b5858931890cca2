// The system's zone files, read as outside input: a file the reader takes must answer every
// moment with an offset in the range it allows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/zone_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<plat::ZoneRules> zone = plat::ZoneRules::Parse({data, size});
    if (!zone)
        return 0;
    const int64_t moments[] = {std::numeric_limits<int64_t>::min(),
                               -62135596800ll,
                               -1,
                               0,
                               1711846800,
                               1729990800,
                               4118587200ll,
                               253402300799ll,
                               std::numeric_limits<int64_t>::max()};
    for (const int64_t at : moments) {
        const int32_t offset = zone->UtcOffsetSeconds(at);
        // Rule offsets may reach 25 hours; anything beyond is a reader fault.
        if (offset < -26 * 3600 || offset > 26 * 3600)
            std::abort();
    }
    for (const int64_t t : zone->Transitions())
        (void)zone->UtcOffsetSeconds(t);
    return 0;
}
