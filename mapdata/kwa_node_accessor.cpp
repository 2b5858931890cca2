/*
 * Turns node references into parsed records and moves from node to node. KwaNodeAccessor owns a
 * cursor, which holds the current position and record, and reads through it. Load serves
 * construction, stepping and moving alike; a position without a record just leaves an invalid one.
 * A single node cursor stays on its level, so changing level means making a new cursor from the
 * graph.
 */
#include "mapdata/kwa_node_accessor.h"

#include <new>

#include "mapdata/kwa_link_iterator.h"

KwaSingleNodeCursor::KwaSingleNodeCursor(KwaGraphLevel& level, const KwaNodeRef& ref)
    : level_(&level), levelNumber_(ref.level), position_(ref.Packed())
{
    record_ = Load(*level_, position_);
}

KwaNodeRecord KwaSingleNodeCursor::Load(KwaGraphLevel& level, uint32_t position)
{
    KwaNodeRecord record;
    // The end is checked before the level is asked, so stepping past the last record ends the
    // walk.
    if (!KwaPositionBefore(position, level.GetEndPosition()))
        return record;
    const KwaRecordSpan span = level.NodeAt(position);
    if (span)
        record.Parse(span);
    return record;
}

void KwaSingleNodeCursor::Next()
{
    if (!record_.IsValid())
        return;
    // The next position is computed from the current record's bytes, so an invalid record cannot
    // be stepped from; MoveTo can still place the cursor elsewhere.
    position_ = KwaNextRecordPosition(record_.GetData(), record_.GetAvailable(), position_);
    record_ = Load(*level_, position_);
}

KwaNodeRef KwaSingleNodeCursor::GetRef() const
{
    KwaNodeRef ref;
    ref.page = KwaPositionPage(position_);
    ref.offset = KwaPositionOffset(position_);
    ref.level = levelNumber_;
    return ref;
}

bool KwaSingleNodeCursor::MoveTo(const KwaNodeRef& ref)
{
    if (ref.level != levelNumber_)
        return false;
    // True means that the level matched; whether a record is there shows in IsValid.
    position_ = ref.Packed();
    record_ = Load(*level_, position_);
    return true;
}

KwaNodeAccessor::KwaNodeAccessor(KwaGraph& graph, std::unique_ptr<KwaNodeCursor> cursor)
    : graph_(&graph), cursor_(std::move(cursor))
{
    if (cursor_)
        levelNumber_ = cursor_->GetRef().level;
}

KwaNodeAccessor::~KwaNodeAccessor() = default;

std::optional<KwaCoordRecord> KwaNodeAccessor::GetNodeCoordRecord() const
{
    KwaCoordRecord coord;
    // IsValid comes first because Record() and the cursor are dereferenced unchecked.
    if (!IsValid() || !cursor_->GetLevel()->NodeCoordRecord(Record().GetData(), coord))
        return std::nullopt;
    return coord;
}

bool KwaNodeAccessor::GetPosition(float& x, float& y) const
{
    if (!IsValid())
        return false;
    cursor_->GetLevel()->NodePosition(Record().GetData(), cursor_->GetRef().Packed(), x, y);
    return true;
}

bool KwaNodeAccessor::MoveTo(const KwaNodeRef& ref)
{
    if (cursor_ && cursor_->MoveTo(ref))
        return true;
    KwaGraphLevel* level = graph_->GetGraphLevel(ref.level);
    if (!level)
        return false;
    std::unique_ptr<KwaNodeCursor> cursor(new (std::nothrow) KwaSingleNodeCursor(*level, ref));
    if (!cursor)
        return false;
    // The old cursor is replaced once the new one exists, so a failed move leaves the accessor
    // where it was.
    cursor_ = std::move(cursor);
    levelNumber_ = ref.level;
    return true;
}

bool KwaNodeAccessor::MoveToTarget(const KwaLinkIterator& iterator)
{
    if (!iterator.IsValid())
        return false;
    return MoveTo(iterator.GetTargetRef());
}

KwaNodeRef KwaNodeAccessor::GetRef() const
{
    if (!cursor_)
        return KwaNodeRef();
    return cursor_->GetRef();
}

void KwaNodeAccessor::Next()
{
    if (cursor_)
        cursor_->Next();
}

bool KwaNodeAccessor::IsTurnBanned(uint32_t entryLink, uint32_t exitLink) const
{
    // Turning back counts as banned even without a record.
    if (entryLink == exitLink)
        return true;
    return IsValid() && Record().IsTurnBanned(entryLink, exitLink);
}

std::optional<KwaNodeExtension> KwaNodeAccessor::GetExtension() const
{
    if (!HasExtension())
        return std::nullopt;
    return Record().GetExtension();
}

six::RefCntPtr<KwaNodeAccessor> KwaGetNode(KwaGraph& graph, const KwaNodeRef& ref)
{
    KwaGraphLevel* level = graph.GetGraphLevel(ref.level);
    if (!level)
        return {};
    std::unique_ptr<KwaNodeCursor> cursor(new (std::nothrow) KwaSingleNodeCursor(*level, ref));
    if (!cursor)
        return {};
    // A level with no record at the reference still gives an accessor, so callers have to test
    // IsValid as well as the pointer.
    return six::RefCntPtr<KwaNodeAccessor>(new (std::nothrow) KwaNodeAccessor(graph, std::move(cursor)));
}

six::RefCntPtr<KwaNodeAccessor> KwaGetUpperNode(KwaGraph& graph, six::RefCntPtr<KwaNodeAccessor> node)
{
    if (!node || !node->IsValid() || !node->Record().HasUpperNode())
        return {};
    const uint32_t upper = node->Record().GetUpperNodePosition();
    KwaNodeRef ref;
    ref.page = KwaPositionPage(upper);
    ref.offset = KwaPositionOffset(upper);
    // The stored position carries no level of its own; it refers to the next one up.
    ref.level = uint16_t(node->GetLevelNumber() + 1);
    // The position was copied out above, so the lower node can be let go before the upper one is
    // loaded.
    node.Reset();
    return KwaGetNode(graph, ref);
}
