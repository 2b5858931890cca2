#pragma once
// The dialog table: which dialog file and which root object id belong to each dialog number.
// Read at start and after a resolution change from the file the per-resolution configuration
// names (DialogTableFile); the application object's lookups forward to the one table of the
// process. Interface thread only.
#include <array>
#include <cstdint>

#include "appcore/ui_ids.h"
#include "base/text_string.h"

struct DialogInfo {
    int32_t dialogNumber = -1; // -1 ends the file
    CTextString fileName;      // possibly with a path ending in '/'
    ui::ObjectId objectId{};   // the dialog's root object
};

class CDialogTable {
public:
    static constexpr int32_t kSize = 80;

    // Replaces the entries with the file's; the count becomes the number of entries before
    // the terminator, or 80 when the file stores 80 without one. Failures are reported and
    // thrown and leave the table as it was.
    void Read(const CTextString& fileName);

    // The first of the valid entries with that number; an unknown number is reported and
    // thrown.
    const CTextString& GetDialogFilename(int32_t dialogNumber) const;
    ui::ObjectId GetDialogObjectHandle(int32_t dialogNumber) const;
    // The number of the first valid entry with that object id, ui::kNoDialog when there is none.
    ui::DialogId GetDialogIDByObjectHandle(int32_t objectId) const;
    // The first valid entry with that number, or none; nothing reported.
    const DialogInfo* Find(int32_t dialogNumber) const;

    int32_t GetCount() const { return m_count; }

private:
    std::array<DialogInfo, kSize> m_entries;
    int32_t m_count = kSize; // valid entries from index 0; 80 before the first reading
};

// The process's table, built before the first use and kept to the process's end.
CDialogTable& GetDialogTable();

class CDialogManager {
public:
    // Reads the process's table from the file.
    static void ReadDialogFilenames(const CTextString& fileName);
};

// By the graphics wrapper's screen; false without a wrapper.
bool IsLandscapeScreen();
bool IsSquareScreen();
