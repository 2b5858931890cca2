/*
 * Runs the reader script as a child process and turns its line-based report into a struct that
 * tests can query. Each output line begins with a word for its kind, which decides how the
 * remaining fields are parsed; a line of another kind is skipped. The result's ok flag is set only
 * when the script exits with zero, so check it before trusting the rest.
 */
#pragma once
// Reads a workbook file back through a real spreadsheet reader (xlrd, tests/read_workbook.py)
// and keeps what it reported: the stream's records, the sheet and its text cells.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct WorkbookRecord {
    unsigned type = 0;
    size_t length = 0;
    size_t offset = 0;
    std::string dataHex; // not for the shared strings
};

struct ReadWorkbook {
    bool ok = false;
    std::vector<WorkbookRecord> records;
    std::string sheetName;
    int rows = 0;
    int columns = 0;
    std::map<std::pair<int, int>, std::string> cells; // UTF-8, escaped as the script does

    // The pointers lead into this object's own records, so they hold only while it lives and its
    // records are unchanged.
    std::vector<const WorkbookRecord*> OfType(unsigned type) const
    {
        std::vector<const WorkbookRecord*> found;
        for (const WorkbookRecord& record : records)
            if (record.type == type)
                found.push_back(&record);
        return found;
    }
};

inline ReadWorkbook ReadWorkbookFile(const std::filesystem::path& file)
{
    ReadWorkbook book;
    const std::string command =
        std::string(NAV_XLRD_PYTHON) + " " + NAV_READ_WORKBOOK_SCRIPT + " '" + file.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return book;
    }
    std::string output;
    char chunk[4096];
    size_t got = 0;
    while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        output.append(chunk, got);
    // The pipe is drained to its end first; only then does closing it give the script's exit
    // status.
    book.ok = pclose(pipe) == 0;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "REC") {
            WorkbookRecord record;
            // The type is read as hexadecimal, length and offset as decimal. A line without data
            // leaves dataHex empty.
            fields >> std::hex >> record.type >> std::dec >> record.length >> record.offset >> record.dataHex;
            book.records.push_back(record);
        } else if (kind == "SHEET") {
            fields >> book.sheetName >> book.rows >> book.columns;
        } else if (kind == "CELL") {
            int row = 0;
            int column = 0;
            fields >> row >> column;
            std::string value;
            std::getline(fields, value);
            // The rest of the line still starts with the separating space: "CELL 2 0 Main St"
            // leaves " Main St", stored as "Main St" under {2, 0}.
            book.cells[{row, column}] = value.empty() ? value : value.substr(1);
        }
    }
    return book;
}
