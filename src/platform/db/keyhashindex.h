#pragma once
// Internal: the records of a table by the hash of a key, for Locate. One flat
// array with open addressing: a table of 20,000 records is indexed without
// 60,000 small allocations (a key string, a list and a node for each), which
// made the first look-up after a start cost tens of milliseconds. Records
// whose keys only share a hash are told apart by the caller, who compares
// the keys themselves.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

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
        used_ = 0;
    }
    std::size_t size() const { return used_; }

    // Room for n entries without growing.
    void reserve(std::size_t n)
    {
        std::size_t want = 16;
        while (want < n * 2)
            want *= 2;
        if (want > slots_.size())
            rehash(want);
    }

    // recno is never 0 (0 marks an empty slot).
    void insert(std::uint32_t hash, std::uint32_t recno)
    {
        if ((used_ + 1) * 2 > slots_.size())
            rehash(slots_.empty() ? 16 : slots_.size() * 2);
        place(hash, recno);
        ++used_;
    }

    // Removes the entry of recno under hash; false when there is none.
    bool erase(std::uint32_t hash, std::uint32_t recno)
    {
        if (slots_.empty())
            return false;
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = hash & mask;
        while (slots_[i].recno != 0) {
            if (slots_[i].hash == hash && slots_[i].recno == recno) {
                removeAt(i);
                --used_;
                return true;
            }
            i = (i + 1) & mask;
        }
        return false;
    }

    // Calls f(recno) for every entry under hash, in no particular order.
    template <class F>
    void forEach(std::uint32_t hash, F f) const
    {
        if (slots_.empty())
            return;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask; slots_[i].recno != 0; i = (i + 1) & mask)
            if (slots_[i].hash == hash)
                f(slots_[i].recno);
    }

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t recno = 0;
    };  // 8 bytes: 20,000 records take 512 KB

    void place(std::uint32_t hash, std::uint32_t recno)
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = hash & mask;
        while (slots_[i].recno != 0)
            i = (i + 1) & mask;
        slots_[i] = {hash, recno};
    }

    void rehash(std::size_t count)
    {
        std::vector<Slot> old(count);
        old.swap(slots_);
        for (const Slot& s : old)
            if (s.recno != 0)
                place(s.hash, s.recno);
    }

    // Empties slot i and moves back the entries after it that would no
    // longer be found past the hole (linear probing without tombstones).
    void removeAt(std::size_t i)
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t j = i;
        for (;;) {
            j = (j + 1) & mask;
            if (slots_[j].recno == 0)
                break;
            const std::size_t home = slots_[j].hash & mask;
            // The entry at j may move to the hole at i unless its home lies
            // cyclically within (i, j].
            const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (!stays) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = Slot{};
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

}  // namespace tw::db::detail
