/*
 * Checks the device file layer on a temporary host folder that serves as the device root. Tests
 * usually prepare files through the host path and examine them through device paths, so name
 * matching is exercised along with the file operations. The fixture gives each of its tests a
 * fresh root with one known file. Pattern matching is tested without files, and the choice of the
 * default root by changing environment variables for the length of one case.
 */
#include "platform/file.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <gtest/gtest.h>
#include <string>

#include "platform/tests/temporary_device_root.h"

namespace {

namespace fs = std::filesystem;

// The known file holds the six characters "$GPRMC", which is where the sizes of 6 in the tests
// come from.
class DeviceFiles : public testing::Test {
protected:
    void SetUp() override
    {
        deviceRoot.emplace("devroot");
        root = deviceRoot->Path();
        fs::create_directories(root / "My Documents");
        Write(root / "My Documents" / "SimTemp.gps", "$GPRMC");
    }
    void TearDown() override { deviceRoot.reset(); }
    // Goes past the layer under test. The folder must exist already. The stream is a temporary, so
    // the file is closed before the next statement reads it.
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    // The two markers tell a file that does not open from one that gives fewer bytes than its
    // size, and neither can be taken for the expected text.
    static std::string ReadAll(const std::wstring& devicePath)
    {
        auto file = plat::File::Open(devicePath, plat::Access::Read, plat::Disposition::OpenExisting);
        if (!file)
            return "<none>";
        std::string text(static_cast<size_t>(file->Size()), '\0');
        if (file->Read(text.data(), text.size()) != static_cast<int64_t>(text.size()))
            return "<short>";
        return text;
    }
    // Optional, so that SetUp decides when the root is made and TearDown when it goes.
    std::optional<TemporaryDeviceRoot> deviceRoot;
    fs::path root;
};

TEST_F(DeviceFiles, DevicePathsMatchCaseInsensitively)
{
    EXPECT_EQ(ReadAll(L"\\MY DOCUMENTS\\simtemp.GPS"), "$GPRMC");
    EXPECT_EQ(ReadAll(L"/my documents/SimTemp.gps"), "$GPRMC");
    // Doubled separators and "." components are skipped.
    EXPECT_EQ(ReadAll(L"\\.\\My Documents\\\\.\\SIMTEMP.gps"), "$GPRMC");

    struct Case {
        std::wstring device;
        std::optional<fs::path> host; // relative to the root
    };
    // A path need not exist to resolve: the part that is found takes its spelling from the disk,
    // "My Documents", and the rest stays as typed. A ".." component and an empty path give no
    // result, while a lone separator is the root itself.
    const Case cases[] = {
        {L"\\", fs::path()},
        {L"\\my documents\\New\\A.txt", fs::path("My Documents") / "New" / "A.txt"},
        {L"\\My Documents\\..\\..\\etc\\passwd", std::nullopt},
        {L"..", std::nullopt},
        {L"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto host = plat::ResolveDevicePath(c.device);
        // Ends the test on a mismatch, so the dereference below has a value.
        ASSERT_EQ(host.has_value(), c.host.has_value()) << plat::ResolveDevicePath(c.device).value_or("-");
        if (c.host) {
            // Joining an empty path would add a trailing separator and compare unequal, so the
            // root is compared by itself.
            EXPECT_EQ(*host, c.host->empty() ? root : root / *c.host);
        }
    }
    // Refused although the path would end inside the root: ".." is not worked out, it is rejected.
    EXPECT_EQ(plat::File::Open(L"\\My Documents\\..\\My Documents\\SimTemp.gps", plat::Access::Read,
                               plat::Disposition::OpenExisting),
              nullptr);

    // With two spellings present the exact one wins.
    Write(root / "My Documents" / "simtemp.gps", "lower");
    // Both spellings exist only on a host file system that tells upper from lower case.
    EXPECT_EQ(ReadAll(L"\\My Documents\\simtemp.gps"), "lower");
    EXPECT_EQ(ReadAll(L"\\My Documents\\SimTemp.gps"), "$GPRMC");

    EXPECT_EQ(plat::ToDevicePath(root / "My Documents" / "SimTemp.gps"), L"\\My Documents\\SimTemp.gps");
    EXPECT_EQ(plat::ToDevicePath(root), L"\\");
    // A host path outside the root has no device path.
    EXPECT_EQ(plat::ToDevicePath(root.parent_path()), std::nullopt);
}

TEST_F(DeviceFiles, ProgramFolder)
{
    plat::SetProgramFolder(L"\\Program Files\\Orvanta\\");
    // The trailing separator is dropped, whichever way the folder was given.
    EXPECT_EQ(plat::GetProgramFolder(), L"\\Program Files\\Orvanta");
    const std::wstring module = plat::GetModuleFileName();
    EXPECT_EQ(module.rfind(L"\\Program Files\\Orvanta\\", 0), 0u);
    // Longer than the folder, so a file name follows it.
    EXPECT_GT(module.size(), std::wstring(L"\\Program Files\\Orvanta\\").size());
}

TEST_F(DeviceFiles, OpenDispositions)
{
    using plat::Access;
    using plat::Disposition;
    struct Case {
        const wchar_t* path;
        Access access;
        Disposition disposition;
        bool opens;
        int64_t sizeAfter; // -1: file not there afterwards
    };
    // The rows share files, so their order counts: the CreateAlways row empties SimTemp.gps and
    // must follow those that expect 6 bytes. TruncateExisting with read access fails and leaves
    // the content alone, while CreateAlways empties the file even when only reading is asked for.
    const Case cases[] = {
        {L"\\My Documents\\SimTemp.gps", Access::Write, Disposition::CreateNew, false, 6},
        {L"\\My Documents\\SimTemp.gps", Access::Read, Disposition::OpenExisting, true, 6},
        {L"\\My Documents\\SimTemp.gps", Access::ReadWrite, Disposition::OpenAlways, true, 6},
        {L"\\My Documents\\SimTemp.gps", Access::Read, Disposition::TruncateExisting, false, 6},
        {L"\\My Documents\\SimTemp.gps", Access::Write, Disposition::CreateAlways, true, 0},
        {L"\\Full.txt", Access::Read, Disposition::CreateAlways, true, 0},
        {L"\\missing.txt", Access::Read, Disposition::OpenExisting, false, -1},
        {L"\\missing.txt", Access::Write, Disposition::TruncateExisting, false, -1},
        {L"\\new1.txt", Access::Write, Disposition::CreateNew, true, 0},
        {L"\\new2.txt", Access::ReadWrite, Disposition::OpenAlways, true, 0},
        {L"\\My Documents", Access::Read, Disposition::OpenExisting, false, -1},
    };
    // The table opens it as "Full.txt", so that row meets an existing three-byte file under
    // another case.
    Write(root / "full.txt", "abc");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(fs::path(c.path).string()) + " " + std::to_string(int(c.disposition)));
        auto file = plat::File::Open(c.path, c.access, c.disposition);
        EXPECT_EQ(file != nullptr, c.opens);
        // Closed first, so the check sees the file as the open left it.
        file.reset();
        // The folder row also carries -1 although the folder is there, so the test for absence
        // leaves folders out.
        if (c.sizeAfter >= 0) {
            auto check = plat::File::Open(c.path, Access::Read, Disposition::OpenExisting);
            ASSERT_NE(check, nullptr);
            EXPECT_EQ(check->Size(), c.sizeAfter);
        } else if (!plat::FolderExists(c.path)) {
            EXPECT_FALSE(plat::FileExists(c.path));
        }
    }
}

TEST_F(DeviceFiles, ReadWriteSeekTruncate)
{
    auto file = plat::File::Open(L"\\data.bin", plat::Access::ReadWrite, plat::Disposition::CreateAlways);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Write("0123456789", 10), 10);
    EXPECT_EQ(file->Tell(), 10);
    // Four back from the end of ten bytes is 6, so the read that asks for 8 gets the remaining 4.
    EXPECT_EQ(file->Seek(-4, plat::SeekOrigin::End), 6);
    char buf[8] = {};
    EXPECT_EQ(file->Read(buf, sizeof buf), 4);
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_EQ(file->Read(buf, sizeof buf), 0);                 // at the end
    EXPECT_EQ(file->Seek(-11, plat::SeekOrigin::Current), -1); // before the start
    EXPECT_EQ(file->Tell(), 10);                               // position kept
    EXPECT_EQ(file->Seek(3, plat::SeekOrigin::Begin), 3);
    // The cut falls at the current position, so the seek before it chooses the new size: 3
    // shortens the file, and 8, past the end, lengthens it.
    EXPECT_TRUE(file->Truncate());
    EXPECT_EQ(file->Size(), 3);
    EXPECT_EQ(file->Seek(8, plat::SeekOrigin::Begin), 8);
    EXPECT_TRUE(file->Truncate()); // extends with zeros
    EXPECT_EQ(file->Size(), 8);
    EXPECT_TRUE(file->Flush());
    file.reset();

    auto map = plat::FileMapping::Map(L"\\DATA.BIN");
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->Size(), 8u);
    // The length is passed because the text contains zero bytes and would otherwise stop after
    // "012".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(map->Data()), 8), std::string("012\0\0\0\0\0", 8));

    // The returned file is dropped at once, which closes it and leaves it empty.
    plat::File::Open(L"\\empty.bin", plat::Access::Write, plat::Disposition::CreateAlways);
    auto empty = plat::FileMapping::Map(L"\\empty.bin");
    // An empty file gives a mapping of size 0; null is kept for failure, as with the missing file
    // and the folder below.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Size(), 0u);
    EXPECT_EQ(plat::FileMapping::Map(L"\\missing.bin"), nullptr);
    EXPECT_EQ(plat::FileMapping::Map(L"\\My Documents"), nullptr);
}

TEST_F(DeviceFiles, ReadOnlyAttribute)
{
    const std::wstring path = L"\\My Documents\\SimTemp.gps";
    EXPECT_EQ(plat::GetFileAttributes(path), uint32_t(plat::kAttrNormal));
    EXPECT_EQ(plat::GetFileAttributes(L"\\my documents"), uint32_t(plat::kAttrDirectory));
    EXPECT_EQ(plat::GetFileAttributes(L"\\nothing"), plat::kAttrInvalid);

    ASSERT_TRUE(plat::SetFileAttributes(path, plat::kAttrReadOnly));
    EXPECT_EQ(plat::GetFileAttributes(path), uint32_t(plat::kAttrReadOnly));
    // Refused even where the process's rights would let it write.
    EXPECT_EQ(plat::File::Open(path, plat::Access::Write, plat::Disposition::OpenExisting), nullptr);
    // The refusal must come before the file is emptied, which the content check below confirms.
    EXPECT_EQ(plat::File::Open(path, plat::Access::Write, plat::Disposition::CreateAlways), nullptr);
    EXPECT_FALSE(plat::DeleteFile(path));
    EXPECT_EQ(ReadAll(path), "$GPRMC"); // nothing truncated
    EXPECT_TRUE(plat::CopyFile(path, L"\\copy.gps", true));
    EXPECT_EQ(plat::GetFileAttributes(L"\\copy.gps"), uint32_t(plat::kAttrReadOnly)); // copied along

    // Taking the attribute away is what makes the same delete succeed.
    ASSERT_TRUE(plat::SetFileAttributes(path, plat::kAttrNormal));
    EXPECT_TRUE(plat::DeleteFile(path));
    EXPECT_FALSE(plat::FileExists(path));
    EXPECT_FALSE(plat::DeleteFile(L"\\My Documents")); // folders are not files
}

TEST_F(DeviceFiles, FindFilesWithWildcards)
{
    fs::create_directories(root / "Maps" / "inner");
    fs::create_directories(root / "outside");
    Write(root / "Maps" / "b.MAP", "bb");
    Write(root / "Maps" / "a.map", "a");
    Write(root / "Maps" / "c.txt", "");
    Write(root / "Maps" / "README", "");
    // The link leads to a folder, but the listing must show it by name without the directory
    // attribute.
    fs::create_directory_symlink(root / "outside", root / "Maps" / "linked");

    // One joined text lets a single comparison check names, number and order.
    auto names = [](const std::vector<plat::FindEntry>& entries) {
        std::wstring joined;
        for (const auto& e : entries)
            joined += e.name + L";";
        return joined;
    };
    EXPECT_EQ(names(plat::FindFiles(L"\\maps\\*.map")), L"a.map;b.MAP;");
    EXPECT_EQ(names(plat::FindFiles(L"/MAPS/?.txt")), L"c.txt;");
    // Sorted without regard to case: README comes after linked, where plain character order would
    // put it first.
    EXPECT_EQ(names(plat::FindFiles(L"\\Maps\\*")), L"a.map;b.MAP;c.txt;inner;linked;README;");
    // "*.*" also finds names without a dot, such as README and inner.
    EXPECT_EQ(names(plat::FindFiles(L"\\Maps\\*.*")), L"a.map;b.MAP;c.txt;inner;linked;README;");
    EXPECT_EQ(names(plat::FindFiles(L"\\Maps\\readme")), L"README;");
    EXPECT_TRUE(plat::FindFiles(L"\\Nowhere\\*").empty());
    // A path that ends in a separator has no pattern and finds nothing.
    EXPECT_TRUE(plat::FindFiles(L"\\Maps\\").empty());
    EXPECT_TRUE(plat::FindFiles(L"\\Maps\\..\\*").empty());
    // A pattern without a folder searches the root.
    EXPECT_EQ(names(plat::FindFiles(L"*")), L"Maps;My Documents;outside;");

    for (const auto& e : plat::FindFiles(L"\\Maps\\*")) {
        SCOPED_TRACE(fs::path(e.name).string());
        const bool folder = e.name == L"inner"; // the link is not walked into
        EXPECT_EQ((e.attributes & plat::kAttrDirectory) != 0, folder);
        if (e.name == L"b.MAP") {
            EXPECT_EQ(e.size, 2u);
        }
        EXPECT_GT(e.modifiedUnixSeconds, 0);
    }
}

TEST(Wildcard, Patterns)
{
    struct Case {
        const wchar_t* pattern;
        const wchar_t* name;
        bool match;
    };
    // "?" stands for exactly one character and "*" for none or more: in "axxbyyc" the stars of
    // "a*b*c" take "xx" and "yy", and without the final c there is no match. A closing ".*" also
    // accepts a name with no extension, so "abc.*" matches "ABC". Case is ignored beyond ASCII as
    // well: \xE9 and \xC9 are the small and capital form of one letter.
    const Case cases[] = {
        {L"*", L"", true},
        {L"*", L"abc", true},
        {L"*.map", L"X.MAP", true},
        {L"*.map", L"x.map.bak", false},
        {L"?.txt", L"ab.txt", false},
        {L"a*b*c", L"axxbyyc", true},
        {L"a*b*c", L"axxbyy", false},
        {L"*.*", L"README", true},
        {L"abc.*", L"ABC", true},
        {L"\xE9*", L"\xC9t\xE9", true},
        {L"", L"", true},
        {L"", L"a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::WildcardMatch(c.pattern, c.name), c.match)
            << fs::path(c.pattern).string() << " / " << fs::path(c.name).string();
}

TEST_F(DeviceFiles, FoldersCopyMoveReplace)
{
    EXPECT_TRUE(plat::CreateFolder(L"\\Routes"));
    EXPECT_FALSE(plat::CreateFolder(L"\\ROUTES")); // exists
    EXPECT_FALSE(plat::CreateFolder(L"\\No\\Parent"));
    EXPECT_TRUE(plat::FolderExists(L"\\routes"));

    // Copy: refuses an existing target when asked; a folder is never a target.
    EXPECT_TRUE(plat::CopyFile(L"\\My Documents\\SimTemp.gps", L"\\routes\\a.gps", true));
    EXPECT_EQ(ReadAll(L"\\Routes\\a.gps"), "$GPRMC");
    Write(root / "Routes" / "b.gps", "old");
    // The last argument forbids overwriting: the copy fails and the old content stays. With false,
    // below, the existing file is overwritten even when it is named in another case.
    EXPECT_FALSE(plat::CopyFile(L"\\Routes\\a.gps", L"\\Routes\\b.gps", true));
    EXPECT_EQ(ReadAll(L"\\Routes\\b.gps"), "old");
    EXPECT_TRUE(plat::CopyFile(L"\\Routes\\a.gps", L"\\Routes\\B.GPS", false));
    EXPECT_EQ(ReadAll(L"\\Routes\\b.gps"), "$GPRMC");
    EXPECT_FALSE(plat::CopyFile(L"\\Routes\\a.gps", L"\\My Documents", false));
    EXPECT_FALSE(plat::CopyFile(L"\\Routes\\none.gps", L"\\Routes\\c.gps", false));
    // Two also shows that the copy to "B.GPS" went into b.gps instead of making a second file
    // beside it.
    EXPECT_EQ(plat::FindFiles(L"\\Routes\\*").size(), 2u); // no temporary copies left behind

    // Move: fails onto an existing target; a change of case is a rename.
    EXPECT_FALSE(plat::MoveFile(L"\\Routes\\a.gps", L"\\Routes\\b.gps"));
    // With case ignored the target is the source itself, and that must not count as an existing
    // target.
    EXPECT_TRUE(plat::MoveFile(L"\\Routes\\a.gps", L"\\Routes\\A.GPS"));
    // The listing gives the spelling on disk; an existence check ignores case and could not show
    // the rename.
    EXPECT_EQ(plat::FindFiles(L"\\Routes\\a*")[0].name, L"A.GPS");
    EXPECT_TRUE(plat::MoveFile(L"\\Routes\\A.GPS", L"\\My Documents\\moved.gps"));
    EXPECT_FALSE(plat::FileExists(L"\\Routes\\a.gps"));
    EXPECT_TRUE(plat::FileExists(L"\\My Documents\\MOVED.gps"));
    // A folder moves along with its content.
    EXPECT_TRUE(plat::MoveFile(L"\\Routes", L"\\Saved Routes"));
    EXPECT_TRUE(plat::FileExists(L"\\saved routes\\b.gps"));

    // Replace: the target takes the source's content in one step; a missing target is fine.
    Write(root / "new.tmp", "new");
    EXPECT_TRUE(plat::ReplaceFile(L"\\new.tmp", L"\\Saved Routes\\B.gps"));
    EXPECT_EQ(ReadAll(L"\\Saved Routes\\b.gps"), "new");
    EXPECT_FALSE(plat::FileExists(L"\\new.tmp"));
    Write(root / "new.tmp", "x");
    EXPECT_TRUE(plat::ReplaceFile(L"\\new.tmp", L"\\fresh.gps"));
    EXPECT_EQ(ReadAll(L"\\fresh.gps"), "x");
    // Neither failure below may cost data: fresh.gps is the target of the first and the source of
    // the second, and still holds "x" afterwards.
    EXPECT_FALSE(plat::ReplaceFile(L"\\missing.tmp", L"\\fresh.gps"));
    EXPECT_FALSE(plat::ReplaceFile(L"\\fresh.gps", L"\\Saved Routes"));
    EXPECT_EQ(ReadAll(L"\\fresh.gps"), "x");

    // The temporary files of copies a kill stopped go; a name that only looks alike stays.
    Write(root / "Saved Routes" / ".copy.a1B2c3", "half");
    // Empty, yet it goes too: the name decides, not the content.
    Write(root / "Saved Routes" / ".copy.zzzzzz", "");
    Write(root / "Saved Routes" / ".copy.kept", "mine");
    // The two names with six letters or digits after ".copy." are removed; "kept" has only four
    // and stays.
    EXPECT_EQ(plat::RemoveStaleCopies(L"\\Saved Routes"), 2u);
    EXPECT_TRUE(plat::FileExists(L"\\Saved Routes\\.copy.kept"));
    EXPECT_TRUE(plat::FileExists(L"\\Saved Routes\\b.gps"));
    EXPECT_TRUE(plat::DeleteFile(L"\\Saved Routes\\.copy.kept"));

    // b.gps is still inside, and a folder is removed only when it is empty.
    EXPECT_FALSE(plat::RemoveFolder(L"\\Saved Routes")); // not empty
    EXPECT_TRUE(plat::DeleteFile(L"\\Saved Routes\\b.gps"));
    EXPECT_TRUE(plat::RemoveFolder(L"\\saved routes"));
    EXPECT_FALSE(plat::FolderExists(L"\\Saved Routes"));
}

} // namespace

namespace {

// Sets or clears one variable for a scope and puts the old value back.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : name_(name)
    {
        // Copied into a string, because the pointer from getenv may not survive the setenv that
        // follows.
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // No stored value means that the variable was unset, which is put back as unset and not as
    // empty.
    ~EnvScope() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the scope, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DeviceRoot, DefaultsToAFolderOfTheUserNeverTheHostRoot)
{
    // mkdtemp writes the real name over the X characters, so it needs a string it may change, and
    // pattern holds the folder's path afterwards.
    std::string pattern = (fs::temp_directory_path() / "defroot.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path tmp = pattern;
    // These strings stay in named variables because the table below keeps only pointers into them.
    const std::string explicitRoot = (tmp / "card").string();
    const std::string xdg = (tmp / "xdg").string();
    const std::string home = (tmp / "home").string();
    struct Case {
        const char* name;
        const char* deviceRoot;
        const char* xdgDataHome;
        const char* home;
        fs::path expected;
    };
    // The order of choice is the explicit root, then the XDG data folder, then the home folder.
    // The explicit root is used as it is, while the XDG folder gets "orvanta" added and the home
    // folder ".local/share/orvanta". An empty root or a relative XDG path is passed over as if
    // unset.
    const Case cases[] = {
        {"explicit root", explicitRoot.c_str(), xdg.c_str(), home.c_str(), tmp / "card"},
        {"XDG data folder", nullptr, xdg.c_str(), home.c_str(), tmp / "xdg" / "orvanta"},
        {"empty root is unset", "", xdg.c_str(), home.c_str(), tmp / "xdg" / "orvanta"},
        {"home", nullptr, nullptr, home.c_str(), tmp / "home" / ".local" / "share" / "orvanta"},
        {"relative XDG is ignored", nullptr, "rel", home.c_str(), tmp / "home" / ".local" / "share" / "orvanta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets or clears all three variables, so nothing from the tester's own
        // environment decides the result; they are put back at the end of each round.
        EnvScope root("ORVANTA_DEVICE_ROOT", c.deviceRoot);
        EnvScope data("XDG_DATA_HOME", c.xdgDataHome);
        EnvScope user("HOME", c.home);
        const fs::path got = plat::DefaultDeviceRoot();
        EXPECT_EQ(got, c.expected);
        EXPECT_NE(got, fs::path("/"));
        // Only the chosen defaults are checked for having been created, not the explicit root.
        if (!c.deviceRoot || !*c.deviceRoot) {
            EXPECT_TRUE(fs::is_directory(got)) << "created on first use";
        }
    }
    // With an error code the cleanup does not throw if something cannot be removed.
    std::error_code ec;
    fs::remove_all(tmp, ec);
}

} // namespace
