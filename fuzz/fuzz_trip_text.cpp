// The logbook's trip text file as the spreadsheet export reads it: both passes over its lines
// and fields, the shared strings with their continuation records, the compound document.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "navilib/spreadsheet_export.h"
#include "platform/file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    const std::wstring text = L"\\Fuzz\\LogBook.xls.tmp";
    const std::wstring workbook = L"\\Fuzz\\LogBook.xls";
    if (!fuzzsupport::PutFile(text, data, size))
        return 0;
    plat::DeleteFile(workbook);
    spreadsheet::ExportSpreadsheet(text, workbook);
    return 0;
}
