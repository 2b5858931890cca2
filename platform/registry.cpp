/*
 * Each call reads the whole text file afresh into trimmed lines, finds the key's header and then
 * the value's line below it; nothing is cached between calls. A write edits those lines in memory,
 * puts them in a second file and swaps that in for the old one. One mutex spans the whole
 * sequence, so two threads writing at once cannot lose each other's change.
 */
#include "platform/registry.h"

#include <mutex>
#include <vector>

#include "platform/file.h"
#include "platform/text.h"

namespace plat {
namespace {

// Guards the read-modify-replace of the file within the process.
std::mutex gRegistryMutex;

bool SameText(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToLowerWide(a[i]) != ToLowerWide(b[i]))
            return false;
    return true;
}

// A carriage return is stripped at the end, so a file with CR LF line ends reads like one with LF.
// The result is a view into the caller's text and must not outlive it.
std::wstring_view Trim(std::wstring_view text)
{
    while (!text.empty() && (text.front() == L' ' || text.front() == L'\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\t' || text.back() == L'\r'))
        text.remove_suffix(1);
    return text;
}

// Backslashes and slashes alike; no leading or trailing separators.
std::wstring NormalKey(std::wstring_view key)
{
    std::wstring out(key);
    for (wchar_t& c : out)
        if (c == L'/')
            c = L'\\';
    while (!out.empty() && out.front() == L'\\')
        out.erase(out.begin());
    while (!out.empty() && out.back() == L'\\')
        out.pop_back();
    return out;
}

// A file that does not open gives no lines, which a reader sees as a missing key and a writer as
// an empty registry.
std::vector<std::wstring> ReadLines()
{
    std::vector<std::wstring> lines;
    auto file = File::Open(RegistryFilePath(), Access::Read, Disposition::OpenExisting);
    if (!file)
        return lines;
    std::string bytes;
    char buffer[4096];
    for (;;) {
        int64_t n = file->Read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    // Decoded after the last block, since a 4096-byte block can end in the middle of a multi-byte
    // UTF-8 character.
    std::wstring text = Utf8ToWide(bytes);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        lines.emplace_back(Trim(std::wstring_view(text).substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

bool IsKeyLine(const std::wstring& line)
{
    return line.size() >= 2 && line.front() == L'[' && line.back() == L']';
}

// Index of the key's header line, or lines.size().
size_t FindKey(const std::vector<std::wstring>& lines, const std::wstring& key)
{
    // The stored header is normalised here, but key must arrive normalised: "[/Software/App/]"
    // then matches "software\app". The first matching header wins.
    for (size_t i = 0; i < lines.size(); ++i)
        if (IsKeyLine(lines[i]) && SameText(NormalKey(std::wstring_view(lines[i]).substr(1, lines[i].size() - 2)), key))
            return i;
    return lines.size();
}

// Index of the value's line inside the key starting at header, or the index where the key ends.
size_t FindValue(const std::vector<std::wstring>& lines, size_t header, const std::wstring& name, bool& found)
{
    found = false;
    // The scan stops at the next header, so a value of the same name under another key is not
    // taken. Without a match, the index returned is the place to insert a new line for this key.
    size_t i = header + 1;
    for (; i < lines.size() && !IsKeyLine(lines[i]); ++i) {
        size_t eq = lines[i].find(L'=');
        if (eq != std::wstring::npos && SameText(Trim(std::wstring_view(lines[i]).substr(0, eq)), Trim(name))) {
            found = true;
            return i;
        }
    }
    return i;
}

} // namespace

std::wstring RegistryFilePath()
{
    return L"\\Registry.txt";
}

bool RegReadString(const std::wstring& key, const std::wstring& name, std::wstring& out)
{
    std::lock_guard lock(gRegistryMutex);
    std::vector<std::wstring> lines = ReadLines();
    size_t header = FindKey(lines, NormalKey(key));
    if (header == lines.size())
        return false;
    bool found = false;
    size_t at = FindValue(lines, header, name, found);
    if (!found)
        return false;
    // The cut is at the first "=", so a value may hold more of them: "a=b=c" gives "b=c".
    out = std::wstring(Trim(std::wstring_view(lines[at]).substr(lines[at].find(L'=') + 1)));
    return true;
}

bool RegWriteString(const std::wstring& key, const std::wstring& name, const std::wstring& value)
{
    // A line break in a name or value would make a second line of its own.
    for (const std::wstring* text : {&key, &name, &value})
        if (text->find_first_of(L"\r\n") != std::wstring::npos)
            return false;
    // A name with "=" could not be found again, because lookups end the name at the first one.
    if (Trim(name).empty() || name.find(L'=') != std::wstring::npos || NormalKey(key).empty())
        return false;
    std::lock_guard lock(gRegistryMutex);
    std::vector<std::wstring> lines = ReadLines();
    std::wstring normal = NormalKey(key);
    std::wstring entry = std::wstring(Trim(name)) + L"=" + value;
    size_t header = FindKey(lines, normal);
    if (header == lines.size()) {
        lines.push_back(L"[" + normal + L"]");
        lines.push_back(entry);
    } else {
        bool found = false;
        size_t at = FindValue(lines, header, name, found);
        if (found)
            lines[at] = entry;
        else
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
    }
    std::wstring text;
    // Blank lines are dropped, while lines without "=" are kept as they were read.
    for (const std::wstring& line : lines)
        if (!line.empty())
            text += line + L"\n";
    std::string bytes = WideToUtf8(text);
    // The old file stays in place until ReplaceFile succeeds; a failure after the new one is
    // created deletes it again.
    std::wstring temp = RegistryFilePath() + L".new";
    {
        auto file = File::Open(temp, Access::Write, Disposition::CreateAlways);
        if (!file)
            return false;
        if (file->Write(bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size()) || !file->Flush()) {
            file.reset();
            DeleteFile(temp);
            return false;
        }
    }
    if (!ReplaceFile(temp, RegistryFilePath())) {
        DeleteFile(temp);
        return false;
    }
    return true;
}

} // namespace plat
