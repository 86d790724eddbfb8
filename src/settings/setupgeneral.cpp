// The setup dialog's General page: the accounting edition, balloon help,
// chart hints, the work-calendar mode and the resource display.
#include "settings/setupdialoglogic.h"

#include "data/services/userinterface.h"
#include "platform/db/table.h"
#include "settings/settingsrecord.h"

namespace tw::settings {

void SetupDialogLogic::QuickBooksEditionClick()
{
    if (!shown_ || !editionClickEnabled_)
        return;
    const int edition = pages_.General.QuickBooksEditionIndex();
    // The next accounting session checks the edition again.
    if (edition != settings_.QBEdition)
        settings_.QBAccessChecked = false;
    settings_.QBEdition = edition;
}

void SetupDialogLogic::HelpLevelSelectionClick()
{
    if (!shown_)
        return;
    settings_.HelpLevel = pages_.General.HelpLevelIndex();
    host_.ApplyHelpLevel(settings_.HelpLevel);
}

void SetupDialogLogic::TaskHintLevelClick()
{
    if (!shown_ || !settings_.TablesOpen)
        return;
    settings_.ChartHintLevel = pages_.General.TaskHintLevelIndex();
    settings_.ShowAssignedResources = pages_.General.ShowResourcesChecked();
}

// Choosing the mode in force already (as loading the dialog does) changes
// nothing: no calendar records, no write and no recompute of every task.
void SetupDialogLogic::WorkCalendarClick()
{
    if (!shown_)
        return;
    const int mode = pages_.General.WorkCalendarIndex();
    if (mode == settings_.WorkCalendarMode && mode == settings_.LastWorkCalendarMode)
        return;
    const int was = settings_.WorkCalendarMode, lastWas = settings_.LastWorkCalendarMode;
    const auto keepChoice = [&] {
        settings_.WorkCalendarMode = was;
        settings_.LastWorkCalendarMode = lastWas;
        host_.ShowWorkCalendarMode(was);
        pages_.General.SetWorkCalendarIndex(was);
    };
    // Checked before anything is written, the resources' calendar records
    // included (planned, not yet made), in the take of the network lock that
    // writes: once stored, every task moves to the calendars the choice
    // gives, and no single task could be refused then. A failure of the
    // writes is said once the lock is free.
    std::string failure;
    bool stored = false;
    const auto store = [&] {
        settings_.WorkCalendarMode = settings_.LastWorkCalendarMode = mode;
        // A resource left without its record would have its tasks laid on no
        // calendar, every one of them shrunk to nothing.
        if (mode == 1 && !host_.EnsureResourceCalendars()) {
            failure = "Not every resource's work calendar could be made.\n"
                      "The work calendar choice is not changed.";
            return false;
        }
        // A choice not stored is not taken here either: the tasks stay on
        // the calendars the stored choice gives.
        if (const std::optional<std::string> written = TryWriteSettingsRecord(
                tables_.MyCompany, [mode](db::Table& company) { company.fieldByName("PAPERO").setAsInteger(mode); },
                true)) {
            failure = *written;
            return false;
        }
        host_.CompanyRecordChanged();
        return stored = true;
    };
    if (const std::optional<std::string> clash = host_.ChangeCalendarMode(mode, store)) {
        keepChoice();
        ui_.ShowMessage(*clash + "\nThe work calendar choice is not changed.", kSettingsErrorCaption,
                        data::MessageIcon::Stop);
        return;
    }
    if (!stored) {
        keepChoice();
        if (!failure.empty())
            ui_.ShowMessage(failure, kSettingsErrorCaption, data::MessageIcon::Stop);
    }
}

void SetupDialogLogic::GeneralSettingsOKClick()
{
    if (!shown_)
        return;
    const int edition = pages_.General.QuickBooksEditionIndex();
    const int display = pages_.General.ResourceDisplayIndex();
    // Only a choice the user changed is written: one left as shown keeps
    // what another workstation may have saved since.
    const int shownEdition = shownEdition_, shownDisplay = shownDisplay_;
    if (!WriteRecord(tables_.QbSetup, [&](db::Table& setup) {
            if (edition != shownEdition)
                setup.fieldByName("USCAN").setAsInteger(edition);
            if (display != shownDisplay)
                setup.fieldByName("MATCH").setAsInteger(display);
        }, true))
        return;
    shownEdition_ = edition;
    shownDisplay_ = display;
    settings_.QBEdition = edition;
    settings_.WorkCalendarMode = pages_.General.WorkCalendarIndex();
    host_.ShowWorkCalendarMode(settings_.WorkCalendarMode);
    settings_.ResourceDisplayMode = display;
    CloseDialog();
}

}  // namespace tw::settings
