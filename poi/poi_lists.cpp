#include "poi/poi_lists.h"

#include <cmath>

#include "poi/place_result_items.h"
#include "poi/poi_category_table.h"

namespace {

ResultItemPtr CategoryOf(const ResultItemPtr& parent) {
    if (!parent)
        return {};
    ResultItemPtr category = FindResultItemOfType(parent, kResultPoiSubcategory);
    return category ? category : FindResultItemOfType(parent, kResultPoiCategory);
}

} // namespace

PoiNameList::PoiNameList(const ResultItemPtr& parent, const wchar_t* text, int32_t kind)
    : ResultListImpl(text, kind), parent_(parent),
      matcher_(std::make_unique<ResultTextMatcher>(text, ResultTypeToListKind(kind))) {}

PoiNameList::PoiNameList(const PoiNameList& other)
    : ResultListImpl(other), parent_(other.parent_),
      matcher_(std::make_unique<ResultTextMatcher>(other.GetText(), ResultTypeToListKind(other.GetKind()))) {}

PoiNameList::~PoiNameList() = default;

void PoiNameList::Reset() {
    ResetCounters();
    cursor_.Reset();
    category_.Reset();
}

void PoiNameList::SetQueryOptions(StreetIndexEngine& index) {
    StreetQueryOptions options;
    options.mask = ResultTypeToListKind(GetKind());
    options.distanceOrder = DistanceOrder() ? 1 : 0;
    options.noAlternates = 1;
    const auto* category = category_ ? dynamic_cast<const ResultItemKind13*>(category_.Get()) : nullptr;
    if (category && category->GetObjectKey().IsValid()) {
        const MapObjectKey& key = category->GetObjectKey();
        options.typeFrom = key.rangeLow;
        options.typeTo = key.rangeHigh;
        for (int32_t type : key.types)
            options.typeSet.insert(static_cast<uint16_t>(type));
    } else if (Context()) {
        six::RefCntPtr<IPoiCategoryTable> holder;
        if (INaviLibCoreComponents* core = Context()->GetCore())
            holder = core->GetPoiCategories();
        std::set<int32_t> types;
        if (auto* table = dynamic_cast<POICategoryTable*>(holder.Get()))
            table->GetAllTypes(types);
        for (int32_t type : types)
            options.typeSet.insert(static_cast<uint16_t>(type));
    }
    index.SetQueryOptions(options);
}

void PoiNameList::GetFirst(ResultItemPtr& out) {
    out.Reset();
    Reset();
    if (!IsNaviLibOpen(Context()))
        return;
    six::RefCntPtr<StreetIndexEngine> index;
    Context()->GetStreetIndex(index);
    if (!index)
        return;
    category_ = CategoryOf(parent_);
    SetQueryOptions(*index);
    cursor_ = Query(*index);
    BuildCurrent(out);
}

void PoiNameList::GetNext(ResultItemPtr& out) {
    out.Reset();
    if (cursor_ && cursor_->IsValid())
        cursor_->Next();
    BuildCurrent(out);
}

void PoiNameList::BuildCurrent(ResultItemPtr& out) {
    out.Reset();
    if (!cursor_)
        return;
    for (; cursor_->IsValid(); cursor_->Next()) {
        StreetElementPtr hit = cursor_->Current();
        if (!hit)
            continue;
        const std::wstring name = hit->GetName();
        if (!matcher_->Matches(name.c_str(), CurrentEntryData()))
            continue;
        out = Build(hit, name);
        if (out)
            return;
    }
}

ResultListH::ResultListH(const ResultItemPtr& parent, const wchar_t* text, int32_t kind, const GeoPoint& position,
                         uint32_t innerRadius, int32_t outerRadius)
    : PoiNameList(parent, text, kind), position_(position), innerRadius_(innerRadius), outerRadius_(outerRadius) {}

six::RefCntPtr<IResultList> ResultListH::Clone() const {
    return six::RefCntPtr<IResultList>(new ResultListH(*this));
}

StreetIteratorPtr ResultListH::Query(StreetIndexEngine& index) {
    return index.FindStreetsAround(position_, outerRadius_, GetText(), nullptr);
}

ResultItemPtr ResultListH::Build(const StreetElementPtr& hit, const std::wstring& name) {
    six::RefCntPtr<ResultItemKind15> poi(new ResultItemKind15(2));
    poi->SetFilter(Context());
    poi->SetName(name.c_str());
    poi->SetPoiObject(hit);
    // Distance to where the POI lies; one without a place counts as 0. Nearer than the inner
    // radius: passed over silently.
    const GeoPoint at = poi->GetPosition();
    const double distance =
        at.x == 0.0f && at.y == 0.0f ? 0.0 : std::floor(GeoDistance(position_.x, position_.y, at.x, at.y));
    if (innerRadius_ != 0 && distance < static_cast<double>(innerRadius_))
        return {};
    ResultItemPtr result = MakeResultItemPtr(poi);
    if (std::unique_ptr<IResultCompleter> completer = poi->CreateCompleter())
        completer->Complete(result);
    return result;
}

void CreateResultListH(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text,
                       int32_t kind, const GeoPoint& position, uint32_t innerRadius, int32_t outerRadius) {
    out = six::RefCntPtr<IResultList>(new ResultListH(parent, text, kind, position, innerRadius, outerRadius));
}
