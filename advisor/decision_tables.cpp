/*
 * Picks a result text from rules held in memory. DecisionTables finds the module by name, joins
 * the parameter values in the order of the module's conditions and asks DecisionModule for the row
 * with exactly that key. The order of the conditions is therefore part of the key.
 */
#include "advisor/decision_tables.h"

#include "platform/text.h"

bool DecisionModule::Init(std::wstring name, std::vector<std::wstring> conditions, std::vector<std::wstring> rowKeys,
                          std::vector<std::wstring> rowResults)
{
    name_ = std::move(name);
    conditions_ = std::move(conditions);
    rowKeys_ = std::move(rowKeys);
    rowResults_ = std::move(rowResults);
    rows_.clear();
    // A row key without a matching result is stored with an empty text, which looks the same to
    // the caller of Lookup as a missing row.
    for (size_t i = 0; i < rowKeys_.size(); ++i)
        rows_.emplace(rowKeys_[i], i < rowResults_.size() ? rowResults_[i] : std::wstring());
    return !rowKeys_.empty();
}

std::wstring DecisionModule::Lookup(const std::wstring& key) const
{
    const auto it = rows_.find(key);
    return it == rows_.end() ? std::wstring() : it->second;
}

const DecisionModule* DecisionTables::Find(const std::wstring& name) const
{
    for (const DecisionModule& module : modules_) {
        if (plat::CompareNoCase(module.GetName(), name) == 0)
            return &module;
    }
    return nullptr;
}

std::vector<std::wstring> DecisionTables::GetConditions(std::wstring moduleName) const
{
    const DecisionModule* module = Find(moduleName);
    return module ? module->GetConditions() : std::vector<std::wstring>();
}

std::wstring DecisionTables::Evaluate(const std::wstring& resultKey,
                                      const std::map<std::wstring, std::wstring>& parameters) const
{
    const DecisionModule* module = Find(resultKey);
    if (!module)
        return std::wstring();
    std::wstring key;
    for (const std::wstring& condition : module->GetConditions()) {
        const auto it = parameters.find(condition);
        if (it != parameters.end())
            key += it->second;
        // The dot is added even for a missing value so that positions hold: x, nothing and z give
        // "x..z" once the last dot is cut.
        key += L'.';
    }
    if (!key.empty())
        key.pop_back();
    return module->Lookup(key);
}
