/*
 * Builds a RIFF/WAVE file in memory from the inside out, each helper appending to or returning a
 * byte vector, with no shared state. MakeWave frames the format body and the sample bytes with
 * PutChunk, format first, and Riff then puts the outer header before them. Tone and Bytes16 supply
 * sample bytes for it. Samples16 turns bare sample bytes back into numbers and skips no header.
 */
#pragma once
// WAV images written and read back in code: for the sound tests and the fuzz seeds.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace wavetest {

inline void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
// Low half first, so that with Put16 all four bytes come out little-endian on any host.
inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A chunk: tag, size, body and the pad byte of an odd size.
inline void PutChunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& body)
{
    // Copies exactly four characters, so a shorter name needs its padding space, as in "fmt ".
    out.insert(out.end(), tag, tag + 4);
    // The size leaves out the pad byte: a 3-byte body records 3 but takes 12 bytes in all.
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1)
        out.push_back(0);
}

inline std::vector<uint8_t> FormatBody(uint32_t rate, uint16_t channels, uint16_t bits, uint16_t tag = 1)
{
    std::vector<uint8_t> body;
    // Bytes per frame across all channels: 2 channels of 16 bits give 4.
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    Put16(body, tag);
    Put16(body, channels);
    Put32(body, rate);
    Put32(body, rate * align);
    Put16(body, align);
    Put16(body, bits);
    return body;
}

// RIFF around the given chunks (already framed by PutChunk).
inline std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks)
{
    std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
    // The 4 counts the "WAVE" tag; the leading tag and this size field stay uncounted.
    Put32(out, static_cast<uint32_t>(4 + chunks.size()));
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

inline std::vector<uint8_t> MakeWave(uint32_t rate, uint16_t channels, uint16_t bits,
                                     const std::vector<uint8_t>& samples)
{
    std::vector<uint8_t> chunks;
    PutChunk(chunks, "fmt ", FormatBody(rate, channels, bits));
    PutChunk(chunks, "data", samples);
    return Riff(chunks);
}

// 16-bit little-endian samples of a sine tone (mono), level 0..1.
inline std::vector<int16_t> Tone(uint32_t rate, uint32_t count, double pitch, double level = 0.5)
{
    std::vector<int16_t> out(count);
    for (uint32_t i = 0; i < count; ++i)
        out[i] =
            static_cast<int16_t>(std::lround(level * 32767.0 * std::sin(2.0 * 3.14159265358979 * pitch * i / rate)));
    return out;
}

inline std::vector<uint8_t> Bytes16(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out;
    for (int16_t s : samples)
        Put16(out, static_cast<uint16_t>(s));
    return out;
}

inline std::vector<int16_t> Samples16(const uint8_t* data, size_t size)
{
    // An odd last byte is dropped: 5 bytes give 2 samples.
    std::vector<int16_t> out(size / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    return out;
}

inline std::vector<uint8_t> ReadHostFile(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty vector, just as an empty file does.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline bool WriteHostFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace wavetest
