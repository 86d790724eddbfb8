// A workstation with the task editor in a process of its own, for the tests
// of two workstations editing one task. It joins a schedule folder as the
// program starts and then follows the commands on its standard input, one a
// line, answering each with one line:
//
//   tw_editor_tool <schedule folder>
//   open <key>        the editor on the task      -> "open"
//   new <resource> <day> <hour>  the editor on a new task of the resource,
//                     starting on the hour of that day -> "new"
//   desc <text>       the description typed       -> "desc"
//   length <text>     the length typed            -> "length"
//   answer mine|theirs  the answer to a question about a collision -> "answer"
//   keep yes|no       the answer to keeping an edit of a task deleted elsewhere -> "keep"
//   delete <key>      the task deleted as the Add / Edit / Query page deletes
//                     it: the working record, the shared one and its
//                     assignment rows, under the lock -> "delete"
//   customer <cid>    the customer clicked on the Add / Edit / Query page,
//                     with its first job -> "customer"
//   dropcustomer <cid>  the customer deleted with its jobs, as the Customer
//                     details page deletes one, under the lock -> "dropcustomer"
//   open?             whether the editor is still open -> "open" or "closed"
//   done              Done                        -> "done <questions asked>"
//   cancel            Cancel (a refused Done leaves the editor open) -> "cancel"
//   poll              the update poll's work      -> "poll"
//   show <key>        the working record          -> "<DESC>|<HOURS>"
#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "data/services/networklock.h"
#include "editorfixture.h"

using namespace tw;
using namespace tw::tasks;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tw_editor_tool <schedule folder>\n");
        return 1;
    }
    testing::EditorFixture station(argv[1]);
    // The other workstation holds the lock for milliseconds; a refusal
    // waits for real, briefly, so that ten of them never break it.
    station.ws->ui.OnSleep = [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); };
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::size_t blank = line.find(' ');
        const std::string command = line.substr(0, blank);
        const std::string argument = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        std::string reply = command;
        if (command == "open") {
            station.Edit(std::stoi(argument));
            if (!station.editor.IsOpen())
                reply = "not open";
        } else if (command == "new") {
            int resource = 0, day = 0, hour = 0;
            std::istringstream(argument) >> resource >> day >> hour;
            station.Add(resource, "Booked at " + std::to_string(hour), testing::Day(day, hour));
            if (!station.editor.IsOpen())
                reply = "not open";
        } else if (command == "desc") {
            station.editor.Form.TaskDesc = argument;
        } else if (command == "length") {
            station.editor.Form.TaskLength = argument;
            station.editor.TaskLengthChange();
        } else if (command == "answer") {
            station.window.keepOwn = argument == "mine";
        } else if (command == "keep") {
            station.ui.ChooseFirst = argument == "yes";
        } else if (command == "delete") {
            const db::Value key(static_cast<double>(std::stoi(argument)));
            data::NetworkLock lock(station.ws->AccessTable, station.ws->state, station.ws->ui);
            lock.WithSharedTables([&] {
                for (db::Table* t : {&station.ws->ChartsTable5, &station.ws->IChartsTable, &station.ws->ICrewsTable3}) {
                    t->refresh();
                    while (t->locate("CHARTSID", key))
                        t->deleteRecord();
                }
            });
        } else if (command == "customer") {
            const db::Value cid(static_cast<double>(std::stoi(argument)));
            station.ws->CustomersTable.refresh();
            station.ws->JobsTable.refresh();
            if (!station.ws->CustomersTable.locate("CID", cid) || !station.ws->JobsTable.locate("CID", cid))
                reply = "no customer " + argument;
        } else if (command == "dropcustomer") {
            const db::Value cid(static_cast<double>(std::stoi(argument)));
            data::NetworkLock lock(station.ws->AccessTable, station.ws->state, station.ws->ui);
            lock.WithSharedTables([&] {
                for (db::Table* t : {&station.ws->JobsTable2, &station.ws->CustomersTable2}) {
                    t->refresh();
                    while (t->locate("CID", cid))
                        t->deleteRecord();
                }
            });
        } else if (command == "open?") {
            reply = station.editor.IsOpen() ? "open" : "closed";
        } else if (command == "done") {
            station.window.collisionQuestions.clear();
            station.editor.AddTaskManualClick();
            station.CloseEditor();
            reply += " " + std::to_string(station.window.collisionQuestions.size());
        } else if (command == "cancel") {
            station.editor.CancelClick();
            station.CloseEditor();
        } else if (command == "poll") {
            station.ws->sync.RemoveObsoleteTasks();
            station.ws->sync.PullChartUpdates(false);
        } else if (command == "show") {
            const std::int32_t key = std::stoi(argument);
            reply = testing::EditorFixture::TextOf(station.ws->ChartsTable5, key, "DESC") + "|"
                + std::to_string(testing::EditorFixture::FieldOf(station.ws->ChartsTable5, key, "HOURS"));
        } else {
            reply = "unknown " + command;
        }
        // A message box shown on the way (an error) goes into the answer.
        for (data::RecordingUserInterface* ui : {static_cast<data::RecordingUserInterface*>(&station.ui),
                                                 &station.ws->ui}) {
            for (const auto& box : ui->Messages) {
                std::string text = box.text;
                for (char& c : text)
                    c = c == '\n' ? ' ' : c;  // one line an answer
                reply += " [" + text + "]";
            }
            ui->Messages.clear();
        }
        std::cout << reply << std::endl;
    }
    return 0;
}
