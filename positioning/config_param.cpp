#include "positioning/config_param.h"

bool TextParam::SetText(const std::wstring& text)
{
    const auto length = static_cast<int64_t>(text.size());
    if (text != unset_ && minLength_ <= length && length <= maxLength_) {
        value_ = text;
        persist_ = true;
        valid_ = true;
        return true;
    }
    valid_ = false;
    return false;
}
