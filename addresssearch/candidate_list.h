#pragma once
// The named objects that meet a street search's criteria, collected once and classified
// again as the user types. The classification of each entry is kept as a history of 4-bit
// nibbles, one per typed-text length (class in bits 0-2, bit 3 = classified), so that typing
// one more letter starts from the last class and deleting it restores the previous one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "addresssearch/char_set256.h"
#include "addresssearch/name_matcher_set.h"
#include "addresssearch/street_query.h"

class IStreetEngineState;

struct CandidateEntry {
    static constexpr uint16_t kBaseFlags = 0x30;
    static constexpr uint16_t kBaseName = 0x20;
    static constexpr uint16_t kSecondBase = 0x10;
    static constexpr uint16_t kAlternate = 0x40;
    static constexpr uint16_t kRouteName = 0x80;
    static constexpr uint16_t kHidden = 0x100;
    static constexpr uint16_t kGrouped = 0x200;
    static constexpr uint16_t kNeighbourType = 0x800;

    const char* name = nullptr; // in the list's name pool
    uint32_t id = 0;
    int8_t area = -1;      // index of the neighbouring area; -1 for the own area
    uint16_t typeCode = 0; // bits 0-10 type; bit 11 and bits 12-15 the neighbouring area
    uint16_t flags = 0;    // bits 0-3 the name part
    uint32_t order = 0;    // distance (float bits) while collecting, then the class history

    float Distance() const;
    void SetDistance(float metres);
    uint32_t Part() const { return flags & 0x0F; }
    uint16_t Type() const { return typeCode & 0x7FF; }
    bool FromNeighbour() const { return (typeCode & kNeighbourType) != 0; }
};

// Names are appended into blocks of 4096 bytes and freed all at once.
class NamePool {
public:
    static constexpr uint32_t kBlockSize = 4096;
    // Null when the name (with its terminator) cannot fit a block: names of 4096 bytes and
    // more are refused rather than written past the block.
    const char* Append(const char* text);
    const char* AppendWide(const wchar_t* chars, size_t count);
    void Clear();
    size_t BlockCount() const { return blocks_.size(); }
    uint32_t Used() const { return used_; }

private:
    char* Reserve(size_t bytes);
    std::vector<std::unique_ptr<char[]>> blocks_;
    uint32_t used_ = kBlockSize;
};

bool CandidateLess(const CandidateEntry& a, const CandidateEntry& b);

class CandidateList {
public:
    CandidateList();

    void Refresh(IStreetEngineState& engine, const StreetQuery& criteria);
    static bool SameCriteria(const StreetQuery& a, const StreetQuery& b);
    void UpdateForNewText(const std::wstring& text);
    void ResetClasses();
    // Merges entries sorted by CandidateLess into the sorted list.
    void MergeSorted(std::vector<CandidateEntry>& others);
    // The engine's clear: pool, entries, and criteria that compare equal to none.
    void Clear();

    NamePool& Pool() { return pool_; }
    std::vector<CandidateEntry>& Entries() { return entries_; }
    const StreetQuery& Criteria() const { return criteria_; }

private:
    NamePool pool_;
    std::vector<CandidateEntry> entries_;
    StreetQuery criteria_;
};

class CandidateClassifier {
public:
    // The history holds 3 bits per class: a class of 7 or more is kept as 7 without the
    // classified bit, so that it stays a lower bound and is matched again.
    static constexpr int32_t kMaxKeptClass = 7;

    CandidateClassifier(const StreetQuery* criteria, CharSet256* nextSet);
    CandidateClassifier(const CandidateClassifier& other);
    CandidateClassifier& operator=(const CandidateClassifier&) = delete;

    void SelectClasses(int32_t first, int32_t end);
    void ClassifyAll(CandidateList& list);
    int32_t Classify(CandidateEntry& entry, CharSet256* nextSet);
    int32_t ClassCount() const { return matcherSet_->ClassCount(); }
    int32_t First() const { return first_; }
    int32_t End() const { return end_; }

private:
    const StreetQuery* criteria_;
    CharSet256* nextSet_;
    std::unique_ptr<NameMatcherSet> matcherSet_;
    int32_t first_ = 0;
    int32_t end_ = 0;
};
