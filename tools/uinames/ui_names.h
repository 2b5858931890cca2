#pragma once
// Writes the C++ header that names the interface's numbers: one enum per symbol table of
// data/ui (dialogs, objects, images, fonts, texts), each beside a table of its names, so the
// code says ui::DLG_MAP where the dialog sources say @DLG_MAP and a test can hold the header
// against the tables.
#include <filesystem>
#include <string>

#include "tools/uires/ui_resources.h"

namespace uinames {

std::string HeaderText(const uires::Tables& tables);

// Leaves an unchanged header untouched (so nothing that includes it recompiles) and replaces a
// changed one through a temporary file; false with the reason.
bool WriteHeader(const std::filesystem::path& header, const std::string& text, std::string& error);

} // namespace uinames
