/*
 * Loads the list that links dialog numbers, dialog files and root object ids, and answers lookups
 * in each direction. Read parses into a copy and replaces the live table only at the end, so
 * lookups see either the old table or the complete new one. The lookups scan the first m_count
 * entries in file order, which makes the first of several duplicates win. Two helpers that compare
 * the screen's width and height stand apart from the table.
 */
#include "app/dialog_table.h"

#include "app/stream_file_scope.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {
constexpr const char* kRead = "CDialogManager::ReadDialogFilenames: ";
}

CDialogTable& GetDialogTable()
{
    static CDialogTable table;
    return table;
}

void CDialogManager::ReadDialogFilenames(const CTextString& fileName)
{
    GetDialogTable().Read(fileName);
}

void CDialogTable::Read(const CTextString& fileName)
{
    CXmlFileScope file(fileName);
    if (!file.IsOpen())
        throw CGUITrace::ReportError("ERROR: ", CTextString(kRead) + "Could not open file " + fileName + ".\n");
    CGUIStreamReader& reader = file.Reader();
    reader.SkipTag("DialogTable");
    const int32_t version = reader.ReadInt("Version");
    // Only version 1 is accepted; older and newer numbers alike are refused before any entry is
    // read.
    if (version != 1)
        throw CGUITrace::ReportError("ERROR: ",
                                     CTextString(kRead) + "Invalid file version " + CTextString(version) + ".\n");

    // Read aside and taken over whole: a cut file must not leave half a table behind. Entries
    // beyond the new count keep what they held, as they never are looked at.
    std::array<DialogInfo, kSize> entries = m_entries;
    int32_t count = kSize; // 80 entries without a terminator are all valid
    for (int32_t i = 0; i < kSize; ++i) {
        reader.SkipTag("DialogInfo");
        DialogInfo entry;
        entry.dialogNumber = reader.ReadInt("DialogID");
        entry.fileName = reader.ReadString("Filename");
        entry.objectId = ui::ObjectId(reader.ReadInt("ObjectHandle"));
        // Tested before the end-of-data check, because the terminator may be the last thing in the
        // file. With three entries before it the count becomes 3, and the terminator itself is not
        // stored.
        if (entry.dialogNumber == -1) {
            count = i;
            break;
        }
        // Past the end the reader gives 0 and empty texts, which would read as entries.
        if (reader.IsEndOfData())
            throw CGUITrace::ReportError("ERROR: ", CTextString(kRead) + "The file " + fileName +
                                                        " ends before the end of its table.\n");
        entries[static_cast<size_t>(i)] = entry;
        reader.SkipTag("/DialogInfo");
    }
    // Nothing above touches the members, so an exception during reading leaves the old entries
    // together with their old count.
    m_entries = entries;
    m_count = count;
}

// The pointer refers into the table itself: a later successful Read changes what it shows, so it
// should not be kept across one.
const DialogInfo* CDialogTable::Find(int32_t dialogNumber) const
{
    for (int32_t i = 0; i < m_count; ++i)
        if (m_entries[static_cast<size_t>(i)].dialogNumber == dialogNumber)
            return &m_entries[static_cast<size_t>(i)];
    return nullptr;
}

// Returns a reference to the stored text, not a copy. It follows the same rule as Find's pointer,
// and a caller that needs the name after a reload has to copy it.
const CTextString& CDialogTable::GetDialogFilename(int32_t dialogNumber) const
{
    if (const DialogInfo* entry = Find(dialogNumber))
        return entry->fileName;
    throw CGUITrace::ReportError("ERROR: ",
                                 "CMyGUI::GetDialogFilename: Invalid dialog ID " + CTextString(dialogNumber) + ".\n");
}

ui::ObjectId CDialogTable::GetDialogObjectHandle(int32_t dialogNumber) const
{
    if (const DialogInfo* entry = Find(dialogNumber))
        return entry->objectId;
    throw CGUITrace::ReportError("ERROR: ", "CMyGUI::GetDialogObjectHandle: Invalid dialog ID " +
                                                CTextString(dialogNumber) + ".\n");
}

// Unlike the lookups by number, an unknown object id is an ordinary result here and throws
// nothing. If several dialogs share a root object, the one earliest in the file is returned.
ui::DialogId CDialogTable::GetDialogIDByObjectHandle(int32_t objectId) const
{
    // The table file's numbers become ids here.
    for (int32_t i = 0; i < m_count; ++i)
        if (m_entries[static_cast<size_t>(i)].objectId == objectId)
            return ui::DialogId(m_entries[static_cast<size_t>(i)].dialogNumber);
    return ui::kNoDialog;
}

// The comparison is strict, so 800 by 480 is landscape while 480 by 480 is not.
bool IsLandscapeScreen()
{
    return CurrentGfxWrap && CurrentGfxWrap->GetScreenHeight() < CurrentGfxWrap->GetScreenWidth();
}

// A portrait screen makes both helpers return false, the same answer as without a wrapper, so two
// false results do not prove portrait.
bool IsSquareScreen()
{
    return CurrentGfxWrap && CurrentGfxWrap->GetScreenWidth() == CurrentGfxWrap->GetScreenHeight();
}
