#pragma once
// The Customer details tab's page: the current customer's two addresses,
// notes and marks on edits, the photo of the contact in use, the navigator,
// the name lookup and the buttons. The work is done by the window-free
// customers::CustomerTab. The edits, the notes and the navigator are bound to
// the customers view (CustomersTable): they show whatever record it is on,
// and what is typed is posted when an edit is left, as before every action
// of the page.
//
// The page also owns the custom fields window and the photo dialog, which
// the main window's other "Custom fields" buttons open through it.
//
// The navigator moves the view itself; its Insert and Delete run the tab's
// own (a new customer is filled in, a customer with jobs is checked).
//
// While the page shows, an application event filter gives it Page Up/Down
// (next and prior customer), the up and down arrows (ignored) and Insert
// (a new customer); on every other tab those keys go where they were sent.

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

#include "customers/customertab.h"
#include "customers/customfields.h"
#include "data/services/estimatedata.h"
#include "data/services/mainstate.h"
#include "customers/customerpagehost.h"
#include "data/services/userinterface.h"

namespace Ui {
class TCustomerPage;
}

class QLabel;
class QLineEdit;

namespace tw::controls {
class TTableDataSet;
class TDataSource;
enum TNavigateBtn : int;
}  // namespace tw::controls

namespace tw::customers {
class TCustomFields;
class TGraphicImport;
}  // namespace tw::customers

namespace tw::app {

class TCustomerPage : public QWidget, private customers::CustomerTabView, private data::CustomerPageView {
    Q_OBJECT
public:
    // host: help pages and the kept restriction; fieldsHost: what the custom
    // fields reach outside their window; query: the run's custom-field search.
    // customFieldsLeft, customFieldsTop: the custom fields window's place,
    // kept by the main window between runs.
    TCustomerPage(data::TEstimateData& data, data::MainScreenState& state, data::UserInterface& ui,
                  CustomerPageHost& host, customers::CustomFieldsHost& fieldsHost, query::QueryState& query, int& customFieldsLeft,
                  int& customFieldsTop, QWidget* parent = nullptr);
    ~TCustomerPage() override;

    customers::CustomerTab& Logic() { return *tab_; }
    customers::CustomFields& CustomFieldsLogic() { return *fields_; }
    customers::TCustomFields* CustomFieldsWindow() const { return fieldsWindow_.get(); }
    // The picture import window, made at its first opening (the photo
    // double-clicked) or at this first call.
    customers::TGraphicImport* GraphicImport();

    // Opens the custom fields window (search, or the values of a kind).
    void OpenCustomFields(bool search, int kind, int helpLevel);

    void ShowCustomer() override;
    void ShowCustomerPhoto() override;
    void RestrictCustomerClick(bool restrict);
    void NavigatorClick(customers::NavigatorAction action);
    void CustomerCustomFieldsClick();
    void LocateCustNameClick();
    void PhotoDoubleClick();
    // Posts what was typed into the current customer.
    void FlushEdits();
    // At shutdown: the edits and the shown custom values are saved, the
    // custom fields window remembers its place, both dialogs close.
    void CloseDialogs();

    QLabel* Image1() const;
    QLineEdit* Edit(const char* name) const;
    // How often the page was filled and a photo decoded: a move of the view
    // is worth one of each, however many handlers hear of it.
    struct ShowCounts {
        int Customer = 0;
        int PhotoDecodes = 0;
    };
    const ShowCounts& Shown() const { return shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SelectProposedName();
    void TypedIntoShutField();
    // The tab's other calls out.
    void SetWindowCaption(const std::string& text) override;
    void SetCustomersLabel(const std::string& text) override;
    void SetJobsLabel(const std::string& text) override;
    void SetTasksLabel(const std::string& text) override;
    void ApplyCustomerQuery() override;
    // What a move of the data module's customers view shows.
    void ShowMovedCustomer() override;
    void SetUseAlt(bool checked) override;

    bool HandleTabKey(QObject* watched, QEvent* event);
    bool EscapeLeavesNewCustomer(QObject* watched, QEvent* event);
    // A text a field refused, said in the status bar.
    void SayRefused(const std::exception& e);
    // The edit, or the notes, that still shows a text refused, marked; null if none does.
    QWidget* RefusedField() const;
    void FocusRefused();
    void BindControls();
    bool NavigatorBeforeAction(controls::TNavigateBtn button);
    void SyncRestriction();
    // FlushEdits that tells whether the record is posted (false: a refusal was shown).
    bool PostEdits();
    void FollowTypedName();
    // What was typed is not yet posted.
    bool Unposted() const;
    // Writes into the customer the controls were filled for; false (and the
    // form shows the current customer) when that is no longer current.
    bool Write(const char* field, const std::string& text);
    template <typename Work>
    void Guarded(Work&& work);

    std::unique_ptr<Ui::TCustomerPage> ui;
    data::TEstimateData& data_;
    const data::MainScreenState& state_;
    data::UserInterface& ui_;
    CustomerPageHost& host_;
    std::unique_ptr<customers::CustomerTab> tab_;
    std::unique_ptr<customers::CustomFields> fields_;
    std::unique_ptr<customers::TCustomFields> fieldsWindow_;
    std::unique_ptr<customers::TGraphicImport> graphicImport_;
    ShowCounts shown_;
    std::int32_t loadedCid_ = -1;  // the customer ShowCustomer filled the check boxes with
    bool leavingNotes_ = false;    // the notes' focus-out is being handed to them
    bool moveShown_ = false;       // the navigator's press has been shown by the after-scroll
    std::unique_ptr<controls::TTableDataSet> customers_;
    std::unique_ptr<controls::TDataSource> customerSource_;
    QLabel* notesInPart_ = nullptr;  // under the notes: only a long memo's beginning is shown
};

}  // namespace tw::app
