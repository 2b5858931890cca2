#pragma once
// The dialog contract: what the code looks up in the dialogs (data/ui/contract.csv) and the
// rules every dialog of the pack keeps, checked on the dialogs loaded with the program's real
// factories at one block. A violation names the dialog file, the object and the rule.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "extcomp/gui/core/tests/support/recording_gfx_wrap.h"
#include "tools/uires/ui_resources.h"

namespace contract {

struct Row {
    int line = 0;
    int32_t dialog = 0;
    int32_t object = 0;
    std::string className;
    std::string parent; // "-" for the root, "root", "root/<n>" or an object id
    int32_t index = -1;
    std::string scope;
    std::string absence;
};

// The table's rows; false with the line of a damaged one.
bool ParseRows(const std::string& text, std::vector<Row>& rows, std::string& why);

struct Violation {
    std::string file;
    int32_t object = 0;
    std::string rule;
    std::string Text() const { return file + ": object " + std::to_string(object) + ": " + rule; }
};

// The full dialogs (the targets of the switch command) and the popups the requesters open.
inline const std::set<int32_t> kFullDialogs = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 18, 19};
inline const std::set<int32_t> kRequesterPopups = {56, 57, 62};

// Checks every dialog of the table that the pack holds, with the block's configuration read,
// its lists registered and the factories installed; the dialog table must have been read.
std::vector<Violation> CheckPack(const uires::Tables& tables, const std::vector<Row>& rows);

// What loading the dialogs needs beside the pack: the builders through which the factories
// make the streamed commands, as the program installs them (once per process), and the sizes
// the graphics wrapper gives the block's pictures.
void InstallCommandBuilders();
void SetPictureSizes(RecordingGfxWrap& gfx, const uires::Tables& tables, const uires::Block& block);

} // namespace contract
