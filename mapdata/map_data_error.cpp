#include "mapdata/map_data_error.h"

#include "base/component_error.h"

void RaiseMapDataError(int32_t code, int32_t severity, std::wstring_view text, int32_t line)
{
    RaiseComponentError(kComponentMapDatabase, code, severity, text, L"", line);
}
