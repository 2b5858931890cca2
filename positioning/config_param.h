#pragma once
// One value of a positioning configuration record. Each value carries its own default, the
// value that means "not set", its accepted range and two flags: valid (the value is usable)
// and persist (the value is written back to the file and passed on when records merge).
#include <cstdint>
#include <string>
#include <utility>

template <class T> class NumberParam {
public:
    NumberParam(std::wstring key, T unset, T upper, T lower, T defaultValue, bool persist)
        : value_(unset), unset_(unset), upper_(upper), lower_(lower), default_(defaultValue), key_(std::move(key)),
          persist_(persist)
    {}

    T Value() const { return value_; }
    T Unset() const { return unset_; }
    T Upper() const { return upper_; }
    T Lower() const { return lower_; }
    T Default() const { return default_; }
    // Empty for a value that has no key in the file.
    const std::wstring& Key() const { return key_; }
    bool IsValid() const { return valid_; }
    bool IsPersist() const { return persist_; }

    // Takes a value that is not the unset value and lies within the bounds (both inclusive),
    // which makes it valid and persistent; any other value only clears the valid flag.
    bool Set(T value)
    {
        if (value != unset_ && lower_ <= value && value <= upper_) {
            value_ = value;
            persist_ = true;
            valid_ = true;
            return true;
        }
        valid_ = false;
        return false;
    }
    void SetDefault()
    {
        value_ = default_;
        valid_ = true;
    }
    void Reset()
    {
        value_ = unset_;
        valid_ = false;
    }
    // Only values the source holds as valid and persistent are offered.
    void Merge(const NumberParam& source)
    {
        if (source.valid_ && source.persist_)
            Set(source.value_);
    }

private:
    T value_;
    T unset_;
    T upper_;
    T lower_;
    T default_;
    std::wstring key_;
    bool persist_;
    bool valid_ = false;
};

class IntParam : public NumberParam<int32_t> {
public:
    IntParam(std::wstring key, int32_t unset, int32_t upper, int32_t lower, int32_t defaultValue, bool persist)
        : NumberParam(std::move(key), unset, upper, lower, defaultValue, persist)
    {}
    // Read from the file, any value but 0 counts as 1.
    bool IsBoolean() const { return boolean_; }

protected:
    bool boolean_ = false;
};

class BoolParam : public IntParam {
public:
    static constexpr int32_t kUnset = -2;
    BoolParam(std::wstring key, bool defaultValue, bool persist)
        : IntParam(std::move(key), kUnset, 2, -1, defaultValue ? 1 : 0, persist)
    {
        boolean_ = true;
    }
};

class FloatParam : public NumberParam<float> {
public:
    using NumberParam::NumberParam;
};

class TextParam {
public:
    TextParam() = default;
    TextParam(std::wstring key, std::wstring defaultValue, int32_t minLength, int32_t maxLength, bool persist)
        : default_(std::move(defaultValue)), key_(std::move(key)), persist_(persist), maxLength_(maxLength),
          minLength_(minLength)
    {}

    const std::wstring& Value() const { return value_; }
    const std::wstring& Unset() const { return unset_; }
    const std::wstring& Default() const { return default_; }
    const std::wstring& Key() const { return key_; }
    int32_t MinLength() const { return minLength_; }
    int32_t MaxLength() const { return maxLength_; }
    bool IsValid() const { return valid_; }
    bool IsPersist() const { return persist_; }

    // Takes a text other than the unset value whose length in characters lies within the
    // length range, which makes it valid and persistent; any other text only clears the
    // valid flag.
    bool SetText(const std::wstring& text);
    void SetDefault()
    {
        value_ = default_;
        valid_ = true;
    }
    void Reset()
    {
        value_ = unset_;
        valid_ = false;
    }
    void Merge(const TextParam& source)
    {
        if (source.valid_ && source.persist_)
            SetText(source.value_);
    }

private:
    std::wstring value_;
    std::wstring unset_; // the empty text for every text of the configuration
    std::wstring default_;
    std::wstring key_;
    bool persist_ = false;
    int32_t maxLength_ = 0;
    int32_t minLength_ = 0;
    bool valid_ = false;
};
