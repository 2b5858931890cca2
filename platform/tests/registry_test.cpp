/*
 * Checks that registry strings written by key and value name come back from a Registry.txt file
 * under a temporary device root, and that names match whatever their case. Lookups that fail must
 * leave the caller's string alone, and writes the file format could not hold must be refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/file.h"
#include "platform/registry.h"
#include "platform/tests/temporary_device_root.h"

namespace fs = std::filesystem;

namespace {

class Registry : public testing::Test {
protected:
    TemporaryDeviceRoot deviceRoot_{"regroot"};
    // Initialised from deviceRoot_, so it must stay declared after it.
    const fs::path root_ = deviceRoot_.Path();
};

TEST_F(Registry, MissingFileKeyOrValueReadsNothing)
{
    std::wstring out = L"kept";
    // No file exists at this point. The lookups after the write cover a missing key and then a
    // missing value under a key that exists.
    EXPECT_FALSE(plat::RegReadString(L"Software\\Apps\\NavigationServer", L"Configuration file", out));
    ASSERT_TRUE(plat::RegWriteString(L"Software\\Apps\\Other", L"Value", L"1"));
    EXPECT_FALSE(plat::RegReadString(L"Software\\Apps\\NavigationServer", L"Configuration file", out));
    EXPECT_FALSE(plat::RegReadString(L"Software\\Apps\\Other", L"Missing", out));
    EXPECT_EQ(out, L"kept");
}

TEST_F(Registry, WritesAndReadsBackWithoutRegardToCase)
{
    ASSERT_TRUE(plat::RegWriteString(L"Software\\Apps\\NavigationServer", L"Configuration file", L"\\Data\\Core.ini"));
    ASSERT_TRUE(plat::RegWriteString(L"Software\\Apps\\Other", L"Port", L"COM4:"));
    // Another case and forward slashes name the same key, so this write replaces the first value.
    // The key written in between must survive that.
    ASSERT_TRUE(plat::RegWriteString(L"SOFTWARE/apps/navigationserver", L"configuration FILE", L"\\Data\\Ü.ini"));
    std::wstring out;
    ASSERT_TRUE(plat::RegReadString(L"Software\\Apps\\NavigationServer", L"Configuration file", out));
    EXPECT_EQ(out, L"\\Data\\Ü.ini");
    ASSERT_TRUE(plat::RegReadString(L"software\\apps\\other", L"port", out));
    EXPECT_EQ(out, L"COM4:");
}

TEST_F(Registry, HandWrittenFileIsRead)
{
    // The first line ends in a bare line feed and the others in CR LF; the carriage returns and
    // the blanks around "=" must not become part of the name or value.
    std::ofstream(root_ / "Registry.txt") << "# comment\n[Software\\Apps\\NavigationServer]\r\n"
                                             "Configuration file = \\Windows\\Core.ini\r\n";
    std::wstring out;
    ASSERT_TRUE(plat::RegReadString(L"Software\\Apps\\NavigationServer", L"Configuration file", out));
    EXPECT_EQ(out, L"\\Windows\\Core.ini");
}

TEST_F(Registry, LineBreaksInAValueAreRefused)
{
    // Written as it stands, this value would start a new section when the file is read again.
    EXPECT_FALSE(plat::RegWriteString(L"Software\\X", L"Name", L"a\n[Other]"));
    // A "=" in the name would move the point where the line splits into name and value.
    EXPECT_FALSE(plat::RegWriteString(L"Software\\X", L"A=B", L"v"));
    EXPECT_FALSE(fs::exists(root_ / "Registry.txt"));
}

} // namespace
