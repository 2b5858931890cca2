#include "base/text_file_reader.h"

#include <algorithm>

#include "base/text_stream.h"
#include "platform/text.h"

namespace {

const char kSfsUserTag = 0;
struct SfsUser {
    SfsUser() { SFS_AddUser(&kSfsUserTag); }
    ~SfsUser() { SFS_ReleaseUser(&kSfsUserTag); }
} g_sfsUser;

constexpr uint32_t kShareAll = 7; // read, write and delete
constexpr size_t kArchiveChunk = 256;

wchar_t Widen(unsigned char byte, bool raw)
{
    return raw ? static_cast<wchar_t>(byte) : plat::CodePageToWide(byte);
}

// text begins with prefix, compared without case over the prefix's length.
bool BeginsWithNoCase(std::wstring_view text, std::wstring_view prefix)
{
    return text.size() >= prefix.size() && plat::CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

} // namespace

TextFileReader::TextFileReader(std::wstring path, bool archive, bool create) : path_(std::move(path)), create_(create)
{
    if (archive)
        archive_ = std::make_unique<SfsHandle>(kSfsInvalidHandle);
    if (Open())
        refs_ = 1;
}

TextFileReader::~TextFileReader()
{
    Close();
}

bool TextFileReader::Open()
{
    if (archive_) {
        if (SFS_IsStarted())
            *archive_ = SFS_CreateFile(path_, kSfsGenericRead, kShareAll, kSfsOpenExisting, 0);
        return *archive_ != kSfsInvalidHandle;
    }
    stream_ = TextStream::Open(path_, TextStream::Mode::Read);
    if (!stream_ && create_)
        stream_ = TextStream::Open(path_, TextStream::Mode::Write);
    return stream_ != nullptr;
}

bool TextFileReader::IsOpen() const
{
    return archive_ ? *archive_ != kSfsInvalidHandle : stream_ != nullptr;
}

bool TextFileReader::AddRef()
{
    if (!IsOpen() && !Open())
        return false;
    ++refs_;
    return true;
}

void TextFileReader::Release(bool force)
{
    if (refs_ > 0)
        --refs_;
    if (refs_ == 0 || force) {
        Close();
        refs_ = 0;
    }
}

void TextFileReader::Close()
{
    if (archive_) {
        if (*archive_ != kSfsInvalidHandle)
            SFS_CloseHandle(*archive_);
        archive_.reset();
        return;
    }
    if (stream_) {
        stream_->Close();
        stream_.reset();
    }
}

bool TextFileReader::Rewind()
{
    if (archive_)
        return *archive_ != kSfsInvalidHandle && SFS_SetFilePointer(*archive_, 0, kSfsFileBegin) == 0;
    return stream_ && stream_->Rewind();
}

bool TextFileReader::ReadLine(std::wstring& line, size_t capacity, bool raw)
{
    line.clear();
    if (!IsOpen())
        return false;
    if (capacity < 2)
        return true;
    return archive_ ? ReadArchiveLine(line, capacity, raw) : ReadPlainLine(line, capacity, raw);
}

bool TextFileReader::ReadPlainLine(std::wstring& line, size_t capacity, bool raw)
{
    std::string bytes;
    const size_t limit = capacity - 1;
    // NUL bytes are no text: read on until the piece holds its characters or the line ends.
    while (line.size() < limit) {
        bytes.clear();
        if (!stream_->ReadLine(bytes, limit - line.size()))
            return !line.empty();
        for (const char c : bytes)
            if (c != 0)
                line.push_back(Widen(static_cast<unsigned char>(c), raw));
        if (bytes.back() == '\n')
            break;
    }
    return true;
}

bool TextFileReader::ReadArchiveLine(std::wstring& line, size_t capacity, bool raw)
{
    const size_t limit = capacity - 1;
    unsigned char chunk[kArchiveChunk];
    while (line.size() < limit) {
        const uint32_t want = static_cast<uint32_t>(std::min(kArchiveChunk, limit - line.size()));
        uint32_t got = 0;
        if (!SFS_Read(*archive_, chunk, want, &got) || got == 0)
            return false; // the end: an unfinished last line is not returned
        for (uint32_t i = 0; i < got; ++i) {
            const unsigned char byte = chunk[i];
            if (byte == '\n') {
                if (!line.empty() && line.back() == L'\r')
                    line.pop_back();
                line.push_back(L'\n');
                // The member position goes back to the byte after the line feed.
                const int32_t unread = static_cast<int32_t>(got - i - 1);
                if (unread > 0)
                    SFS_SetFilePointer(*archive_, -unread, kSfsFileCurrent);
                return true;
            }
            // A byte that is no character (NUL) is stepped over, never read again.
            if (byte != 0)
                line.push_back(Widen(byte, raw));
        }
    }
    return true;
}

TextFileReader::Section* TextFileReader::FindSection(std::wstring_view header)
{
    for (Section& section : sections_)
        if (!section.header.empty() && BeginsWithNoCase(header, section.header))
            return &section;
    return nullptr;
}

bool TextFileReader::GetValue(std::wstring_view header, std::wstring_view key, std::wstring& value)
{
    if (!IsOpen())
        return false;
    if (Section* section = FindSection(header)) {
        for (const TextEntry& entry : section->entries) {
            if (entry.MatchesKey(key)) {
                value = entry.GetValue();
                return true;
            }
        }
        if (section->loaded)
            return false;
    }
    return SearchFile(header, key, value);
}

bool TextFileReader::SearchFile(std::wstring_view header, std::wstring_view key, std::wstring& value)
{
    value.clear();
    if (!Rewind())
        return false;
    // Whole lines: a piece of a long line must never pass for a header or a key.
    std::wstring line;
    bool inSection = false;
    while (ReadLine(line, kWholeLine, false)) {
        if (!inSection) {
            inSection = BeginsWithNoCase(line, header);
            continue;
        }
        if (!line.empty() && line[0] == L'[')
            break;
        if (!line.empty() && line[0] == L';')
            continue;
        TextEntry entry;
        entry.Parse(line);
        if (!entry.MatchesKey(key))
            continue;
        value = entry.GetValue();
        if (!archive_) {
            Section* section = FindSection(header);
            if (section == nullptr) {
                sections_.push_back(Section{std::wstring(header), false, {}});
                section = &sections_.back();
            }
            section->entries.push_back(entry);
        }
        return true;
    }
    return false;
}

void TextFileReader::LoadSection(std::wstring_view header, bool raw)
{
    if (!IsOpen())
        return;
    Section section{std::wstring(header), true, {}};
    if (Rewind()) {
        std::wstring line;
        bool inSection = false;
        while (ReadLine(line, kWholeLine, raw)) {
            const std::wstring_view trimmed = TrimEntryText(line);
            if (trimmed.empty() || trimmed[0] == L';')
                continue;
            if (!inSection) {
                inSection = trimmed[0] == L'[' && BeginsWithNoCase(line, header);
                continue;
            }
            if (trimmed[0] == L'[')
                break;
            TextEntry entry;
            entry.Parse(trimmed);
            if (!entry.GetKey().empty())
                section.entries.push_back(std::move(entry));
        }
    }
    sections_.push_back(std::move(section));
}
