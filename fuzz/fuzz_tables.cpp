// Table files: fixed-record ".fsr" and variable-length ".fsx" tables with their key
// directories and scrambled pages, opened, walked record by record and searched.
// Input: a flags byte (bit 0: .fsx, bit 1: memory-mapped plain file), a key length byte (low
// 4 bits), the key, then the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "mapdata/fsx_table.h"
#include "mapdata/table_file.h"

namespace {

constexpr int kMaxSteps = 4096;

template <class Iterator> void Walk(Iterator it)
{
    for (int steps = 0; steps < kMaxSteps && it.IsValid(); ++steps)
        it.Next();
}

void Fsr(const std::wstring& path, bool direct, const uint8_t* key, size_t keyLength)
{
    TableFile table;
    if (!(direct ? table.OpenDirect(path) : table.Open(path)))
        return;
    TableIterator all = table.IteratorAt(0);
    for (int steps = 0; steps < kMaxSteps && all.IsValid(); ++steps) {
        const uint8_t* record = all.GetRecord();
        // Every record found as a key of its own leads back into the directory.
        if (steps % 64 == 0 && record)
            Walk(table.Find(record, table.GetRecordSize(), false));
        all.Next();
    }
    Walk(table.Find(key, keyLength, false));
    Walk(table.Find(key, keyLength, true));
    Walk(table.FindFloor(key, keyLength, false));
    if (table.GetRecordCount() > 0)
        Walk(table.IteratorAt(table.GetRecordCount() - 1));
}

void Fsx(const std::wstring& path, bool direct, const uint8_t* key, size_t keyLength)
{
    FsxTable table;
    if (!(direct ? table.OpenDirect(path) : table.Open(path)))
        return;
    Walk(table.Find(key, keyLength, false));
    Walk(table.Find(key, keyLength, true));
    Walk(table.Find(key, 0, true));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    fuzzsupport::ByteReader in(data, size);
    const uint8_t flags = in.Take();
    uint8_t key[16] = {};
    const size_t keyLength = in.Take() & 15;
    for (size_t i = 0; i < keyLength; ++i)
        key[i] = in.Take();
    const bool fsx = flags & 1;
    const std::wstring path = fsx ? L"\\Fuzz\\input.fsx" : L"\\Fuzz\\input.fsr";
    if (!fuzzsupport::PutFile(path, in.Rest(), in.RestSize()))
        return 0;
    if (fsx)
        Fsx(path, flags & 2, key, keyLength);
    else
        Fsr(path, flags & 2, key, keyLength);
    return 0;
}
