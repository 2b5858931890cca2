// The pack's dialogs opened as the program opens them, at every block: the build's pack opens
// whole; a copy with one dialog or one picture damaged is refused with the dialog's file and
// number, and the command's check fails naming it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "base/byte_order.h"
#include "platform/file.h"
#include "platform/tests/temporary_host_folder.h"
#include "tools/demoroot/dialog_check.h"
#include "tools/guipack/guipack_writer.h"

namespace {

namespace fs = std::filesystem;

// The dialog damaged below: the destination selection, the first dialog of every start.
constexpr const char* kDamaged = "TargetSelection";

std::vector<uint8_t> HostBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Where the pack's members lie: a header, then per member its name (NUL-padded to a multiple
// of four bytes with at least one NUL), size and offset.
struct Member {
    std::string name;
    uint32_t sizeField = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
};

std::vector<Member> Members(const std::vector<uint8_t>& pack)
{
    std::vector<Member> members;
    const uint32_t count = byteorder::ReadLE32(pack.data(), 8);
    size_t at = guipack::kHeaderSize;
    for (uint32_t i = 0; i < count && at < pack.size(); ++i) {
        Member m;
        m.name = reinterpret_cast<const char*>(pack.data() + at);
        at += 4 * (m.name.size() / 4 + 1);
        m.sizeField = static_cast<uint32_t>(at);
        m.size = byteorder::ReadLE32(pack.data(), at);
        m.offset = byteorder::ReadLE32(pack.data(), at + 4);
        at += 8;
        members.push_back(m);
    }
    return members;
}

class PackDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { pack = HostBytes(NAV_UI_PACK); }
    void TearDown() override { plat::SetDeviceRoot(previous); }

    // A root holding only the pack, after the damage.
    fs::path RootWith(const std::vector<uint8_t>& bytes)
    {
        EXPECT_TRUE(guipack::WriteHostFile(folder.Path() / "QX6ResourcesBinary.res", bytes));
        return folder.Path();
    }
    std::vector<std::string> Check(const fs::path& root)
    {
        plat::SetDeviceRoot(root);
        return demoroot::CheckPackDialogs(L"\\QX6ResourcesBinary.res");
    }
    // The damaged dialog's members (one per dialog folder of the blocks).
    std::vector<Member> DamagedMembers() const
    {
        std::vector<Member> found;
        for (const Member& m : Members(pack))
            if (m.name.find(std::string("/") + kDamaged + ".") != std::string::npos)
                found.push_back(m);
        return found;
    }

    std::vector<uint8_t> pack;
    TemporaryHostFolder folder{"packdialogs"};
    fs::path previous = plat::GetDeviceRoot();
};

// The damaged copies: a suite of their own, so that a run splits the four full checks in two.
using PackDamageTest = PackDialogsTest;

TEST_F(PackDialogsTest, TheBuildsPackOpensEveryDialogAtEveryBlock)
{
    ASSERT_FALSE(pack.empty()) << NAV_UI_PACK;
    const std::vector<std::string> problems = Check(RootWith(pack));
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// Each opening of the pack decodes every block's pictures: one damage through the check, the
// other through the command.
TEST_F(PackDamageTest, ADialogWhoseRecordsAreOverwrittenIsNamedWithItsFileAndNumber)
{
    ASSERT_FALSE(DamagedMembers().empty()) << "no member named " << kDamaged;
    std::vector<uint8_t> damaged = pack;
    for (const Member& m : DamagedMembers())
        for (uint32_t i = 24; i < m.size; ++i)
            damaged[m.offset + i] = 0xFF;
    const std::vector<std::string> problems = Check(RootWith(damaged));
    ASSERT_FALSE(problems.empty());
    for (const std::string& line : problems) {
        EXPECT_NE(line.find(std::string(kDamaged) + "."), std::string::npos) << line;
        EXPECT_NE(line.find("(dialog 9)"), std::string::npos) << line;
    }
}

// A picture that does not decode is reported, not thrown: the dialog would show without it.
TEST_F(PackDamageTest, APictureCutToHalfIsNamedWithEachDialogShowingItAtItsBlock)
{
    const std::string picture = "480x272/pictures/IMG_MENU_BUTTON.png";
    std::vector<uint8_t> damaged = pack;
    bool found = false;
    for (const Member& m : Members(pack)) {
        if (m.name != picture)
            continue;
        byteorder::WriteLE32(damaged.data(), m.sizeField, m.size / 2);
        found = true;
    }
    ASSERT_TRUE(found) << "no member " << picture;
    const std::vector<std::string> problems = Check(RootWith(damaged));
    ASSERT_FALSE(problems.empty());
    bool destinationSelection = false;
    for (const std::string& line : problems) {
        EXPECT_EQ(line.rfind("480x272: dialogs/", 0), 0u) << line;
        EXPECT_NE(line.find(picture), std::string::npos) << line;
        destinationSelection = destinationSelection || line.find("(dialog 9)") != std::string::npos;
    }
    EXPECT_TRUE(destinationSelection) << Joined(problems);
}

TEST_F(PackDialogsTest, TheCommandsCheckFailsNamingADialogCutToHalf)
{
    ASSERT_FALSE(DamagedMembers().empty()) << "no member named " << kDamaged;
    std::vector<uint8_t> damaged = pack;
    for (const Member& m : DamagedMembers())
        byteorder::WriteLE32(damaged.data(), m.sizeField, m.size / 2);
    const fs::path root = RootWith(damaged) / "root";
    fs::create_directories(root);
    fs::rename(folder.Path() / "QX6ResourcesBinary.res", root / "QX6ResourcesBinary.res");
    const fs::path output = folder.Path() / "output.txt";
    const std::string command =
        std::string("'") + NAV_DEMOROOT_COMMAND + "' --check '" + root.string() + "' >'" + output.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::vector<uint8_t> text = HostBytes(output);
    const std::string said(text.begin(), text.end());
    EXPECT_NE(said.find("\\QX6ResourcesBinary.res: "), std::string::npos) << said;
    EXPECT_NE(said.find(std::string(kDamaged) + "."), std::string::npos) << said;
    EXPECT_NE(said.find("(dialog 9)"), std::string::npos) << said;
}

} // namespace
