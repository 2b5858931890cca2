/*
 * Checks that a compound document claims its file name when it is created, writes its container in
 * a single commit, and takes the file away again if it is destroyed without one. Each test has its
 * own temporary device root, so a device path and a host path can name the same file.
 */
#include "platform/compound_document.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/file.h"
#include "platform/tests/temporary_device_root.h"

namespace {

// Reads past the platform's file layer, in binary so that no byte is changed. A file that does not
// open gives an empty string.
std::string HostBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CompoundDocumentTest, CommitWritesTheContainerOnce)
{
    TemporaryDeviceRoot root("cdfroot");
    auto document = plat::CompoundDocument::Create(L"\\out\\..x"); // ".." component refused
    EXPECT_EQ(document, nullptr);
    document = plat::CompoundDocument::Create(L"\\doc.bin");
    ASSERT_NE(document, nullptr);
    // The name is taken at once: a second document cannot be made there.
    EXPECT_EQ(plat::CompoundDocument::Create(L"\\doc.bin"), nullptr);
    plat::CompoundStream* stream = document->CreateStream("Workbook");
    ASSERT_NE(stream, nullptr);
    const std::string payload(5000, 'z');
    EXPECT_TRUE(stream->Write(payload.data(), payload.size()));
    EXPECT_EQ(stream->Size(), 5000);
    EXPECT_TRUE(document->Commit());
    // The commit is final: a second one fails, and so does a later write to the stream.
    EXPECT_FALSE(document->Commit());
    EXPECT_FALSE(stream->Write("a", 1));
    document.reset();
    const std::string bytes = HostBytes(root.Path() / "doc.bin");
    EXPECT_EQ(bytes.substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    // Finding all 5000 bytes in one piece also shows that the stream is stored without gaps.
    EXPECT_NE(bytes.find(payload), std::string::npos);
}

TEST(CompoundDocumentTest, NoCommitLeavesNoFile)
{
    TemporaryDeviceRoot root("cdfroot");
    {
        auto document = plat::CompoundDocument::Create(L"\\doc.bin");
        ASSERT_NE(document, nullptr);
        EXPECT_TRUE(plat::FileExists(L"\\doc.bin"));
    }
    EXPECT_FALSE(plat::FileExists(L"\\doc.bin"));
}

} // namespace
