#pragma once
// A text file of [section] headers and key=value lines, kept open and read line by line.
// Values found in plain files and whole sections loaded on request are cached.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/sfs.h"
#include "base/text_entry.h"

class TextStream;

class TextFileReader {
public:
    // Capacity of ReadLine that takes the whole line however long it is.
    static constexpr size_t kWholeLine = SIZE_MAX;

    // archive: read through the archive file system (members of mounted archives, else the
    // plain file); create: a plain file that cannot be opened is created empty.
    // Opens at once and, when open, counts one reference.
    TextFileReader(std::wstring path, bool archive, bool create);
    ~TextFileReader();
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    bool IsOpen() const;
    // Opens again when closed; false when that fails.
    bool AddRef();
    // Drops one reference; the last one, or force, closes the file.
    void Release(bool force);
    // An archive-backed reader gives up its handle and then counts as a plain one.
    void Close();
    const std::wstring& GetPath() const { return path_; }
    bool IsArchive() const { return archive_ != nullptr; }
    int32_t GetRefCount() const { return refs_; }

    // Next line into line, its LF kept (CR LF reads as LF), at most capacity - 1 characters;
    // the rest of a longer line comes with the next call. raw widens bytes as they are,
    // otherwise they are converted from the platform's code page. NUL bytes are skipped.
    // False at the end; an archive member's last line without LF is never returned.
    bool ReadLine(std::wstring& line, size_t capacity, bool raw);

    // header: "[" + section + "]", matched case-insensitively at the start of a line.
    bool GetValue(std::wstring_view header, std::wstring_view key, std::wstring& value);
    // Reads the whole section into a new cache record, so that a key missing from it is
    // known to be missing from the file.
    void LoadSection(std::wstring_view header, bool raw);

private:
    struct Section {
        std::wstring header;
        bool loaded = false; // every entry of the section is in the record
        std::vector<TextEntry> entries;
    };

    bool Open();
    bool Rewind();
    bool SearchFile(std::wstring_view header, std::wstring_view key, std::wstring& value);
    Section* FindSection(std::wstring_view header);
    bool ReadPlainLine(std::wstring& line, size_t capacity, bool raw);
    bool ReadArchiveLine(std::wstring& line, size_t capacity, bool raw);

    std::wstring path_;
    std::unique_ptr<TextStream> stream_;
    std::unique_ptr<SfsHandle> archive_; // the cell exists only for an archive-backed reader
    bool create_ = false;
    int32_t refs_ = 0;
    std::vector<Section> sections_;
};
