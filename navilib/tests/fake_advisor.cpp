/*
 * Makes advisors whose answers and counters live in a switch that the test owns. All advisors of
 * one factory share that switch, so the counts run on when a route change brings a new advisor,
 * and a test can flip valid between two requests. The switch is held by plain pointer and must
 * outlive the factory and its advisors.
 */
#include "navilib/tests/fake_advisor.h"

#include "advisor/advisor.h"

namespace {

class FakeAdvisor : public IAdvisor {
public:
    explicit FakeAdvisor(FakeAdvisorSwitch* control) : control_(control) {}
    const wchar_t* GetVersion() override { return L"6.2.12"; }
    const ComponentError* GetLastError() override { return nullptr; }
    AdviceIteratorPtr CreateAdvices(const PositionInfo&, const RouteItemSequencePtr&, bool) override
    {
        ++control_->asked;
        AdviceList list;
        // With valid off the caller still gets an iterator, made over an empty list, and not a
        // null pointer.
        if (control_->valid)
            list.AddAdvice(Advice{});
        return AdviceIteratorPtr(new AdviceIterator(list, nullptr, 0, false));
    }
    AdviceIteratorPtr BuildAdvices() override { return AdviceIteratorPtr(); }
    int32_t EncodeNextAdvice(std::vector<uint8_t>&) override { return 0; }
    bool DecodeAdvices(const uint8_t*, uint32_t) override { return false; }
    void UpdateGuidanceSettings(const GuidanceSettings&) override {}
    SpokenPhases GetSpokenPhases() override { return SpokenPhases{7, SpokenPhases::kMiddle}; }
    void CarrySpokenPhases(const SpokenPhases&) override { ++control_->carried; }

private:
    FakeAdvisorSwitch* control_;
};

} // namespace

Onboard::AdvisorFactory MakeFakeAdvisorFactory(FakeAdvisorSwitch* control)
{
    return [control](const six::IntfPtr<IRetrievalEngine>&, const RouteResult&, const std::wstring&, GuidanceSettings) {
        ++control->made;
        return AdvisorPtr(new FakeAdvisor(control));
    };
}
