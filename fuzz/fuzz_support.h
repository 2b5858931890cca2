#pragma once
// What every fuzz target shares: a device root in a temporary folder made once per run,
// sleeps that return at once, the archive layer started, and inputs written as device files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzzsupport {

// Sets up the device root (in /dev/shm when there is one), the clock and the archive layer at
// the first call; later calls do nothing. The folder goes when the process ends normally.
void Start();

// Host path of a device path under the run's root.
std::filesystem::path Host(const std::wstring& devicePath);

// Writes the bytes as a device file (folders made); false when the file cannot be written.
bool PutFile(const std::wstring& devicePath, const uint8_t* data, size_t size);
bool PutFile(const std::wstring& devicePath, const std::vector<uint8_t>& bytes);

// Reads the input's bytes one by one, zero once they run out.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Take() { return pos_ < size_ ? data_[pos_++] : 0; }
    // A part of its own before the rest: a 16-bit little-endian length, then that many bytes
    // (fewer when the input ends). The seeds are written the same way (tools/fuzzseeds).
    std::vector<uint8_t> TakePart()
    {
        size_t length = Take();
        length |= static_cast<size_t>(Take()) << 8;
        length = length < size_ - pos_ ? length : size_ - pos_;
        std::vector<uint8_t> part(data_ + pos_, data_ + pos_ + length);
        pos_ += length;
        return part;
    }
    const uint8_t* Rest() const { return data_ + pos_; }
    size_t RestSize() const { return size_ - pos_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

} // namespace fuzzsupport
