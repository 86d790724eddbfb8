/*
 * Builds the filter text and the window title and labels for the task or job list from the user's
 * restrictions (customer, date range, resource, status) and from any active custom-field searches.
 * BuildQueryFilter packs four restriction flags into a number from 0 to 15, which picks both the
 * filter pieces joined with data::AndFilter and a matching title built by Title. The active
 * searches then replace the title and labels, and the task search filter is joined on. A JOB or
 * NOT JOB clause always ends the filter. TaskFilterForResource gives an OR of task keys for one
 * resource.
 */
#include "query/queryfilter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "data/filtertexts.h"
#include "platform/datetime/localetexts.h"
#include "schedule/timeofday.h"

namespace tw::query {

namespace {

using data::AndFilter;

std::string Key(std::int32_t value)
{
    return std::to_string(value);
}

// A title from its words, one blank between each two: a customer, status or
// resource without a name leaves no blank behind (" tasks", "All  tasks"),
// and where the leading name was empty the title's own word that comes first
// takes a capital ("Tasks"); a name keeps its letters as they are.
std::string Title(std::initializer_list<std::string> words)
{
    std::string title;
    bool nameLeftOut = false;
    for (const std::string& word : words) {
        const std::size_t first = word.find_first_not_of(' ');
        if (first == std::string::npos) {
            // Only a blank word met before any text sets the flag, so only an empty leading name
            // brings the capital: {"", " tasks"} gives "Tasks", while {"All", "", "tasks"} gives
            // "All tasks".
            nameLeftOut = nameLeftOut || title.empty();
            continue;
        }
        const std::size_t last = word.find_last_not_of(' ');
        if (title.empty() && nameLeftOut && word[first] >= 'a' && word[first] <= 'z') {
            title += static_cast<char>(word[first] - 'a' + 'A');
            // Takes the rest of the word up to its last non-blank character, so the word is
            // trimmed at both ends.
            title += word.substr(first + 1, last - first);
            continue;
        }
        if (!title.empty())
            title += ' ';
        title += word.substr(first, last - first + 1);
    }
    return title;
}

}  // namespace

TDateTime QueryFirstDay(const QueryInputs& in)
{
    // The whole-day part of the start date combined with the working-day start.
    return std::floor(schedule::CombineDateTime(in.StartDate, in.WorkingDayStart));
}

TDateTime QueryLastDay(const QueryInputs& in)
{
    // Capped at EndDate's own day, so a working-day end that rolls the combined time past midnight
    // does not move the period one day later.
    const TDateTime end = std::floor(schedule::CombineDateTime(in.EndDate, in.WorkingDayEnd));
    return std::min(end, std::floor(in.EndDate));
}

QueryResult BuildQueryFilter(const QueryInputs& in)
{
    QueryResult out;
    out.Title = "Tarnwick";
    // The leading blank is trimmed again by Title; with a trailing "s" this gives "tasks" or
    // "jobs".
    const std::string W = in.JobMode ? " job" : " task";
    const SearchState& search = in.Search;
    std::string F;

    if (in.RestrictToActive) {
        out.Title = in.JobMode ? "All active jobs" : "All active tasks";
    } else {
        const std::string C =
            search.CustomerSearchActive ? search.CustomerSearchFilter : "CID = " + Key(in.CustomerId);
        const std::string s1 = locale::DateToStr(QueryFirstDay(in));
        const std::string s2 = locale::DateToStr(QueryLastDay(in));
        data::OrFilter dates;
        dates.FilterTextRestart = true;
        // Three alternatives: the item lies inside the period, or it spans the period's first day,
        // or it spans the period's last day.
        dates.AddOrFilter("(SDD >= '" + s1 + "') AND (EDD <= '" + s2 + "')");
        dates.AddOrFilter("(SDD <= '" + s1 + "') AND (EDD >= '" + s1 + "')");
        dates.AddOrFilter("(SDD <= '" + s2 + "') AND (EDD >= '" + s2 + "')");
        const std::string& D = dates.FilterText;
        const std::string T = search.ResourceSearchActive ? search.ResourceSearchFilter : in.ResourceTerm;
        const std::string& R = in.ResourceDesc;
        const std::string S = "BIDID = " + std::to_string(in.Status);
        const std::string& St = in.StatusName;
        const std::string& NAME = in.CustomerName;
        const std::string period = s1 + " through " + s2;
        const bool rs = search.ResourceSearchActive;
        const std::string found = rs ? "selected resources" : R;
        // While a resource search is active the title stays as it is ("Tarnwick" here); the
        // resource-search block below replaces it in any case.
        auto unlessSearch = [&](const std::string& title) { return rs ? out.Title : title; };

        // Bits: crew 8, date 4, customer 2, status 1. A restriction by customer and date alone
        // gives 2 | 4 = 6, so the filter is AndFilter(C, D) and the title reads "<name> tasks
        // <period>". Each of the 16 values has a case.
        const int combination = (in.RestrictTasksToCrew ? 8 : 0) | (in.RestrictByDate ? 4 : 0)
            | (in.RestrictToCustomer ? 2 : 0) | (in.RestrictToSelectedStatus ? 1 : 0);
        switch (combination) {
        case 0:
            // With a task search active the current job's clause is left out, so the search filter
            // joined on below is not narrowed to this job.
            F = search.TaskSearchActive ? std::string() : "JID = " + Key(in.JobId);
            // A job made along with its customer's first task has no
            // description; the title then names the customer alone.
            out.Title = Title({NAME.empty() || in.JobDesc.empty() ? NAME + in.JobDesc : NAME + " : " + in.JobDesc,
                               in.JobMode ? "" : "tasks"});
            break;
        case 2:
            F = C;
            out.Title = Title({NAME, W + "s"});
            break;
        case 4:
            F = D;
            out.Title = Title({"All", W + "s", period});
            break;
        case 6:
            F = AndFilter(C, D);
            out.Title = Title({NAME, W + "s", period});
            break;
        case 8:
            F = T;
            out.Title = unlessSearch(Title({R, W, "assignments"}));
            break;
        case 10:
            F = AndFilter(C, T);
            out.Title = unlessSearch(Title({NAME, "tasks assigned to", R}));
            break;
        case 12:
            F = AndFilter(D, T);
            out.Title = unlessSearch(Title({R, "assigned", W + "s", period}));
            break;
        case 14:
            F = AndFilter(AndFilter(C, D), T);
            out.Title = unlessSearch(Title({NAME, "tasks assigned to", R, period}));
            break;
        case 1:
            F = S;
            out.Title = Title({"All", St, in.JobMode ? "jobs" : "tasks"});
            break;
        case 3:
            F = AndFilter(C, S);
            out.Title = Title({NAME, St, W + "s"});
            break;
        case 5:
            F = AndFilter(S, D);
            out.Title = Title({"All", St, W + "s", period});
            break;
        case 7:
            F = AndFilter(AndFilter(S, C), D);
            out.Title = Title({NAME, St, W + "s", period});
            break;
        case 9:
            F = AndFilter(T, S);
            out.Title = Title({"All", St, W + "s", "assigned to", found});
            break;
        case 11:
            F = AndFilter(AndFilter(C, T), S);
            out.Title = Title({NAME, St, W + "s", "assigned to", found});
            break;
        case 13:
            F = AndFilter(AndFilter(D, T), S);
            out.Title = Title({rs ? "Selected" : R, St, W + "s", period});
            break;
        case 15:
            F = AndFilter(AndFilter(AndFilter(C, D), T), S);
            out.Title = Title({NAME, St, W + "s", "assigned to", found, period});
            break;
        }
    }

    // The tasks label takes the title built above. The search blocks then run in order, so a task
    // search overrides a resource search, which overrides a customer search; JobsLabel is set only
    // by the customer search.
    out.TasksLabel = out.Title;
    if (search.CustomerSearchActive) {
        out.CustomersLabel = "Selected customers";
        out.JobsLabel = "Related jobs";
        out.TasksLabel = "Related tasks";
        out.CrewsLabel = "All resources";
        out.Title = "Selected customers from custom field search";
    }
    if (search.ResourceSearchActive) {
        out.CustomersLabel = "All customers";
        out.TasksLabel = "Related tasks from custom field search";
        out.CrewsLabel = "Selected resources from custom field search";
        out.Title = "Selected resources from custom field search";
    }
    if (search.TaskSearchActive) {
        F = AndFilter(F, search.TaskSearchFilter);
        out.CustomersLabel = "All customers";
        out.TasksLabel = "Selected tasks from custom field search";
        out.CrewsLabel = "All resources";
        out.Title = "Selected tasks from custom field search";
    }

    const std::string K = in.JobMode ? "JOB" : "NOT JOB";
    // Restricting to active items drops F entirely: the filter is the JOB or NOT JOB clause alone.
    out.FilterText = in.RestrictToActive ? K : AndFilter(F, K);
    return out;
}

std::string TaskFilterForResource(db::Table& assignments, std::int32_t resourceId,
                                  const std::vector<std::int32_t>& held)
{
    // With no assignment rows and no held keys, the filter lets every positive CHARTSID through.
    if (assignments.isEmpty() && held.empty())
        return "CHARTSID > 0";
    data::OrFilter keys;
    keys.FilterTextRestart = true;
    const int crewField = assignments.fieldIndex("CREWID");
    const int keyField = assignments.fieldIndex("CHARTSID");
    // Walks the whole table and leaves its cursor at the end. With rows (crew 5, key 11) and (crew
    // 7, key 12), resourceId 5 and held {20}, the clauses are CHARTSID = 11 and CHARTSID = 20.
    // Duplicates are not removed.
    for (assignments.first(); !assignments.eof(); assignments.next()) {
        if (assignments.field(crewField).asInteger() == resourceId)
            keys.AddOrFilter("CHARTSID = " + Key(assignments.field(keyField).asInteger()));
    }
    for (std::int32_t item : held)
        keys.AddOrFilter("CHARTSID = " + Key(item));
    // When rows exist but none belong to the resource and nothing is held, "CHARTSID = 0" is
    // returned.
    return keys.FilterText.empty() ? "CHARTSID = 0" : keys.FilterText;
}

}  // namespace tw::query
