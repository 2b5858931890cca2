#include "appcore/nav_app_core.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

struct AppCoreAccessor {
    std::mutex lock;
    std::shared_ptr<CNavAppCore> core;
    bool released = false;
};

AppCoreAccessor& Accessor()
{
    static AppCoreAccessor accessor;
    return accessor;
}

} // namespace

std::shared_ptr<CNavAppCore> CNavAppCore::Instance()
{
    AppCoreAccessor& accessor = Accessor();
    std::lock_guard<std::mutex> guard(accessor.lock);
    if (!accessor.core && !accessor.released)
        accessor.core = std::make_shared<CNavAppCore>();
    return accessor.core;
}

void CNavAppCore::Release()
{
    std::shared_ptr<CNavAppCore> last;
    AppCoreAccessor& accessor = Accessor();
    {
        std::lock_guard<std::mutex> guard(accessor.lock);
        accessor.released = true;
        last.swap(accessor.core);
    }
    // The object goes outside the lock: its destructor may reach other singletons.
}

void CNavAppCore::ToggleTmcChoice(int32_t messageId)
{
    auto found = std::find(tmcChoices.begin(), tmcChoices.end(), messageId);
    if (found != tmcChoices.end())
        tmcChoices.erase(found);
    else
        tmcChoices.push_back(messageId);
}

bool CNavAppCore::HasTmcChoice(int32_t messageId) const
{
    return std::find(tmcChoices.begin(), tmcChoices.end(), messageId) != tmcChoices.end();
}
