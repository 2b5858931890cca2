#include "base/ini_profile_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "base/tests/file_test_archive.h"
#include "base/tests/file_test_root.h"

namespace {

// The reader is process-wide and keeps archives mounted: every test uses paths of its own.
class ProfileReader : public FileTestRoot {
protected:
    six::RefCntPtr<IniProfileReader> reader_ = IniProfileReader::GetInstance();
};

TEST_F(ProfileReader, OneInstanceForTheProcess)
{
    ASSERT_TRUE(reader_);
    EXPECT_EQ(IniProfileReader::GetInstance().Get(), reader_.Get());
}

TEST_F(ProfileReader, CountsOpensPerPath)
{
    WriteHost("twice.ini", "[Main]\r\nsize=12\r\n");
    ASSERT_TRUE(reader_->Open(L"\\twice.ini", L""));
    ASSERT_TRUE(reader_->Open(L"\\twice.ini", L""));
    EXPECT_EQ(reader_->GetInt(L"\\TWICE.ini", L"Main", L"size", -1), -1); // paths compare exactly
    reader_->Close(L"\\twice.ini");
    EXPECT_EQ(reader_->GetInt(L"\\twice.ini", L"main", L"SIZE", -1), 12);
    reader_->Close(L"\\twice.ini");
    EXPECT_EQ(reader_->GetInt(L"\\twice.ini", L"Main", L"size", -1), -1);
    reader_->Close(L"\\twice.ini"); // no longer open: nothing happens
}

TEST_F(ProfileReader, ScansNumbersAndFallsBackToDefaults)
{
    WriteHost("values.ini",
              "[Main]\r\nmixed=12abc\r\nletters=abc\r\nsigned= -7\r\nreal=2.5x\r\ntext = hello world \r\n");
    ASSERT_TRUE(reader_->Open(L"\\values.ini", L""));
    struct Case {
        const wchar_t* key;
        int32_t integer;
        double real;
    };
    const Case cases[] = {
        {L"mixed", 12, 12.0}, {L"letters", -1, -1.0}, {L"signed", -7, -7.0}, {L"real", 2, 2.5}, {L"missing", -1, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.key)));
        EXPECT_EQ(reader_->GetInt(L"\\values.ini", L"Main", c.key, -1), c.integer);
        EXPECT_EQ(reader_->GetDouble(L"\\values.ini", L"Main", c.key, -1.0), c.real);
    }
    std::wstring text;
    EXPECT_TRUE(reader_->GetString(text, L"\\values.ini", L"Main", L"text", L"d"));
    EXPECT_EQ(text, L"hello world");
    EXPECT_FALSE(reader_->GetString(text, L"\\values.ini", L"Other", L"text", L"d"));
    EXPECT_EQ(text, L"d");
    EXPECT_FALSE(reader_->GetString(text, L"\\closed.ini", L"Main", L"text", L"d"));
    EXPECT_EQ(text, L"d");
    reader_->Close(L"\\values.ini");
}

TEST_F(ProfileReader, MissingFileIsCreatedEmpty)
{
    ASSERT_TRUE(reader_->Open(L"\\fresh.ini", L""));
    EXPECT_TRUE(HostExists("fresh.ini"));
    EXPECT_EQ(reader_->GetInt(L"\\fresh.ini", L"Main", L"size", 5), 5);
    reader_->Close(L"\\fresh.ini");
    EXPECT_FALSE(reader_->Open(L"\\NoFolder\\x.ini", L""));
}

TEST_F(ProfileReader, LoadedSectionAnswersWithoutTheFile)
{
    WriteHost("load.ini", "[Main]\r\na=1\r\n");
    ASSERT_TRUE(reader_->Open(L"\\load.ini", L""));
    reader_->LoadSection(L"\\load.ini", L"Main", false);
    WriteHost("load.ini", "[Main]\r\na=2\r\nb=3\r\n");
    EXPECT_EQ(reader_->GetInt(L"\\load.ini", L"Main", L"a", -1), 1);
    EXPECT_EQ(reader_->GetInt(L"\\load.ini", L"Main", L"b", -1), -1);
    reader_->LoadSection(L"\\other.ini", L"Main", false); // not open: nothing happens
    reader_->Close(L"\\load.ini");
}

TEST_F(ProfileReader, ArchiveFilesStayOpen)
{
    ASSERT_TRUE(PutTestArchive(root_ / "ProfilePack" / "profile.sfs", {{L"inside.ini", "[Main]\r\nsize=3\r\n"}}));
    ASSERT_TRUE(reader_->Open(L"\\ProfilePack\\inside.ini", L"\\ProfilePack\\profile.sfs"));
    EXPECT_EQ(reader_->GetInt(L"\\ProfilePack\\inside.ini", L"Main", L"size", -1), 3);
    reader_->Close(L"\\ProfilePack\\inside.ini");
    EXPECT_EQ(reader_->GetInt(L"\\ProfilePack\\inside.ini", L"Main", L"size", -1), 3);
    EXPECT_FALSE(HostExists("ProfilePack/inside.ini")); // read from the archive, nothing created
}

} // namespace
