#pragma once
// The answers of the street index engine's searches by rectangle, circle, corridor, area,
// label or code: iterators over the candidate list that yield, best acceptance class first,
// one street element per accepted candidate (duplicates of a street merged away) or one
// street group per run of equal names; and, for maps older than format 15, an iterator over
// the objects of a rectangle that yields each name once.
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "addresssearch/candidate_list.h"
#include "addresssearch/map_street_element.h"
#include "addresssearch/street_engine_state.h"
#include "addresssearch/street_group.h"
#include "addresssearch/street_query.h"

// Every byte zero-extended; the whole name, however long.
std::wstring WidenCandidateName(const char* name);

template <class Result> class StreetResultIterator {
public:
    virtual ~StreetResultIterator() = default;
    virtual bool Next() = 0;
    virtual six::RefCntPtr<Result> Current() = 0;
    virtual bool IsValid() = 0;
};

// Walks the candidate list class by class.
class CandidateWalk {
protected:
    CandidateWalk(IStreetEngineState* engine, const StreetQuery& query, CharSet256* nextSet);
    // Moves the cursor to the next accepted entry; false at the end.
    bool Advance();

    IStreetEngineState* engine_; // not owned
    StreetQuery query_;
    CandidateList* list_; // the engine's
    size_t cursor_ = 0;
    CandidateClassifier classifier_;
    int32_t position_ = 0;
};

class StreetNameIterator : public StreetResultIterator<StreetElement>, private CandidateWalk {
public:
    StreetNameIterator(IStreetEngineState* engine, const StreetQuery& query, CharSet256* nextSet);
    bool Next() override;
    StreetElementPtr Current() override { return current_; }
    bool IsValid() override { return !current_.IsEmpty(); }

private:
    void MergeDuplicates();
    StreetElementPtr current_;
    std::unique_ptr<IRelatedStreetFinder> finder_;
};

class StreetGroupIterator : public StreetResultIterator<StreetGroup>, private CandidateWalk {
public:
    StreetGroupIterator(IStreetEngineState* engine, const StreetQuery& query, CharSet256* nextSet);
    bool Next() override;
    StreetGroupPtr Current() override { return current_; }
    bool IsValid() override { return !current_.IsEmpty(); }

private:
    StreetGroupPtr current_;
    std::wstring attributeText_;
    int32_t areaCode_ = -1;
};

class RectStreetNameIterator : public StreetResultIterator<StreetElement> {
public:
    RectStreetNameIterator(IStreetEngineState* engine, const StreetQuery& query);
    bool Next() override;
    StreetElementPtr Current() override { return current_; }
    bool IsValid() override { return !current_.IsEmpty(); }

private:
    void LoadNames();
    StreetElementPtr current_;
    IStreetEngineState* engine_; // not owned
    std::set<uint32_t> seen_;
    std::unique_ptr<IRelatedStreetFinder> finder_; // fills seen_
    std::vector<StreetObjectRecord> objects_;
    size_t object_ = 0;
    std::deque<std::wstring> pending_;
    std::wstring lastName_;
    uint32_t part_ = 0;
};
