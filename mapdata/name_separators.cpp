/*
 * Keeps the four separator codes as one atomic 64-bit value: a store replaces all four together,
 * and a load takes them apart at the same 16-bit positions.
 */
#include "mapdata/name_separators.h"

#include <atomic>

namespace {

// One word, so a reader never sees half of an update.
uint64_t Pack(const NameSeparators& s)
{
    return static_cast<uint64_t>(s.routeName) | static_cast<uint64_t>(s.alternateName) << 16 |
           static_cast<uint64_t>(s.baseName) << 32 | static_cast<uint64_t>(s.end) << 48;
}

std::atomic<uint64_t>& BaseMapSeparators()
{
    // Built on first use, so a call during another file's static initialization still finds the
    // defaults.
    static std::atomic<uint64_t> packed{Pack(NameSeparators{})};
    return packed;
}

} // namespace

void SetBaseMapNameSeparators(const NameSeparators& separators)
{
    BaseMapSeparators().store(Pack(separators));
}

NameSeparators GetBaseMapNameSeparators()
{
    const uint64_t packed = BaseMapSeparators().load();
    NameSeparators s;
    s.routeName = static_cast<uint16_t>(packed);
    s.alternateName = static_cast<uint16_t>(packed >> 16);
    s.baseName = static_cast<uint16_t>(packed >> 32);
    s.end = static_cast<uint16_t>(packed >> 48);
    return s;
}
