#include "tools/ovmwriter/ovm_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/tests/temporary_host_folder.h"

namespace {

// One cell holding a triangle with a one-vertex child, against the bytes the layout gives.
TEST(OverviewWriter, WritesHeaderOffsetsColoursAndNodes)
{
    ovmwriter::OverviewFile file;
    file.xMin = 1;
    file.yMin = 2;
    file.xMax = 3;
    file.yMax = 4;
    file.cellWidth = 5;
    file.cellHeight = 6;
    file.colours = {0x00332211};
    ovmwriter::Node child;
    child.vertices = {{9, 9}};
    child.colorIndex = -1;
    ovmwriter::Node triangle;
    triangle.vertices = {{10, 20}, {-1, 30}, {40, 50}};
    triangle.colorIndex = 2;
    triangle.children = {child};
    file.cells = {triangle};
    const std::vector<uint8_t> expected = {
        0x00, 0x20, 0x11, 0x22,                                                           // magic
        1,    0,    0,    0,    2,    0,    0,    0, 3,    0,    0,    0,    4,  0, 0, 0, // extent
        5,    0,    0,    0,    6,    0,    0,    0,                                      // cell size
        3,    0,    0,    0,                                                              // most vertices of a node
        1,    0,    0,    0,    48,   0,    0,    0,                                      // one cell, at 48
        1,    0,    0,    0,    0x11, 0x22, 0x33, 0,                                      // the colour table
        3,    0,    2,    0,    0,    0,    1,    0, // vertices, colour, 0, children
        10,   0,    0,    0,    20,   0,    0,    0, 0xFF, 0xFF, 0xFF, 0xFF, 30, 0, 0, 0, 40,
        0,    0,    0,    50,   0,    0,    0,    1, 0,    0xFF, 0xFF, 0,    0,  0, 0, // the child: one vertex, skipped
        0,    0,    0,    0,    0,    0,    0,    0,
    };
    EXPECT_EQ(ovmwriter::BuildOverviewFile(file), expected);
}

// The file is written whole or not at all: a folder that cannot take it keeps nothing new.
TEST(OverviewWriter, RefusesAFolderThatIsNotThere)
{
    const TemporaryHostFolder folder("ovmwriter");
    ovmwriter::OverviewFile file;
    EXPECT_FALSE(ovmwriter::WriteOverviewFile(file, folder.Path() / "missing" / "Overview.ovm"));
    const auto path = folder.Path() / "Overview.ovm";
    ASSERT_TRUE(ovmwriter::WriteOverviewFile(file, path));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes, ovmwriter::BuildOverviewFile(file));
}

} // namespace
