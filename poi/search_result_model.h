#pragma once
// The observable result set of one search: stores each result a producer hands in under the
// model's own group of the handle table and tells every listener the handle. It pauses after
// each batch of results, replays what it holds to late listeners and ends the results with
// handle 0.
#include <cstdint>
#include <string>
#include <vector>

#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "poi/geo_result_proxy.h"
#include "poi/result_item.h"
#include "poi/result_list.h"
#include "poi/search_model_services.h"

class CSearchResultModel {
public:
    // resultLimit: results per batch, 0 = no limit. Without a handle table (after its
    // shutdown) or a free group the model has group 0 and stores nothing.
    CSearchResultModel(const std::wstring& name, uint32_t resultLimit);
    virtual ~CSearchResultModel();
    CSearchResultModel(const CSearchResultModel&) = delete;
    CSearchResultModel& operator=(const CSearchResultModel&) = delete;

    // Replays the stored handles (and the end when finished) to the new listener.
    virtual bool AddListener(ISearchResultCommand* command);
    // Null: whether any listener exists.
    virtual bool HasListener(ISearchResultCommand* command);
    virtual bool RemoveListener(ISearchResultCommand* command);
    // Unsubscribes every listener from the event hub; the list is emptied in any case.
    virtual bool RemoveAllListeners();
    virtual int GetKind();
    virtual bool Start();
    virtual bool Stop();
    virtual bool Resume();
    virtual bool Cancel();
    virtual bool IsActive();
    virtual int GetResultCount();
    virtual int GetGroup();
    // The item is consumed; dropped while the model is inactive.
    virtual void AddResult(ResultItemPtr item, const FormatterEntryData* data);
    // Ignored by a stopped model: that is how a cancelled search ends.
    virtual void Finish();
    virtual void Reset();
    virtual bool AcceptResult(ResultItemPtr* item);

    const std::wstring& GetName() const { return name_; }

protected:
    std::vector<ISearchResultCommand*> listeners_; // guarded by lock_; not owned
    CountedMutex lock_;                            // taken before the table's
    bool active_ = false;                          // guarded by lock_
    bool finished_ = false;                        // guarded by lock_

private:
    void Post(ISearchResultCommand* command);

    std::wstring name_;
    six::RefCntPtr<GeoResultProxy> table_;
    uint32_t group_ = 0;
    uint32_t resultLimit_;
    uint32_t batchCounter_ = 1; // guarded by lock_
};
