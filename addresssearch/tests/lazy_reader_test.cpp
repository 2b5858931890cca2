#include "addresssearch/lazy_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/component_error.h"

namespace {

struct FakeReader {
    explicit FakeReader(int* made, int tag = 0) : tag(tag) { ++*made; }
    bool IsOpen() const { return open; }
    bool Open(const std::wstring& path)
    {
        opened.push_back(path);
        open = opens;
        return open;
    }
    int tag;
    bool opens = true;
    bool open = false;
    std::vector<std::wstring> opened;
};

// The reader is made once with the first call's arguments; its file opens on the first call
// that finds it closed, and a failed open is tried again by the next call.
TEST(LazyReader, MakesOnceAndOpensUntilTheFileIsOpen)
{
    int made = 0;
    std::unique_ptr<FakeReader> reader;
    ClearComponentError();
    ASSERT_TRUE(CreateOnce(reader, &made, 7));
    ASSERT_TRUE(CreateOnce(reader, &made, 8));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(reader->tag, 7);
    EXPECT_TRUE(reader->opened.empty());

    reader->opens = false;
    EXPECT_FALSE(CreateAndOpen(reader, L"\\Map\\CStreetHN.bin", &made));
    reader->opens = true;
    EXPECT_TRUE(CreateAndOpen(reader, L"\\Map\\CStreetHN.bin", &made));
    EXPECT_TRUE(CreateAndOpen(reader, L"\\Map\\CStreetHN.bin", &made));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(reader->opened, (std::vector<std::wstring>{L"\\Map\\CStreetHN.bin", L"\\Map\\CStreetHN.bin"}));
    EXPECT_EQ(GetLastComponentError(), nullptr);

    std::unique_ptr<FakeReader> fresh;
    EXPECT_TRUE(CreateAndOpen(fresh, L"\\Map\\CStreets", &made, 3));
    EXPECT_EQ(made, 2);
    EXPECT_EQ(fresh->tag, 3);
    EXPECT_EQ(fresh->opened, std::vector<std::wstring>{L"\\Map\\CStreets"});
}

} // namespace
