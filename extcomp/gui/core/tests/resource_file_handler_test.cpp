/*
 * Checks CGUIResourceFileHandler with packs built in memory by guipack::Build and loaded either
 * from a file below a temporary root or straight from a buffer. A test loads a pack, opens names
 * and compares three things: the bytes read, the number of files still open and the error reports.
 * Names that the pack cannot serve go to loose files below the handler's prefix, and the search
 * order decides which side is tried first. A load changes the handler's state even when it fails,
 * so UnloadResourceFile has to come before the next load.
 */
#include "extcomp/gui/core/gui_resource_file_handler.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/file_base.h"
#include "base/memory_file.h"
#include "base/tests/file_test_root.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"
#include "tools/guipack/guipack_writer.h"

namespace {

// Adds no zero at the end, so a member is exactly as long as its text.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string ReadAll(CFileBase* file)
{
    std::string out(file->GetSize(), '\0');
    // A member opened twice is one shared file with one position, so an earlier reader may have
    // left it at the end.
    file->Rewind();
    file->Read(out.data(), static_cast<uint32_t>(out.size()));
    return out;
}

// The report names the pack file without the prefix when it came from disk; a pack in memory has
// no name to give.
const char* const kReadError = "ERROR: CGUIResourceFileHandler::SetResourceData: Resource file 'ui.res' read error.\n";
const char* const kMemoryReadError =
    "ERROR: CGUIResourceFileHandler::SetResourceData: Resource data in memory read error.\n";
const char* const kAlreadySet = "ERROR: CGUIResourceFileHandler::SetResourceData: ResouceFileData already set. Call "
                                "UnloadResourceFile() first to set new ResourceData.\n";

// The path is the prefix joined to the requested name, with separators unchanged. The mode is the
// handler's state as a number: 0 without a pack, 1 for a pack in memory, 2 for one on disk.
std::string DiskReport(const std::string& path, int reason, int mode)
{
    return "ERROR: CGUIResourceFileHandler::Open: Could not open file '" + path +
           "' from disk. Reason: " + std::to_string(reason) + ". Mode: " + std::to_string(mode) + ".\n";
}

class ResourceFileHandlerTest : public FileTestRoot {
protected:
    void SetUp() override
    {
        FileTestRoot::SetUp();
        // Loose files and the pack are looked for below this prefix. The tests write them as
        // "res/...", which the backslash form must reach too.
        handler.prefix = "res\\";
        // Three of the names are beginnings of one another, so a lookup that compared only the
        // shorter length would return the wrong member. Their lengths of 1, 3 and 4 also cover the
        // different paddings of the name field.
        pack = guipack::Build({{"a", Bytes("member a")},
                               {"abc", Bytes("member abc")},
                               {"abcd", Bytes("member abcd")},
                               {"Dialogs/Main.dlg", Bytes("dialog")}});
        ASSERT_FALSE(pack.bytes.empty()) << pack.error;
    }
    void WritePack(const std::vector<uint8_t>& bytes)
    {
        WriteHost("res/ui.res", std::string(bytes.begin(), bytes.end()));
    }
    // Loads the pack from disk (state 2) or from memory (state 1).
    void Load(bool fromDisk, const std::vector<uint8_t>& bytes)
    {
        // The handler is given a pointer into this copy, so the copy has to stay in the fixture;
        // the caller's vector may end before the handler is finished with the pack.
        image = bytes;
        if (fromDisk) {
            WritePack(bytes);
            handler.SetResourceData("ui.res");
        } else {
            handler.SetResourceData(image.data(), static_cast<uint32_t>(image.size()));
        }
    }
    std::string OpenText(const char* name)
    {
        CFileBase* file = handler.Open(name);
        if (!file)
            return "<none>";
        std::string text = ReadAll(file);
        EXPECT_TRUE(handler.Close(file));
        return text;
    }

    TraceRecorder trace;
    CGUIResourceFileHandler handler;
    guipack::Pack pack;
    std::vector<uint8_t> image;
};

TEST_F(ResourceFileHandlerTest, NameFieldsAreWholeWordsWithATerminator)
{
    ASSERT_EQ(pack.entries.size(), 4u);
    // Sorted by name bytes: upper case before lower case.
    EXPECT_EQ(pack.entries[0].name, "Dialogs/Main.dlg");
    // A field holds the name and at least one zero, rounded up to a multiple of 4: 16 + 1 becomes
    // 20, 1 + 1 and 3 + 1 become 4, and 4 + 1 becomes 8.
    const uint32_t fieldSizes[] = {20, 4, 4, 8}; // 16 characters, then a, abc, abcd
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(pack.entries[i].sizeOffset - pack.entries[i].nameOffset, fieldSizes[i]) << i;
}

TEST_F(ResourceFileHandlerTest, ServesMembersFromDiskAndMemoryPacks)
{
    for (bool fromDisk : {true, false}) {
        SCOPED_TRACE(fromDisk ? "disk" : "memory");
        Load(fromDisk, pack.bytes);
        EXPECT_EQ(handler.GetState(),
                  fromDisk ? CGUIResourceFileHandler::kPackOnDisk : CGUIResourceFileHandler::kPackInMemory);
        EXPECT_EQ(handler.GetMemberCount(), 4u);
        EXPECT_EQ(OpenText("a"), "member a");
        EXPECT_EQ(OpenText("abc"), "member abc");
        EXPECT_EQ(OpenText("abcd"), "member abcd");
        EXPECT_EQ(OpenText("Dialogs/Main.dlg"), "dialog");
        // Has to precede the lookup of "ABC", whose failure adds a report. The indexed text is
        // evaluated only if the check fails, and then the list has an element.
        EXPECT_TRUE(trace.texts.empty()) << trace.texts[0];
        // Names match exactly: case matters in the pack.
        EXPECT_EQ(OpenText("ABC"), "<none>");
        EXPECT_EQ(handler.GetOpenFileCount(), 0u);
        handler.UnloadResourceFile();
        EXPECT_EQ(handler.GetState(), CGUIResourceFileHandler::kNoPack);
        // Drops the report about "ABC" so that the second pass starts with an empty list.
        trace.texts.clear();
    }
}

TEST_F(ResourceFileHandlerTest, SearchOrderDecidesBetweenLooseFileAndMember)
{
    WriteHost("res/abc", "loose abc");
    Load(true, pack.bytes);
    // The order has not been set yet: by default the member wins over a loose file of the same
    // name.
    EXPECT_EQ(OpenText("abc"), "member abc");
    EXPECT_TRUE(trace.texts.empty());

    handler.searchOrder = CGUIResourceFileHandler::kDiskFirst;
    EXPECT_EQ(OpenText("abc"), "loose abc");
    EXPECT_TRUE(trace.texts.empty());
    // Without a loose file the member serves: the disk miss is no error, only the debug
    // output names it when enabled.
    for (const char* debug : {"0", "1"}) {
        // Changed between two opens on the same handler, so the variable must be consulted after
        // the handler has been created. The second pass must still write its line although the
        // loose file was already found missing in the first.
        setenv("ORVANTA_DEBUG", debug, 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(OpenText("a"), "member a");
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(trace.texts.empty()) << trace.texts.front();
        EXPECT_EQ(written, debug[0] == '1' ? DiskReport("res\\a", 1, 2) : "") << debug;
    }
    unsetenv("ORVANTA_DEBUG");
    // A name neither has is reported once, from the disk attempt.
    EXPECT_EQ(OpenText("b"), "<none>");
    EXPECT_EQ(trace.texts, std::vector<std::string>{DiskReport("res\\b", 1, 2)});

    // With this value neither source is used: the name exists both as a loose file and as a
    // member, and still nothing opens.
    handler.searchOrder = 2;
    EXPECT_EQ(OpenText("abc"), "<none>");
}

// Every picture of a dialog is looked for as a loose file first: one found missing is not
// looked for again while the pack stays set, and is still reported as missing each time.
TEST_F(ResourceFileHandlerTest, ALooseFileFoundMissingIsNotLookedForAgainWhileThePackIsSet)
{
    Load(true, pack.bytes);
    handler.searchOrder = CGUIResourceFileHandler::kDiskFirst;
    EXPECT_EQ(OpenText("a"), "member a");
    EXPECT_EQ(OpenText("b"), "<none>");
    // Written after both names were found missing, so from here on only the remembered misses keep
    // these files from being served.
    WriteHost("res/a", "loose a");
    WriteHost("res/b", "loose b");
    EXPECT_EQ(OpenText("a"), "member a");
    EXPECT_EQ(OpenText("b"), "<none>");
    // Two entries for two attempts: a remembered miss saves the search on disk but not the report.
    // Nothing is reported for "a", since the member served it.
    EXPECT_EQ(trace.texts, std::vector<std::string>(2, DiskReport("res\\b", 1, 2)));
    // A pack set again looks again.
    handler.UnloadResourceFile();
    Load(true, pack.bytes);
    EXPECT_EQ(OpenText("a"), "loose a");
    EXPECT_EQ(OpenText("b"), "loose b");
}

// The pack on disk is opened once: its members are read from the file its directory came
// from, also after the file's name is gone.
TEST_F(ResourceFileHandlerTest, ThePackOnDiskStaysOpenWhileSet)
{
    Load(true, pack.bytes);
    EXPECT_EQ(OpenText("abc"), "member abc");
    // Removes only the directory entry. The handle that is already open keeps the contents
    // readable, so members load only if the handler does not open the pack by name again.
    std::filesystem::remove(root_ / "res/ui.res");
    EXPECT_EQ(OpenText("abcd"), "member abcd");
    EXPECT_EQ(OpenText("Dialogs/Main.dlg"), "dialog");
    EXPECT_TRUE(trace.texts.empty()) << trace.texts.front();
    handler.UnloadResourceFile();
    // Unloading closes the handle, and a new load needs the name, which is gone.
    EXPECT_THROW(handler.SetResourceData("ui.res"), CGUIException);
}

// The start's pictures load on a thread of their own beside the interface: members of the one
// pack file open and read whole on several threads at once, as do missing loose files. Each
// thread reads its own members: one member opened twice shares one file and its position.
TEST_F(ResourceFileHandlerTest, MembersOpenOnSeveralThreadsAtOnce)
{
    Load(true, pack.bytes);
    // Makes each open try a loose file first, so the threads also share the record of missing
    // files and not just the pack.
    handler.searchOrder = CGUIResourceFileHandler::kDiskFirst;
    const std::pair<const char*, std::string> members[] = {
        {"a", "member a"}, {"abc", "member abc"}, {"abcd", "member abcd"}, {"Dialogs/Main.dlg", "dialog"}};
    // Failures are counted and checked after the join. The counter is atomic because all four
    // threads may raise it.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // The thread's own index picks the member, so no two threads share a file
                // position. With a shared one, the rewind of one thread could fall into the read
                // of another.
                const auto& [name, text] = members[t];
                CFileBase* file = handler.Open(name);
                if (!file || ReadAll(file) != text)
                    ++wrong;
                if (file)
                    handler.Close(file);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(handler.GetOpenFileCount(), 0u);
}

TEST_F(ResourceFileHandlerTest, EmptyPackSendsEveryNameToTheDisk)
{
    const guipack::Pack empty = guipack::Build({});
    // A pack without members is the bare header, and it is valid, unlike a file of no bytes.
    ASSERT_EQ(empty.bytes.size(), 16u);
    WriteHost("res/abc", "loose abc");
    Load(false, empty.bytes);
    EXPECT_EQ(OpenText("abc"), "loose abc");
    EXPECT_EQ(OpenText("a"), "<none>");
    // The pack was loaded from memory, so the disk report carries mode 1 even though the attempt
    // itself was on disk.
    EXPECT_EQ(trace.texts, std::vector<std::string>{DiskReport("res\\a", 1, 1)});
}

TEST_F(ResourceFileHandlerTest, MemberOpenedTwiceSharesOneFileUntilTheLastClose)
{
    for (bool fromDisk : {true, false}) {
        SCOPED_TRACE(fromDisk ? "disk" : "memory");
        Load(fromDisk, pack.bytes);
        CFileBase* first = handler.Open("abc");
        CFileBase* second = handler.Open("abc");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first, second);
        // Each Open needs its own Close. The first one only gives up one use, and the file must
        // stay readable through the other pointer.
        EXPECT_TRUE(handler.Close(first));
        EXPECT_EQ(ReadAll(second), "member abc") << "still open for its second user";
        EXPECT_TRUE(handler.Close(second));
        // After the last use is gone the handler no longer knows the pointer and answers false.
        EXPECT_FALSE(handler.Close(second));
        EXPECT_EQ(handler.GetOpenFileCount(), 0u);
        handler.UnloadResourceFile();
    }
}

TEST_F(ResourceFileHandlerTest, UnknownFilesAndEmptyNames)
{
    Load(true, pack.bytes);
    uint8_t buffer[4];
    CMemoryFile foreign(buffer, sizeof buffer, CFileBase::kModeRead);
    EXPECT_FALSE(handler.Close(&foreign));
    EXPECT_FALSE(handler.Close(nullptr));
    // An empty name is in no pack and gives no path to try, so it gets a report of its own. As
    // that is the only report expected, the two refused closes above must stay silent.
    EXPECT_EQ(handler.Open(""), nullptr);
    EXPECT_EQ(trace.texts,
              std::vector<std::string>{
                  "ERROR: CGUIResourceFileHandler::Open: Could not open file from disk. Uninitialized path.\n"});
    // Files still open when the pack goes are released with it.
    ASSERT_NE(handler.Open("a"), nullptr);
    WriteHost("res/loose", "x");
    // Not a member, so it is opened from disk. Loose files are counted and released together with
    // members.
    ASSERT_NE(handler.Open("loose"), nullptr);
    EXPECT_EQ(handler.GetOpenFileCount(), 2u);
    handler.UnloadResourceFile();
    EXPECT_EQ(handler.GetOpenFileCount(), 0u);
}

TEST_F(ResourceFileHandlerTest, NamesClimbingOutOfThePrefixAreRefusedLikeMissingFiles)
{
    // Really exists one level above the prefix, so a failed open shows that the name was refused
    // and not merely that nothing was there.
    WriteHost("secret.txt", "secret");
    WriteHost("res/sub/inner.txt", "inner");
    // Covers climbing with either separator, climbing back out after a valid directory, paths from
    // the root and a drive letter.
    const char* const names[] = {"../secret.txt", "..\\secret.txt", "sub/../../secret.txt",
                                 "\\secret.txt",  "/secret.txt",    "c:secret.txt"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        trace.texts.clear();
        EXPECT_EQ(OpenText(name), "<none>");
        // The text is the one for a missing file, so the caller cannot tell the two apart. No pack
        // is set, hence mode 0.
        EXPECT_EQ(trace.texts, std::vector<std::string>{DiskReport(std::string("res\\") + name, 1, 0)});
    }
    // Below the prefix both separators lead to the same file, so the refusals above do not come
    // from the separator.
    EXPECT_EQ(OpenText("sub/inner.txt"), "inner");
    EXPECT_EQ(OpenText("sub\\inner.txt"), "inner");
}

TEST_F(ResourceFileHandlerTest, ForeignVersionIsThrown)
{
    std::vector<uint8_t> bytes = pack.bytes;
    // The version is the first word of the pack; everything behind it stays intact, so nothing
    // else can cause the refusal.
    guipack::Put32(bytes, 0, 2);
    const char* const text =
        "ERROR: CGUIResourceFileHandler::SetResourceData: HandlerVersion (1) != ResourceFileVersion (2).\n";
    for (bool fromDisk : {true, false}) {
        SCOPED_TRACE(fromDisk ? "disk" : "memory");
        try {
            Load(fromDisk, bytes);
            FAIL() << "accepted";
        } catch (const CGUIException& e) {
            EXPECT_STREQ(e.GetMessage().GetData(), text);
        }
        // The failed load has left the state set, and without this call the second pass would be
        // turned away as already loaded.
        handler.UnloadResourceFile();
    }
}

TEST_F(ResourceFileHandlerTest, MissingPackIsThrownAndLeavesTheStateSet)
{
    try {
        handler.SetResourceData("absent.res");
        FAIL() << "accepted";
    } catch (const CGUIException& e) {
        EXPECT_STREQ(e.GetMessage().GetData(), "ERROR: CGUIResourceFileHandler::SetResourceData: Could not open "
                                               "resource file 'res\\absent.res' from disk.\n");
    }
    // The state changes before the file is opened and is not put back, so a caller has to unload
    // after this failure too.
    EXPECT_EQ(handler.GetState(), CGUIResourceFileHandler::kPackOnDisk);
}

TEST_F(ResourceFileHandlerTest, SecondPackIsRefusedUntilUnloaded)
{
    Load(true, pack.bytes);
    // A second pack is refused by a report and not by an exception, and the first one stays in
    // force.
    EXPECT_NO_THROW(handler.SetResourceData(pack.bytes.data(), static_cast<uint32_t>(pack.bytes.size())));
    EXPECT_EQ(trace.texts, std::vector<std::string>{kAlreadySet});
    EXPECT_EQ(handler.GetState(), CGUIResourceFileHandler::kPackOnDisk);
    handler.UnloadResourceFile();
    Load(false, pack.bytes);
    EXPECT_EQ(handler.GetState(), CGUIResourceFileHandler::kPackInMemory);
}

// Each header and directory field damaged in turn: the pack is refused with the read-error
// text, names are then served from the disk, and only an unload makes room for a new pack.
TEST_F(ResourceFileHandlerTest, DamagedPacksAreRefused)
{
    // Entries are in name order, so the first is "Dialogs/Main.dlg" and the last is "abcd".
    const guipack::Entry& first = pack.entries[0];
    const guipack::Entry& last = pack.entries.back();
    const uint32_t fileSize = static_cast<uint32_t>(pack.bytes.size());
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Byte 4 of the header holds the size of the directory and byte 8 the number of members, here
    // 4. A count of 5 therefore runs past the directory, and a directory size of 12 is smaller
    // than the 16-byte header. Names must rise strictly, so equal neighbours are refused like
    // reversed ones.
    const Case cases[] = {
        {"empty file", [](auto& b) { b.clear(); }},
        {"header cut", [](auto& b) { b.resize(6); }},
        {"directory size below the header", [](auto& b) { guipack::Put32(b, 4, 12); }},
        {"directory size beyond the file", [&](auto& b) { guipack::Put32(b, 4, fileSize + 1); }},
        {"directory size huge", [](auto& b) { guipack::Put32(b, 4, 0xFFFFFFF0u); }},
        {"count huge", [](auto& b) { guipack::Put32(b, 8, 0x40000000u); }},
        {"count beyond the directory", [](auto& b) { guipack::Put32(b, 8, 5); }},
        {"directory cut inside a name", [&](auto& b) { guipack::Put32(b, 4, last.nameOffset + 2); }},
        {"name without terminator",
         [&](auto& b) {
             // Ends the directory exactly behind the last name field, which is then filled with
             // letters, so a search for the zero would run out of the directory.
             guipack::Put32(b, 4, last.sizeOffset);
             std::fill(b.begin() + last.nameOffset, b.begin() + last.sizeOffset, 'z');
         }},
        {"size beyond the file", [&](auto& b) { guipack::Put32(b, first.sizeOffset, fileSize); }},
        {"offset beyond the file", [&](auto& b) { guipack::Put32(b, last.offsetOffset, fileSize); }},
        {"size and offset overflow",
         [&](auto& b) {
             // In 32 bits 0xFFFFFFF0 + 0x20 wraps to 0x10, which looks as if it lay inside the
             // file. The bounds check must not rely on that sum.
             guipack::Put32(b, last.offsetOffset, 0xFFFFFFF0u);
             guipack::Put32(b, last.sizeOffset, 0x20);
         }},
        {"names out of order", [&](auto& b) { b[pack.entries[2].nameOffset] = 'b'; }}, // "bbc" before "abcd"
        {"names equal", [&](auto& b) { b[pack.entries[3].nameOffset + 3] = 0; }},      // "abc" twice
    };
    WriteHost("res/abc", "loose abc");
    for (bool fromDisk : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fromDisk ? " on disk" : " in memory"));
            std::vector<uint8_t> bytes = pack.bytes;
            c.damage(bytes);
            try {
                Load(fromDisk, bytes);
                FAIL() << "accepted";
            } catch (const CGUIException& e) {
                EXPECT_STREQ(e.GetMessage().GetData(), fromDisk ? kReadError : kMemoryReadError);
            }
            // Equals both the state after the failed load and the mode number in the reports.
            const int mode = fromDisk ? 2 : 1;
            EXPECT_EQ(handler.GetState(), mode);
            // No member is kept from a damaged directory, not even those read before the damage.
            // This is why "a" is not found below although its own entry is often intact.
            EXPECT_EQ(handler.GetMemberCount(), 0u);
            trace.texts.clear();
            EXPECT_EQ(OpenText("abc"), "loose abc");
            EXPECT_EQ(OpenText("a"), "<none>");
            EXPECT_EQ(trace.texts, std::vector<std::string>{DiskReport("res\\a", 1, mode)});
            trace.texts.clear();
            // An intact pack is refused as well, because the failed load still occupies the
            // handler.
            handler.SetResourceData(pack.bytes.data(), static_cast<uint32_t>(pack.bytes.size()));
            EXPECT_EQ(trace.texts, std::vector<std::string>{kAlreadySet});
            trace.texts.clear();
            handler.UnloadResourceFile();
            EXPECT_EQ(handler.GetState(), CGUIResourceFileHandler::kNoPack);
        }
    }
    Load(true, pack.bytes);
    EXPECT_EQ(OpenText("a"), "member a");
}

TEST_F(ResourceFileHandlerTest, MembersThatCannotBeOpenedFallBackToTheDisk)
{
    // A member of size 0 cannot be opened, and a pack file cut after loading cannot serve
    // members that lay behind the cut.
    std::vector<uint8_t> bytes = pack.bytes;
    // The directory with this entry is accepted on loading; the size of 0 matters only when the
    // member is opened.
    guipack::Put32(bytes, pack.entries[1].sizeOffset, 0); // "a"
    WriteHost("res/a", "loose a");

    Load(false, bytes);
    EXPECT_EQ(OpenText("a"), "loose a");
    // A single report about the member. The fallback to the loose file succeeds and adds none.
    EXPECT_EQ(trace.texts,
              std::vector<std::string>{"ERROR: CGUIResourceFileHandler::Open: Could not open memory file a. "
                                       "Reason: 1. Mode: 1.\n"});
    handler.UnloadResourceFile();
    trace.texts.clear();

    Load(true, bytes);
    EXPECT_EQ(OpenText("a"), "loose a");
    EXPECT_EQ(trace.texts,
              std::vector<std::string>{"ERROR: CGUIResourceFileHandler::Open: Could not create memory file "
                                       "'res\\ui.res'. Reason: 1. Mode: 2.\n"});
    trace.texts.clear();
    // Leaves two bytes of the last member. The pack was checked when it was loaded, so the loss
    // shows only when the member is read.
    bytes.resize(pack.entries.back().dataOffset + 2);
    WritePack(bytes);
    EXPECT_EQ(OpenText("abcd"), "<none>");
    // The failed read from the pack comes first, then the failed attempt to find a loose file.
    ASSERT_EQ(trace.texts.size(), 2u);
    EXPECT_EQ(trace.texts[0],
              "ERROR: CGUIResourceFileHandler::Open: Could not read from resource file 'res\\ui.res'. Mode: 2.\n");
    // Its data lies before the cut, so one unreadable member does not spoil the others.
    EXPECT_EQ(OpenText("abc"), "member abc");
}

TEST(GuiPackWriter, RefusesWhatTheReaderCannotServe)
{
    struct Case {
        const char* name;
        std::vector<guipack::Member> members;
    };
    // The euro sign lies above U+00FF and has no Latin-1 byte, and "a\xc3" ends in the middle of a
    // UTF-8 sequence. The two equal names are not neighbours in the input, so comparing adjacent
    // entries before sorting would miss them.
    const Case cases[] = {
        {"empty name", {{"", Bytes("x")}}},
        {"above Latin-1", {{"\xe2\x82\xac.png", Bytes("x")}}},
        {"broken UTF-8", {{"a\xc3", Bytes("x")}}},
        {"duplicate", {{"a", Bytes("x")}, {"b", Bytes("y")}, {"a", Bytes("z")}}},
        {"empty member", {{"a", {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const guipack::Pack refused = guipack::Build(c.members);
        // A refusal shows as empty bytes together with an error text; Build returns a Pack in
        // either case.
        EXPECT_TRUE(refused.bytes.empty());
        EXPECT_FALSE(refused.error.empty());
    }
    // Latin-1 names are stored as Latin-1 bytes and found by their UTF-8 form.
    const guipack::Pack latin = guipack::Build({{"Stra\xc3\x9f"
                                                 "e.txt",
                                                 Bytes("x")}});
    ASSERT_EQ(latin.entries.size(), 1u);
    // The UTF-8 pair C3 9F is one character and is stored as the single byte DF.
    EXPECT_EQ(latin.entries[0].name, "Stra\xdf"
                                     "e.txt");
    // Declared after the pack and therefore destroyed before it, so the bytes it points to outlive
    // it.
    CGUIResourceFileHandler handler;
    handler.SetResourceData(latin.bytes.data(), static_cast<uint32_t>(latin.bytes.size()));
    // The encoding is named so that the two bytes are taken as one character, which must match the
    // stored DF.
    CFileBase* file = handler.Open(CTextString("Stra\xc3\x9f"
                                               "e.txt",
                                               0, CTextString::kUtf8));
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(handler.Close(file));
}

} // namespace
