#include "mapdata/sign_tables.h"

#include <algorithm>
#include <memory>
#include <new>

#include "base/csfs_file.h"
#include "base/win32_file.h"

namespace {

constexpr uint32_t kShareReadIndex = 1;

// Decimal number after leading blanks, up to the first character that is no digit.
int64_t ParseNumber(const std::string& text, size_t at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        if (value < (int64_t{1} << 40))
            value = value * 10 + (text[at] - '0');
    }
    return negative ? -value : value;
}

template <class Visit> void ForEachLine(const std::string& text, Visit visit)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        visit(line);
        start = end + 1;
    }
}

} // namespace

bool SignTables::Load(const std::wstring& folder, bool archive)
{
    if (folder.empty())
        return false;
    folder_ = folder;
    archive_ = archive;
    LoadSign2Enum();
    return LoadCookie2Sign() == 0;
}

bool SignTables::ReadFile(const wchar_t* name, std::string& text) const
{
    std::unique_ptr<IFile> file;
    if (archive_)
        file.reset(new (std::nothrow) CSfsFile());
    else
        file.reset(new (std::nothrow) Win32File());
    if (!file || !file->Open(folder_ + L"\\" + name, kFileAccessRead, kShareReadIndex, kFileOpenExisting, 0))
        return false;
    const uint32_t size = file->GetSize();
    bool ok = size != kInvalidFilePosition;
    if (ok) {
        text.resize(size);
        ok = size == 0 || file->Read(text.data(), size) == size;
    }
    file->Close();
    return ok;
}

int SignTables::LoadCookie2Sign()
{
    std::string text;
    if (!ReadFile(L"Cookie2Sign.txt", text))
        return -1;
    cookies_.clear();
    ParseCookie2Sign(text, cookies_);
    return 0;
}

int SignTables::LoadSign2Enum()
{
    std::string text;
    if (!ReadFile(L"Sign2Enum.txt", text))
        return -1;
    signs_.clear();
    ParseSign2Enum(text, signs_);
    return 0;
}

void SignTables::ParseCookie2Sign(const std::string& text, std::map<int32_t, std::vector<uint16_t>>& out)
{
    ForEachLine(text, [&out](const std::string& line) {
        size_t at = line.find('\t');
        if (at == std::string::npos)
            return;
        std::vector<uint16_t> codes;
        codes.push_back(static_cast<uint16_t>(ParseNumber(line, at + 1)));
        while ((at = line.find('|', at + 1)) != std::string::npos)
            codes.push_back(static_cast<uint16_t>(ParseNumber(line, at + 1)));
        out.emplace(static_cast<int32_t>(ParseNumber(line, 0)), std::move(codes));
    });
}

void SignTables::ParseSign2Enum(const std::string& text, std::vector<Entry>& out)
{
    ForEachLine(text, [&out](const std::string& line) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            return;
        const size_t bar = line.find('|', tab);
        if (bar == std::string::npos)
            return;
        Entry entry;
        entry.key = static_cast<uint32_t>(ParseNumber(line, 0));
        entry.value = static_cast<uint16_t>(ParseNumber(line, tab + 1));
        entry.flag = ParseNumber(line, bar + 1) == 1 ? 1 : 0;
        out.push_back(entry);
    });
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
}

std::vector<uint16_t> SignTables::GetSigns(int32_t key) const
{
    const auto found = cookies_.find(key);
    return found == cookies_.end() ? std::vector<uint16_t>() : found->second;
}

SignEnum SignTables::GetSignEnum(uint32_t code) const
{
    const auto found = std::lower_bound(signs_.begin(), signs_.end(), code,
                                        [](const Entry& entry, uint32_t c) { return entry.key < c; });
    if (found == signs_.end())
        return {};
    return SignEnum{found->value, found->flag};
}
