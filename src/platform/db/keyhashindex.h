#pragma once
// Internal: the records of a table by the hash of a key, for Locate. Flat
// arrays instead of a node, a key string and a list per key: a table of
// 20,000 records is indexed without 60,000 small allocations, which made the
// first look-up after a start cost tens of milliseconds. Each hash has one
// slot (open addressing) heading a list of its records in a shared array, so
// thousands of records with the same key (a blank field) cost no longer
// probe runs. Records whose keys only share a hash are told apart by the
// caller, who compares the keys themselves.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/db/run_memory.h"

namespace tw::db::detail {

class KeyHashIndex {
public:
    // 32 bits are enough: the slot comes from the low bits, and keys that
    // share a hash are compared by the caller anyway.
    static std::uint32_t Hash(std::string_view key)
    {
        // 64-bit FNV-1a, then a final mix so that the low bits, which pick
        // the slot, depend on every byte.
        std::uint64_t h = 0xcbf29ce484222325ULL;
        for (unsigned char c : key) {
            h ^= c;
            h *= 0x100000001b3ULL;
        }
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return static_cast<std::uint32_t>(h);
    }

    void clear()
    {
        slots_.clear();
        entries_.clear();
        free_ = 0;
        used_ = 0;
        hashes_ = 0;
    }
    std::size_t size() const { return used_; }

    // Room for n records and then some without growing: the first records
    // added after a table's index was built would otherwise copy the whole
    // index into fresh memory, a page fault for each of its pages.
    void reserve(std::size_t n)
    {
        n += GrowthRoom(n);
        std::size_t want = 16;
        while (want < n * 2)
            want *= 2;
        if (want > slots_.size())
            rehash(want);
        entries_.reserve(n);
    }

    // What an index built for n records leaves spare for those added next.
    static std::size_t GrowthRoom(std::size_t n) { return n / 16 + 16; }

    // recno is never 0.
    void insert(std::uint32_t hash, std::uint32_t recno)
    {
        if ((hashes_ + 1) * 2 > slots_.size())
            rehash(slots_.empty() ? 16 : slots_.size() * 2);
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = hash & mask;
        while (slots_[i].head != 0 && slots_[i].hash != hash)
            i = (i + 1) & mask;
        if (slots_[i].head == 0) {
            slots_[i].hash = hash;
            ++hashes_;
        }
        slots_[i].head = newEntry(recno, slots_[i].head);
        ++used_;
    }

    // Removes recno under hash; false when it is not there.
    bool erase(std::uint32_t hash, std::uint32_t recno)
    {
        const std::size_t i = find(hash);
        if (i == kNone)
            return false;
        std::uint32_t* link = &slots_[i].head;
        while (*link != 0 && entries_[*link - 1].recno != recno)
            link = &entries_[*link - 1].next;
        if (*link == 0)
            return false;
        const std::uint32_t gone = *link;
        *link = entries_[gone - 1].next;
        entries_[gone - 1] = {0, free_};
        free_ = gone;
        --used_;
        if (slots_[i].head == 0) {
            removeSlot(i);
            --hashes_;
        }
        return true;
    }

    // Calls f(recno) for every record under hash, in no particular order.
    template <class F>
    void forEach(std::uint32_t hash, F f) const
    {
        const std::size_t i = find(hash);
        if (i == kNone)
            return;
        for (std::uint32_t e = slots_[i].head; e != 0; e = entries_[e - 1].next)
            f(entries_[e - 1].recno);
    }

private:
    static constexpr std::size_t kNone = SIZE_MAX;
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t head = 0;  // the first entry (from 1); 0: an empty slot
    };
    struct Entry {
        std::uint32_t recno = 0;
        std::uint32_t next = 0;  // from 1; 0: the end of the list
    };

    std::size_t find(std::uint32_t hash) const
    {
        if (slots_.empty())
            return kNone;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask; slots_[i].head != 0; i = (i + 1) & mask)
            if (slots_[i].hash == hash)
                return i;
        return kNone;
    }

    std::uint32_t newEntry(std::uint32_t recno, std::uint32_t next)
    {
        if (free_ != 0) {
            const std::uint32_t e = free_;
            free_ = entries_[e - 1].next;
            entries_[e - 1] = {recno, next};
            return e;
        }
        entries_.push_back({recno, next});
        return static_cast<std::uint32_t>(entries_.size());
    }

    void rehash(std::size_t count)
    {
        decltype(slots_) old(count);
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (s.head == 0)
                continue;
            std::size_t i = s.hash & mask;
            while (slots_[i].head != 0)
                i = (i + 1) & mask;
            slots_[i] = s;
        }
    }

    // Empties slot i and moves back the slots after it that would no longer
    // be found past the hole (linear probing without tombstones).
    void removeSlot(std::size_t i)
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t j = i;
        for (;;) {
            j = (j + 1) & mask;
            if (slots_[j].head == 0)
                break;
            const std::size_t home = slots_[j].hash & mask;
            // The slot at j may move to the hole at i unless its home lies
            // cyclically within (i, j].
            const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (!stays) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = Slot{};
    }

    // Beside the runs: a large table's look-ups are arrays of megabytes,
    // which on the heap would cost a fault for each of their pages.
    std::vector<Slot, RunAllocator<Slot>> slots_;     // a power of two, at most half full
    std::vector<Entry, RunAllocator<Entry>> entries_;  // the lists' links, freed ones chained from free_
    std::uint32_t free_ = 0;
    std::size_t used_ = 0;          // records
    std::size_t hashes_ = 0;        // slots in use
};

}  // namespace tw::db::detail
