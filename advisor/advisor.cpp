#include "advisor/advisor.h"

#include <new>

#include "advisor/advisor_errors.h"
#include "base/component_error.h"

Advisor::Advisor(const six::IntfPtr<IRetrievalEngine>& map, const RouteResult& route, const std::wstring& configPath,
                 const GuidanceSettings& settings)
    : map_(map), route_(route)
{
    ClearComponentError();
    if (route_.status != kRouteStatusUsable) {
        RaiseAdvisorError(kAdvisorErrorRouteUnusable, L"", 55);
        return;
    }
    settings_ = settings;
    configPath_ = configPath;
    AdvisorConfigSnapshotPtr config = AdvisorLoadState::Instance().PrepareForAdvisor(configPath_, settings_);
    if (!config)
        return; // the configuration has reported why
    config_ = std::move(config);
    inert_ = false;

    walkIterator_ = route_.GetObject();
    junctionViewIterator_ = route_.GetObject();
    const AdvisorGeneralSettings general = AdvisorGeneralSettings::Read(config_->tables.GetGeneral(), settings_.purpose);
    crossingsLimit_ = general.crossings;
    maxDistance_ = general.maxDist;
    restart_ = true;
    BuildAdvices();
}

const ComponentError* Advisor::GetLastError() { return GetLastComponentError(); }

AdvisorConfigSnapshotPtr Advisor::GetConfig() const
{
    CountedLockGuard guard(lock_);
    return config_;
}

AdviceIteratorPtr Advisor::CreateAdvices(const PositionInfo&, const RouteItemSequencePtr&, bool)
{
    CountedLockGuard guard(lock_);
    if (IsInert())
        return AdviceIteratorPtr();
    if (settingsChanged_) {
        settingsChanged_ = false;
        restart_ = true;
        if (AdvisorConfigSnapshotPtr config = AdvisorLoadState::Instance().ReloadIfRequested(settings_))
            config_ = std::move(config);
    }
    return BuildAdvices();
}

AdviceIteratorPtr Advisor::BuildAdvices()
{
    if (IsInert() || !config_)
        return AdviceIteratorPtr();
    currentClassification_.clear();
    if (restart_) {
        // The count of advices handed out stays: the receiver has them already.
        itemsWalked_ = 0;
        restart_ = false;
        adviceList_.Clear();
        decisions_.Clear();
    }
    // The junction walk that appends advices, the route description's sentences and
    // pictograms, and the sharp-turn fix come here.
    // The iterator keeps the tables its sentences come from alive.
    std::shared_ptr<const AdviceList::SentenceTable> sentences(config_, &config_->tables.GetSentences());
    return AdviceIteratorPtr(new (std::nothrow) AdviceIterator(adviceList_, std::move(sentences),
                                                               settings_.sentenceColumn,
                                                               (settings_.textToSpeech & 0xFF) != 0));
}

int32_t Advisor::EncodeNextAdvice(std::vector<uint8_t>& buffer)
{
    if (IsInert())
        return 0;
    adviceList_.LoadEncodeTable(GetEncodeTablePath()); // without it every key is written as 255
    if (advicesHandedOut_ >= adviceList_.GetCount())
        return 0;
    buffer.assign(AdviceList::kMaxRecordSize, 0);
    const size_t length = adviceList_.EncodeAdvice(advicesHandedOut_, buffer.data(), buffer.size());
    buffer.resize(length);
    ++advicesHandedOut_;
    return static_cast<int32_t>(length);
}

bool Advisor::DecodeAdvices(const uint8_t* data, uint32_t length)
{
    adviceList_.LoadEncodeTable(GetEncodeTablePath());
    return adviceList_.DecodeAdvices(data, length);
}

void Advisor::UpdateGuidanceSettings(const GuidanceSettings& settings)
{
    CountedLockGuard guard(lock_);
    if (!AdvisorLoadState::Instance().OnSettingsChanged(settings))
        return; // nothing is loaded yet
    settings_ = settings;
    settingsChanged_ = true;
}

const ComponentError* AdvisorWrapper::GetLastError() { return GetLastComponentError(); }

AdviceIteratorPtr AdvisorWrapper::CreateAdvices(const PositionInfo& position, const RouteItemSequencePtr& iterator,
                                                bool requested)
{
    return advisor_ ? advisor_->CreateAdvices(position, iterator, requested) : AdviceIteratorPtr();
}

AdviceIteratorPtr AdvisorWrapper::BuildAdvices()
{
    return advisor_ ? advisor_->BuildAdvices() : AdviceIteratorPtr();
}

int32_t AdvisorWrapper::EncodeNextAdvice(std::vector<uint8_t>& buffer)
{
    return advisor_ ? advisor_->EncodeNextAdvice(buffer) : 0;
}

bool AdvisorWrapper::DecodeAdvices(const uint8_t* data, uint32_t length)
{
    return advisor_ && advisor_->DecodeAdvices(data, length);
}

void AdvisorWrapper::UpdateGuidanceSettings(const GuidanceSettings& settings)
{
    if (advisor_)
        advisor_->UpdateGuidanceSettings(settings);
}

AdvisorPtr CreateAdvisor(const six::IntfPtr<IRetrievalEngine>& map, const RouteResult& route,
                         const std::wstring& configPath, GuidanceSettings settings)
{
    six::RefCntPtr<Advisor> advisor(new (std::nothrow) Advisor(map, route, configPath, settings));
    return AdvisorPtr(new (std::nothrow) AdvisorWrapper(std::move(advisor)));
}
