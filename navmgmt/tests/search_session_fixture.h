#pragma once
// What the search session manager's tests share: filler-like listeners with a formatter each,
// a search model that records its calls, and result chains built in code.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "extcomp/gui/core/gui_command.h"
#include "navmgmt/frame/nav_formatter.h"
#include "poi/result_item.h"
#include "poi/search_result_model.h"

// A list filler as the search dialogs have them: an interface command with its formatter.
class TestSearchListener : public CGUICommand, public ISearchResultCommand {
public:
    TestSearchListener() : CGUICommand(0) {}
    void Do() override {}
    IResultListener* GetFormatter() override { return &formatter; }
    CNavFormatter formatter;
};

// Records Start and Cancel; Cancel runs the hook first (to wait for a worker, or to switch
// the map meanwhile), as a model's Cancel waits for the address search.
class RecordingSearchModel : public CSearchResultModel {
public:
    RecordingSearchModel(std::vector<std::string>& journal, std::string name)
        : CSearchResultModel(L"test", 0), journal_(journal), name_(std::move(name))
    {}
    bool Start() override
    {
        journal_.push_back(name_ + " start");
        return Resume();
    }
    bool Cancel() override
    {
        journal_.push_back(name_ + " cancel");
        if (onCancel)
            onCancel();
        return CSearchResultModel::Cancel();
    }
    bool RemoveAllListeners() override
    {
        journal_.push_back(name_ + " listeners removed");
        return CSearchResultModel::RemoveAllListeners();
    }
    std::function<void()> onCancel;

private:
    std::vector<std::string>& journal_;
    std::string name_;
};

// A result element with a number under a payload key (none when key < 0).
inline ResultItemPtr MakeElement(int32_t type, int32_t key, int32_t number, const ResultItemPtr& next = {})
{
    ResultItemPtr item = CreateResultItem(type, 0);
    ResultItemImpl* impl = AsResultItemImpl(item);
    impl->SetName(L"Element");
    if (key >= 0)
        impl->Values().SetNumber(key, number);
    if (next)
        impl->SetNext(next);
    return item;
}
