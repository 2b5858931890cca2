/*
 * Runs each test on its own device root: SetUp makes the folder, the helpers write and read below
 * it with standard streams, and TearDown gives it up.
 */
#pragma once
// A fresh device root folder per test, removed afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/file.h"
#include "platform/tests/temporary_device_root.h"

class FileTestRoot : public testing::Test {
protected:
    void SetUp() override
    {
        deviceRoot_.emplace("filesroot");
        root_ = deviceRoot_->Path();
    }
    void TearDown() override { deviceRoot_.reset(); }
    // name: relative host path under the root, "/" separated.
    void WriteHost(const std::string& name, const std::string& bytes)
    {
        const auto path = root_ / name;
        std::filesystem::create_directories(path.parent_path());
        // The unnamed stream closes at the end of this statement, so the bytes can be read back at
        // once; binary mode keeps \r\n as given.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string ReadHost(const std::string& name) const
    {
        std::ifstream in(root_ / name, std::ios::binary);
        // The marker tells a file that cannot be opened from an empty one, which reads as "".
        if (!in)
            return "<missing>";
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool HostExists(const std::string& name) const { return std::filesystem::exists(root_ / name); }

    std::optional<TemporaryDeviceRoot> deviceRoot_;
    std::filesystem::path root_;
};
