/*
 * Stores values by key under one recursive lock and lets the owner fill a key just before it is
 * read. The getters go through Load, while Has, GetKeys and the setters work on the stored values
 * alone. Once the owner is detached, reads see only what is already stored.
 */
#include "poi/result_values.h"

const ResultValueMap::Value* ResultValueMap::Load(int32_t key)
{
    if (!ValidKey(key))
        return nullptr;
    // Runs with the lock held and may write through the setters, so the lookup has to come after
    // it. The returned pointer is good only while the caller keeps the lock.
    if (owner_)
        owner_->LoadValue(key);
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool ResultValueMap::GetNumber(int32_t key, int32_t& out)
{
    std::lock_guard lock(mutex_);
    const Value* v = Load(key);
    out = v ? v->numbers[0] : 0;
    // True means that the key exists, not that a number was set: after SetText(3, ...) alone,
    // GetNumber(3, ...) gives 0 and true.
    return v != nullptr;
}

bool ResultValueMap::GetNumberPair(int32_t key, int32_t& first, int32_t& second)
{
    std::lock_guard lock(mutex_);
    const Value* v = Load(key);
    first = v ? v->numbers[0] : 0;
    second = v ? v->numbers[1] : 0;
    return v != nullptr;
}

bool ResultValueMap::GetText(int32_t key, std::wstring& out)
{
    std::lock_guard lock(mutex_);
    const Value* v = Load(key);
    if (v)
        out = v->text;
    else
        out.clear();
    return v != nullptr;
}

bool ResultValueMap::GetPoint(int32_t key, float& longitude, float& latitude)
{
    std::lock_guard lock(mutex_);
    const Value* v = Load(key);
    longitude = v ? v->point[0] : 0.0f;
    latitude = v ? v->point[1] : 0.0f;
    return v != nullptr;
}

bool ResultValueMap::GetKeys(std::vector<int32_t>& out)
{
    std::lock_guard lock(mutex_);
    out.clear();
    out.reserve(values_.size());
    for (const auto& [key, value] : values_)
        out.push_back(key);
    return !out.empty();
}

void ResultValueMap::SetNumber(int32_t key, int32_t number)
{
    std::lock_guard lock(mutex_);
    if (ValidKey(key))
        values_[key].numbers[0] = number;
}

void ResultValueMap::SetNumberPair(int32_t key, int32_t first, int32_t second)
{
    std::lock_guard lock(mutex_);
    if (!ValidKey(key))
        return;
    Value& v = values_[key];
    v.numbers[0] = first;
    v.numbers[1] = second;
}

void ResultValueMap::SetText(int32_t key, const std::wstring& text)
{
    std::lock_guard lock(mutex_);
    if (ValidKey(key))
        values_[key].text = text;
}

void ResultValueMap::SetPoint(int32_t key, float longitude, float latitude)
{
    std::lock_guard lock(mutex_);
    if (!ValidKey(key))
        return;
    Value& v = values_[key];
    v.point[0] = longitude;
    v.point[1] = latitude;
}

int32_t ResultValueMap::Remove(int32_t key)
{
    std::lock_guard lock(mutex_);
    return ValidKey(key) ? static_cast<int32_t>(values_.erase(key)) : 0;
}

bool ResultValueMap::Has(int32_t key) const
{
    std::lock_guard lock(mutex_);
    return ValidKey(key) && values_.count(key) != 0;
}

void ResultValueMap::CopyValuesFrom(const ResultValueMap& other)
{
    if (&other == this)
        return;
    // Copied out first so that the two locks are never held together; two maps copying from each
    // other could otherwise deadlock.
    std::map<int32_t, Value> copy;
    {
        std::lock_guard lock(other.mutex_);
        copy = other.values_;
    }
    std::lock_guard lock(mutex_);
    for (auto& [key, value] : copy)
        values_[key] = std::move(value);
}

void ResultValueMap::DetachOwner()
{
    // Waits for a read in progress on another thread, so no owner call is still running there when
    // this returns.
    std::lock_guard lock(mutex_);
    owner_ = nullptr;
}
