#pragma once
// An answer of a setting message box: learns the index of the choice that was current when the
// user answered (0 or 1), before it runs. The GUI commands' setting box calls it; an answer
// without it learns nothing.
#include <cstdint>

class ISettingAnswer {
public:
    virtual void SetSettingEntry(int32_t index) = 0;

protected:
    ~ISettingAnswer() = default;
};
