/*
 * Pushes the add-on ids through the listeners' formatters as result handles, then posts the
 * listeners, whose formatter later pops one handle for each GetData call.
 */
#include "navmgmt/search/add_on_list_model.h"

#include <memory>
#include <vector>

#include "base/service_slot.h"
#include "navmgmt/device/add_on_formatters.h"

bool CAddOnListModel::Start()
{
    const std::vector<PluginAddon> addons = navmgmt::ReadAddOns();
    // Guards the listener list; the add-ons are read before it, so that work is not done under the
    // lock.
    MutexGuard guard(lock_);
    bool first = true;
    for (const PluginAddon& addon : addons) {
        if (!navmgmt::IsUsableAddOn(addon))
            continue;
        for (ISearchResultCommand* command : listeners_) {
            if (IResultListener* formatter = command->GetFormatter())
                formatter->OnResultHandle(first, static_cast<uint32_t>(addon.id));
        }
        // Changed only after all listeners were served, so each gets the same flag. Usable ids 5
        // and 9 give (true, 5), (false, 9), (false, 0).
        first = false;
    }
    const std::shared_ptr<ISearchCommandQueue> queue = ServiceSlot<ISearchCommandQueue>::Get();
    for (ISearchResultCommand* command : listeners_) {
        if (IResultListener* formatter = command->GetFormatter())
            formatter->OnResultHandle(first, 0);
        if (queue)
            queue->AddCommand(command);
    }
    return true;
}

bool CAddOnListFormatter::GetData(CListEntryData* entry)
{
    if (!entry)
        return false;
    uint32_t handle = 0;
    bool first = false;
    FormatterEntryData data;
    if (!PopResult(&handle, &first, &data))
        return false;
    entry->handle = handle;
    entry->first = first;
    entry->data = data;
    if (handle == 0)
        return true;
    // Read afresh for each handle. When the id is no longer found, the handle, flag and data are
    // already set in the entry, but not text or icon.
    for (const PluginAddon& addon : navmgmt::ReadAddOns()) {
        if (static_cast<uint32_t>(addon.id) == handle) {
            entry->upperText = CTextString(addon.name.c_str());
            entry->icon = navmgmt::AddOnPictureId(addon.picturePath);
            return true;
        }
    }
    return false;
}
