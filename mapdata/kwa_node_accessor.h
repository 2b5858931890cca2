#pragma once
// Access to the node records of the routing graph: a cursor on one node (or, for area
// queries, on the nodes of a rectangle) and the accessor that route search and route
// building read nodes through.
#include <cstdint>
#include <memory>
#include <optional>

#include "base/ref_cnt_ptr.h"
#include "mapdata/kwa_graph.h"
#include "mapdata/kwa_node_record.h"

class KwaLinkIterator;

class KwaNodeCursor {
public:
    virtual ~KwaNodeCursor() = default;
    virtual bool IsValid() const = 0;
    virtual void Next() = 0;
    // The record while IsValid.
    virtual const KwaNodeRecord& GetRecord() const = 0;
    // Link index -1.
    virtual KwaNodeRef GetRef() const = 0;
    virtual KwaGraphLevel* GetLevel() const = 0;
    // Moves to a node of the same level; false when this cursor cannot (another level, or
    // a cursor that only walks an area).
    virtual bool MoveTo(const KwaNodeRef&) { return false; }
};

// One node of one level; Next steps to the record that follows until the level's end.
class KwaSingleNodeCursor final : public KwaNodeCursor {
public:
    KwaSingleNodeCursor(KwaGraphLevel& level, const KwaNodeRef& ref);
    bool IsValid() const override { return record_.IsValid(); }
    void Next() override;
    const KwaNodeRecord& GetRecord() const override { return record_; }
    KwaNodeRef GetRef() const override;
    KwaGraphLevel* GetLevel() const override { return level_; }
    bool MoveTo(const KwaNodeRef& ref) override;

    // The record at a position of the level: none at or behind the end position, nor when
    // the page holds no records.
    static KwaNodeRecord Load(KwaGraphLevel& level, uint32_t position);

private:
    KwaGraphLevel* level_;
    uint16_t levelNumber_;
    uint32_t position_;
    KwaNodeRecord record_;
};

class KwaNodeAccessor {
public:
    // The graph must outlive the accessor.
    KwaNodeAccessor(KwaGraph& graph, std::unique_ptr<KwaNodeCursor> cursor);
    ~KwaNodeAccessor();
    KwaNodeAccessor(const KwaNodeAccessor&) = delete;
    KwaNodeAccessor& operator=(const KwaNodeAccessor&) = delete;

    bool HasTurnBans() const { return IsValid() && Record().HasTurnBans(); }
    // A copy of the level's 12-byte coordinate record of the node; none when there is none.
    std::optional<KwaCoordRecord> GetNodeCoordRecord() const;
    // Degrees; false without a record.
    bool GetPosition(float& x, float& y) const;
    // A new cursor is made when the level differs. False when the level does not exist.
    bool MoveTo(const KwaNodeRef& ref);
    bool MoveToTarget(const KwaLinkIterator& iterator);
    KwaNodeRef GetRef() const;
    // -1 without a record.
    int32_t GetId() const { return IsValid() ? int32_t(Record().GetId()) : -1; }
    void Next();
    bool IsValid() const { return cursor_ && cursor_->IsValid(); }
    bool IsTurnBanned(uint32_t entryLink, uint32_t exitLink) const;
    // None unless the node has an extension block.
    std::optional<KwaNodeExtension> GetExtension() const;
    uint32_t GetLinkCount() const { return IsValid() ? Record().GetLinkCount() : 0; }
    bool HasExtension() const { return IsValid() && Record().HasExtension(); }
    bool HasLinks() const { return GetLinkCount() != 0; }

    const KwaNodeRecord& Record() const { return cursor_->GetRecord(); }
    KwaGraphLevel* GetLevel() const { return cursor_ ? cursor_->GetLevel() : nullptr; }
    uint16_t GetLevelNumber() const { return levelNumber_; }
    KwaGraph& GetGraph() const { return *graph_; }

private:
    KwaGraph* graph_;
    std::unique_ptr<KwaNodeCursor> cursor_;
    uint16_t levelNumber_ = 0;
};

// An accessor on the node of the reference; empty when its level does not exist.
six::RefCntPtr<KwaNodeAccessor> KwaGetNode(KwaGraph& graph, const KwaNodeRef& ref);
// The same node on the next higher level, when the node names it; empty otherwise. The
// reference passed in is released.
six::RefCntPtr<KwaNodeAccessor> KwaGetUpperNode(KwaGraph& graph, six::RefCntPtr<KwaNodeAccessor> node);
