#include "routing/search_label.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Labels live in chunks that never move, so a pool number stays valid while others are added;
// the directory has a fixed size so readers need no lock.
constexpr uint32_t kChunkBits = 10;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
constexpr uint32_t kMaxChunks = 1u << 16;

struct LabelPool {
    std::mutex lock; // guards free, used and the growth of chunks
    std::unique_ptr<SearchLabel[]> chunks[kMaxChunks];
    std::atomic<uint32_t> chunkCount{0};
    std::vector<uint32_t> free;
    uint32_t used = 1; // number 0 names no label
    // Labels taken less those given back, counted by each thread that took or gave back
    // one: a search does both at every link it reaches, and a count of the process shared
    // by every thread would lock the bus each time. The counts live as long as the pool.
    std::mutex countsLock; // guards counts
    std::vector<std::unique_ptr<std::atomic<int32_t>>> counts;
};

LabelPool& Pool()
{
    static LabelPool* pool = new LabelPool; // outlives every engine, also at program exit
    return *pool;
}

// The calling thread's count of live labels; only this thread writes it, others read it.
std::atomic<int32_t>& LiveCount()
{
    thread_local std::atomic<int32_t>* count = [] {
        LabelPool& pool = Pool();
        std::lock_guard<std::mutex> guard(pool.countsLock);
        pool.counts.push_back(std::make_unique<std::atomic<int32_t>>(0));
        return pool.counts.back().get();
    }();
    return *count;
}

void AddLive(int32_t delta)
{
    std::atomic<int32_t>& count = LiveCount();
    count.store(count.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

// Numbers a thread gave back, taken again by the same thread without the pool's lock: a
// search takes and gives back a label at every link it reaches. A thread that ends hands
// them to the pool.
constexpr size_t kLocalFree = 4096;
// Set once the thread's list is gone (labels released by later destructors of the thread go
// to the pool); a plain flag outlives every object of the thread.
thread_local bool localGone = false;
struct LocalFree {
    std::vector<uint32_t> numbers;
    ~LocalFree()
    {
        localGone = true;
        LabelPool& pool = Pool();
        std::lock_guard<std::mutex> guard(pool.lock);
        pool.free.insert(pool.free.end(), numbers.begin(), numbers.end());
    }
};

// Null once the thread's list is gone.
std::vector<uint32_t>* LocalNumbers()
{
    if (localGone)
        return nullptr;
    thread_local LocalFree local;
    return &local.numbers;
}

SearchLabel* Fresh(LabelPool& pool, uint32_t index)
{
    SearchLabel* label = &pool.chunks[index >> kChunkBits][index & (kChunkSize - 1)];
    label->link = LinkRef();
    label->linkIndex = 0;
    label->cost = 0.0f;
    label->key = 0.0f;
    label->heapIndex = 0;
    label->useCount.store(0, std::memory_order_relaxed); // the label is this thread's alone yet
    label->owner = nullptr;
    label->poolIndex = index;
    AddLive(1);
    return label;
}

// Hop counts by pool number, one table per thread: a count is seen only by the thread whose
// search set it, and a search reads one per settled link, so the table is a flat array that
// needs no lock.
std::vector<int32_t>& HopTable()
{
    thread_local std::vector<int32_t> table;
    return table;
}

} // namespace

SearchLabel* NewLabel()
{
    LabelPool& pool = Pool();
    if (std::vector<uint32_t>* local = LocalNumbers(); local && !local->empty()) {
        const uint32_t index = local->back();
        local->pop_back();
        return Fresh(pool, index);
    }
    std::lock_guard<std::mutex> guard(pool.lock);
    uint32_t index = 0;
    if (!pool.free.empty()) {
        index = pool.free.back();
        pool.free.pop_back();
    } else {
        const uint32_t chunk = pool.used >> kChunkBits;
        if (chunk >= kMaxChunks)
            return nullptr;
        if (chunk >= pool.chunkCount.load()) {
            pool.chunks[chunk].reset(new (std::nothrow) SearchLabel[kChunkSize]);
            if (!pool.chunks[chunk])
                return nullptr;
            pool.chunkCount.store(chunk + 1);
        }
        index = pool.used++;
    }
    return Fresh(pool, index);
}

SearchLabel* LabelAt(uint32_t poolIndex)
{
    LabelPool& pool = Pool();
    const uint32_t chunk = poolIndex >> kChunkBits;
    if (poolIndex == 0 || chunk >= pool.chunkCount.load())
        return nullptr;
    return &pool.chunks[chunk][poolIndex & (kChunkSize - 1)];
}

uint32_t LiveLabelCount()
{
    LabelPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.countsLock);
    int64_t live = 0;
    for (const std::unique_ptr<std::atomic<int32_t>>& count : pool.counts)
        live += count->load(std::memory_order_relaxed);
    return uint32_t(live);
}

void SetLabelHopCount(const SearchLabel* label, int32_t hops)
{
    if (!label || label->poolIndex == 0)
        return;
    std::vector<int32_t>& table = HopTable();
    const uint32_t index = label->poolIndex;
    if (hops <= 0) {
        if (index < table.size())
            table[index] = 0;
        return;
    }
    if (index >= table.size())
        table.resize(std::max<size_t>(size_t(index) + 1, table.size() * 2), 0);
    table[index] = hops;
}

int32_t GetLabelHopCount(const SearchLabel* label)
{
    if (!label)
        return 0;
    const std::vector<int32_t>& table = HopTable();
    return label->poolIndex < table.size() ? table[label->poolIndex] : 0;
}

void ForgetLabel(const SearchLabel* label)
{
    SetLabelHopCount(label, 0);
}

void ReleaseLabel(SearchLabel* label)
{
    ForgetLabel(label);
    if (!label || label->poolIndex == 0)
        return;
    LabelPool& pool = Pool();
    const uint32_t index = label->poolIndex;
    label->poolIndex = 0; // a second release finds nothing to give back
    AddLive(-1);
    if (std::vector<uint32_t>* local = LocalNumbers(); local && local->size() < kLocalFree) {
        local->push_back(index);
        return;
    }
    std::lock_guard<std::mutex> guard(pool.lock);
    pool.free.push_back(index);
}

LabelHolder::LabelHolder(SearchLabel* label) : label_(label)
{
    if (label_) {
        label_->owner = label_;
        label_->useCount.fetch_add(1);
    }
}

LabelHolder::LabelHolder(const LabelHolder& other) : label_(other.label_)
{
    if (label_)
        label_->useCount.fetch_add(1);
}

LabelHolder& LabelHolder::operator=(const LabelHolder& other)
{
    if (this != &other) {
        if (other.label_)
            other.label_->useCount.fetch_add(1);
        Drop();
        label_ = other.label_;
    }
    return *this;
}

LabelHolder::~LabelHolder()
{
    Drop();
}

void LabelHolder::Drop()
{
    if (label_ && label_->useCount.fetch_sub(1) == 1)
        ReleaseLabel(label_);
    label_ = nullptr;
}

LabelHeap::LabelHeap() : slots_(new SearchLabel*[kCapacity + 2]()), keys_(new uint32_t[kCapacity + 2]()) {}

LabelHeap::~LabelHeap()
{
    Clear();
    delete[] slots_;
    delete[] keys_;
}

bool LabelHeap::Push(SearchLabel* label)
{
    if (++count_ > kCapacity) {
        count_ = kCapacity;
        return false;
    }
    uint32_t a = count_;
    const uint32_t key = CostRank(label->key);
    while (a > 1 && key < keys_[a / 2]) {
        Place(slots_[a / 2], a);
        a /= 2;
    }
    Place(label, a);
    return true;
}

SearchLabel* LabelHeap::PopTop()
{
    SearchLabel* top = slots_[1];
    SearchLabel* last = slots_[count_];
    const uint32_t lastKey = keys_[count_];
    uint32_t i = 1;
    uint32_t a = 2;
    if (count_ > 2) {
        while (a < count_) {
            // The first child unless the second is better.
            const uint32_t child = a + uint32_t(keys_[a + 1] < keys_[a]);
            if (lastKey <= keys_[child])
                break;
            Place(slots_[child], i);
            i = child;
            a = 2 * child;
        }
    }
    if (i != count_)
        Place(last, i);
    slots_[count_] = nullptr;
    --count_;
    top->heapIndex = 0;
    return top;
}

void LabelHeap::Promote(uint32_t heapIndex)
{
    uint32_t a = heapIndex < count_ ? heapIndex : count_;
    if (a >= 1)
        keys_[a] = CostRank(slots_[a]->key); // the root's key too, which later pushes compare with
    if (a / 2 == 0)
        return;
    SearchLabel* label = slots_[a];
    const uint32_t start = a;
    const uint32_t key = keys_[a];
    while (a > 1 && key < keys_[a / 2]) {
        Place(slots_[a / 2], a);
        a /= 2;
    }
    if (a != start)
        Place(label, a);
}

void LabelHeap::Clear()
{
    for (uint32_t i = 1; i <= count_; ++i) {
        ReleaseLabel(slots_[i]);
        slots_[i] = nullptr;
    }
    count_ = 0;
}
