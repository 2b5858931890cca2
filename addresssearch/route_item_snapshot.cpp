/*
 * Copies the rest of a route item sequence into memory, with the shapes and junction links of each
 * item, so that it can be walked both ways and searched without the source. Fill does all the
 * reading during construction and uses the source up. Snapshots made by Clone and CreateFromStart
 * share the same element list and differ only in their index, so moving one leaves the others
 * where they are.
 */
#include "addresssearch/route_item_snapshot.h"

const snapshot::ItemKey snapshot::EmptyItemKey{};

namespace {

// Returned by reference where there is no item, so it has to live as long as the program.
const RouteItem kEmptyItem{};

LinkPoint KeyOf(const RouteItem& item)
{
    // Both overloads narrow the link id in the same way, so keys of route items and of junction
    // links can be compared with each other.
    return {{item.x, item.y}, static_cast<int32_t>(item.linkId)};
}
LinkPoint KeyOf(const JunctionLink& link)
{
    return {{link.x, link.y}, static_cast<int32_t>(link.linkId)};
}

} // namespace

RouteItemSnapshot::RouteItemSnapshot(RouteItemSequencePtr source)
{
    // A null source leaves elements_ null, which GetCount reports as -1; an exhausted source gives
    // an empty list and 0.
    if (source)
        elements_ = Fill(*source);
}

RouteItemSnapshot::Elements RouteItemSnapshot::Fill(IRouteItemSequence& source)
{
    auto elements = std::make_shared<std::vector<Element>>();
    const int32_t count = source.GetCount();
    // The count only reserves space. The loop below ends by IsValid, so a wrong or negative count
    // does no harm.
    if (count > 0)
        elements->reserve(static_cast<size_t>(count));
    auto sides = [&source](const std::vector<JunctionLink>& links) {
        auto list = std::make_unique<std::vector<SideElement>>();
        for (const JunctionLink& link : links) {
            SideElement side{link, {}};
            source.GetShape(KeyOf(link), side.points);
            list->push_back(std::move(side));
        }
        return list;
    };
    // Copying starts at the source's current position; items before it are not included.
    // Everything about an item must be fetched before Next moves the source on.
    while (source.IsValid()) {
        Element element;
        element.item = source.Current();
        source.GetShape(KeyOf(element.item), element.points);
        std::vector<JunctionLink> allowed, others;
        source.GetJunctionLinks(allowed, others);
        // Empty lists stay null pointers, which the readers of an element test for.
        if (!allowed.empty())
            element.allowed = sides(allowed);
        if (!others.empty())
            element.others = sides(others);
        elements->push_back(std::move(element));
        source.Next();
    }
    return elements;
}

bool RouteItemSnapshot::IsValid()
{
    return elements_ && index_ >= 0 && static_cast<size_t>(index_) < elements_->size();
}

bool RouteItemSnapshot::Next()
{
    // The index may step outside the list on either side: after running off the end, one Prev
    // returns to the last item.
    ++index_;
    return IsValid();
}

bool RouteItemSnapshot::Prev()
{
    --index_;
    return IsValid();
}

const RouteItem& RouteItemSnapshot::Current()
{
    return IsValid() ? (*elements_)[static_cast<size_t>(index_)].item : kEmptyItem;
}

const RouteItem& RouteItemSnapshot::PeekNext()
{
    // From index -1 this yields the first item. The sign is tested before the cast, which would
    // turn a negative index into a huge one.
    if (!elements_ || index_ + 1 < 0 || static_cast<size_t>(index_ + 1) >= elements_->size())
        return kEmptyItem;
    return (*elements_)[static_cast<size_t>(index_ + 1)].item;
}

int32_t RouteItemSnapshot::GetCount()
{
    return elements_ ? static_cast<int32_t>(elements_->size()) : -1;
}

void RouteItemSnapshot::GetJunctionLinks(std::vector<JunctionLink>& allowed, std::vector<JunctionLink>& others)
{
    // Cleared before the position is checked, so an invalid position yields two empty lists and no
    // leftovers.
    allowed.clear();
    others.clear();
    if (!IsValid())
        return;
    const Element& element = (*elements_)[static_cast<size_t>(index_)];
    if (element.allowed)
        for (const SideElement& side : *element.allowed)
            allowed.push_back(side.link);
    if (element.others)
        for (const SideElement& side : *element.others)
            others.push_back(side.link);
}

bool RouteItemSnapshot::Test(const Element& element, const LinkPoint& key, std::vector<GeoPoint>& out)
{
    // The item itself takes precedence over its junction links when both have the key.
    if (KeyOf(element.item) == key) {
        out = element.points;
        return true;
    }
    for (const auto* list : {element.allowed.get(), element.others.get()}) {
        if (!list)
            continue;
        for (const SideElement& side : *list) {
            if (KeyOf(side.link) == key) {
                out = side.points;
                return true;
            }
        }
    }
    return false;
}

bool RouteItemSnapshot::GetShape(const LinkPoint& key, std::vector<GeoPoint>& out)
{
    if (!elements_)
        return false;
    const std::vector<Element>& elements = *elements_;
    const int32_t size = static_cast<int32_t>(elements.size());
    if (IsValid() && Test(elements[static_cast<size_t>(index_)], key, out))
        return true;
    // Nearest first: back from the one before the current item, then onwards.
    const int32_t start = IsValid() || index_ == size ? index_ - 1 : 0;
    // The order matters when several elements carry the key. At index 5 of 8 the elements tested
    // are 5, then 4 down to 0, then 5 to 7; at index 8, past the end, 7 down to 0.
    for (int32_t i = start; i >= 0; --i)
        if (Test(elements[static_cast<size_t>(i)], key, out))
            return true;
    for (int32_t i = start + 1; i < size; ++i)
        if (Test(elements[static_cast<size_t>(i)], key, out))
            return true;
    return false;
}

RouteItemSequencePtr RouteItemSnapshot::CreateFromStart()
{
    // If the allocation fails, the caller receives a null sequence instead of an exception.
    return RouteItemSequencePtr(new (std::nothrow) RouteItemSnapshot(elements_, 0));
}

RouteItemSequencePtr RouteItemSnapshot::Clone()
{
    return RouteItemSequencePtr(new (std::nothrow) RouteItemSnapshot(elements_, index_));
}
