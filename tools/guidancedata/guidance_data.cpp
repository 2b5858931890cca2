#include "tools/guidancedata/guidance_data.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/text.h"

namespace guidancedata {

namespace {

bool ReadText(const std::filesystem::path& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return !in.bad();
}

// Source files sorted by name, so the archive is the same on every host.
std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

std::vector<uint8_t> ToTableBytes(const std::string& utf8)
{
    std::string text = plat::WideToCodePage(plat::Utf8ToWide(utf8));
    std::vector<uint8_t> out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n')
            out.push_back('\r');
        out.push_back(static_cast<uint8_t>(c));
    }
    if (!out.empty() && out.back() != '\n') {
        out.push_back('\r');
        out.push_back('\n');
    }
    return out;
}

bool AdvisorMembers(const std::filesystem::path& source, const AdvisorVariant& variant,
                    std::vector<sfswriter::Member>& members, std::string& error)
{
    members.clear();
    const std::filesystem::path base = source / "advisor";
    const std::vector<std::filesystem::path> files = FilesOf(base);
    if (files.empty()) {
        error = "no advisor tables in " + base.string();
        return false;
    }
    const std::filesystem::path overlay = *variant.overlayFolder ? source / variant.overlayFolder : std::filesystem::path();
    for (const std::filesystem::path& file : files) {
        std::string text;
        if (!ReadText(file, text)) {
            error = "cannot read " + file.string();
            return false;
        }
        if (!overlay.empty()) {
            const std::filesystem::path over = overlay / file.filename();
            std::string first;
            if (std::filesystem::exists(over)) {
                if (!ReadText(over, first)) {
                    error = "cannot read " + over.string();
                    return false;
                }
                if (!first.empty() && first.back() != '\n')
                    first += '\n';
                text = first + text;
            }
        }
        members.push_back({plat::Utf8ToWide(file.filename().string()), ToTableBytes(text)});
    }
    return true;
}

bool WriteAdvisorArchives(const std::filesystem::path& source, const std::filesystem::path& folder, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const AdvisorVariant& variant : kAdvisorVariants) {
        std::vector<sfswriter::Member> members;
        if (!AdvisorMembers(source, variant, members, error))
            return false;
        const std::filesystem::path target = folder / std::filesystem::path(variant.archiveName);
        if (!sfswriter::WriteHostFile(target, sfswriter::Build(members).bytes)) {
            error = "cannot write " + target.string();
            return false;
        }
        if (!*variant.overlayFolder) {
            // The advice stream's encode table is also read beside the archives.
            const auto encode = std::find_if(members.begin(), members.end(),
                                             [](const sfswriter::Member& m) { return m.name == L"encode.properties"; });
            if (encode != members.end() && !sfswriter::WriteHostFile(folder / "encode.properties", encode->data)) {
                error = "cannot write encode.properties";
                return false;
            }
        }
    }
    return true;
}

} // namespace guidancedata
