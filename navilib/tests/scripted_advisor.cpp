#include "navilib/tests/scripted_advisor.h"

#include "advisor/advisor.h"

std::wstring AdviceScript::Next()
{
    std::lock_guard<std::mutex> guard(lock);
    return used < texts.size() ? texts[used++] : std::wstring();
}

void AdviceScript::Set(std::vector<std::wstring> next)
{
    std::lock_guard<std::mutex> guard(lock);
    texts = std::move(next);
    used = 0;
}

AdviceIteratorPtr MakeAdvice(const std::wstring& text, const RouteItemSequencePtr& items)
{
    Advice advice;
    advice.text = text;
    if (items && items->IsValid()) {
        advice.base.junctionIterator = items->Clone();
        advice.base.junctionItemId = int32_t(items->Current().linkId);
    }
    AdviceList list;
    list.AddAdvice(advice);
    return AdviceIteratorPtr(new AdviceIterator(list, nullptr, 0, false));
}

namespace {

class ScriptedAdvisor : public IAdvisor {
public:
    explicit ScriptedAdvisor(AdviceScript* script) : script_(script) {}
    const wchar_t* GetVersion() override { return L"6.2.12"; }
    const ComponentError* GetLastError() override { return nullptr; }
    AdviceIteratorPtr CreateAdvices(const PositionInfo&, const RouteItemSequencePtr& items, bool) override
    {
        return MakeAdvice(script_->Next(), items);
    }
    AdviceIteratorPtr BuildAdvices() override { return AdviceIteratorPtr(); }
    int32_t EncodeNextAdvice(std::vector<uint8_t>&) override { return 0; }
    bool DecodeAdvices(const uint8_t*, uint32_t) override { return false; }
    void UpdateGuidanceSettings(const GuidanceSettings&) override {}

private:
    AdviceScript* script_;
};

} // namespace

Onboard::AdvisorFactory MakeScriptedAdvisorFactory(AdviceScript* script)
{
    return [script](const six::IntfPtr<IRetrievalEngine>&, const RouteResult&, const std::wstring&,
                    GuidanceSettings) { return AdvisorPtr(new ScriptedAdvisor(script)); };
}
