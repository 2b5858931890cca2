#pragma once
// The process-wide reader of profile files for the navigation library's components. Files
// stay open between calls and may lie in plain folders or inside archives the reader mounts
// itself; values found are cached. Paths compare exactly (case matters). It only reads.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ref_cnt_ptr.h"
#include "platform/sync.h"

class SfsArchiveSet;
class TextFileReader;

class IniProfileReader {
public:
    // The one reader, created on the first call (during the single-threaded start).
    static six::RefCntPtr<IniProfileReader> GetInstance();
    ~IniProfileReader();
    IniProfileReader(const IniProfileReader&) = delete;
    IniProfileReader& operator=(const IniProfileReader&) = delete;

    // Mounts the archive (once per path) when one is given, then opens the file for this
    // caller: a plain file first, then through the archives, else creates it empty.
    bool Open(const std::wstring& file, const std::wstring& archive);
    // Releases the caller's use of a plain file; a file read from an archive stays open.
    void Close(const std::wstring& file);

    // "%d" / "%lf" of the value when it scans, else the default; also for a file not open.
    int32_t GetInt(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                   int32_t defaultValue);
    double GetDouble(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                     double defaultValue);
    // True when the value was found; out is the default otherwise.
    bool GetString(std::wstring& out, const std::wstring& file, const std::wstring& section, const std::wstring& key,
                   const std::wstring& defaultValue);
    // Reads the whole section into the file's cache.
    void LoadSection(const std::wstring& file, const std::wstring& section, bool raw);

private:
    IniProfileReader() = default;
    TextFileReader* FindFile(const std::wstring& file);
    bool GetValue(const std::wstring& file, const std::wstring& section, const std::wstring& key, std::wstring& value);

    struct MountedArchive {
        std::wstring path;
        std::unique_ptr<SfsArchiveSet> set;
    };

    std::vector<std::unique_ptr<TextFileReader>> files_;
    std::vector<MountedArchive> archives_;
    plat::CriticalSection archiveLock_;
};
