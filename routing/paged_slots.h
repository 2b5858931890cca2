#pragma once
// Open-addressing tables of slots kept by the page of the record they belong to, one small
// table a page. The links a search lists at a junction lie on one or a few pages, so their
// slots share a few cache lines: one table over every record scattered them, and nearly every
// lookup waited for memory.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// Slot holds a 32-bit key (kEmpty when free) beside what is kept with it. Keys that differ only
// in their low homeShift bits start their search at the same slot, so they lie side by side.
template <class Slot, unsigned homeShift = 0> class PagedSlots {
public:
    static constexpr uint32_t kEmpty = ~uint32_t(0);

    // The slot of the key on the page of the level; null when there is none.
    Slot* Find(uint32_t level, uint32_t page, uint32_t key)
    {
        if (level >= directory_.size() || page >= directory_[level].size() || directory_[level][page] == 0)
            return nullptr;
        std::vector<Slot>& slots = tables_[directory_[level][page] - 1].slots;
        const size_t mask = slots.size() - 1;
        for (size_t i = Home(key, slots.size());; i = (i + 1) & mask) {
            Slot& slot = slots[i];
            if (slot.key == kEmpty)
                return nullptr;
            if (slot.key == key)
                return &slot;
        }
    }

    // Asks the processor to fetch the first slot the key is looked for at.
    void Prefetch(uint32_t level, uint32_t page, uint32_t key) const
    {
        if (level >= directory_.size() || page >= directory_[level].size() || directory_[level][page] == 0)
            return;
        const std::vector<Slot>& slots = tables_[directory_[level][page] - 1].slots;
        __builtin_prefetch(slots.data() + Home(key, slots.size()));
    }

    // The slot of the key, taken with its key set when it had none (claimed is then true).
    Slot& Claim(uint32_t level, uint32_t page, uint32_t key, bool& claimed)
    {
        if (level >= directory_.size())
            directory_.resize(level + 1);
        std::vector<uint32_t>& pages = directory_[level];
        if (page >= pages.size())
            pages.resize(page + 1, 0);
        if (pages[page] == 0) {
            tables_.emplace_back();
            pages[page] = uint32_t(tables_.size());
        }
        Table& table = tables_[pages[page] - 1];
        if (2 * (table.used + 1) > table.slots.size())
            Grow(table);
        const size_t mask = table.slots.size() - 1;
        size_t i = Home(key, table.slots.size());
        while (table.slots[i].key != kEmpty && table.slots[i].key != key)
            i = (i + 1) & mask;
        claimed = table.slots[i].key == kEmpty;
        if (claimed) {
            table.slots[i].key = key;
            ++table.used;
            ++used_;
        }
        return table.slots[i];
    }

    void Clear()
    {
        directory_.clear();
        directory_.shrink_to_fit();
        tables_.clear();
        tables_.shrink_to_fit();
        used_ = 0;
        slotBytes_ = 0;
    }
    // Keys held.
    size_t Count() const { return used_; }
    size_t GetBytes() const
    {
        size_t bytes = slotBytes_ + tables_.capacity() * sizeof(Table);
        for (const std::vector<uint32_t>& pages : directory_)
            bytes += pages.capacity() * sizeof(uint32_t);
        return bytes;
    }

private:
    struct Table {
        std::vector<Slot> slots; // the size is 0 or a power of two
        uint32_t used = 0;
    };
    static size_t Home(uint32_t key, size_t size)
    {
        return size_t((uint64_t(key >> homeShift) * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(size)));
    }
    void Grow(Table& table)
    {
        std::vector<Slot> old;
        old.swap(table.slots);
        const size_t size = old.empty() ? 16 : old.size() * 2;
        table.slots.assign(size, Slot());
        slotBytes_ += (size - old.size()) * sizeof(Slot);
        const size_t mask = size - 1;
        for (const Slot& s : old) {
            if (s.key == kEmpty)
                continue;
            size_t i = Home(s.key, size);
            while (table.slots[i].key != kEmpty)
                i = (i + 1) & mask;
            table.slots[i] = s;
        }
    }

    std::vector<std::vector<uint32_t>> directory_; // by level and page: the table's number + 1, 0 none
    std::vector<Table> tables_;
    size_t used_ = 0;
    size_t slotBytes_ = 0;
};
