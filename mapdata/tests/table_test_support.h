#pragma once
// Helpers of the table tests: Latin-1 names written as UTF-8 literals, and damaged headers
// that both table readers must refuse.
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

#include "base/component_error.h"
#include "mapdata/map_file_cache.h"

// Latin-1 (Windows-1252 below 256) bytes of a UTF-8 literal of Latin-1 characters.
inline std::string L1(const char* utf8)
{
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p;) {
        if (*p < 0x80) {
            out += static_cast<char>(*p++);
        } else {
            out += static_cast<char>(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        }
    }
    return out;
}

// A 16-bit little-endian value written into a good table's header, and the error opening the
// damaged copy must raise.
struct HeaderDamage {
    const char* what;
    size_t offset;
    uint32_t value;
    int32_t code;
};

// Each damaged copy, written by write (bytes to path), fails Open and OpenDirect with its
// error and leaves the table closed.
template <class Table, class Write>
void ExpectDamagedHeadersRefused(const MapFileCachePtr& cache, const std::vector<uint8_t>& good,
                                 std::span<const HeaderDamage> damages, const Write& write)
{
    for (const HeaderDamage& d : damages) {
        SCOPED_TRACE(d.what);
        std::vector<uint8_t> bad = good;
        bad[d.offset] = static_cast<uint8_t>(d.value);
        bad[d.offset + 1] = static_cast<uint8_t>(d.value >> 8);
        for (bool direct : {false, true}) {
            Table table(cache);
            ClearComponentError();
            const std::wstring path = write(bad);
            EXPECT_FALSE(direct ? table.OpenDirect(path) : table.Open(path));
            const ComponentError* error = GetLastComponentError();
            EXPECT_EQ(error ? error->GetCode() : 0, d.code);
            EXPECT_FALSE(table.IsOpen());
        }
    }
}
