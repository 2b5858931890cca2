#pragma once
// A fresh host folder for files a test has the sound output write (a wave sink's recordings)
// or hands to an outside program; removed with everything in it when destroyed. Every sound
// test's folder is one of these.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class TemporaryHostFolder {
public:
    // prefix: the start of the folder's name, to tell the tests' folders apart.
    explicit TemporaryHostFolder(const std::string& prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + ".XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            ADD_FAILURE() << "no temporary folder " << pattern;
        path_ = pattern;
    }
    ~TemporaryHostFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TemporaryHostFolder(const TemporaryHostFolder&) = delete;
    TemporaryHostFolder& operator=(const TemporaryHostFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};
