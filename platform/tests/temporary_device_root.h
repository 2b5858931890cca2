#pragma once
// A fresh device root for one test: a new folder under the host's temporary folder becomes the
// device root when this is made; the previous root comes back and the folder (even one a
// test made read-only) goes when it is destroyed. Every folder's tests share this one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/file.h"

class TemporaryDeviceRoot {
public:
    // prefix: the start of the folder's name, to tell the tests' folders apart.
    explicit TemporaryDeviceRoot(const std::string& prefix = "devroot")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + ".XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            ADD_FAILURE() << "no temporary folder for the device root";
        path_ = pattern;
        previous_ = plat::GetDeviceRoot();
        plat::SetDeviceRoot(path_);
    }
    ~TemporaryDeviceRoot()
    {
        plat::SetDeviceRoot(previous_);
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TemporaryDeviceRoot(const TemporaryDeviceRoot&) = delete;
    TemporaryDeviceRoot& operator=(const TemporaryDeviceRoot&) = delete;

    // The host folder that "\" stands for.
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};
