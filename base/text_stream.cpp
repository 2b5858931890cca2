#include "base/text_stream.h"

#include <atomic>

#include "platform/file.h"

namespace {
constexpr size_t kBufferSize = 8192;
std::atomic<int64_t> g_writeFault{-1};
} // namespace

void TextStream::SetWriteFaultForTest(int64_t bytesBeforeFault)
{
    g_writeFault = bytesBeforeFault;
}

std::unique_ptr<TextStream> TextStream::Open(const std::wstring& path, Mode mode)
{
    auto file = mode == Mode::Read ? plat::File::Open(path, plat::Access::Read, plat::Disposition::OpenExisting)
                                   : plat::File::Open(path, plat::Access::Write, plat::Disposition::CreateAlways);
    if (!file)
        return nullptr;
    return std::unique_ptr<TextStream>(new TextStream(std::move(file), mode));
}

TextStream::TextStream(std::unique_ptr<plat::File> file, Mode mode) : file_(std::move(file)), mode_(mode) {}

TextStream::~TextStream()
{
    if (mode_ == Mode::Write)
        Flush();
}

bool TextStream::Fill()
{
    // Keeps what is unread (at most one CR waiting for its LF) in front of the new bytes.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos_));
    pos_ = 0;
    if (eof_)
        return false;
    const size_t kept = buffer_.size();
    buffer_.resize(kept + kBufferSize);
    const int64_t got = file_->Read(buffer_.data() + kept, kBufferSize);
    buffer_.resize(kept + (got > 0 ? static_cast<size_t>(got) : 0));
    if (got <= 0) {
        eof_ = true;
        if (got < 0)
            failed_ = true;
        return false;
    }
    return true;
}

bool TextStream::ReadLine(std::string& line, size_t maxBytes)
{
    if (mode_ != Mode::Read)
        return false;
    bool any = false;
    size_t taken = 0;
    while (taken < maxBytes) {
        if (pos_ >= buffer_.size() && !Fill())
            break;
        char c = buffer_[pos_];
        if (c == '\r') {
            // CR LF is one LF; needs the next byte, which may lie in the next block.
            if (pos_ + 1 >= buffer_.size())
                Fill();
            if (pos_ + 1 < buffer_.size() && buffer_[pos_ + 1] == '\n') {
                ++pos_;
                c = '\n';
            }
        }
        ++pos_;
        line.push_back(c);
        any = true;
        ++taken;
        if (c == '\n')
            break;
    }
    return any;
}

bool TextStream::Rewind()
{
    if (mode_ != Mode::Read)
        return false;
    buffer_.clear();
    pos_ = 0;
    eof_ = false;
    return file_->Seek(0, plat::SeekOrigin::Begin) == 0;
}

bool TextStream::Write(std::string_view bytes)
{
    if (mode_ != Mode::Write)
        return false;
    for (const char c : bytes) {
        if (c == '\n')
            buffer_.push_back('\r');
        buffer_.push_back(c);
    }
    if (buffer_.size() >= kBufferSize)
        Flush();
    return !failed_;
}

bool TextStream::Flush()
{
    if (failed_ || buffer_.empty()) {
        buffer_.clear();
        return !failed_;
    }
    size_t size = buffer_.size();
    int64_t fault = g_writeFault.load();
    if (fault >= 0) {
        if (static_cast<int64_t>(size) > fault) {
            size = static_cast<size_t>(fault);
            failed_ = true;
        }
        g_writeFault = fault - static_cast<int64_t>(size);
    }
    if (size > 0 && file_->Write(buffer_.data(), size) != static_cast<int64_t>(size))
        failed_ = true;
    buffer_.clear();
    return !failed_;
}

bool TextStream::Close()
{
    if (mode_ == Mode::Write) {
        Flush();
        if (!failed_ && !file_->Flush())
            failed_ = true;
    }
    return !failed_;
}
