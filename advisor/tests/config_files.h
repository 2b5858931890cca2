#pragma once
// Advisor configuration files as (name, bytes) pairs, and the edits tests make to them.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

struct AdvisorConfigFiles {
    using Files = std::vector<std::pair<std::wstring, std::string>>;

    // Each line ended by CR LF (or the given end).
    static std::string Lines(std::initializer_list<std::string> lines, const std::string& end = "\r\n")
    {
        std::string out;
        for (const std::string& line : lines)
            out += line + end;
        return out;
    }
    // The files with one file's lines replaced, or added when it was not there.
    static Files With(Files files, const std::wstring& name, const std::string& content)
    {
        for (auto& [fileName, bytes] : files) {
            if (fileName == name) {
                bytes = content;
                return files;
            }
        }
        files.emplace_back(name, content);
        return files;
    }
    static Files Without(Files files, const std::wstring& name)
    {
        std::erase_if(files, [&](const auto& file) { return file.first == name; });
        return files;
    }
};
