#pragma once
// The eviction orders of the image cache: a replacement manager keeps image ids in order with
// the total size of their images; a replacement policy, chosen by number in the cache
// settings, turns the cache's events (added, victim needed, drawn) into list operations.
#include <cstdint>
#include <list>
#include <memory>

#include "platform/sync.h"

class CGUIImageCacheReplacementManager {
public:
    CGUIImageCacheReplacementManager() = default;
    CGUIImageCacheReplacementManager(const CGUIImageCacheReplacementManager&) = delete;
    CGUIImageCacheReplacementManager& operator=(const CGUIImageCacheReplacementManager&) = delete;
    virtual ~CGUIImageCacheReplacementManager() = default;

    // Ids 0 and sizes 0 are refused (false).
    virtual bool AddFirst(int32_t imageId, uint32_t size) = 0;
    // Keeps the list ordered by size, largest at the end; among equal sizes the newest is nearer the front.
    virtual bool AddBySize(int32_t imageId, uint32_t size) = 0;
    // False when the id is missing or already first.
    virtual bool MoveToFront(int32_t imageId) = 0;
    virtual bool Contains(int32_t imageId) = 0;
    virtual uint32_t GetTotalSize() = 0;
    virtual uint32_t GetCount() = 0;
    virtual bool IsEmpty() = 0;
    // The caller has checked Contains.
    virtual void Remove(int32_t imageId) = 0;
    // The id at the end, or 0 when empty.
    virtual int32_t RemoveFromEnd() = 0;
};

// Used from the interface thread and from loaders alike, so every operation but GetTotalSize
// holds the manager's own lock.
class CGUIImageCacheReplacementManagerImpl : public CGUIImageCacheReplacementManager {
public:
    CGUIImageCacheReplacementManagerImpl();

    bool AddFirst(int32_t imageId, uint32_t size) override;
    bool AddBySize(int32_t imageId, uint32_t size) override;
    bool MoveToFront(int32_t imageId) override;
    bool Contains(int32_t imageId) override;
    uint32_t GetTotalSize() override;
    uint32_t GetCount() override;
    bool IsEmpty() override;
    void Remove(int32_t imageId) override;
    int32_t RemoveFromEnd() override;

private:
    class Guard;
    struct Entry {
        int32_t id;
        uint32_t size; // as given when added: sizes come from the image list and never change
    };
    std::list<Entry>::iterator Find(int32_t imageId);

    std::shared_ptr<plat::Semaphore> m_lock;
    std::list<Entry> m_entries; // front first
    uint32_t m_totalSize = 0;
};

class CGUIImageCacheReplacementPolicy {
public:
    // Takes the manager it owns.
    explicit CGUIImageCacheReplacementPolicy(CGUIImageCacheReplacementManager* manager);
    CGUIImageCacheReplacementPolicy(const CGUIImageCacheReplacementPolicy&) = delete;
    CGUIImageCacheReplacementPolicy& operator=(const CGUIImageCacheReplacementPolicy&) = delete;
    virtual ~CGUIImageCacheReplacementPolicy();

    virtual bool OnInsert(int32_t imageId, uint32_t size) = 0;
    // The id to drop, taken out of the list, or 0.
    virtual int32_t SelectVictim() = 0;
    // True when the order changed.
    virtual bool OnAccess(int32_t imageId);
    virtual int32_t GetKind() const = 0;

    CGUIImageCacheReplacementManager& GetManager() { return *m_manager; }

    // The list's operations with the bytes they took out: the manager keeps each image's size.
    // SelectVictim's victim, or 0.
    int32_t TakeVictim(uint32_t& size);
    // The image at the end of the list whatever the kind (handing records over), or 0.
    int32_t TakeLast(uint32_t& size);
    // Removes a listed image; 0 when it is not listed.
    uint32_t TakeOut(int32_t imageId);

    // The policy of a settings number over a new manager; none for numbers other than 0 to 3.
    static std::unique_ptr<CGUIImageCacheReplacementPolicy> Create(int32_t kind);

protected:
    CGUIImageCacheReplacementManager* m_manager; // owned
};

class CGUIImageCacheNoReplacement : public CGUIImageCacheReplacementPolicy {
public:
    using CGUIImageCacheReplacementPolicy::CGUIImageCacheReplacementPolicy;
    bool OnInsert(int32_t imageId, uint32_t size) override;
    int32_t SelectVictim() override;
    int32_t GetKind() const override { return 0; }
};

class CGUIImageCacheLargestFirstReplacement : public CGUIImageCacheReplacementPolicy {
public:
    using CGUIImageCacheReplacementPolicy::CGUIImageCacheReplacementPolicy;
    bool OnInsert(int32_t imageId, uint32_t size) override;
    int32_t SelectVictim() override;
    int32_t GetKind() const override { return 1; }
};

class CGUIImageCacheFifoReplacement : public CGUIImageCacheReplacementPolicy {
public:
    using CGUIImageCacheReplacementPolicy::CGUIImageCacheReplacementPolicy;
    bool OnInsert(int32_t imageId, uint32_t size) override;
    int32_t SelectVictim() override;
    int32_t GetKind() const override { return 2; }
};

class CGUIImageCacheLruReplacement : public CGUIImageCacheReplacementPolicy {
public:
    using CGUIImageCacheReplacementPolicy::CGUIImageCacheReplacementPolicy;
    bool OnInsert(int32_t imageId, uint32_t size) override;
    int32_t SelectVictim() override;
    bool OnAccess(int32_t imageId) override;
    int32_t GetKind() const override { return 3; }
};
