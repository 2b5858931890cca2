#pragma once
// Single values of profile (INI) files: [section] headers and key=value lines of 8-bit text
// in the platform's code page with CR LF line ends. Every call opens the file, does its work
// and closes it; all plain-file calls of the process are serialised by one lock, the reads
// through the archive file system by another. Sections and keys compare without case; the
// first matching section and, in it, the first matching key win. A path without any
// backslash lies in the program's folder.
#include <cstdint>
#include <string>
#include <unordered_map>

// The value, or the default (null: empty) when the file, section or key is missing.
// True when the key was found.
bool IniGetString(std::wstring& out, const std::wstring& section, const std::wstring& key, const std::wstring& path,
                  const wchar_t* defaultValue);
// Decimal, "0x" hexadecimal or leading-0 octal, up to the first character that does not fit.
// A present empty value is 0.
int32_t IniGetInt(const std::wstring& section, const std::wstring& key, const std::wstring& path, int32_t defaultValue);
// The default also for an empty or unreadable value.
float IniGetFloat(const std::wstring& section, const std::wstring& key, const std::wstring& path, float defaultValue);
double IniGetDouble(const std::wstring& section, const std::wstring& key, const std::wstring& path,
                    double defaultValue);

// Replaces the key's line in place or adds it at the end of its section (the section at the
// end of the file). The file is rewritten into a temporary file beside it that then replaces
// it in one step, so the file is either the old or the new one whatever happens. False when
// nothing was written (empty section or key, file unreadable, write or replace failed).
bool IniSetString(const std::wstring& section, const std::wstring& key, const std::wstring& value,
                  const std::wstring& path);
bool IniSetInt(const std::wstring& section, const std::wstring& key, int32_t value, const std::wstring& path);
bool IniSetFloat(const std::wstring& section, const std::wstring& key, float value, const std::wstring& path);

// archive clear: as the plain reads. Set: through the archive file system, which serves a
// member of a mounted archive before a plain file of the same path.
bool IniGetStringEx(std::wstring& out, const std::wstring& section, const std::wstring& key, const std::wstring& path,
                    const wchar_t* defaultValue, bool archive);
int32_t IniGetIntEx(const std::wstring& section, const std::wstring& key, const std::wstring& path,
                    int32_t defaultValue, bool archive);
double IniGetDoubleEx(const std::wstring& section, const std::wstring& key, const std::wstring& path,
                      double defaultValue, bool archive);

// A whole profile file read once, for a reader that asks many values of one file: each
// answer is the one the single-value reads above give for the same path and archive flag,
// without reading the file again for every value.
class IniDocument {
public:
    // False when the file cannot be opened; the document is then empty.
    bool Load(const std::wstring& path, bool archive);
    bool HasSection(const std::wstring& section) const;
    // Sections of distinct names.
    size_t SectionCount() const { return sections_.size(); }
    bool GetString(std::wstring& out, const std::wstring& section, const std::wstring& key,
                   const wchar_t* defaultValue) const;
    int32_t GetInt(const std::wstring& section, const std::wstring& key, int32_t defaultValue) const;
    double GetDouble(const std::wstring& section, const std::wstring& key, double defaultValue) const;

private:
    using Values = std::unordered_map<std::wstring, std::wstring>; // by upper-cased key
    const std::wstring* Find(const std::wstring& section, const std::wstring& key) const;

    // By upper-cased name; only the first section of a name is kept, as only it is ever read.
    std::unordered_map<std::wstring, Values> sections_;
};
