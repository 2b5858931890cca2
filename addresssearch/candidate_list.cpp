/*
 * Keeps the map objects found for a street query and narrows them down as the typed text changes,
 * so that objects are collected again only when the criteria change. Refresh compares the new
 * query with the stored one and either collects afresh or adjusts the order field of the entries;
 * Classify reads that field to decide whether a name must be matched at all. The field holds a
 * distance during collection and class nibbles after ResetClasses. Entry names point into the
 * pool, so Clear empties both together.
 */
#include "addresssearch/candidate_list.h"

#include <algorithm>
#include <cstring>

#include "addresssearch/candidate_collector.h"
#include "addresssearch/street_engine_state.h"
#include "mapdata/char_tables.h"
#include "mapdata/key_comparator.h"

namespace {
// Runs InitCharTables during static initialisation; UpdateForNewText reads FoldUpperTable without
// a set-up call of its own.
const void* const kTables = InitCharTables();
constexpr float kNoDistance = -1.0f;
} // namespace

float CandidateEntry::Distance() const
{
    float value;
    std::memcpy(&value, &order, sizeof value);
    return value;
}

void CandidateEntry::SetDistance(float metres)
{
    std::memcpy(&order, &metres, sizeof order);
}

char* NamePool::Reserve(size_t bytes)
{
    if (bytes > kBlockSize)
        return nullptr;
    // used_ starts at kBlockSize, so the first call allocates and back() below has a block. A name
    // never spans blocks: with 4090 bytes used, a request for 10 opens a new block and the last 6
    // stay unused.
    if (used_ + bytes > kBlockSize) {
        auto block = std::make_unique<char[]>(kBlockSize);
        std::memset(block.get(), 0, kBlockSize);
        blocks_.push_back(std::move(block));
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    used_ += static_cast<uint32_t>(bytes);
    return at;
}

const char* NamePool::Append(const char* text)
{
    const size_t n = std::strlen(text);
    char* at = Reserve(n + 1);
    if (at)
        std::memcpy(at, text, n + 1);
    return at;
}

const char* NamePool::AppendWide(const wchar_t* chars, size_t count)
{
    char* at = Reserve(count + 1);
    if (!at)
        return nullptr;
    for (size_t i = 0; i < count; ++i)
        at[i] = static_cast<char>(chars[i] & 0xFF);
    at[count] = 0;
    return at;
}

void NamePool::Clear()
{
    blocks_.clear();
    // Marks the pool as full, so that the next Reserve allocates instead of calling back() on an
    // empty vector.
    used_ = kBlockSize;
}

bool CandidateLess(const CandidateEntry& a, const CandidateEntry& b)
{
    const float da = a.Distance();
    const float db = b.Distance();
    // Distances decide only when both are known and differ. Otherwise route names go after the
    // others, then name, type code and id decide.
    if (da != kNoDistance && db != kNoDistance && da != db)
        return da < db;
    const bool ra = (a.flags & CandidateEntry::kRouteName) != 0;
    const bool rb = (b.flags & CandidateEntry::kRouteName) != 0;
    if (ra != rb)
        return rb;
    const int byName = CompareNameText(a.name, b.name);
    if (byName != 0)
        return byName < 0;
    if (a.typeCode != b.typeCode)
        return a.typeCode < b.typeCode;
    return a.id < b.id;
}

CandidateList::CandidateList()
{
    Clear();
}

void CandidateList::Clear()
{
    pool_.Clear();
    entries_.clear();
    criteria_ = StreetQuery();
    criteria_.kind = 0; // compares equal to no query
}

void CandidateList::Refresh(IStreetEngineState& engine, const StreetQuery& criteria)
{
    if (SameCriteria(criteria, criteria_)) {
        // SameCriteria ignores the text, which only moves the class history. The matcher set is
        // built from the mask, so classes found under another mask are discarded.
        if (criteria.filter.mask == criteria_.filter.mask)
            UpdateForNewText(criteria.text);
        else
            ResetClasses();
    } else {
        engine.ClearCandidates(*this);
        if (criteria.kind == 7) {
            CollectByCode(engine, *this, criteria);
        } else {
            entries_.reserve(static_cast<size_t>(EstimateCount(criteria)));
            CollectByCriteria(engine, *this, criteria);
        }
        ResetClasses();
    }
    // Stored last, because the comparison and UpdateForNewText need the previous query.
    criteria_ = criteria;
}

bool CandidateList::SameCriteria(const StreetQuery& a, const StreetQuery& b)
{
    // Distance order counts as a criterion because ResetClasses overwrites the distances: a kept
    // list cannot be sorted by them later.
    if (a.kind != b.kind || a.InDistanceOrder() != b.InDistanceOrder())
        return false;
    if (a.filter.typeFrom != b.filter.typeFrom || a.filter.typeTo != b.filter.typeTo ||
        a.filter.typeSet != b.filter.typeSet)
        return false;
    auto sameRect = [&] {
        return a.rect.left == b.rect.left && a.rect.bottom == b.rect.bottom && a.rect.right == b.rect.right &&
               a.rect.top == b.rect.top;
    };
    switch (a.kind) {
    case 1:
    case 2:
        return sameRect();
    case 3: {
        // A corridor's candidates depend on the route and its width, not only on the rectangle.
        if (!sameRect() || a.corridor != b.corridor || a.route.size() != b.route.size())
            return false;
        for (size_t i = 0; i < a.route.size(); ++i) {
            if (a.route[i].x != b.route[i].x || a.route[i].y != b.route[i].y)
                return false;
        }
        return true;
    }
    case 4:
        return a.areaCode == b.areaCode;
    case 5:
        return a.attributeText == b.attributeText;
    case 6:
        return a.areaCode == b.areaCode && a.attributeText == b.attributeText;
    case 7:
        return a.code == b.code && a.subCode == b.subCode;
    default:
        return false;
    }
}

void CandidateList::UpdateForNewText(const std::wstring& text)
{
    const std::wstring& old = criteria_.text;
    size_t common = 0;
    while (common < old.size() && common < text.size() &&
           FoldUpperTable[old[common] & 0xFF] == FoldUpperTable[text[common] & 0xFF])
        ++common;
    // Going from "abcd" to "abx" keeps two characters, drops two nibbles and adds one. A change of
    // case alone drops nothing.
    const size_t dropped = old.size() - common;
    const size_t added = text.size() - common;
    for (CandidateEntry& e : entries_) {
        // Zeros come in at the top; a zero nibble reads as class 0, not classified, and is matched
        // from scratch.
        for (size_t i = 0; i < dropped; ++i)
            e.order >>= 4;
        // The new nibble copies the class without bit 3: 0x9 (class 1, classified) becomes 0x91,
        // so class 1 is only a lower bound for the longer text. Deleting the letter shifts back to
        // 0x9.
        for (size_t i = 0; i < added; ++i)
            e.order = (e.order & 7) | (e.order << 4);
    }
}

// Must run between collecting and classifying: the distance 0.1f has the bits 0x3DCCCCCD, whose
// low nibble D would read as class 5, classified.
void CandidateList::ResetClasses()
{
    for (CandidateEntry& e : entries_)
        e.order = 0;
}

void CandidateList::MergeSorted(std::vector<CandidateEntry>& others)
{
    // The larger vector stays in place and the smaller one is merged in. After the swap, others
    // holds the list's former entries, so callers cannot rely on its contents.
    if (entries_.size() < others.size())
        entries_.swap(others);
    size_t mine = entries_.size();
    size_t theirs = others.size();
    entries_.resize(mine + theirs);
    size_t out = entries_.size();
    // Filling from the back needs no buffer: out equals mine + theirs, so no unread entry is
    // overwritten. Once theirs is 0, the rest already stands in its place.
    while (theirs > 0) {
        // On a tie the list's entry goes last.
        if (mine > 0 && !CandidateLess(entries_[mine - 1], others[theirs - 1]))
            entries_[--out] = entries_[--mine];
        else
            entries_[--out] = others[--theirs];
    }
}

CandidateClassifier::CandidateClassifier(const StreetQuery* criteria, CharSet256* nextSet)
    : criteria_(criteria), nextSet_(nextSet),
      matcherSet_(
          std::make_unique<NameMatcherSet>(criteria->text, criteria->filter.mask, criteria->filter.noUmlautForms == 0))
{
    if (nextSet_)
        nextSet_->Clear();
    SelectClasses(0, ClassCount());
}

// The copy builds its own matcher set but shares the criteria and the next-character set, which it
// does not clear; both must outlive it.
CandidateClassifier::CandidateClassifier(const CandidateClassifier& other)
    : criteria_(other.criteria_), nextSet_(other.nextSet_),
      matcherSet_(std::make_unique<NameMatcherSet>(other.criteria_->text, other.criteria_->filter.mask,
                                                   other.criteria_->filter.noUmlautForms == 0)),
      first_(other.first_), end_(other.end_)
{}

void CandidateClassifier::SelectClasses(int32_t first, int32_t end)
{
    first_ = first;
    end_ = std::min(end, ClassCount());
}

void CandidateClassifier::ClassifyAll(CandidateList& list)
{
    if (!nextSet_)
        return;
    SelectClasses(0, ClassCount());
    for (CandidateEntry& e : list.Entries())
        Classify(e, nextSet_);
}

// Returns the entry's class if it lies in [first_, end_), otherwise -1. Entries turned away before
// matching keep their history unchanged.
int32_t CandidateClassifier::Classify(CandidateEntry& entry, CharSet256* nextSet)
{
    if (entry.flags & CandidateEntry::kHidden)
        return -1;
    const int32_t c = static_cast<int32_t>(entry.order & 7);
    const bool classified = (entry.order & 8) != 0;
    // An unclassified c is a lower bound: at end_ or above it rules the entry out, but below
    // first_ the real class may still be in range.
    if (c >= end_ || (classified && c < first_))
        return -1;
    if (entry.typeCode >= 1000 && entry.typeCode <= 1999) {
        const uint16_t base = entry.flags & CandidateEntry::kBaseFlags;
        if (criteria_->basePartsOnly) {
            if (!(base & CandidateEntry::kBaseName))
                return -1;
        } else if (base == CandidateEntry::kBaseName) {
            return -1;
        }
        if (criteria_->filter.noAlternates && (entry.flags & CandidateEntry::kAlternate))
            return -1;
    }
    CharSet256 highlight;
    if (classified) {
        // The class is already known; matching again serves only to add this name's next
        // characters.
        if (nextSet)
            matcherSet_->Match(entry.name, highlight, nextSet);
        return c;
    }
    const int32_t r = matcherSet_->Match(entry.name, highlight, nextSet);
    const int32_t count = ClassCount();
    const int32_t kept = r < 0 ? count : r;
    // No match is kept as the class count. With 5 classes that gives 0xD, and after another letter
    // the inherited 5 is still past end_, so the name is skipped unmatched. With 9 classes, class
    // 8 is kept as a bare 7 and matched again.
    uint32_t nibble = kept < kMaxKeptClass || (kept == kMaxKeptClass && kept == count) ? (kept | 8u) : kMaxKeptClass;
    entry.order = (entry.order & 0xF0) | nibble;
    // The class was stored even when it is outside the selection, so a later SelectClasses can use
    // it without matching.
    return r >= first_ && r < end_ ? r : -1;
}
