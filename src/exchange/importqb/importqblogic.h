#pragma once
// "Import from QuickBooks" without its window: the customer-job list, the
// import of one or every listed job, the customers, the employees as
// resources, and the custom fields of both.
//
// The record imports write everything of one run in one write batch: a
// Stop or a failure part-way leaves the tables as they were.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/recordkeys.h"
#include "data/services/estimatedata.h"
#include "exchange/importqb/importqbview.h"
#include "exchange/qb/responses.h"
#include "exchange/qbsessionframe.h"
#include "schedule/sync/namecopies.h"

namespace tw::exchange {

// The accounting product's texts (std::string) and the window's (QString).
inline QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}
inline std::string S(const QString& s)
{
    return s.toStdString();
}

inline constexpr int kCustomerFieldKind = 1;
inline constexpr int kResourceFieldKind = 2;

// Where the window's controls go at a client size (the window's own size
// raised to at least 800 by 550).
struct ImportQBLayout {
    int windowWidth = 0, windowHeight = 0;
    int jobPanelWidth = 0, jobPanelHeight = 0;
    int listWidth = 0, listHeight = 0;
    int importAllTop = 0, otherPanelTop = 0, doneTop = 0, statusBarTop = 0;
    // Index, Customer name, Job, Task desc, Job status, Start, Projected end, Level.
    std::array<int, 8> columns{};
};
// indexWidth: the Index column keeps the width it has.
ImportQBLayout FormResize(int width, int height, int indexWidth);

// "12.5" in the locale's form with up to four decimals, and back as every
// typed amount is read (data::ParseAmount; nothing for a text that is not
// an amount).
QString RateText(Currency rate);
std::optional<Currency> RateFromText(const QString& text);

// The text trimmed, stored whole or not at all. A character the table's
// code page cannot hold is never stored as '?' (a name damaged so would go
// back to QuickBooks on the next export), nor is a text longer than the
// field cut: with lost given the field is left alone and "FIELD cannot keep
// "..."" or "FIELD holds n characters, not the m of "..."" is added to lost;
// without, the table's error is thrown.
void SetFieldText(db::Field field, const QString& text, QStringList* lost = nullptr);
// Why the field cannot hold the trimmed text whole; empty when it can.
QString TextTooLong(db::Field field, const QString& text);

// The characters of the texts that the schedule's tables cannot hold (empty
// when all fit).
QString CharactersTheTablesCannotKeep(const QStringList& texts);

// The labour cost of a job: the hours at four decimals (halves to even)
// times the rate, truncated toward zero.
Currency JobCost(float hours, Currency rate);

class ImportQBLogic {
public:
    ImportQBLogic(data::TEstimateData& data, data::RecordKeys& keys, const ImportQBHosts& hosts,
                  ImportQBView& view);

    // Shows the window, or only restores it when it is open.
    void Open(int helpLevel);
    void FormClose();
    bool IsOpen() const { return isOpen_; }

    // The customer-job list, Index being the position in it.
    const std::vector<QBJobRow>& Rows() const { return rows_; }

    // The buttons.
    void ShowQBCustomersClick();
    void ImportQBJobClick();
    void ImportAllQBJobsClick();
    void ImportCustomersClick();
    void ImportEmployeesClick();
    void ImportCustomerFieldsClick();
    void ImportEmployeeFieldsClick();

    // One row by its Index: true when a task was added or saved in the
    // editor (while "Import all" gathers a run of dated rows: when the row's
    // task waits for the run's add, which says what became of it).
    bool ImportQBJob(int index, std::int32_t& newTaskKey, QString& customerListId);
    // The customers (all, or the one of that ListID); the number appended.
    int OpenQBSessionForCustomers(const QString& onlyListId);
    // The customers of these ListIDs, in one session; the number appended.
    int OpenQBSessionForCustomers(const QStringList& listIds);
    // The definitions of that owner kind created.
    int OpenQBSessionForFieldDefs(int kind);
    // The values by name into the CFVn columns of the record being written.
    // lost: as SetFieldText's.
    void MapCustomField(int kind, const QStringList& names, const QStringList& values,
                        QStringList* lost = nullptr);

private:
    // True when no job of those rows is costed at the typed rate, or the
    // rate reads as an amount not below 0; otherwise the view is told why
    // and nothing is to be written.
    bool HourlyRateReadFor(const std::vector<int>& indexes);
    struct Stopped {};
    ExchangeServices Services();
    // "Import employee list" follows the edition, which a session's edition check may have just set.
    void FollowEdition();
    void ListQBCustomerJobs(QbSession& session);
    int ImportQBCustomers(QbSession& session, bool isUS, const QStringList& onlyListIds);
    int WriteQBCustomers(const std::vector<qb::CustomerRet>& customers, bool isUS, const QStringList& onlyListIds);
    // The CFVn columns of the definitions named, with their values.
    std::vector<std::pair<std::string, QString>> CustomFieldColumns(int kind, const QStringList& names,
                                                                    const QStringList& values);
    // Reads QuickBooks' customers for a job import before it writes
    // anything; false (a box has said why) when they could not be read.
    bool ReadJobCustomers();
    // Gives the customer record being made for a job, of that ListID, what
    // QuickBooks holds for it, so that it is written whole in its one write.
    void CompleteCustomer(db::Table& table, const QString& listId);
    // False (a box has said why) when QuickBooks gave no list, not even an
    // empty one.
    bool ImportEmployees(QbSession& session, int& added, int& updated);
    int ImportQBFieldDefs(QbSession& session, int kind);
    std::string WholeCustomerName(const QBJobRow& row);
    bool ImportDatedJob(const QBJobRow& row, std::int32_t& newTaskKey);
    // The working schedule holds a task of the row's job already.
    bool DatedJobImportedBefore(const QBJobRow& row);
    // The resource a job goes to, made (and said) when none is listed; only
    // once the job is to be written: a refused job leaves the list as it was.
    std::int32_t ResourceForJob();
    bool ImportUndatedJob(const QBJobRow& row);
    void ClearLists();
    // A record the import renamed: the copies of its name (its tasks', its
    // jobs') take the new one in the import's write batch, and are pushed
    // by PushRenamed once that is written.
    void NameFollows(schedule::NamedRecord kind, std::int32_t key, const std::string& before,
                     const std::string& after);
    void PushRenamed();
    // What the last session refused (kind: "customers", "employees"), as
    // one line kept in refusedNote_ for the status line that closes the click.
    void ShowRefused(const QString& kind);
    // The status line of a click, with the refusal its session left.
    QString WithRefusedNote(const QString& text);

    data::TEstimateData& d_;
    data::RecordKeys& keys_;
    ImportQBHosts hosts_;
    ImportQBView& view_;
    bool isOpen_ = false;
    int helpLevel_ = 0;
    bool stopAll_ = false;  // a row refused in a way that ends "Import all"
    // A dated job's task, made and waiting for its add.
    struct GatheredJob {
        schedule::NewScheduleItem item;
        QString name;  // "<customer>:<job>"
        QString customerListId;
        bool added = false;
    };
    // Adds the jobs' tasks, each where its crew is free, in one take of the
    // network lock with their push, and says for each what became of it
    // ("imported", moved and to when, "has already been imported").
    void AddGathered(std::vector<GatheredJob>& jobs);
    // While "Import all" gathers a run of dated rows: their tasks wait here
    // and are added together at the run's end.
    std::vector<GatheredJob>* gathered_ = nullptr;
    // What "Import all" placed elsewhere than asked, for its closing report.
    QStringList movedReports_;
    // Why rows of "Import all" were refused or the run stopped, said again in
    // its closing line: the row's own status line is gone by then.
    QStringList refusedReports_;
    // The customers or employees a session left out, each with the fields
    // that could not keep some of its characters; shown once the session is closed.
    QStringList refused_;
    QString refusedNote_;
    // The last customer session ended on a failure that a box has told of.
    bool customersFailed_ = false;
    // QuickBooks' customers as a job import read them before its writes: the
    // customers it makes are written whole from them, and the customers of
    // its jobs refreshed from them without a session of their own.
    struct ReadCustomers {
        std::vector<qb::CustomerRet> list;
        bool isUS = false;
    };
    std::optional<ReadCustomers> jobCustomers_;
    // Said with the next job added: the resource its tasks went to was made
    // for them (kFirstResourceMade).
    QString resourceMade_;
    QString importedReport_;  // "<customer>:<job> imported" of the last dated import
    std::vector<QBJobRow> rows_;
    // The items whose copies of a name the import wrote and has not yet pushed.
    std::set<std::int32_t> renamed_;
};

}  // namespace tw::exchange
