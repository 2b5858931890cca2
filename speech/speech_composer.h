#pragma once
// The speech composer: gives every advice the sentence to speak at the vehicle's distance to
// its junction (four phases per manoeuvre, an idle sentence on long approaches, the driver's
// explicit request), writes the route description texts, fills and expands the sentence
// templates, and joins the sentences of two close manoeuvres.
#include <cstdint>
#include <map>
#include <string>

#include "advisor/advice.h"
#include "advisor/advice_list.h"
#include "advisor/advisor_config.h"
#include "advisor/advice_composer.h"
#include "advisor/street_words.h"
#include "routing/route_result.h"

class CSpeechComposer : public IAdviceComposer {
public:
    using Placeholders = std::map<std::wstring, std::wstring>;

    // Template expansion gives up after this many replacements in one pass: table data whose
    // values name their own keys, or whose marks have no partner, must not hang guidance.
    static constexpr int32_t kMaxReplacements = 256;
    // Nor may a replacement make a sentence longer than this (characters): a few values that
    // name themselves twice would otherwise double it on every pass.
    static constexpr size_t kMaxTextLength = 4096;

    CSpeechComposer();

    void SetConfig(AdvisorConfigSnapshotPtr config) override { config_ = std::move(config); }
    void SetGuidanceSettings(const GuidanceSettings& settings) override { settings_ = settings; }
    bool ComposeAdvice(AdviceList& advices, const LaneInfo& laneInfo, bool requested) override;
    bool ComposeAhead(AdviceList& advices) override;
    bool ComposeStaticAdvices(AdviceList& advices, const CCountrySpecifics& countrySpecifics) override;
    int32_t GetDistance2() const override { return distance2_; }
    int32_t GetDistance3() const override { return distance3_; }
    // New settings speak the manoeuvre afresh, in the new sentences.
    void ResetCurrentAdvice() override
    {
        currentAdviceId_ = -1;
        spoken_ = SpokenPhases();
    }
    // Before a manoeuvre is loaded, what the composer before this one said: a second route
    // taken over before any advice would otherwise lose it.
    SpokenPhases GetSpokenPhases() const override { return spoken_.junctionItemId == -1 ? carried_ : spoken_; }
    void CarrySpokenPhases(const SpokenPhases& phases) override { carried_ = phases; }

    // Sentence templates.
    void ExpandTemplate(Placeholders map, std::wstring& text) const;
    // Replaces every "<key>" that the source has, scanning inserted values again.
    static void ReplaceKeys(const std::map<std::wstring, std::wstring>& source, std::wstring& text);
    // Clears the map and writes its fourteen keys; nextAdvice may be null.
    void FillPlaceholders(Placeholders& map, const Advice& advice, const Advice* nextAdvice) const;
    // Puts the value, cleaned by the street-name rule or the sign rules, in place of the first
    // occurrence of the tag; false when the tag or value is empty or the tag is not there.
    bool ReplaceTag(std::wstring& text, const std::wstring& tag, std::wstring value, bool lowerCase, bool streetName,
                    const std::wstring& country, int32_t language) const;
    // A bare route number such as A7, E45 or I-95.
    static bool IsRouteNumber(const std::wstring& text);

    // Combined sentences. class1: "A", "B" or "S"; label: "A1", "A2a", "A2b" or "A3".
    bool CombineWithNext(const std::wstring& class1, const std::wstring& fromStreet, const std::wstring& decisionKey,
                         Advice& current, Advice& next, std::wstring& sentence, const std::wstring& label);
    // A row of the announcement distance table with a non-empty value.
    bool LookUpDistance(const std::wstring& key, int32_t& out) const;

    // "A" when the street type holds "A", else "B" when it holds "B", else "S".
    static std::wstring StreetClassOf(const std::wstring& streetType);
    // The advice base shares a copy of the advice's signpost when one was found.
    static void AttachSignpost(Advice& advice);
    // Per cent of the way from the upper announcement distance to the lower one, 0 to 100.
    static int16_t ApproachProgress(int32_t upper, int32_t lower, int32_t distance);

    int32_t GetCurrentAdviceId() const { return currentAdviceId_; }
    int32_t GetIdleThreshold() const { return idleThreshold_; }
    int32_t GetDistance1() const { return distance1_; }
    int32_t GetDistance2b() const { return distance2b_; }
    bool IsCombined() const { return combined_; }
    const Placeholders& GetPlaceholders() const { return placeholders_; }

private:
    void ComposeDriverRequest(const AdviceDetails& details, bool routeNumberChanges, int32_t distance);
    void ComposeIdleSentence(const AdviceDetails& details, bool routeNumberChanges);
    void LoadIdleThreshold(const std::wstring& streetClass);
    // The sentence table's text of a long distance ("follow_distance"), empty when it has none.
    std::wstring FollowDistance(int32_t metres) const;
    // The sentence table's text of the key, when it has the key.
    bool FindSentence(const std::wstring& key, std::wstring& out) const;
    // The sentence table's text, empty when missing.
    std::wstring Sentence(const std::wstring& key) const;
    // The key's text when the table has it, else the key unchanged.
    std::wstring LookedUp(const std::wstring& key) const;
    bool IsImperial() const;
    bool IsTextToSpeech() const { return (settings_.textToSpeech & 0xFFu) != 0; }
    // The signpost sentence "SI"; rn may become the to-street text.
    std::wstring SignSentence(const Advice& advice, const Advice* nextAdvice, std::wstring& rn) const;
    // The recorded voice's "SI": the exit number of a motorway exit, which its digits can say;
    // the sign's names have no recordings.
    std::wstring RecordedExitSentence(const Advice& advice) const;

    AdvisorConfigSnapshotPtr config_; // the tables read; null until the advisor gives them
    int32_t currentAdviceId_ = -1;    // walk index of the manoeuvre loaded; -1 none
    int32_t idleThreshold_ = 10000;   // metres
    std::wstring sentenceA1_, sentenceA2a_, sentenceA2b_, sentenceA3_; // emptied once spoken
    // The idle sentence's template, expanded as it is said.
    std::wstring idleSentence_;
    std::wstring requestSentence_;
    int32_t distance1_ = 0, distance2_ = 0, distance3_ = 0; // metres
    int32_t distance2b_ = 0;                                // the approach when it lies between distance3 and distance2
    Placeholders placeholders_;
    GuidanceSettings settings_;
    bool combined_ = false; // joined with the next manoeuvre's sentence
    SpokenPhases spoken_;   // of the manoeuvre loaded, kept when the same junction is loaded again
    SpokenPhases carried_;  // from the composer before this one, until its junction is loaded
    bool staticDone_ = false;
    StreetWords words_;
};

// Puts a provider into AdviceComposerSlot that makes one new composer per call.
void InstallSpeechComposer();
