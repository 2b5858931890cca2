// TMC tables: the version file, the location table and the event table opened from a TMC
// folder, then a message of every event located at every location, with each extent, both
// directions and both directionalities, as the TMC engine locates them.
// Input: the version file as a part, the location table as a part, then the event table.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "tmc/tmc_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    fuzzsupport::ByteReader in(data, size);
    const std::vector<uint8_t> version = in.TakePart();
    const std::vector<uint8_t> locations = in.TakePart();
    if (!fuzzsupport::PutFile(L"\\Tmc\\TmcVersion.txt", version) ||
        !fuzzsupport::PutFile(L"\\Tmc\\Locations.txt", locations) ||
        !fuzzsupport::PutFile(L"\\Tmc\\Events0.txt", in.Rest(), in.RestSize()))
        return 0;
    TmcTables tables;
    if (!tables.Open(L"\\Tmc", L"", -1))
        return 0;
    // At most a few hundred locations, so that a large table stays quick.
    size_t done = 0;
    for (uint32_t code = 1; code <= 0xFFFF && done < 300; ++code) {
        if (!tables.FindLocation(uint16_t(code)))
            continue;
        ++done;
        for (uint8_t extent : {0, 1, 7, 31}) {
            for (int variant = 0; variant < 4; ++variant) {
                TmcMessage message;
                message.location = uint16_t(code);
                message.extent = extent;
                message.negative = (variant & 1) != 0;
                message.bothDirections = (variant & 2) != 0;
                TmcEngine::Locate(tables, message);
                if (message.rect[0] > message.rect[2] || message.rect[1] > message.rect[3])
                    __builtin_trap();
            }
        }
    }
    return 0;
}
