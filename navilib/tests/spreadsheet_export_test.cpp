#include "navilib/spreadsheet_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "navilib/tests/workbook_reader.h"
#include "platform/file.h"
#include "platform/tests/temporary_device_root.h"

namespace {

using spreadsheet::ExportSpreadsheet;

class SpreadsheetExportTest : public testing::Test {
protected:
    void WriteText(const std::string& utf8)
    {
        std::ofstream(root_.Path() / "LogBook.xls.tmp", std::ios::binary) << utf8;
    }
    bool Export() { return ExportSpreadsheet(L"\\LogBook.xls.tmp", L"\\LogBook.xls"); }
    ReadWorkbook Read()
    {
        ReadWorkbook book = ReadWorkbookFile(root_.Path() / "LogBook.xls");
        EXPECT_TRUE(book.ok);
        return book;
    }
    std::string HostBytes(const std::string& name)
    {
        std::ifstream in(root_.Path() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TemporaryDeviceRoot root_{"xlsroot"};
};

TEST_F(SpreadsheetExportTest, OneLetterGivesOneCellAndTheFixedGlobalPart)
{
    WriteText("a");
    ASSERT_TRUE(Export());
    const ReadWorkbook book = Read();
    EXPECT_EQ(book.sheetName, "Tabelle1");
    EXPECT_EQ(book.rows, 1);
    EXPECT_EQ(book.columns, 1);
    EXPECT_EQ(book.cells.at({0, 0}), "a");

    ASSERT_EQ(book.records.size(), 38u);
    EXPECT_EQ(book.records[0].type, 0x0809u);
    EXPECT_EQ(book.records[0].dataHex, "00060500D318CD07C1C0000006030000");
    EXPECT_EQ(book.OfType(0x0031).size(), 5u);
    EXPECT_EQ(book.OfType(0x00E0).size(), 16u);
    EXPECT_EQ(book.OfType(0x0293).size(), 6u);
    const auto sst = book.OfType(0x00FC);
    ASSERT_EQ(sst.size(), 1u);
    EXPECT_EQ(sst[0]->length, 12u);
    EXPECT_TRUE(book.OfType(0x003C).empty());
    // The sheet's BOF sits where the BOUNDSHEET says.
    const auto boundSheet = book.OfType(0x0085);
    ASSERT_EQ(boundSheet.size(), 1u);
    const auto bofs = book.OfType(0x0809);
    ASSERT_EQ(bofs.size(), 2u);
    const unsigned offset = static_cast<unsigned>(std::stoul(boundSheet[0]->dataHex.substr(0, 2), nullptr, 16)) |
                            static_cast<unsigned>(std::stoul(boundSheet[0]->dataHex.substr(2, 2), nullptr, 16)) << 8;
    EXPECT_EQ(offset, bofs[1]->offset);
    const auto dimensions = book.OfType(0x0200);
    ASSERT_EQ(dimensions.size(), 1u);
    EXPECT_EQ(dimensions[0]->dataHex, "0000000002000000000003000000"); // row limit 2, column limit 3
    EXPECT_EQ(book.OfType(0x00FD).size(), 1u);
    EXPECT_EQ(book.records.back().type, 0x000Au);
}

TEST_F(SpreadsheetExportTest, FieldsBlankLinesAndRepeatedTexts)
{
    // Header lines become rows like any other; blank lines add none; a trailing tab adds no
    // field; two adjacent tabs give an empty one.
    WriteText("Points\tComments\n1\tx\n\nx\t\ty\nx\t\n\n\n");
    ASSERT_TRUE(Export());
    const ReadWorkbook book = Read();
    EXPECT_EQ(book.rows, 4);
    EXPECT_EQ(book.columns, 3);
    EXPECT_EQ(book.cells.at({0, 0}), "Points");
    EXPECT_EQ(book.cells.at({1, 1}), "x");
    EXPECT_EQ(book.cells.at({2, 0}), "x");
    EXPECT_EQ(book.cells.at({2, 1}), "");
    EXPECT_EQ(book.cells.at({2, 2}), "y");
    EXPECT_EQ(book.cells.at({3, 0}), "x");
    EXPECT_EQ(book.cells.count({3, 1}), 0u);
    EXPECT_EQ(book.OfType(0x00FD).size(), 8u);
    // "x" is stored once but counted three times: 8 cells; Points, Comments, 1, x, "", y.
    const auto sst = book.OfType(0x00FC);
    ASSERT_EQ(sst.size(), 1u);
    EXPECT_EQ(sst[0]->length, 8u + 6 * 3 + 6 + 8 + 1 + 1 + 0 + 1);
}

// Characters above U+00FF used to lose their high byte; such strings are now 16-bit.
TEST_F(SpreadsheetExportTest, TextsBeyondLatin1SurviveAsSixteenBitStrings)
{
    WriteText("Zürich\tМосква\t東京\n\xF0\x9F\x98\x80 ok\n");
    ASSERT_TRUE(Export());
    const ReadWorkbook book = Read();
    EXPECT_EQ(book.cells.at({0, 0}), "Zürich");
    EXPECT_EQ(book.cells.at({0, 1}), "Москва");
    EXPECT_EQ(book.cells.at({0, 2}), "東京");
    EXPECT_EQ(book.cells.at({1, 0}), "\xF0\x9F\x98\x80 ok");
}

// The shared strings used to be one record, malformed beyond its 8,224 bytes; long tables
// now continue in CONTINUE records, also in the middle of a string.
TEST_F(SpreadsheetExportTest, LongStringTablesContinueAcrossRecords)
{
    std::string text;
    std::string longLatin(9000, 'q');
    std::string longWide;
    for (int i = 0; i < 5000; ++i)
        longWide += (i % 2) ? "ж" : "\xF0\x9F\x98\x80";
    text += longLatin + "\t" + longWide + "\n";
    for (int i = 0; i < 3000; ++i)
        text += "cell " + std::to_string(i) + "\tмиля " + std::to_string(i) + "\n";
    WriteText(text);
    ASSERT_TRUE(Export());
    const ReadWorkbook book = Read();
    EXPECT_GE(book.OfType(0x003C).size(), 3u);
    EXPECT_EQ(book.rows, 3001);
    EXPECT_EQ(book.cells.at({0, 0}), longLatin);
    EXPECT_EQ(book.cells.at({0, 1}), longWide);
    EXPECT_EQ(book.cells.at({3000, 1}), "миля 2999");
    for (const WorkbookRecord& record : book.records)
        EXPECT_LE(record.length, 8224u);
}

TEST_F(SpreadsheetExportTest, FailuresLeaveWhatExists)
{
    // No text file: nothing is made.
    EXPECT_FALSE(Export());
    EXPECT_FALSE(plat::FileExists(L"\\LogBook.xls"));

    // An empty text file: false, the file holds only the start of the global part.
    WriteText("");
    EXPECT_FALSE(Export());
    ASSERT_TRUE(plat::FileExists(L"\\LogBook.xls"));

    // A file at the export path is never replaced.
    std::filesystem::remove(root_.Path() / "LogBook.xls");
    WriteText("a\n");
    std::ofstream(root_.Path() / "LogBook.xls", std::ios::binary) << "previous";
    EXPECT_FALSE(Export());
    EXPECT_EQ(HostBytes("LogBook.xls"), "previous");
}

TEST_F(SpreadsheetExportTest, RowsStopAtTheLimit)
{
    std::string text;
    for (uint32_t i = 0; i < spreadsheet::kMaxRows + 5; ++i)
        text += "r" + std::to_string(i) + "\n";
    WriteText(text);
    spreadsheet::SheetStrings strings;
    ASSERT_TRUE(spreadsheet::CollectSheetStrings(L"\\LogBook.xls.tmp", strings));
    EXPECT_EQ(strings.rowCount, 65407u);
    EXPECT_EQ(strings.totalCells, 65407u);
    EXPECT_EQ(strings.table.count(u"r65406"), 1u);
    EXPECT_EQ(strings.table.count(u"r65407"), 0u);
}

TEST_F(SpreadsheetExportTest, HexHelpers)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(spreadsheet::HexTextToBytes("0a0B", bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x0A, 0x0B}));
    EXPECT_FALSE(spreadsheet::HexTextToBytes("0g", bytes));
    EXPECT_FALSE(spreadsheet::HexTextToBytes("abc", bytes));
    EXPECT_EQ(spreadsheet::HexDigitValue('f'), 15);
    EXPECT_EQ(spreadsheet::HexDigitValue('x'), 255);
}

} // namespace
