// The rule a typed number is checked by before any write, against the table
// engine's own writer at the edges of a Float field: the rule and the writer
// must agree on every number, or a refusal comes late (a box at the write)
// or a number that fits is refused.
#include "data/layouts/numberfit.h"
#include "data/layouts/layouts.h"
#include "platform/db/dbf_format.h"
#include "platform/db/types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tw::data {
namespace {

bool EngineWrites(double value)
{
    const db::FieldLayout field = db::MapField(MakeField("COST", db::FieldType::Float));
    std::vector<std::uint8_t> record(static_cast<std::size_t>(field.def.width) + 1, ' ');
    try {
        db::EncodeNumber(field, record.data(), value, "test.dbf");
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

TEST(NumberFit, TheRuleAndTheTableWriterAgreeAtTheFieldsEdges)
{
    const struct {
        const char* name;
        double value;
        bool fits;
    } cases[] = {
        {"eleven nines", 99999999999.0, true},
        {"eleven nines and a fraction", 99999999999.5, true},
        {"twelve digits", 100000000000.0, false},
        {"a fraction that rounds up to twelve digits", 99999999999.999999999, false},
        {"ten digits negative", -9999999999.0, true},
        {"eleven digits negative: the sign takes a place", -10000000000.0, false},
        {"zero", 0.0, true},
        {"a cent", 0.01, true},
        {"infinity", std::numeric_limits<double>::infinity(), false},
        {"not a number", std::nan(""), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FloatFieldHolds(c.value), c.fits);
        EXPECT_EQ(EngineWrites(c.value), c.fits) << "the writer disagrees with the case";
        EXPECT_EQ(NumberRefusal("typed", c.value, "The rate").empty(), c.fits);
    }
}

}  // namespace
}  // namespace tw::data
