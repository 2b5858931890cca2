/*
 * Writes small dialog tables as text, installs them in a pack and reads them through CDialogTable,
 * then looks entries up by number and by object handle. A table may end with a record numbered -1
 * or with its closing tag. Each reading replaces the table before it, unless the file is refused,
 * which throws and leaves the old entries in place. The last tests reach the process's own table
 * through navmgmt and check the screen shape against a recording wrapper.
 */
#include <string>
#include <vector>

#include "app/dialog_table.h"
#include "app/interface_frame.h"
#include "app/tests/app_fixture.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/tests/support/recording_gfx_wrap.h"

namespace {

struct Entry {
    int number;
    std::string file;
    int object;
};

// With terminated set, the record numbered -1 is added as the end mark. It is never an entry, so
// it does not show in GetCount().
std::string Table(int version, const std::vector<Entry>& entries, bool terminated)
{
    std::string text = "<DialogTable>\n<Version>" + std::to_string(version) + "</Version>\n";
    for (const Entry& e : entries)
        text += "<DialogInfo><DialogID>" + std::to_string(e.number) + "</DialogID><Filename>" + e.file +
                "</Filename><ObjectHandle>" + std::to_string(e.object) + "</ObjectHandle></DialogInfo>\n";
    if (terminated)
        text += "<DialogInfo><DialogID>-1</DialogID><Filename></Filename><ObjectHandle>0</ObjectHandle>\n";
    return text + "</DialogTable>\n";
}

// Every value follows from the number, so a lookup can be checked without keeping the list:
// Entries(80, 100) runs from 100 to 179, and its last entry has the file dlg/d179.bin and the
// object 1179.
std::vector<Entry> Entries(int count, int firstNumber)
{
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(
            {firstNumber + i, "dlg/d" + std::to_string(firstNumber + i) + ".bin", 1000 + firstNumber + i});
    return entries;
}

using DialogTableTest = PackFixture;

// The end record carries number -1 and object 0, and neither may be found. By number the lookup
// throws; by object handle it answers -1 without throwing.
TEST_F(DialogTableTest, ATableEndingAtItsFirstEntryHoldsNothing)
{
    Install({{"dialogs.xml", Table(1, {}, true)}});
    CDialogTable table;
    table.Read(CTextString("dialogs.xml"));
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(Thrown([&] { table.GetDialogFilename(-1); }),
              "ERROR: CMyGUI::GetDialogFilename: Invalid dialog ID -1.\n");
    EXPECT_EQ(Thrown([&] { table.GetDialogObjectHandle(0); }),
              "ERROR: CMyGUI::GetDialogObjectHandle: Invalid dialog ID 0.\n");
    EXPECT_EQ(table.GetDialogIDByObjectHandle(0), -1);
    ExpectReadersRestored();
}

// Both searches go from the front. Number 7 gives object 100, not 200, and object 100 gives 7, not
// 8. The second entry is still reachable by its own object: 200 gives 7.
TEST_F(DialogTableTest, TheFirstOfTwoEntriesWithTheSameNumberOrObjectIsFound)
{
    Install({{"dialogs.xml", Table(1, {{7, "a.bin", 100}, {7, "b.bin", 200}, {8, "c.bin", 100}}, true)}});
    CDialogTable table;
    table.Read(CTextString("dialogs.xml"));
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_STREQ(table.GetDialogFilename(7).GetData(), "a.bin");
    EXPECT_EQ(table.GetDialogObjectHandle(7), 100);
    EXPECT_EQ(table.GetDialogObjectHandle(8), 100);
    EXPECT_EQ(table.GetDialogIDByObjectHandle(100), 7);
    EXPECT_EQ(table.GetDialogIDByObjectHandle(200), 7);
    EXPECT_EQ(table.GetDialogIDByObjectHandle(300), -1);
}

TEST_F(DialogTableTest, EightyEntriesWithoutTerminatorAreAllValidAfterATableOfTen)
{
    Install({{"ten.xml", Table(1, Entries(10, 0), true)}, {"eighty.xml", Table(1, Entries(80, 100), false)}});
    CDialogTable table;
    table.Read(CTextString("ten.xml"));
    EXPECT_EQ(table.GetCount(), 10);
    table.Read(CTextString("eighty.xml"));
    EXPECT_EQ(table.GetCount(), 80);
    // The last of the eighty: 100 + 79 = 179. Finding it shows that a longer table than the first
    // is held in full.
    EXPECT_EQ(table.GetDialogObjectHandle(179), 1179);
    EXPECT_STREQ(table.GetDialogFilename(110).GetData(), "dlg/d110.bin");
    EXPECT_EQ(table.GetDialogIDByObjectHandle(1179), 179);
    // The ten of the first reading were overwritten and are gone.
    EXPECT_EQ(table.GetDialogIDByObjectHandle(1005), -1);
    ExpectReadersRestored();
}

TEST_F(DialogTableTest, RefusedFilesThrowLeaveTheTableAndNoFileOpen)
{
    // Five entries and the end of the file, without terminator or closing tag.
    std::string cut = Table(1, Entries(5, 40), false);
    // Cuts from the closing tag to the end, so the reader finds neither of the two marks that end
    // a table.
    cut.erase(cut.find("</DialogTable>"));
    Install(
        {{"good.xml", Table(1, Entries(3, 20), true)}, {"v2.xml", Table(2, Entries(5, 40), true)}, {"cut.xml", cut}});
    CDialogTable table;
    table.Read(CTextString("good.xml"));
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"v2.xml", "ERROR: CDialogManager::ReadDialogFilenames: Invalid file version 2.\n"},
        {"missing.xml", "ERROR: CDialogManager::ReadDialogFilenames: Could not open file missing.xml.\n"},
        {"cut.xml", "ERROR: CDialogManager::ReadDialogFilenames: The file cut.xml ends before the end of its table.\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Thrown([&] { table.Read(CTextString(c.file)); }), c.message);
        // The table must be exactly the one of good.xml, with numbers 20 to 22. Both v2.xml and
        // cut.xml hold object 1040, so finding it would mean that entries of a refused file had
        // been kept.
        EXPECT_EQ(table.GetCount(), 3) << c.file;
        EXPECT_EQ(table.GetDialogObjectHandle(21), 1021) << c.file;
        EXPECT_EQ(table.GetDialogIDByObjectHandle(1040), -1) << c.file;
        ExpectReadersRestored();
    }
}

// Here an unknown number gives 0 and leaves no trace text, unlike CDialogTable, which throws. The
// frame's slot is process-wide and is cleared at the end for the tests that follow.
TEST_F(DialogTableTest, NavigationManagementLooksDialogsUpInTheProcesssTable)
{
    Install({{"dialogs.xml", Table(1, {{12, "x.bin", 512}}, true)}});
    CDialogManager::ReadDialogFilenames(CTextString("dialogs.xml"));
    InstallInterfaceFrame();
    EXPECT_EQ(navmgmt::GetDialogObjectHandle(12), 512);
    EXPECT_EQ(navmgmt::GetDialogObjectHandle(13), 0);
    EXPECT_TRUE(trace.texts.empty());
    ServiceSlot<INavInterfaceFrame>::Clear();
}

// A square screen is not landscape: 480 x 480 answers false and true. Width must be greater than
// height, as in 480 x 272.
TEST(ScreenShape, LandscapeAndSquareByTheWrappersScreen)
{
    struct Case {
        int32_t width, height;
        bool landscape, square;
    };
    const Case cases[] = {{272, 480, false, false}, {480, 480, false, true}, {480, 272, true, false}};
    for (const Case& c : cases) {
        RecordingGfxWrap gfx;
        // Makes this case's wrapper the current one, since both functions take no argument and ask
        // the current wrapper for its screen.
        CurrentGfxWrapScope current(&gfx);
        gfx.CreateScreen(c.width, c.height);
        EXPECT_EQ(IsLandscapeScreen(), c.landscape) << c.width << "x" << c.height;
        EXPECT_EQ(IsSquareScreen(), c.square) << c.width << "x" << c.height;
    }
}

} // namespace
