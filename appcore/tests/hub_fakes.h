#pragma once
// Commands that record their runs and deaths, and recording stand-ins for the services above
// the application services that the hub calls.
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "appcore/app_services.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "poi/search_model_services.h"

// Which commands are alive; a command's destructor takes it out.
struct CommandLife {
    std::mutex lock;
    std::set<const void*> alive; // guarded by lock
    bool IsAlive(const void* command)
    {
        std::lock_guard<std::mutex> guard(lock);
        return alive.count(command) != 0;
    }
};

class RecordingCommand : public CGUICommand {
public:
    explicit RecordingCommand(CommandLife& life) : CGUICommand(0), life_(life)
    {
        std::lock_guard<std::mutex> guard(life_.lock);
        life_.alive.insert(this);
    }
    ~RecordingCommand() override
    {
        std::lock_guard<std::mutex> guard(life_.lock);
        life_.alive.erase(this);
    }
    void Do() override { ++runs; }
    std::atomic<int> runs{0};

private:
    CommandLife& life_;
};

// A search list's filler: an interface command that listens to a search model.
class RecordingFiller : public RecordingCommand, public ISearchResultCommand {
public:
    using RecordingCommand::RecordingCommand;
    IResultListener* GetFormatter() override { return nullptr; }
};

struct RecordingFillers : IFillerPersistence {
    void SetPersistent(CGUICommand* command, bool persistent) override { calls.emplace_back(command, persistent); }
    std::vector<std::pair<CGUICommand*, bool>> calls;
};

struct RecordingSearches : ISearchListenerRelease {
    explicit RecordingSearches(CommandLife& life) : life(life) {}
    void ReleaseListener(CGUICommand* command) override
    {
        released.push_back(command);
        aliveWhenReleased.push_back(life.IsAlive(command));
    }
    CommandLife& life;
    std::vector<CGUICommand*> released;
    std::vector<bool> aliveWhenReleased;
};

// Installs the two recorders for one test.
struct HubServices {
    explicit HubServices(CommandLife& life) : searches(std::make_shared<RecordingSearches>(life))
    {
        ServiceSlot<IFillerPersistence>::InstallObject(fillers);
        ServiceSlot<ISearchListenerRelease>::InstallObject(searches);
    }
    ~HubServices()
    {
        ServiceSlot<IFillerPersistence>::Clear();
        ServiceSlot<ISearchListenerRelease>::Clear();
    }
    std::shared_ptr<RecordingFillers> fillers = std::make_shared<RecordingFillers>();
    std::shared_ptr<RecordingSearches> searches;
};
