#pragma once
// A text-mode byte stream over a device file: lines end in CR LF in the file and in LF in
// memory, as the device's run-time streams translate them. Whole lines of any length.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class File;
}

class TextStream {
public:
    enum class Mode : uint8_t {
        Read,  // an existing file
        Write, // created or truncated
    };
    // nullptr when the file cannot be opened.
    static std::unique_ptr<TextStream> Open(const std::wstring& path, Mode mode);
    ~TextStream();
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;

    // Appends the next line's bytes, its LF included, up to maxBytes bytes; CR LF reads as LF.
    // False at the end of the file with nothing read (or when the stream writes).
    bool ReadLine(std::string& line, size_t maxBytes = SIZE_MAX);
    bool Rewind();

    // Writes bytes with every LF as CR LF. False once any write failed.
    bool Write(std::string_view bytes);
    // Flushes writes to the medium. False when any write or the flush failed.
    bool Close();
    bool Failed() const { return failed_; }

    // Test hook: writes of all streams fail once this many more bytes have been written
    // (-1: never). Lets tests break a rewrite half-way.
    static void SetWriteFaultForTest(int64_t bytesBeforeFault);

private:
    TextStream(std::unique_ptr<plat::File> file, Mode mode);
    bool Fill();
    bool Flush();

    std::unique_ptr<plat::File> file_;
    Mode mode_;
    std::vector<char> buffer_;
    size_t pos_ = 0;
    bool eof_ = false;
    bool failed_ = false;
};
