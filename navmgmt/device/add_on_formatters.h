#pragma once
// The map options' add-on buttons. The add-ons are the plug-in module's (appcore/plugin_module.h):
// its list, walked in the module's order with the text, name and picture path cut to 52, 100
// and 300 characters. An add-on is usable when its flag byte is set and its text is not empty.
#include <cstdint>
#include <string>
#include <vector>

#include "appcore/plugin_module.h"
#include "base/text_string.h"
#include "navmgmt/frame/nav_formatter.h"

namespace navmgmt {
// The installed add-ons; empty without a module.
std::vector<PluginAddon> ReadAddOns();
bool IsUsableAddOn(const PluginAddon& addon);
// The picture's dynamic image id (loaded once per path); 0 when it cannot be loaded or there
// is no picture store.
int32_t AddOnPictureId(const std::wstring& path);
} // namespace navmgmt

struct FavoriteAddOnData {
    CTextString name;
    int32_t picture = 0;
    bool present = false;
    bool usable = false;
    int32_t id = 0;
};

// The favourite add-on button: the first flagged add-on, when its text is not empty. A
// flagged add-on with an empty text still ends the search, and the record stays empty.
class CFavoriteAddOnFormatter : public CNavFormatter {
public:
    // True always.
    bool GetData(FavoriteAddOnData& d);
};

struct AddOnListButtonData {
    bool any = false;     // at least one usable add-on
    bool several = false; // more than one
};

class CAddOnListButtonFormatter : public CNavFormatter {
public:
    // True always.
    bool GetData(AddOnListButtonData& d);
};
