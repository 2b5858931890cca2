/*
 * Loads two small text tables from a folder and looks signs up in them by number. Each test writes
 * the files it needs before loading, since lookups answer from what the load took in. The two
 * files differ in weight: without the sign lists the load fails, without the enumeration it
 * succeeds.
 */
#include "mapdata/sign_tables.h"

#include <string>

#include "mapdata/tests/map_file_fixture.h"

namespace {

std::vector<uint8_t> Text(const std::string& s)
{
    return {s.begin(), s.end()};
}

class SignTablesTest : public MapFileTest {
protected:
    void SetUp() override
    {
        MapFileTest::SetUp();
        std::filesystem::create_directories(root / "Maps" / "adas");
    }
};

TEST_F(SignTablesTest, FilesAreReadOnceAndLookedUp)
{
    Put(L"\\Maps\\adas\\Cookie2Sign.txt", Text("500\t3|7|12\r\n600\t 9\r\nno tab here\n500\t1\n"));
    Put(L"\\Maps\\adas\\Sign2Enum.txt", Text("20\t200|1\n10\t100|2\nbroken\t5\n"));
    SignTables tables;
    ASSERT_TRUE(tables.Load(L"\\Maps\\adas", false));
    EXPECT_EQ(tables.GetSigns(500), (std::vector<uint16_t>{3, 7, 12})); // a later line keeps the first list
    EXPECT_EQ(tables.GetSigns(600), (std::vector<uint16_t>{9}));
    EXPECT_TRUE(tables.GetSigns(700).empty());

    // The enumeration is held from the load: removing the file changes nothing.
    std::filesystem::remove(Host(L"\\Maps\\adas\\Sign2Enum.txt"));
    // A lookup takes the first code not below the one asked for, although the file lists 20 before
    // 10: 15 finds 20 and gives 200, while 25 lies above the last code and gives zeros.
    struct Case {
        uint32_t code;
        uint16_t value;
        uint8_t flag;
    } cases[] = {{5, 100, 0}, {10, 100, 0}, {15, 200, 1}, {20, 200, 1}, {25, 0, 0}};
    for (const Case& c : cases) {
        const SignEnum found = tables.GetSignEnum(c.code);
        EXPECT_EQ(found.value, c.value) << c.code;
        EXPECT_EQ(found.flag, c.flag) << c.code;
    }
}

TEST_F(SignTablesTest, MissingFiles)
{
    SignTables tables;
    EXPECT_FALSE(tables.Load(L"", false));
    EXPECT_FALSE(tables.Load(L"\\Maps\\adas", false));
    EXPECT_EQ(tables.LoadSign2Enum(), -1);

    // Without Sign2Enum.txt the sign tables still load; every sign reads as {0, 0}.
    Put(L"\\Maps\\adas\\Cookie2Sign.txt", Text("1\t2\n"));
    ASSERT_TRUE(tables.Load(L"\\Maps\\adas", false));
    EXPECT_EQ(tables.GetSignEnum(2).value, 0);
}

} // namespace
