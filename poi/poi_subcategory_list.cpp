/*
 * Walks a catalogue cursor and turns the entries whose names match the typed text into result
 * elements. GetFirst starts over: it clears the state, lets Prepare find the category in the
 * parent chain and take its key, opens the cursor and has BuildCurrent stop at the first match.
 * GetNext steps that same cursor, so it yields nothing until GetFirst has opened one. CountUpTo
 * shares Prepare and the catalogue but leaves the cursor alone.
 */
#include "poi/poi_subcategory_list.h"

#include "poi/place_result_items.h"

ResultListI::ResultListI(const ResultItemPtr& parent, const wchar_t* text, int32_t kind, bool region)
    : ResultListImpl(text, kind), parent_(parent),
      matcher_(std::make_unique<ResultTextMatcher>(text, ResultTypeToListKind(kind))), region_(region)
{}

// The cursor and the catalogue are not taken over, so a clone has no place in the list and must
// begin with GetFirst. The matcher has a single owner and is therefore built again from the same
// text and kind.
ResultListI::ResultListI(const ResultListI& other)
    : ResultListImpl(other), parent_(other.parent_),
      matcher_(std::make_unique<ResultTextMatcher>(other.GetText(), ResultTypeToListKind(other.GetKind()))),
      category_(other.category_), region_(other.region_), key_(other.key_)
{}

ResultListI::~ResultListI() = default;

six::RefCntPtr<IResultList> ResultListI::Clone() const
{
    return six::RefCntPtr<IResultList>(new ResultListI(*this));
}

POICategoryTable* ResultListI::Catalogue()
{
    // Looked up on first use and then kept. While the context or the core is missing the field
    // stays empty, and the next call tries again.
    if (!catalogue_ && Context())
        if (INaviLibCoreComponents* core = Context()->GetCore())
            catalogue_ = core->GetPoiCategories();
    return dynamic_cast<POICategoryTable*>(catalogue_.Get());
}

bool ResultListI::CanSearch() const
{
    if (!parent_ || !FindResultItemOfType(parent_, kResultPoiCategory))
        return false;
    return !region_ || FindResultItemOfType(parent_, kResultCity) || FindResultItemOfType(parent_, kResultPlace);
}

void ResultListI::Reset()
{
    ResetCounters();
    category_.Reset();
    cursor_.Reset();
    key_ = CategoryKey{};
}

bool ResultListI::Prepare()
{
    if (!Context() || !Context()->GetCore() || !parent_)
        return false;
    ResultItemPtr category = FindResultItemOfType(parent_, kResultPoiCategory);
    const auto* kind = dynamic_cast<const ResultItemKind13*>(category.Get());
    if (!kind)
        return false;
    category_ = category;
    key_ = kind->GetObjectKey().GetIds();
    return true;
}

uint32_t ResultListI::CountUpTo(uint32_t /*limit*/)
{
    if (!Prepare())
        return 0;
    POICategoryTable* catalogue = Catalogue();
    // A missing catalogue counts as -1; negative counts become 0 before the conversion, which
    // would otherwise make them huge.
    const int32_t count = catalogue ? catalogue->CountSubcategories(key_, RegionChain()) : -1;
    return count < 0 ? 0 : static_cast<uint32_t>(count);
}

void ResultListI::GetFirst(ResultItemPtr& out)
{
    out.Reset();
    Reset();
    if (!Prepare())
        return;
    if (POICategoryTable* catalogue = Catalogue())
        cursor_ = catalogue->GetSubcategories(key_, RegionChain());
    BuildCurrent(out);
}

void ResultListI::GetNext(ResultItemPtr& out)
{
    out.Reset();
    if (!cursor_ || !cursor_->IsValid())
        return;
    cursor_->Next();
    BuildCurrent(out);
}

void ResultListI::BuildCurrent(ResultItemPtr& out)
{
    out.Reset();
    // The cursor is left standing on the entry that matched, which is why GetNext steps before it
    // searches on.
    for (; cursor_ && cursor_->IsValid(); cursor_->Next()) {
        const MapObjectKey& entry = cursor_->Current();
        if (!matcher_->Matches(entry.GetName().c_str(), CurrentEntryData()))
            continue;
        six::RefCntPtr<ResultItemKind13> sub(new ResultItemKind13(kResultPoiSubcategory));
        sub->SetFilter(Context());
        sub->SetObjectKey(entry);
        sub->SetNext(category_);
        out = MakeResultItemPtr(sub);
        return;
    }
}

void CreateResultListI(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text, int32_t kind,
                       bool region)
{
    out = six::RefCntPtr<IResultList>(new ResultListI(parent, text, kind, region));
}
