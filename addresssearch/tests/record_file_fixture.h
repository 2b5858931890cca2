#pragma once
// A device root with the archive file system started, where tests put the address files they
// build with the address writer, and the last component error code.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/component_error.h"
#include "base/sfs.h"
#include "base/tests/file_test_root.h"
#include "tools/address/address_writer.h"

// Moves a key of the centred keyed list at the offset by one, the keys staying in order, so
// that the list no longer names it; false when it cannot (another coding, the key is the
// list's base, or its neighbours leave no room).
inline bool MoveKeyAside(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t key)
{
    const auto read = [&](uint32_t at, uint32_t width) {
        uint32_t v = 0;
        for (uint32_t i = 0; i < width; ++i)
            v |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
        return v;
    };
    const uint8_t h = bytes[offset];
    const uint32_t countWidth = (h >> 4) & 3u, baseWidth = (h & 3u) + 1, w = ((h >> 2) & 3u) + 1;
    if ((h >> 6) != 1)
        return false;
    const uint32_t n = read(offset + 1, countWidth), base = read(offset + 1 + countWidth, baseWidth);
    const uint32_t deltas = offset + 1 + countWidth + baseWidth, k = n / 2;
    // Keys in order with the index of their delta (-1: the base).
    std::vector<std::pair<int64_t, int64_t>> keys;
    for (uint32_t i = 0; i < k; ++i)
        keys.push_back({int64_t{base} - read(deltas + i * w, w), i});
    if (n % 2)
        keys.push_back({base, -1});
    for (uint32_t j = 0; j < k; ++j)
        keys.push_back({int64_t{base} + read(deltas + (k + j) * w, w), k + j});
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].first != key || keys[i].second < 0)
            continue;
        for (const int64_t moved : {int64_t{key} + 1, int64_t{key} - 1}) {
            const bool lower = keys[i].second < static_cast<int64_t>(k);
            const int64_t delta = lower ? int64_t{base} - moved : moved - base;
            if (moved < 0 || delta < 0 || delta >= (int64_t{1} << (8 * w)) || (i > 0 && moved <= keys[i - 1].first) ||
                (i + 1 < keys.size() && moved >= keys[i + 1].first))
                continue;
            for (uint32_t b = 0; b < w; ++b)
                bytes[deltas + keys[i].second * w + b] = static_cast<uint8_t>(delta >> (8 * b));
            return true;
        }
    }
    return false;
}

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
