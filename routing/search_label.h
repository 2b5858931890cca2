#pragma once
// Labels of the route search, their per-thread hop counts and the open list (a binary
// min-heap by signed key) of one level.
#include <atomic>
#include <cstdint>

#include "routing/routing_network.h"
#include "routing/signed_cost.h"

struct SearchLabel {
    LinkRef link;
    uint32_t linkIndex = 0; // in the level's node table
    float cost = 0.0f;      // signed cost
    // The open list's order: the cost, or with a goal the cost and a bound of the rest (the
    // cost's flag kept).
    float key = 0.0f;
    uint32_t heapIndex = 0; // 0: not in an open list
    std::atomic<int32_t> useCount{0};
    SearchLabel* owner = nullptr; // set when the label leaves the open list
    // The label's number in the label pool, never 0: the node table's 32-bit entry value
    // cannot hold a pointer on a 64-bit machine.
    uint32_t poolIndex = 0;
};

// A new label from the process-wide label pool; null when the pool cannot grow.
SearchLabel* NewLabel();
// The label of a pool number; null for 0 or a number the pool never gave out.
SearchLabel* LabelAt(uint32_t poolIndex);
// Labels taken from the pool and not yet released.
uint32_t LiveLabelCount();

// Hop counts (expansions from a seed) of the labels of the calling thread's search.
void SetLabelHopCount(const SearchLabel* label, int32_t hops);
int32_t GetLabelHopCount(const SearchLabel* label);
void ForgetLabel(const SearchLabel* label);
// Forgets the label's hop count, then gives it back to the pool; null does nothing more.
void ReleaseLabel(SearchLabel* label);

// Holder of a label that has left the open list: the count lives in the label, the last
// holder releases it.
class LabelHolder {
public:
    LabelHolder() = default;
    explicit LabelHolder(SearchLabel* label);
    LabelHolder(const LabelHolder& other);
    LabelHolder& operator=(const LabelHolder& other);
    ~LabelHolder();
    SearchLabel* Get() const { return label_; }
    SearchLabel* operator->() const { return label_; }
    explicit operator bool() const { return label_ != nullptr; }

private:
    void Drop();
    SearchLabel* label_ = nullptr;
};

class LabelHeap {
public:
    static constexpr uint32_t kCapacity = 4095;

    LabelHeap();
    ~LabelHeap();
    LabelHeap(const LabelHeap&) = delete;
    LabelHeap& operator=(const LabelHeap&) = delete;

    // False when the heap is full: the label is not stored.
    bool Push(SearchLabel* label);
    // The best label; the heap must not be empty.
    SearchLabel* PopTop();
    // The label at the heap index got a better cost.
    void Promote(uint32_t heapIndex);
    // Releases every label held.
    void Clear();
    uint32_t GetCount() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    SearchLabel* At(uint32_t heapIndex) const
    {
        return heapIndex >= 1 && heapIndex <= count_ ? slots_[heapIndex] : nullptr;
    }

private:
    void Place(SearchLabel* label, uint32_t slot)
    {
        slots_[slot] = label;
        keys_[slot] = CostRank(label->key);
        label->heapIndex = slot;
    }

    SearchLabel** slots_; // kCapacity + 2 slots; slot 0 unused, the root in slot 1
    // The key of the label in each slot (its CostRank), so that a walk down the heap reads no
    // label.
    uint32_t* keys_;
    uint32_t count_ = 0;
};
