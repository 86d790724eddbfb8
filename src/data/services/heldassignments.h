#pragma once
// Assignment rows (ICrews.DBF) of items made on this workstation that no
// push has carried to the shared tables yet. They wait here, not in the
// shared file, so that no other workstation finds a row naming an item it
// cannot have; this workstation's own readers of the assignment rows look
// here too, or the pieces of an inserted block of time would have no
// resources until its timer runs out.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tw::data {

struct HeldAssignment {
    std::int32_t item, resource, job, key;
};

class HeldAssignments {
public:
    // Whether a row of the item (of that resource, unless 0) waits.
    bool Holds(std::int32_t item, std::int32_t resource = 0) const
    {
        return std::any_of(rows_.begin(), rows_.end(), [&](const HeldAssignment& row) {
            return row.item == item && (resource == 0 || row.resource == resource);
        });
    }
    // The waiting resources of the item, in the order they were added.
    std::vector<std::int32_t> ResourcesOf(std::int32_t item) const
    {
        std::vector<std::int32_t> out;
        for (const HeldAssignment& row : rows_)
            if (row.item == item)
                out.push_back(row.resource);
        return out;
    }
    // The items with a waiting row of the resource.
    std::vector<std::int32_t> ItemsOf(std::int32_t resource) const
    {
        std::vector<std::int32_t> out;
        for (const HeldAssignment& row : rows_)
            if (row.resource == resource)
                out.push_back(row.item);
        return out;
    }
    bool Empty() const { return rows_.empty(); }

    void Hold(const HeldAssignment& row) { rows_.push_back(row); }
    void Drop(std::int32_t item)
    {
        std::erase_if(rows_, [&](const HeldAssignment& row) { return row.item == item; });
    }
    void Drop(std::int32_t item, std::int32_t resource)
    {
        std::erase_if(rows_, [&](const HeldAssignment& row) {
            return row.item == item && row.resource == resource;
        });
    }
    // The item's one row names another resource.
    void Reassign(std::int32_t item, std::int32_t resource)
    {
        for (HeldAssignment& row : rows_)
            if (row.item == item)
                row.resource = resource;
    }
    std::vector<HeldAssignment>& Rows() { return rows_; }
    const std::vector<HeldAssignment>& Rows() const { return rows_; }

private:
    std::vector<HeldAssignment> rows_;
};

}  // namespace tw::data
