#pragma once
// Names that fit the fields they are copied or composed into.
//
// A name is typed once and then copied or composed into other records: a
// customer's "Last, First" into its NAME, its jobs' CUSTNAME and every
// schedule item's CUSTNAME, a job's name into JOBNAME, a resource's into
// TDESC, a company's or QuickBooks customer's name split into LAST and FIRST.
// Every such text goes through one of the rules here before anything is
// written, so that a write never fails half-way through on a name too long
// for its field, and no name is stored cut without a word:
//
//   destination                         width  rule
//   customers.dbf NAME                     80  "Last, First" (CustomerNameOf)
//   customers.dbf LAST, FIRST              40  the parts of a longer name keep
//                                              their first 40 characters and
//                                              NAME keeps the whole (SplitNameFits)
//   jobs.dbf DESC ("+" under Jobs)         80  the customer's name gives way to
//                                              " job n" (NumberedName)
//   a new task's description ("+")         41  the job's name gives way to
//                                              " task n" (NumberedName)
//   jobs.dbf CUSTNAME, schedule CUSTNAME   80  a customer's NAME, which fits
//   schedule JOBNAME, TDESC, DESC          80  a job's or resource's DESC (80),
//                                              a task editor's text (80, whole)
//   a name sent to QuickBooks              41  CutToQuickBooksName
//
// A typed name or description with a letter the tables cannot hold is
// refused in the user's words by NameRefusal before anything is written:
// the task editor's description (a task, a series, a reused task) and a
// name typed into the jobs or resources grid (which renames the record and
// its copies).
//
// A typed text takes no more than its field holds, and says so as it is
// typed (docs/table-files.md has the table of every field the user types in).
//
// The widths are those of the compiled-in layouts.

#include <string>
#include <string_view>

namespace tw::data {

// The width of a character field of a schedule table ("jobs.dbf", "DESC");
// 0 when there is no such field.
int CharFieldWidth(std::string_view table, std::string_view field);

// The number of characters of a UTF-8 text.
int CharacterCount(std::string_view text);

// Why a text cannot be kept in a field of width characters, in the words of
// someone who typed it: what names the text ("The customer's name"), where
// names the field ("a job's name"). Empty when the text fits, its letters
// included.
std::string NameRefusal(std::string_view text, int width, std::string_view what, std::string_view where);

// base + suffix within width characters: base gives way (its end cut, the
// blanks before the cut dropped) so that the suffix is kept whole.
std::string NumberedName(std::string_view base, std::string_view suffix, int width);

// The name a customer's LAST and FIRST give: LAST alone, or LAST, a comma, a
// blank and FIRST; FIRST alone when there is no LAST. A stored name whose parts LAST and FIRST hold as far as
// they reach (the first 40 characters of each) stays as it is: LAST and FIRST
// are cut from it, it is not to be cut to them. Otherwise the composed name,
// at most its first 80 characters (the customer page says so as the user
// types a name that long).
std::string CustomerNameOf(std::string_view stored, std::string_view last, std::string_view first);

// A customer's whole name split into the LAST and FIRST it is stored with:
// each part trimmed and kept to the first 40 characters. cut says whether a
// part was longer (the caller says so); NAME keeps the whole name.
struct NameParts {
    std::string first;
    std::string last;
    bool cut = false;
};
NameParts SplitNameFits(std::string_view name);

// The word a caller shows when SplitNameFits cut a part.
std::string NamePartsCutText(std::string_view name);

}  // namespace tw::data
