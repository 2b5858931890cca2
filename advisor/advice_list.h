#pragma once
// How advices leave the advisor: the advice list with its byte stream, the iterator over a
// private copy of it, and the spoken advice with the finished plain and speech texts.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "advisor/advice.h"
#include "base/ref_cnt_ptr.h"
#include "routing/route_item_sequence.h"

class AdviceList {
public:
    using SentenceTable = std::map<std::wstring, std::wstring>;

    // One code byte, six texts (count and at most 63, 63, 15, 63, 63 and 2 code-page bytes),
    // two one-byte flags and three 32-bit numbers.
    static constexpr size_t kMaxRecordSize = 1 + 4 + 2 * (2 + 63) + 2 + 15 + 2 * (2 + 63) + 2 + 2 + 2 + 4 + 4;
    static constexpr uint8_t kNoCode = 255;

    AdviceList() = default;
    virtual ~AdviceList() = default;
    AdviceList(const AdviceList&) = default;
    AdviceList& operator=(const AdviceList&) = default;

    void AddAdvice(const Advice& advice) { advices_.push_back(advice); }
    int32_t GetCount() const { return static_cast<int32_t>(advices_.size()); }
    bool GetAdvice(int32_t index, Advice& out) const;
    void SetAdvice(int32_t index, const Advice& advice);
    void Clear() { advices_.clear(); }

    bool FindAdviceByItems(int32_t junctionItemId, int32_t nextItemId, Advice& out);
    // The iterator is shared with the caller: after a hit it stands on the item after the
    // advice's junction item.
    bool FindNextAdvice(const RouteItemSequencePtr& iterator, Advice& out) const;
    bool FindNextTwoAdvices(const RouteItemSequencePtr& iterator, Advice& first, Advice& second) const;
    void ReplaceAdviceAtItems(const RouteItemSequencePtr& iterator, const Advice& advice);
    bool DropStaleAdvices(int32_t currentWalkIndex, bool& cleared);

    int32_t GetFoundIndex() const { return foundIndex_; }

    // The encode table file is read once; a failed read is tried again next time.
    bool LoadEncodeTable(const std::wstring& path);
    bool IsEncodeTableLoaded() const { return encodeTableLoaded_; }
    uint8_t EncodeKey(const std::wstring& key) const;
    std::wstring DecodeKey(uint8_t code) const;
    // The record of the advice at the index written at the start of the buffer; its length.
    // 0 when there is no such advice, or when the record does not fit into size bytes (then
    // nothing is written). With no buffer, the record's length.
    size_t EncodeAdvice(int32_t index, uint8_t* buffer, size_t size) const;
    // Appends one advice per whole record. A record cut short or with a damaged text count is
    // not appended and ends the read; false then, as when the records do not end at length.
    bool DecodeAdvices(const uint8_t* data, size_t length);

    // The process-wide counter that numbers decoded advices.
    static int32_t GetDecodeSequence();

private:
    std::vector<Advice> advices_;
    std::map<std::wstring, int32_t> encodeTable_;
    int32_t foundIndex_ = -1;
    int32_t foundJunctionItemId_ = -1;
    int32_t foundNextItemId_ = -1;
    bool encodeTableLoaded_ = false;
};

// An advice as the readers outside the advisor see it.
class ISpokenAdvice {
public:
    virtual ~ISpokenAdvice() = default;
    virtual const wchar_t* GetFromStreetName() const = 0;
    virtual const wchar_t* GetToStreetName() const = 0;
    virtual int32_t GetDistanceToJunction() const = 0;
    virtual int32_t GetDurationToJunction() const = 0;
    virtual int32_t GetManoeuvreCode() const = 0;
    virtual int32_t GetRemainingLength() const = 0;
    virtual int32_t GetRemainingDuration() const = 0;
    virtual const wchar_t* GetPlainText() const = 0;
    virtual const wchar_t* GetSpeechText() const = 0;
    virtual void GetJunctionPosition(GeoPoint& out) const = 0;
    virtual const wchar_t* GetStreetName() const = 0;
    virtual const wchar_t* GetAreaName() const = 0;
    virtual void GetJunctionIterator(RouteItemSequencePtr& out) const = 0;
    virtual int16_t GetApproachProgress() const = 0;
    virtual uint8_t GetCombinedFlag() const = 0;
    virtual uint8_t GetRightHandTraffic() const = 0;
    virtual const std::vector<six::RefCntPtr<ManoeuvrePictogram>>& GetPictograms() const = 0;
    virtual const LaneInfo& GetLaneInfo() const = 0;
    virtual int32_t GetLaneDistance() const = 0;
    virtual int32_t GetLaneDuration() const = 0;
    virtual AdviceSignpost GetSignpost() const = 0;
    virtual SharedJunctionView* GetJunctionView() const = 0;
    virtual const wchar_t* GetToStreetRouteNumber() const = 0;
    virtual const wchar_t* GetToStreetVoiceName() const = 0;
};
using SpokenAdvicePtr = six::RefCntPtr<ISpokenAdvice>;

class SpokenAdvice : public ISpokenAdvice {
public:
    SpokenAdvice(const AdviceBase& base, std::wstring speechText, std::wstring plainText);

    const wchar_t* GetFromStreetName() const override { return fromStreet_.c_str(); }
    const wchar_t* GetToStreetName() const override { return toStreet_.c_str(); }
    int32_t GetDistanceToJunction() const override { return base_.distance; }
    int32_t GetDurationToJunction() const override { return static_cast<int32_t>(base_.duration); }
    int32_t GetManoeuvreCode() const override { return base_.manoeuvreCode; }
    int32_t GetRemainingLength() const override { return base_.remainingLength; }
    int32_t GetRemainingDuration() const override { return static_cast<int32_t>(base_.remainingDuration); }
    const wchar_t* GetPlainText() const override { return plainText_.c_str(); }
    const wchar_t* GetSpeechText() const override { return speechText_.c_str(); }
    void GetJunctionPosition(GeoPoint& out) const override { out = base_.junctionPosition; }
    const wchar_t* GetStreetName() const override { return streetName_.c_str(); }
    const wchar_t* GetAreaName() const override { return areaName_.c_str(); }
    void GetJunctionIterator(RouteItemSequencePtr& out) const override { out = base_.junctionIterator; }
    int16_t GetApproachProgress() const override { return base_.approachProgress; }
    uint8_t GetCombinedFlag() const override { return base_.combined; }
    uint8_t GetRightHandTraffic() const override { return base_.rightHandTraffic; }
    const std::vector<six::RefCntPtr<ManoeuvrePictogram>>& GetPictograms() const override { return base_.pictograms; }
    const LaneInfo& GetLaneInfo() const override { return base_.lanes; }
    int32_t GetLaneDistance() const override { return base_.laneDistance; }
    int32_t GetLaneDuration() const override { return base_.laneDuration; }
    AdviceSignpost GetSignpost() const override;
    SharedJunctionView* GetJunctionView() const override { return base_.junctionView; }
    const wchar_t* GetToStreetRouteNumber() const override { return toStreetRouteNumber_.c_str(); }
    const wchar_t* GetToStreetVoiceName() const override { return toStreetVoiceName_.c_str(); }

private:
    AdviceBase base_;
    std::wstring speechText_;
    std::wstring plainText_;
    // The fixed fields as zero-terminated texts that live as long as the object.
    std::wstring fromStreet_, toStreet_, streetName_, areaName_, toStreetRouteNumber_, toStreetVoiceName_;
};

class IAdviceIterator {
public:
    virtual ~IAdviceIterator() = default;
    virtual bool Next() = 0;
    virtual SpokenAdvicePtr Get() = 0;
    virtual bool IsValid() = 0;
    virtual six::RefCntPtr<IAdviceIterator> Clone() = 0;
};

class AdviceIterator : public IAdviceIterator {
public:
    // The sentence table is kept alive by the iterator (the advisor may load other tables).
    AdviceIterator(const AdviceList& list, std::shared_ptr<const AdviceList::SentenceTable> sentences, int32_t language,
                   bool textToSpeech);

    bool Next() override;
    SpokenAdvicePtr Get() override;
    bool IsValid() override { return valid_; }
    six::RefCntPtr<IAdviceIterator> Clone() override;

    const AdviceList& GetList() const { return list_; }
    const Advice& GetCurrent() const { return current_; }

private:
    AdviceList list_;
    Advice current_;
    int32_t index_ = 0;
    bool valid_ = false;
    std::shared_ptr<const AdviceList::SentenceTable> sentences_;
    int32_t language_ = 0;
    bool textToSpeech_ = false;
};
