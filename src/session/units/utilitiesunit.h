#pragma once
// What the other units may ask of the Utilities unit (utilitiesfeature.h).

namespace tw::exchange {
class ExchangeSettings;
class SetupEditionView;
}

namespace tw::app {

// The setup dialog's part in the exchanges: the run's accounting settings and
// the dialog's edition choice and status bar, both kept by the unit for the
// run (the dialog itself is made for each showing), and the dialog shown on
// its accounting page.
class SetupDialogSource {
public:
    virtual ~SetupDialogSource() = default;
    virtual exchange::ExchangeSettings& AccountingSettings() = 0;
    virtual exchange::SetupEditionView& EditionView() = 0;
    // Modal: returns when the dialog closes.
    virtual void ShowAccountingSetup() = 0;
};

// The automatic backup of the shutdown.
class ExitBackup {
public:
    virtual ~ExitBackup() = default;
    // Unless noAutoBackup.
    virtual void BackupAtExit(bool noAutoBackup) = 0;
};

}  // namespace tw::app
