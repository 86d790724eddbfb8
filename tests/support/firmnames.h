#pragma once
// Customers' "Last, First" names of a given length, for the paths that find
// a customer or a job: below, at and above the 41 characters QuickBooks
// keeps, up to the 80 of customers.dbf.

#include <algorithm>
#include <cstddef>
#include <string>

namespace tw::testing {

inline constexpr int kFirmNameLengths[] = {40, 41, 42, 43, 60, 80};

struct FirmName {
    std::string Last, First, Whole;
};

// The last name as long as LAST's 40 characters allow, the first name the
// rest: 43 gives "Fitzgerald-Worthington-Smythe Property, Ltd".
inline FirmName FirmOfLength(int length)
{
    static const std::string lasts = "Fitzgerald-Worthington-Smythe Property Holdings";
    static const std::string firsts = "Ltd-Heating-Plumbing-and-Drainage-Partners";
    FirmName name;
    name.Last = lasts.substr(0, static_cast<std::size_t>(std::min(40, length - 5)));
    name.First = firsts.substr(0, static_cast<std::size_t>(length) - name.Last.size() - 2);
    name.Whole = name.Last + ", " + name.First;
    return name;
}

}  // namespace tw::testing
