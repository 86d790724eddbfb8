/*
 * Checks and shapes names so that they fit the character fields of the schedule tables. Field
 * widths come from the compiled-in layouts through CharFieldWidth, and the customer widths are
 * looked up once, falling back to 40 and 80 when no such field is found. NameRefusal explains why
 * a typed text can't be kept, NumberedName cuts a base so a suffix fits, and CustomerNameOf and
 * SplitNameFits keep a whole NAME paired with its cut LAST and FIRST. Lengths are counted in UTF-8
 * characters, not bytes.
 */
#include "data/layouts/namefit.h"

#include "data/layouts/layouts.h"
#include "data/nametexts.h"
#include "data/textroutines.h"
#include "platform/db/dbf_format.h"

namespace tw::data {

namespace {

int Width(std::string_view table, std::string_view field, int fallback)
{
    // A field absent from the layouts gives 0 here, so the caller's fallback width is used
    // instead.
    const int width = CharFieldWidth(table, field);
    return width > 0 ? width : fallback;
}

int CustomerPartWidth()
{
    static const int width = Width("customers.dbf", "LAST", 40);
    return width;
}

int CustomerNameWidth()
{
    static const int width = Width("customers.dbf", "NAME", 80);
    return width;
}

std::string Composed(const std::string& last, const std::string& first)
{
    // A customer given only a first name is named by it, not ", First".
    if (last.empty())
        return first;
    return first.empty() ? last : last + ", " + first;
}

}  // namespace

int CharFieldWidth(std::string_view table, std::string_view field)
{
    // The Scheduler database's layout is tried first; only when it has no such table is the layout
    // lookup by table name alone asked.
    const TableLayout* layout = FindLayout(Database::Scheduler, table);
    if (!layout)
        layout = FindLayout(table);
    if (!layout)
        return 0;
    // Only a Char field with exactly this name counts; a field of another type with that name
    // still gives 0.
    for (const db::FieldDef& f : layout->fields)
        if (f.type == db::FieldType::Char && f.name == field)
            return f.width;
    return 0;
}

int CharacterCount(std::string_view text)
{
    int count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

std::string NameRefusal(std::string_view text, int width, std::string_view what, std::string_view where)
{
    const std::string trimmed = TrimBlanks(text);
    // Letters are checked before length, so a text that is both too long and unstorable is refused
    // for its letters.
    if (const std::string missing = db::CharactersWithoutAnsiCode(trimmed); !missing.empty())
        return std::string(what) + " \"" + trimmed
            + "\" cannot be kept: Tarnwick's tables have no place for \"" + missing + "\"";
    const int count = CharacterCount(trimmed);
    if (count <= width)
        return {};
    return std::string(what) + " \"" + trimmed + "\" has " + std::to_string(count) + " characters; "
        + std::string(where) + " holds " + std::to_string(width);
}

std::string NumberedName(std::string_view base, std::string_view suffix, int width)
{
    // With width 80 and suffix " job 12" (7 characters), 73 are left for the base; a suffix as
    // wide as the field leaves 0 and drops the base.
    const int room = width - CharacterCount(suffix);
    std::string kept =
        TrimBlanks(FirstCharacters(TrimBlanks(base), room > 0 ? static_cast<size_t>(room) : 0));
    return kept + std::string(suffix);
}

std::string CustomerNameOf(std::string_view stored, std::string_view last, std::string_view first)
{
    const std::string l = TrimBlanks(last);
    const std::string f = TrimBlanks(first);
    const std::string whole = TrimBlanks(stored);
    // The stored name is kept only when it fits NAME, its split was cut, and the cut parts equal
    // the current LAST and FIRST, meaning they were taken from it.
    if (!whole.empty() && CharacterCount(whole) <= CustomerNameWidth()) {
        const NameParts parts = SplitNameFits(whole);
        if (parts.cut && parts.last == l && parts.first == f)
            return whole;
    }
    return FirstCharacters(Composed(l, f), static_cast<size_t>(CustomerNameWidth()));
}

NameParts SplitNameFits(std::string_view name)
{
    NameParts parts;
    std::string first, last;
    SplitPersonName(name, first, last);
    const auto width = static_cast<size_t>(CustomerPartWidth());
    parts.first = TrimBlanks(FirstCharacters(first, width));
    parts.last = TrimBlanks(FirstCharacters(last, width));
    // SplitPersonName already trims both parts, so cut is true only when FirstCharacters shortened
    // one.
    parts.cut = parts.first != first || parts.last != last;
    return parts;
}

std::string NamePartsCutText(std::string_view name)
{
    return "\"" + TrimBlanks(name)
        + "\" is kept whole as the customer's name; its last and first names keep their first "
        + std::to_string(CustomerPartWidth()) + " characters";
}

}  // namespace tw::data
