#pragma once
// A text of the language file by its id; empty while no localisation handler exists.
#include <cstdint>

#include "base/text_string.h"

namespace navmgmt {

CTextString Localised(int32_t id);

} // namespace navmgmt
