#pragma once
// The decision tables in memory: per junction class (module) the condition names and the
// rows that map the joined condition values to a result; and the list of decisions an
// advisor has recorded.
#include <map>
#include <string>
#include <vector>

#include "advisor/advisor_types.h"

class DecisionModule {
public:
    // True when the module has at least one row. Of rows with the same key the first wins;
    // the later ones stay in the lists but are never found.
    bool Init(std::wstring name, std::vector<std::wstring> conditions, std::vector<std::wstring> rowKeys,
              std::vector<std::wstring> rowResults);
    // Exact match (case matters); empty text without a row.
    std::wstring Lookup(const std::wstring& key) const;

    const std::wstring& GetName() const { return name_; }
    const std::vector<std::wstring>& GetConditions() const { return conditions_; }
    const std::vector<std::wstring>& GetRowKeys() const { return rowKeys_; }
    const std::vector<std::wstring>& GetRowResults() const { return rowResults_; }

private:
    std::wstring name_;
    std::vector<std::wstring> conditions_;
    std::map<std::wstring, std::wstring> rows_;
    std::vector<std::wstring> rowKeys_; // file order, duplicates kept
    std::vector<std::wstring> rowResults_;
};

// Modules in load order; a name may repeat, and the first module of a name (compared
// without case) is the one used.
class DecisionTables {
public:
    void AddModule(DecisionModule module) { modules_.push_back(std::move(module)); }
    void Clear() { modules_.clear(); }
    // Empty when no module has the name.
    std::vector<std::wstring> GetConditions(std::wstring moduleName) const;
    // The values of the module's conditions joined by "." looked up in its rows; a condition
    // missing from the parameters counts as the empty value. Empty text without a module or
    // a row.
    std::wstring Evaluate(const std::wstring& resultKey, const std::map<std::wstring, std::wstring>& parameters) const;
    std::wstring Evaluate(const DecisionResult& decision) const
    {
        return Evaluate(decision.GetKey(), decision.GetParameters());
    }
    const std::vector<DecisionModule>& GetModules() const { return modules_; }

private:
    const DecisionModule* Find(const std::wstring& name) const;

    std::vector<DecisionModule> modules_;
};

// The decisions one advisor has requested, in the order added.
class DecisionResultList {
public:
    virtual ~DecisionResultList() = default;
    void Add(DecisionResult result) { results_.push_back(std::move(result)); }
    const std::vector<DecisionResult>& GetResults() const { return results_; }
    void Clear() { results_.clear(); }

private:
    std::vector<DecisionResult> results_;
};
