#include "poi/result_item.h"

#include <mutex>
#include <vector>

#include "base/escaped_fields.h"
#include "platform/text.h"
#include "poi/area_result_items.h"
#include "poi/place_result_items.h"
#include "poi/result_text.h"

ResultItemImpl::ResultItemImpl(int32_t type) : type_(type), values_(new ResultValueMap(this)) {}

ResultItemImpl::ResultItemImpl(const ResultItemImpl& other)
    : IResultItem(), IResultValueSource(), type_(other.type_), name_(other.name_), text_(other.text_),
      next_(other.next_), context_(other.context_), values_(new ResultValueMap(this))
{
    {
        std::lock_guard lock(other.lazy_);
        mapObject_ = other.mapObject_;
    }
    values_->CopyValuesFrom(*other.values_);
}

ResultItemImpl::~ResultItemImpl()
{
    // Readers may still hold the values.
    if (values_)
        values_->DetachOwner();
}

six::IntfPtr<IResultValues> ResultItemImpl::GetPayload()
{
    return six::IntfPtr<IResultValues>(values_);
}

void ResultItemImpl::Assign(const ResultItemImpl& other)
{
    if (&other == this)
        return;
    type_ = other.type_;
    name_ = other.name_;
    text_ = other.text_;
    next_ = other.next_;
    SetMapObject(const_cast<ResultItemImpl&>(other).ResultItemImpl::GetMapObject());
    context_ = other.context_;
    values_->DetachOwner();
    values_ = six::RefCntPtr<ResultValueMap>(new ResultValueMap(this));
    values_->CopyValuesFrom(*other.values_);
}

void ResultItemImpl::SetNext(const ResultItemPtr& lower)
{
    if (!lower) {
        next_.Reset();
        return;
    }
    if (lower->GetType() < type_)
        next_ = lower;
}

bool ResultItemImpl::IsSameAs(const ResultItemPtr& other) const
{
    if (!other)
        return false;
    ResultItemPtr otherNext = other->GetNext();
    if (static_cast<bool>(next_) != static_cast<bool>(otherNext))
        return false;
    if (other->GetType() != type_)
        return false;
    const wchar_t* otherName = other->GetName();
    if (name_ != (otherName ? otherName : L""))
        return false;
    return !next_ || next_->IsSameAs(otherNext);
}

six::RefCntPtr<ResultItemImpl> ResultItemImpl::Clone() const
{
    return six::RefCntPtr<ResultItemImpl>(new ResultItemImpl(*this));
}

std::wstring ResultItemImpl::WriteText(bool escaped)
{
    std::wstring out = L"[" + std::to_wstring(type_) + L"]";
    AppendTextField(out, name_, escaped);
    AppendTextField(out, text_, escaped);
    return out;
}

const wchar_t* ResultItemImpl::ReadText(const wchar_t* fields, bool escaped)
{
    name_.clear();
    text_.clear();
    if (!fields || *fields != kFieldSeparator)
        return nullptr;
    std::wstring field;
    const wchar_t* next = NextField(fields, field);
    if (!next)
        return nullptr;
    name_ = escaped ? escaped_fields::Unescape(field) : field;
    next = NextField(next, field);
    text_ = escaped ? escaped_fields::Unescape(field) : field;
    return next;
}

bool ResultItemImpl::NeedsEscape() const
{
    return escaped_fields::NeedsEscape(name_) || escaped_fields::NeedsEscape(text_);
}

std::wstring ResultItemImpl::ChainToText()
{
    bool escaped = false;
    for (ResultItemImpl* item = this; item;) {
        escaped = escaped || item->NeedsEscape();
        item = item->next_ ? AsResultItemImpl(item->next_) : nullptr;
    }
    std::wstring out;
    if (escaped)
        out += escaped_fields::kMarker;
    for (ResultItemImpl* item = this; item;) {
        out += item->WriteText(escaped);
        item = item->next_ ? AsResultItemImpl(item->next_) : nullptr;
    }
    return out;
}

ResultItemImpl* AsResultItemImpl(const ResultItemPtr& item)
{
    return dynamic_cast<ResultItemImpl*>(item.Get());
}

ResultItemPtr MakeResultItemPtr(const six::RefCntPtr<ResultItemImpl>& item)
{
    return ResultItemPtr(item);
}

namespace {

struct KindRegistry {
    std::mutex mutex;
    ResultItemFactory factories[kResultTypeCount]; // guarded by mutex
};

KindRegistry& Registry()
{
    static KindRegistry* registry = [] {
        auto* made = new KindRegistry; // lives for the process: elements may be made at exit
        auto add = [made](int32_t type, ResultItemFactory factory) { made->factories[type] = std::move(factory); };
        RegisterAreaResultKinds(add);
        RegisterPlaceResultKinds(add);
        return made;
    }();
    return *registry;
}

} // namespace

void RegisterResultItemKind(int32_t type, ResultItemFactory factory)
{
    if (type < 0 || type >= kResultTypeCount)
        return;
    KindRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.factories[type] = std::move(factory);
}

ResultItemPtr CreateResultItem(int32_t type, int32_t reserved)
{
    if (type < 0 || type >= kResultTypeCount || reserved != 0)
        return {};
    ResultItemFactory factory;
    {
        KindRegistry& registry = Registry();
        std::lock_guard lock(registry.mutex);
        factory = registry.factories[type];
    }
    six::RefCntPtr<ResultItemImpl> item =
        factory ? factory(type) : six::RefCntPtr<ResultItemImpl>(new ResultItemImpl(type));
    if (!item || item->GetType() != type)
        return {};
    return MakeResultItemPtr(item);
}

namespace {

bool IsCopiedType(int32_t type)
{
    switch (type) {
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
    case 16:
    case 17:
        return true;
    default:
        return false;
    }
}

} // namespace

ResultItemPtr CopyResultItem(const ResultItemPtr& chain, int32_t lowestType)
{
    if (!chain)
        return {};
    ResultItemPtr top;
    ResultItemImpl* last = nullptr;
    for (ResultItemPtr item = chain; item && item->GetType() >= lowestType; item = item->GetNext()) {
        ResultItemImpl* impl = AsResultItemImpl(item);
        if (!impl || !IsCopiedType(item->GetType()))
            return {};
        six::RefCntPtr<ResultItemImpl> copy = impl->Clone();
        if (!copy)
            return {};
        ResultItemPtr copied = MakeResultItemPtr(copy);
        if (last)
            last->SetNext(copied); // the copy already shares the source's next
        else
            top = copied;
        last = copy.Get();
    }
    return top;
}

ResultItemPtr FindResultItemOfType(const ResultItemPtr& chain, int32_t type)
{
    for (ResultItemPtr item = chain; item; item = item->GetNext()) {
        if (item->GetType() == type)
            return item;
    }
    return {};
}

void AttachResultChain(ResultItemPtr chain, ResultItemPtr element)
{
    if (!chain || !element)
        return;
    ResultItemImpl* top = AsResultItemImpl(chain);
    ResultItemImpl* added = AsResultItemImpl(element);
    const int32_t type = element->GetType();
    if (!top || !added || type >= chain->GetType())
        return;
    // Copy the elements between the top and the splice point: other chains may share them,
    // and they must not see this one change.
    ResultItemImpl* current = top;
    for (;;) {
        ResultItemPtr next = current->GetNext();
        if (!next || next->GetType() <= type)
            break;
        ResultItemImpl* nextImpl = AsResultItemImpl(next);
        six::RefCntPtr<ResultItemImpl> copy = nextImpl ? nextImpl->Clone() : six::RefCntPtr<ResultItemImpl>();
        if (!copy)
            return;
        current->SetNext(MakeResultItemPtr(copy));
        current = copy.Get();
    }
    ResultItemPtr below = current->GetNext();
    // Step 3: the element of the same type, if any, is replaced.
    if (below && below->GetType() == type)
        below = below->GetNext();
    // The added element may be shared as well: splice a copy of its top.
    six::RefCntPtr<ResultItemImpl> splice = added->Clone();
    if (!splice)
        return;
    splice->SetNext(ResultItemPtr());
    splice->SetNext(below);
    current->SetNext(MakeResultItemPtr(splice));
}

namespace {

std::wstring Trim(const std::wstring& s, bool endLineToo)
{
    size_t begin = 0;
    while (begin < s.size() && (s[begin] == L' ' || s[begin] == L'\t'))
        ++begin;
    size_t end = s.size();
    while (end > begin) {
        wchar_t c = s[end - 1];
        if (c == L' ' || c == L'\t' || (endLineToo && (c == L'\r' || c == L'\n')))
            --end;
        else
            break;
    }
    return s.substr(begin, end - begin);
}

bool SameNoCase(const std::wstring& a, const std::wstring& b)
{
    return plat::CompareNoCase(a, b) == 0;
}

} // namespace

std::wstring FindSectionValue(const std::wstring& text, const std::wstring& section, const std::wstring& key,
                              const std::wstring& defaultValue, wchar_t separator, bool completeRecordsOnly)
{
    bool inSection = section.empty();
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find(separator, pos);
        if (end == std::wstring::npos) {
            if (completeRecordsOnly)
                break;
            end = text.size();
        }
        std::wstring entry = text.substr(pos, end - pos);
        pos = end + 1;
        std::wstring entryKey;
        std::wstring value;
        size_t eq = entry.find(L'=');
        if (eq != std::wstring::npos) {
            entryKey = Trim(entry.substr(0, eq), true);
            value = Trim(entry.substr(eq + 1), true);
        }
        if (!section.empty() && SameNoCase(entryKey, L"section")) {
            if (inSection)
                return defaultValue;
            inSection = SameNoCase(value, section);
            continue;
        }
        if (inSection && !entryKey.empty() && SameNoCase(entryKey, key))
            return value;
        if (end == text.size())
            break;
    }
    return defaultValue;
}

std::wstring GetResultAttribute(const ResultItemPtr& item, const std::wstring& section, const std::wstring& key,
                                const std::wstring& defaultValue, wchar_t separator, bool completeRecordsOnly)
{
    std::wstring text;
    if (item) {
        six::IntfPtr<IResultValues> values = item->GetPayload();
        if (values)
            values->GetText(ResultAttributeExtended, text);
    }
    return FindSectionValue(text, section, key, defaultValue, separator, completeRecordsOnly);
}
