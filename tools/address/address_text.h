#pragma once
// A line-oriented text description of an address database, for the command:
//   area <key> <cities record>...
//   street <region key> <name>              begins a street; the lines below belong to it
//   in <area key> <map object>...
//   numbers <area key> even|odd <first>-<end>...   one range list (end exclusive)
//   cross <street> <street> <object> <object> [<area>...]   streets numbered from 0 as given
// Empty lines and lines beginning with '#' are skipped; numbers are decimal or 0x hexadecimal.
#include <string>

#include "tools/address/address_writer.h"

namespace addresswriter {

bool ParseAddressText(const std::string& text, AddressDatabase& out, std::string* error = nullptr);

} // namespace addresswriter
