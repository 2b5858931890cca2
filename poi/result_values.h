#pragma once
// Keyed values a result element carries (numbers, texts, positions under keys 0..13), handed to
// readers as the element's payload. Readers may keep the map after the element is gone: the
// element detaches itself when it dies, so a late read no longer reaches it.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class IResultValues {
public:
    virtual ~IResultValues() = default;
    virtual bool GetNumber(int32_t key, int32_t& out) = 0;
    virtual bool GetNumberPair(int32_t key, int32_t& first, int32_t& second) = 0;
    virtual bool GetText(int32_t key, std::wstring& out) = 0;
    virtual bool GetPoint(int32_t key, float& longitude, float& latitude) = 0;
    virtual bool GetKeys(std::vector<int32_t>& out) = 0;
};

// What the map asks its element before a read, so values can be filled on first use.
class IResultValueSource {
public:
    virtual ~IResultValueSource() = default;
    virtual void LoadValue(int32_t key) = 0;
};

class ResultValueMap : public IResultValues {
public:
    static constexpr int32_t kKeyCount = 14;

    explicit ResultValueMap(IResultValueSource* owner = nullptr) : owner_(owner) {}

    bool GetNumber(int32_t key, int32_t& out) override;
    bool GetNumberPair(int32_t key, int32_t& first, int32_t& second) override;
    bool GetText(int32_t key, std::wstring& out) override;
    bool GetPoint(int32_t key, float& longitude, float& latitude) override;
    bool GetKeys(std::vector<int32_t>& out) override;

    void SetNumber(int32_t key, int32_t number);
    void SetNumberPair(int32_t key, int32_t first, int32_t second);
    void SetText(int32_t key, const std::wstring& text);
    void SetPoint(int32_t key, float longitude, float latitude);
    int32_t Remove(int32_t key);
    // Without asking the element.
    bool Has(int32_t key) const;
    // Copies every value of other (the owner stays).
    void CopyValuesFrom(const ResultValueMap& other);
    // The element is going away; reads stop calling it.
    void DetachOwner();

private:
    struct Value {
        std::wstring text;
        float point[2] = {0.0f, 0.0f};
        int32_t numbers[2] = {0, 0};
    };
    static bool ValidKey(int32_t key) { return key >= 0 && key < kKeyCount; }
    // Asks the owner to fill the key, then finds it; null when absent. Caller holds mutex_.
    const Value* Load(int32_t key);

    // Recursive: the owner's load hook writes values while a read holds the lock.
    mutable std::recursive_mutex mutex_;
    IResultValueSource* owner_;       // guarded by mutex_
    std::map<int32_t, Value> values_; // guarded by mutex_
};
