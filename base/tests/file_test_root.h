#pragma once
// A fresh device root folder per test, removed afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/file.h"

class FileTestRoot : public testing::Test {
protected:
    void SetUp() override
    {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        root_ = std::filesystem::temp_directory_path() /
                ("filesroot." + std::to_string(std::random_device{}()) + "." + std::to_string(stamp) + "." +
                 std::to_string(counter++));
        std::filesystem::create_directories(root_);
        previousRoot_ = plat::GetDeviceRoot();
        plat::SetDeviceRoot(root_);
    }
    void TearDown() override
    {
        plat::SetDeviceRoot(previousRoot_);
        std::error_code ec;
        std::filesystem::permissions(root_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root_, ec);
    }
    // name: relative host path under the root, "/" separated.
    void WriteHost(const std::string& name, const std::string& bytes)
    {
        const auto path = root_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string ReadHost(const std::string& name) const
    {
        std::ifstream in(root_ / name, std::ios::binary);
        if (!in)
            return "<missing>";
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool HostExists(const std::string& name) const { return std::filesystem::exists(root_ / name); }

    std::filesystem::path root_;
    std::filesystem::path previousRoot_;
};
