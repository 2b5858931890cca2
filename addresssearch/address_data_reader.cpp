#include "addresssearch/address_data_reader.h"

#include <algorithm>
#include <new>

#include "addresssearch/address_error.h"
#include "addresssearch/block_file_reader.h"
#include "addresssearch/lazy_reader.h"

StreetHit::StreetHit(const NameIndexHit& hit)
    : name_(hit.name), kind_(hit.kind), flag_(hit.flag), special_(hit.special), mask_(hit.highlight)
{
    ref_.words[0] = hit.groupRecord;
    ref_.words[1] = hit.indexRecord;
}

CityHit::CityHit(const NameIndexHit& hit)
    : name_(hit.name), kind_(hit.kind), flag_(hit.flag), special_(hit.special), reference_(hit.reference),
      mask_(hit.highlight)
{}

template <class Hit> bool NameHitIterator<Hit>::Fill()
{
    current_ = AddressHitPtr();
    if (!cursor_ || !cursor_->IsValid())
        return true;
    NameIndexHitPtr hit = cursor_->Current();
    AddressHitPtr made(new (std::nothrow) Hit(*hit));
    if (!made) {
        RaiseAddressError(kAddressErrorAllocation);
        return false;
    }
    current_ = made;
    return true;
}

template <class Hit> bool NameHitIterator<Hit>::Next()
{
    if (cursor_ && cursor_->Next())
        return Fill();
    current_ = AddressHitPtr();
    return false;
}

template class NameHitIterator<StreetHit>;
template class NameHitIterator<CityHit>;

HouseNumberIterator::HouseNumberIterator(bool hasRanges, uint32_t typedValue, const std::wstring& text,
                                         std::vector<HouseNumberSpan> even, std::vector<HouseNumberSpan> odd,
                                         CharSet256* next)
    : typedValue_(typedValue), even_(std::move(even)), odd_(std::move(odd))
{
    state_.done = !hasRanges;
    state_.low = typedValue;
    state_.high = static_cast<uint64_t>(typedValue) + 1;
    state_.candidate = typedValue;
    for (size_t i = 0; i < text.size(); ++i)
        mask_.Set(static_cast<uint32_t>(i));
    if (text.empty()) {
        for (const std::vector<HouseNumberSpan>* list : {&even_, &odd_})
            if (!list->empty())
                state_.high = std::max<uint64_t>(state_.high, list->back().end);
    }
    if (next) {
        next->Clear();
        if ((text.empty() || text[0] != L'0') && !state_.done)
            CollectNextDigits(*next);
    }
    Advance();
}

bool HouseNumberIterator::Advance()
{
    State& s = state_;
    while (!s.done) {
        while (s.candidate >= s.high) {
            // Past 32 bits no range can hold a number.
            if (s.low == 0 || s.low > 0xFFFFFFFFu) {
                s.done = true;
                return false;
            }
            s.low *= 10;
            s.high *= 10;
        }
        if (s.candidate < s.low)
            s.candidate = s.low;
        const bool even = (s.candidate & 1) == 0;
        const std::vector<HouseNumberSpan>& list = even ? even_ : odd_;
        size_t& index = even ? s.evenIndex : s.oddIndex;
        while (index < list.size() && list[index].end <= s.candidate)
            ++index;
        if (index >= list.size()) {
            s.done = even ? s.oddIndex >= odd_.size() : s.evenIndex >= even_.size();
            if (s.done)
                return false;
        } else if (list[index].first <= s.candidate) {
            return true;
        }
        uint64_t h = s.high;
        if (s.oddIndex < odd_.size())
            h = std::min<uint64_t>(h, odd_[s.oddIndex].first);
        if (s.evenIndex < even_.size())
            h = std::min<uint64_t>(h, even_[s.evenIndex].first);
        s.candidate = std::max(s.candidate + 1, h);
    }
    return false;
}

bool HouseNumberIterator::MakeHit()
{
    current_ = AddressHitPtr();
    if (state_.done)
        return true;
    const uint32_t number = static_cast<uint32_t>(state_.candidate);
    ++state_.candidate;
    AddressHitPtr made(new (std::nothrow) HouseNumberHit(std::to_wstring(number), number, mask_));
    if (!made) {
        RaiseAddressError(kAddressErrorAllocation);
        return false;
    }
    current_ = made;
    return true;
}

bool HouseNumberIterator::Start()
{
    return MakeHit();
}

bool HouseNumberIterator::Next()
{
    Advance();
    return MakeHit() && IsValid();
}

void HouseNumberIterator::CollectNextDigits(CharSet256& next)
{
    const State saved = state_;
    for (uint32_t i = 0; i < 10; ++i) {
        state_.done = saved.done;
        state_.evenIndex = 0;
        state_.oddIndex = 0;
        state_.low = static_cast<uint64_t>(typedValue_) * 10 + i;
        state_.high = state_.low + 1;
        state_.candidate = state_.low;
        if (Advance())
            next.Set(L'0' + i);
    }
    state_ = saved;
}

AddressDataReader::AddressDataReader(const std::wstring& folder, MapDataset* dataset)
    : folder_(folder), dataset_(dataset)
{
    if (folder_.empty() || folder_.back() != L'\\')
        folder_ += L'\\';
}

AddressDataReader::~AddressDataReader() = default;

bool AddressDataReader::Prepare(uint32_t needs)
{
    if (needs & kNeedAreaTable) {
        if (!CreateOnce(areaTable_))
            return false;
        if (!areaTableLoaded_) {
            if (!areaTable_->Load(folder_ + L"AreaRecsFull.bin"))
                return false;
            areaTableLoaded_ = true;
        }
    }
    if (needs & kNeedCities) {
        if (!CreateOnce(cities_))
            return false;
        if (!cities_->IsLoaded() && !cities_->Load(folder_ + L"Cities"))
            return false;
    }
    if (needs & kNeedStreets) {
        if (!CreateOnce(streets_))
            return false;
        if (!streets_->IsLoaded() && !streets_->Load(folder_ + L"CStreets"))
            return false;
    }
    if (needs & kNeedIndexTable) {
        if (!CreateAndOpen(indexTable_, folder_ + L"CStreets"))
            return false;
    }
    if (needs & kNeedAreas) {
        if (!CreateAndOpen(areas_, folder_ + L"CStreetAreas.lst", areaTable_.get()))
            return false;
    }
    if (needs & kNeedCross) {
        if (!CreateAndOpen(cross_, folder_ + L"CStreetCross.lst"))
            return false;
    }
    if (needs & kNeedCrossReps) {
        if (dataset_ && !CreateOnce(areaSource_, dataset_))
            return false;
        if (!CreateAndOpen(crossReps_, folder_ + L"CStreetCrossReps.bin", areaSource_.get(), areaTable_.get()))
            return false;
    }
    if (needs & kNeedNumbers) {
        if (!CreateAndOpen(numbers_, folder_ + L"CStreetHN.bin", areaTable_.get()))
            return false;
    }
    return true;
}

void AddressDataReader::RememberQuery(uint32_t kind, const StreetRef* street)
{
    cache_.kind = kind;
    cache_.region = filter_.region;
    cache_.regionKey = filter_.regionKey & 0xFFFF;
    cache_.first = street ? *street : StreetRef();
    cache_.second = StreetRef();
    cache_.houseNumber = 0;
    cache_.list.reset();
    cache_.count = 0;
}

namespace {

// Crossing streets are keyed by their record number within their group: a key that no group
// reaches names no street and means the list is damaged.
bool KeysWithinGroups(const NameIndex& streets, const std::vector<uint32_t>& keys)
{
    uint32_t largest = 0;
    for (const NameIndexGroup& group : streets.Parameters().groups)
        largest = std::max(largest, group.Records());
    for (uint32_t key : keys) {
        if (key >= largest) {
            RaiseAddressError(kAddressErrorFile);
            return false;
        }
    }
    return true;
}

} // namespace

bool AddressDataReader::CrossingListedBack(const StreetRef& first, const StreetRef& second)
{
    bool listed = false;
    if (!ListsStreetBack(*indexTable_, *cross_, second.words[1], first.words[0], listed))
        return true;
    if (listed)
        RaiseAddressError(kAddressErrorFile);
    return listed;
}

bool AddressDataReader::RestrictionList(uint32_t kind, const StreetRef& first, const StreetRef* second, uint32_t number,
                                        uint32_t& count, const std::vector<uint32_t>*& list)
{
    if (cache_.kind == kind && cache_.region == filter_.region && cache_.regionKey == (filter_.regionKey & 0xFFFF) &&
        cache_.first == first && (kind != 5 || (second && cache_.second == *second)) &&
        (kind != 6 || cache_.houseNumber == number) && cache_.list) {
        count = cache_.count;
        list = cache_.list.get();
        return true;
    }
    StreetRecordLinks links;
    if (!indexTable_->ReadRecord(first.words[1], links))
        return false;
    std::unique_ptr<std::vector<uint32_t>> made(new (std::nothrow) std::vector<uint32_t>());
    if (!made) {
        RaiseAddressError(kAddressErrorAllocation);
        return false;
    }
    uint32_t reported = count;
    bool ok = true;
    bool found = false;
    switch (kind) {
    case 2:
        if (links.crossings != 0)
            ok = ReadKeyList(*cross_, links.crossings, *made) && KeysWithinGroups(*streets_, *made);
        break;
    case 4:
        if (links.areas != 0)
            ok = areas_->ReadAreas(links.areas, *made, reported);
        break;
    case 6:
        if (links.houseNumbers != 0)
            ok = numbers_->FindAreas(links.houseNumbers, number, *made, reported);
        break;
    case 5:
        if (links.crossings != 0) {
            uint32_t value = 0;
            ok = KeyedList::Find(*cross_, links.crossings, second->words[0], value, found);
            if (ok && found)
                ok = crossReps_->ReadCrossing(value, first.words[0], second->words[0], *made, reported);
        }
        if (ok && !found)
            ok = !CrossingListedBack(first, *second);
        break;
    default:
        break;
    }
    if (!ok)
        return false;
    RememberQuery(kind, &first);
    if (second)
        cache_.second = *second;
    cache_.houseNumber = number;
    cache_.list = std::move(made);
    cache_.count = reported;
    count = reported;
    list = cache_.list.get();
    return true;
}

namespace {

// The hits of a started name index search, read up to the iterator's first fill.
template <class Iterator> AddressHitIteratorPtr StartHits(NameIndex& index, const std::wstring& text, CharSet256* next)
{
    if (!index.StartSearch(text, next))
        return {};
    NameIndexCursorPtr cursor = index.TakeCursor();
    if (!cursor)
        return {};
    Iterator* iterator = new (std::nothrow) Iterator(cursor);
    if (!iterator) {
        RaiseAddressError(kAddressErrorAllocation);
        return {};
    }
    AddressHitIteratorPtr result(iterator);
    if (!iterator->Fill())
        return {};
    return result;
}

} // namespace

AddressHitIteratorPtr AddressDataReader::SearchStreets(const std::vector<uint32_t>* list, const std::wstring& text,
                                                       CharSet256* next)
{
    if (list)
        streets_->SetRestriction(list);
    else
        streets_->ClearRestriction();
    filter_.thirdMode = 2;
    const uint32_t key = filter_.regionKey & 0xFFFF;
    uint32_t group = 0;
    bool matched = false;
    if (filter_.region != 0 && key != 0) {
        for (uint32_t g = 0; g < streets_->GetGroupCount() && !matched; ++g) {
            if (streets_->GetGroupKey(g) == key) {
                group = g;
                matched = true;
            }
        }
    }
    if (!matched) {
        RaiseAddressError(kAddressErrorNoRegion);
        return {};
    }
    CharSet256 set1, set2, set3;
    set1.Set(key >> 8);
    set2.Set(key & 0xFF);
    set3.Fill();
    if (next)
        next->Clear();
    if (!streets_->SelectGroup(group))
        return {};
    streets_->SetAttributeFilters(set1, set2, set3, true);
    streets_->SetMatchOptions(0, filter_.option2, filter_.option3);
    return StartHits<StreetHitIterator>(*streets_, text, next);
}

AddressHitIteratorPtr AddressDataReader::SearchCities(const std::vector<uint32_t>* list, const std::wstring& text,
                                                      CharSet256* next)
{
    if (list)
        cities_->SetRestriction(list);
    else
        cities_->ClearRestriction();
    const uint32_t key = filter_.regionKey & 0xFFFF;
    CharSet256 set1, set2, set3;
    if (filter_.region == 0) {
        set1.Fill();
        set2.Fill();
    } else if (key == 0) {
        set1.Set(filter_.region & 0xFF);
        set2.Fill();
    } else {
        set1.Set(key >> 8);
        set2.Set(key & 0xFF);
    }
    if (filter_.thirdMode == 2)
        set3.Fill();
    else if (filter_.thirdMode != 0)
        set3.Set(filter_.thirdValue & 0xFF);
    if (next)
        next->Clear();
    cities_->SetAttributeFilters(set1, set2, set3, true);
    cities_->SetMatchOptions(filter_.option1, filter_.option2, filter_.option3);
    return StartHits<CityHitIterator>(*cities_, text, next);
}

AddressHitIteratorPtr AddressDataReader::FindStreets(const std::wstring& text, CharSet256* next)
{
    if (!Prepare(kNeedStreets))
        return {};
    RememberQuery(1, nullptr);
    return SearchStreets(nullptr, text, next);
}

AddressHitIteratorPtr AddressDataReader::FindCrossingStreets(const StreetRef& street, const std::wstring& text,
                                                             CharSet256* next)
{
    if (!Prepare(kNeedStreets | kNeedIndexTable | kNeedCross))
        return {};
    uint32_t count = 0;
    const std::vector<uint32_t>* list = nullptr;
    if (!RestrictionList(2, street, nullptr, 0, count, list))
        return {};
    return SearchStreets(list, text, next);
}

AddressHitIteratorPtr AddressDataReader::FindHouseNumbers(const StreetRef& street, const std::wstring& text,
                                                          CharSet256* next)
{
    if (!Prepare(kNeedAreaTable | kNeedIndexTable | kNeedNumbers))
        return {};
    RememberQuery(3, &street);
    uint32_t value = 0;
    const bool numeric = text.empty() || ParseHouseNumberText(text.c_str(), value);
    StreetRecordLinks links;
    if (!indexTable_->ReadRecord(street.words[1], links))
        return {};
    std::vector<HouseNumberSpan> even, odd;
    if (links.houseNumbers != 0 && numeric && !numbers_->ReadRanges(links.houseNumbers, even, odd))
        return {};
    HouseNumberIterator* iterator = new (std::nothrow)
        HouseNumberIterator(numeric && links.houseNumbers != 0, value, text, std::move(even), std::move(odd), next);
    if (!iterator) {
        RaiseAddressError(kAddressErrorAllocation);
        return {};
    }
    AddressHitIteratorPtr result(iterator);
    if (!iterator->Start())
        return {};
    return result;
}

AddressHitIteratorPtr AddressDataReader::FindCitiesOfHouseNumber(const StreetRef& street, const uint32_t& number,
                                                                 const std::wstring& text, uint32_t& count,
                                                                 CharSet256* next)
{
    if (!Prepare(kNeedAreaTable | kNeedCities | kNeedIndexTable | kNeedNumbers))
        return {};
    const std::vector<uint32_t>* list = nullptr;
    if (!RestrictionList(6, street, nullptr, number, count, list))
        return {};
    return SearchCities(list, text, next);
}

AddressHitIteratorPtr AddressDataReader::FindCitiesOfCrossing(const StreetRef& street, const StreetRef& other,
                                                              const std::wstring& text, uint32_t& count,
                                                              CharSet256* next)
{
    if (!Prepare(kNeedAreaTable | kNeedCities | kNeedIndexTable | kNeedCross | kNeedCrossReps))
        return {};
    const std::vector<uint32_t>* list = nullptr;
    if (!RestrictionList(5, street, &other, 0, count, list))
        return {};
    return SearchCities(list, text, next);
}

AddressHitIteratorPtr AddressDataReader::FindCitiesOfStreet(const StreetRef& street, const std::wstring& text,
                                                            uint32_t& count, CharSet256* next)
{
    if (!Prepare(kNeedAreaTable | kNeedCities | kNeedIndexTable | kNeedAreas))
        return {};
    const std::vector<uint32_t>* list = nullptr;
    if (!RestrictionList(4, street, nullptr, 0, count, list))
        return {};
    return SearchCities(list, text, next);
}

AddressHitIteratorPtr AddressDataReader::FindCities(const std::wstring& text, CharSet256* next)
{
    if (!Prepare(kNeedCities))
        return {};
    RememberQuery(7, nullptr);
    return SearchCities(nullptr, text, next);
}
