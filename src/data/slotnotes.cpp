/*
 * Recognises the lines SlotNoteLine writes by their shape alone: a time holding a digit, the fixed
 * mark, then one of three known endings. WithoutSlotNoteLines walks the notes line by line and
 * keeps every other line byte for byte.
 */
#include "data/slotnotes.h"

#include <algorithm>

#include "data/datetimetext.h"

namespace tw::data {

namespace {

// What every such line says after its time; the time itself follows the
// desk's locale, so it is only looked at for holding a digit.
constexpr std::string_view kMark = ":  This task has been ";

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool StartsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

}  // namespace

std::string SlotNoteLine(TDateTime now, std::string_view what)
{
    return DateTimeText(now) + ":  " + std::string(what);
}

bool IsSlotNoteLine(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    const std::size_t mark = line.find(kMark);
    // A mark at the very start leaves no time before it, so such a line is the user's own.
    if (mark == std::string_view::npos || mark == 0)
        return false;
    const std::string_view when = line.substr(0, mark);
    if (std::none_of(when.begin(), when.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const std::string_view what = line.substr(mark + kMark.size());
    return EndsWith(what, " to accomodate an inserted slot") || StartsWith(what, "split off from ")
        || (StartsWith(what, "moved up ") && EndsWith(what, " hours."));
}

std::string WithoutSlotNoteLines(std::string_view notes)
{
    std::string kept;
    while (!notes.empty()) {
        const std::size_t end = notes.find('\n');
        // Each line keeps its own line feed, and any CR before it, so kept lines join back
        // unchanged; a last line without one is taken whole.
        const std::string_view line = notes.substr(0, end == std::string_view::npos ? notes.size() : end + 1);
        notes.remove_prefix(line.size());
        if (!IsSlotNoteLine(line))
            kept += line;
    }
    return kept;
}

}  // namespace tw::data
