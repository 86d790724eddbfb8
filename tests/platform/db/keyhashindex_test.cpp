// The flat hash index behind Locate, against a plain multimap: entries that
// share a hash, share a slot or wrap round the end of the array must all be
// found after any run of inserts and removals.

#include "platform/db/keyhashindex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace tw::db::detail {
namespace {

std::vector<std::uint32_t> Under(const KeyHashIndex& index, std::uint32_t hash)
{
    std::vector<std::uint32_t> found;
    index.forEach(hash, [&](std::uint32_t r) { found.push_back(r); });
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::uint32_t> Under(const std::multimap<std::uint32_t, std::uint32_t>& model, std::uint32_t hash)
{
    std::vector<std::uint32_t> found;
    for (auto [it, end] = model.equal_range(hash); it != end; ++it)
        found.push_back(it->second);
    std::sort(found.begin(), found.end());
    return found;
}

TEST(KeyHashIndex, FindsWhatAMultimapHoldsThroughInsertsRemovalsAndGrowth)
{
    // Hashes from a few values only, many of them landing on the last slots,
    // so that runs collide, wrap round and are cut by removals.
    struct Case {
        std::uint32_t hashes;
        std::uint32_t offset;
    } cases[] = {{7, 0}, {40, 0}, {5, 13}, {1000, 0xFFFFFFF0u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hashes);
        std::mt19937 random(c.hashes);
        KeyHashIndex index;
        std::multimap<std::uint32_t, std::uint32_t> model;
        std::set<std::pair<std::uint32_t, std::uint32_t>> present;
        std::uint32_t next = 1;
        for (int step = 0; step < 4000; ++step) {
            const std::uint32_t hash = c.offset + random() % c.hashes;
            if (present.empty() || random() % 3 != 0) {
                index.insert(hash, next);
                model.emplace(hash, next);
                present.emplace(hash, next);
                ++next;
            } else {
                auto it = present.begin();
                std::advance(it, random() % present.size());
                EXPECT_TRUE(index.erase(it->first, it->second));
                for (auto [m, end] = model.equal_range(it->first); m != end; ++m)
                    if (m->second == it->second) {
                        model.erase(m);
                        break;
                    }
                present.erase(it);
            }
            if (step % 97 == 0) {
                for (std::uint32_t h = 0; h < c.hashes; ++h)
                    ASSERT_EQ(Under(index, c.offset + h), Under(model, c.offset + h)) << "step " << step;
            }
        }
        EXPECT_EQ(index.size(), model.size());
        for (std::uint32_t h = 0; h < c.hashes; ++h)
            EXPECT_EQ(Under(index, c.offset + h), Under(model, c.offset + h));
        // What is not there is not removed.
        EXPECT_FALSE(index.erase(c.offset, next + 1));
    }
}

TEST(KeyHashIndex, AnEmptyIndexFindsNothingAndReserveKeepsWhatIsThere)
{
    KeyHashIndex index;
    EXPECT_TRUE(Under(index, 3).empty());
    EXPECT_FALSE(index.erase(3, 1));
    index.insert(3, 1);
    index.insert(3, 2);
    index.reserve(10000);
    EXPECT_EQ(Under(index, 3), (std::vector<std::uint32_t>{1, 2}));
    index.clear();
    EXPECT_TRUE(Under(index, 3).empty());
    EXPECT_EQ(index.size(), 0u);
    EXPECT_NE(KeyHashIndex::Hash("N12345678"), KeyHashIndex::Hash("N12345679"));
}

}  // namespace
}  // namespace tw::db::detail
