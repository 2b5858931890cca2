/*
 * Holds the advisor of the current route and serializes access to it and to the settings with one
 * lock. SetRoute builds the advisor, GetAdvice queries it and ClearRoute drops it. The setters
 * only store values and raise settingsChanged_ while an advisor exists; without one no flag is
 * needed, because the factory receives the stored settings.
 */
#include "navilib/advice_service.h"

#include "advisor/advisor.h"
#include "navilib/navigation_server_config.h"

namespace Onboard {

AdviceService::AdviceService(six::IntfPtr<IRetrievalEngine> engine, NavigationServerConfig* config,
                             AdvisorFactory factory)
    : engine_(std::move(engine)), config_(config), factory_(std::move(factory))
{
    // Calling an empty std::function throws, so SetRoute relies on a factory being set here.
    if (!factory_)
        factory_ = CreateAdvisor;
}

AdviceService::~AdviceService() = default;

bool AdviceService::SetRoute(const RouteResult& route, bool continued)
{
    MutexGuard guard(lock_);
    const bool hadAdvisor = static_cast<bool>(advisor_);
    // Read before the factory's result replaces the old advisor, which is the only holder of these
    // phases.
    const SpokenPhases said = continued && advisor_ ? advisor_->GetSpokenPhases() : SpokenPhases();
    std::wstring archive;
    if (config_)
        archive = config_->GetAdvisorArchive(settings_.fseVariant != 0, settings_.pedestrian != 0);
    advisor_ = factory_(engine_, route, archive, settings_);
    if (!advisor_)
        return false;
    if (said.junctionItemId != -1)
        advisor_->CarrySpokenPhases(said);
    // Reached when settings changed, ClearRoute dropped the advisor and a new route follows: the
    // flag is still up. If an advisor was replaced instead, the flag stays up and GetAdvice
    // delivers the settings.
    if (!hadAdvisor && settingsChanged_) {
        advisor_->UpdateGuidanceSettings(settings_);
        settingsChanged_ = false;
    }
    return true;
}

AdviceIteratorPtr AdviceService::GetAdvice(const PositionInfo& position, const RouteItemSequencePtr& items,
                                           bool requested)
{
    MutexGuard guard(lock_);
    if (!advisor_)
        return AdviceIteratorPtr();
    if (settingsChanged_) {
        advisor_->UpdateGuidanceSettings(settings_);
        settingsChanged_ = false;
    }
    return advisor_->CreateAdvices(position, items, requested);
}

bool AdviceService::NotifyAdvice(const PositionInfo& position, const RouteItemSequencePtr& items, bool requested,
                                 ListenerSlot& list)
{
    // GetAdvice releases the lock on return, so the listeners run without it.
    AdviceIteratorPtr advice = GetAdvice(position, items, requested);
    if (!advice || !advice->IsValid())
        return false;
    NotifyListeners(list, advice);
    return true;
}

bool AdviceService::SetGuidanceSettings(const GuidanceSettings& settings)
{
    MutexGuard guard(lock_);
    settings_ = settings;
    if (advisor_)
        settingsChanged_ = true;
    return true;
}

bool AdviceService::SetAdviceVariant(int32_t value)
{
    MutexGuard guard(lock_);
    settings_.sentenceColumn = value;
    if (advisor_)
        settingsChanged_ = true;
    return true;
}

int32_t AdviceService::GetAdviceVariant()
{
    MutexGuard guard(lock_);
    return settings_.sentenceColumn;
}

bool AdviceService::HasAdvisor()
{
    MutexGuard guard(lock_);
    return static_cast<bool>(advisor_);
}

void AdviceService::AnnounceAhead()
{
    MutexGuard guard(lock_);
    if (advisor_)
        advisor_->AnnounceAhead();
}

void AdviceService::ClearRoute()
{
    MutexGuard guard(lock_);
    // The settings and their flag survive, but a later continued route finds no spoken phases to
    // carry over.
    advisor_.Reset();
}

} // namespace Onboard
