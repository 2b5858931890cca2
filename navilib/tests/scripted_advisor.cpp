/*
 * Provides an IAdvisor whose advice comes from a script set by the test. The factory hands the
 * script's pointer to each ScriptedAdvisor, whose CreateAdvices draws the next text and kinds and
 * lets MakeAdvice wrap them in a one-entry list. The script's position is guarded by its lock,
 * while the junction view is a separate process-wide record.
 */
#include "navilib/tests/scripted_advisor.h"

#include "advisor/advisor.h"

std::wstring AdviceScript::Next()
{
    // The kinds are dropped, but the script still moves on by one advice.
    std::vector<int32_t> kinds;
    return Next(kinds);
}

std::wstring AdviceScript::Next(std::vector<int32_t>& kinds)
{
    std::lock_guard<std::mutex> guard(lock);
    // Must come before the return, which advances used. The list of kinds may be shorter than the
    // texts.
    kinds = used < manoeuvres.size() ? manoeuvres[used] : std::vector<int32_t>();
    return used < texts.size() ? texts[used++] : std::wstring();
}

void AdviceScript::Set(std::vector<std::wstring> next, std::vector<std::vector<int32_t>> kinds)
{
    std::lock_guard<std::mutex> guard(lock);
    texts = std::move(next);
    manoeuvres = std::move(kinds);
    // Rewound under the same lock as the new texts, so no reader pairs them with the old position.
    used = 0;
}

AdviceIteratorPtr MakeAdvice(const std::wstring& text, const RouteItemSequencePtr& items,
                             const std::vector<int32_t>& kinds, const std::vector<std::pair<int32_t, bool>>& lanes)
{
    Advice advice;
    advice.text = text;
    for (int32_t kind : kinds) {
        six::RefCntPtr<ManoeuvrePictogram> pictogram(new ManoeuvrePictogram);
        pictogram->kind = kind;
        advice.base.pictograms.push_back(pictogram);
    }
    for (const auto& [type, recommended] : lanes)
        advice.base.lanes.lanes.push_back(LaneEntry{type, uint8_t(recommended ? 1 : 0)});
    // Without valid items the advice keeps its default junction fields.
    if (items && items->IsValid()) {
        advice.base.junctionIterator = items->Clone();
        advice.base.junctionItemId = int32_t(items->Current().linkId);
    }
    AdviceList list;
    list.AddAdvice(advice);
    return AdviceIteratorPtr(new AdviceIterator(list, nullptr, 0, false));
}

void SetAdvisedJunctionView(const JunctionViewInfo& view)
{
    SharedJunctionView::Instance().Set(view);
}

namespace {

class ScriptedAdvisor : public IAdvisor {
public:
    explicit ScriptedAdvisor(AdviceScript* script) : script_(script) {}
    const wchar_t* GetVersion() override { return L"6.2.12"; }
    const ComponentError* GetLastError() override { return nullptr; }
    AdviceIteratorPtr CreateAdvices(const PositionInfo&, const RouteItemSequencePtr& items, bool) override
    {
        std::vector<int32_t> kinds;
        const std::wstring text = script_->Next(kinds);
        return MakeAdvice(text, items, kinds);
    }
    AdviceIteratorPtr BuildAdvices() override { return AdviceIteratorPtr(); }
    int32_t EncodeNextAdvice(std::vector<uint8_t>&) override { return 0; }
    bool DecodeAdvices(const uint8_t*, uint32_t) override { return false; }
    void UpdateGuidanceSettings(const GuidanceSettings&) override {}

private:
    // Not owned: the script must outlive every advisor using it.
    AdviceScript* script_;
};

} // namespace

Onboard::AdvisorFactory MakeScriptedAdvisorFactory(AdviceScript* script)
{
    // Advisors from one factory share the script and its position, so a second advisor continues
    // where the first stopped.
    return [script](const six::IntfPtr<IRetrievalEngine>&, const RouteResult&, const std::wstring&, GuidanceSettings) {
        return AdvisorPtr(new ScriptedAdvisor(script));
    };
}
