#include "customers/customerpage.h"

#include <QTimer>

#include "controls/base/fcformkeys.h"
#include "controls/data/fcdbedit.h"
#include "controls/data/fcdbnav.h"
#include "controls/data/fcrefusalhold.h"
#include "controls/data/fctabledataset.h"
#include "controls/edits/fconeline.h"
#include "customers/customfieldsform.h"
#include "customers/importgraphicform.h"
#include "customers/photoimage.h"
#include "platform/db/types.h"
#include "data/layouts/namefit.h"
#include "ui_customerpage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolButton>

#include <exception>
#include <utility>

namespace tw::app {

// Said when keys are typed into the page's fields while there is no customer.
constexpr const char* kNoCustomerToTypeInto = "No customers: press + below or Ctrl+N to add one, then type";

using customers::NavigatorAction;

TCustomerPage::TCustomerPage(data::TEstimateData& data, data::MainScreenState& state, data::UserInterface& ui,
                             CustomerPageHost& host, customers::CustomFieldsHost& fieldsHost, query::QueryState& query,
                             int& customFieldsLeft, int& customFieldsTop, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::TCustomerPage>()),
      data_(data),
      state_(state),
      ui_(ui),
      host_(host)
{
    this->ui->setupUi(this);
    controls::KeepOneLineEdits(this);
    // A name is found by its start: one longer than a stored name finds none.
    controls::HoldStoredWidth(this->ui->CustName, data::CharFieldWidth("customers.dbf", "NAME"));
    controls::TFcFormKeys::Install(this);
    controls::NotifyLoaded(this);
    const customers::CustomerTabTables tabTables{
        data.CustomersTable, data.CustomersTable2, data.CustomersTable3, data.PhotosTable,
        data.JobsTable,      data.JobsTable2,      data.ChartsTable2,    data};
    tab_ = std::make_unique<customers::CustomerTab>(
        tabTables, static_cast<customers::CustomerTabView&>(*this), state, ui);
    const customers::CustomFieldTables fieldTables{
        data.CustomersTable,    data.CustomersTable2,    data.CrewsTable,
        data.CrewsTable2,       data.ChartsTable,        data.ChartsTable2,
        data.CustomFieldsTable, data.CustomFieldsTable2, data.CustomFieldsTable3};
    fields_ =
        std::make_unique<customers::CustomFields>(fieldTables, data.Views(), fieldsHost, query, state, ui);
    fieldsWindow_ =
        std::make_unique<customers::TCustomFields>(*fields_, customFieldsLeft, customFieldsTop, window());

    data.Views().CustomerPage = this;

    BindControls();
    // The boxes answer a change of state, whoever makes it (mouse, keys, a
    // screen reader); the page's own settings below raise none.
    connect(this->ui->DBCheckBox1, &controls::TFcControl::clicked, this,
            [this] { Write("S1", this->ui->DBCheckBox1->Checked() ? "T" : "F"); });
    connect(this->ui->UseAlt, &controls::TFcControl::clicked, this, [this] {
        FlushEdits();
        Guarded([&] { tab_->UseAltClick(this->ui->UseAlt->Checked()); });
    });
    connect(this->ui->RestrictCustomer, &controls::TFcControl::clicked, this,
            [this] { RestrictCustomerClick(this->ui->RestrictCustomer->Checked()); });
    connect(this->ui->Reverse, &controls::TFcControl::clicked, this, [this] {
        FlushEdits();
        Guarded([&] { tab_->ReverseClick(); });
    });
    connect(this->ui->Copy, &controls::TFcControl::clicked, this, [this] {
        FlushEdits();
        Guarded([&] { tab_->CopyClick(); });
    });
    connect(this->ui->MarkAllActive, &controls::TFcControl::clicked, this, [this] {
        FlushEdits();
        Guarded([&] { tab_->MarkAllActiveClick(); });
        SyncRestriction();
    });
    connect(this->ui->MarkAllInactive, &controls::TFcControl::clicked, this, [this] {
        FlushEdits();
        Guarded([&] { tab_->MarkAllInactiveClick(); });
        SyncRestriction();
    });
    connect(this->ui->CustomerCustomFields, &controls::TFcControl::clicked, this,
            &TCustomerPage::CustomerCustomFieldsClick);
    connect(this->ui->LocateCustName, &controls::TFcControl::clicked, this, &TCustomerPage::LocateCustNameClick);
    connect(this->ui->CustName, &QLineEdit::returnPressed, this, &TCustomerPage::LocateCustNameClick);
    this->ui->ScrollBox1->viewport()->installEventFilter(this);
    this->ui->Image1->installEventFilter(this);
    qApp->installEventFilter(this);
}

void TCustomerPage::BindControls()
{
    customers_ = std::make_unique<controls::TTableDataSet>(data_.CustomersTable);
    // The navigator's own moves run the data module's scroll handlers, as
    // the tab's moves do.
    customers_->BeforeScroll = [this](controls::TDataSet&) { data_.BeforeScroll(data::ScrolledView::Customers); };
    customers_->AfterScroll = [this](controls::TDataSet&) { data_.AfterScroll(data::ScrolledView::Customers); };
    customerSource_ = std::make_unique<controls::TDataSource>();
    customerSource_->SetDataSet(customers_.get());
    // A refused text is said in the status bar (and so to a screen reader),
    // never in a box: the user is typing on, and the next key would answer it.
    const auto showError = [this](QWidget*, const std::exception& e) { SayRefused(e); };
    for (const customers::CustomerEditField& f : customers::CustomerEditFields()) {
        auto* edit = findChild<controls::TFcDBEdit*>(QLatin1String(f.Edit));
        edit->SetDataSource(customerSource_.get());
        edit->SetDataField(QLatin1String(f.Field));
        if (f.UpperCase)
            edit->SetCharCase(controls::ecUpperCase);
        edit->OnError = showError;
        edit->OnTypedWhileReadOnly = [this] { TypedIntoShutField(); };
        // What was typed is posted when the edit is left.
        connect(edit, &QLineEdit::editingFinished, this, [this] { FlushEdits(); });
    }
    ui->Notes->SetDataSource(customerSource_.get());
    ui->Notes->SetDataField(QStringLiteral("NOTES"));
    ui->Notes->OnError = showError;
    ui->Notes->SetOnTypedWhileReadOnly([this] { TypedIntoShutField(); });
    ui->Notes->installEventFilter(this);
    notesInPart_ = new QLabel(ui->NotesGroup);
    notesInPart_->setObjectName(QStringLiteral("NotesInPart"));
    notesInPart_->setWordWrap(true);
    notesInPart_->hide();
    ui->NotesLayout->addWidget(notesInPart_);
    ui->Notes->SetOnPartShown([this] {
        notesInPart_->setText(ui->Notes->toolTip());
        notesInPart_->setVisible(ui->Notes->PartShown());
    });

    controls::TFcDBNavigator* nav = ui->CustomerNavigator2;
    nav->SetDataSource(customerSource_.get());
    nav->SetConfirmDelete(false);
    nav->SetVisibleButtons(controls::NavButtons({controls::nbFirst, controls::nbPrior, controls::nbNext,
                                                 controls::nbLast, controls::nbInsert, controls::nbDelete}));
    nav->SetHints({QStringLiteral("First customer"), QStringLiteral("Prior customer"),
                   QStringLiteral("Next customer"), QStringLiteral("Last customer"),
                   QStringLiteral("Add a customer"), QStringLiteral("Remove this customer")});
    nav->SetRecordName(QStringLiteral("customer"));
    nav->BeforeAction = [this](controls::TNavigateBtn b) {
        moveShown_ = false;
        return NavigatorBeforeAction(b);
    };
    nav->OnClick = [this](controls::TNavigateBtn b) {
        // A move has been shown by the data module's after-scroll already;
        // a press that moved nothing (refused, or the tables busy) shows
        // where the user is.
        if (!std::exchange(moveShown_, false)) {
            ShowCustomer();
            ShowCustomerPhoto();
        }
        // An edit whose text was refused keeps the focus (taking it would
        // only report the refusal again).
        if (!Unposted()) {
            ui->DBEdit1->setFocus();
            if (b == controls::nbInsert)
                SelectProposedName();
        }
    };
    nav->OnActionError = [this](const std::exception& e) {
        ui_.ShowMessage(controls::DataErrorText(e, this).toStdString(), "Error", data::MessageIcon::Stop);
    };
}

// What was typed is posted first. The moves are the navigator's own; a new
// customer and a removal are the tab's, and the navigator does nothing more.
bool TCustomerPage::NavigatorBeforeAction(controls::TNavigateBtn button)
{
    // A text still refused (the click took the focus from an edit whose text
    // was then refused, or one refused earlier) is said again and has the
    // keys: the press does nothing more, as after a refused post. Whether a
    // text is refused is asked of what the fields show now: one the user has
    // since mended, in its field or not yet left, is written, and one dropped
    // (Escape) holds nothing.
    if (controls::HoldsRefusedRecordText(*this) || !PostEdits()) {
        FocusRefused();
        return false;
    }
    if (button == controls::nbInsert || button == controls::nbDelete) {
        Guarded([&] {
            tab_->NavigatorClick(button == controls::nbInsert ? NavigatorAction::Insert : NavigatorAction::Delete);
        });
        return false;
    }
    return state_.TablesOpen;
}

TCustomerPage::~TCustomerPage()
{
    qApp->removeEventFilter(this);
    data::DataModuleViews& views = data_.Views();
    if (views.CustomerPage == this)
        views.CustomerPage = nullptr;
    graphicImport_.reset();
    fieldsWindow_.reset();
}

template <typename Work>
void TCustomerPage::Guarded(Work&& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        ui_.ShowMessage(controls::DataErrorText(e, this).toStdString(), "Error", data::MessageIcon::Stop);
    }
}

void TCustomerPage::SetWindowCaption(const std::string& text)
{
    window()->setWindowTitle(QString::fromStdString(text));
}

// The Add / Edit / Query page's labels follow from its own query, which
// ApplyCustomerQuery runs: the tab leaves them to it.
void TCustomerPage::SetCustomersLabel(const std::string&) {}
void TCustomerPage::SetJobsLabel(const std::string&) {}
void TCustomerPage::SetTasksLabel(const std::string&) {}

void TCustomerPage::ApplyCustomerQuery()
{
    if (data::PageControlView* pages = data_.Views().Pages)
        pages->ApplyCustomerQuery();
}

void TCustomerPage::ShowMovedCustomer()
{
    ShowCustomer();
    ShowCustomerPhoto();
    moveShown_ = true;
}

void TCustomerPage::SetUseAlt(bool checked)
{
    const QSignalBlocker quiet(ui->UseAlt);
    ui->UseAlt->SetChecked(checked);
}

QLabel* TCustomerPage::Image1() const
{
    return ui->Image1;
}

QLineEdit* TCustomerPage::Edit(const char* name) const
{
    return findChild<QLineEdit*>(QLatin1String(name));
}

void TCustomerPage::ShowCustomer()
{
    ++shown_.Customer;
    const bool has = state_.TablesOpen && tab_->HasCustomer();
    loadedCid_ = has ? tab_->CurrentCustomerId() : -1;
    const bool readOnly = state_.ReadOnlyCopy || !has;
    // The bound controls show the view's record by themselves; what may be
    // typed into them is the page's to say.
    customers_->SetReadOnly(state_.ReadOnlyCopy);
    for (const customers::CustomerEditField& f : customers::CustomerEditFields())
        findChild<controls::TFcDBEdit*>(QLatin1String(f.Edit))->SetReadOnly(readOnly);
    ui->Notes->SetReadOnly(readOnly);
    const auto state = [](bool on) { return on ? controls::cbChecked : controls::cbUnchecked; };
    ui->DBCheckBox1->InitState(state(has && tab_->FieldText("S1") == "T"));
    ui->DBCheckBox2->InitState(state(has && tab_->FieldText("S3") == "T"));
    ui->DBCheckBox1->setEnabled(!readOnly);
    ui->UseAlt->InitState(state(has && tab_->FieldText("USEALT") == "T"));
}

// The fields take no typing in a copy that may only view the schedule, nor
// while there is no customer to write it to: the keys are not lost without
// a word.
void TCustomerPage::TypedIntoShutField()
{
    if (state_.ReadOnlyCopy)
        ui_.SetStatusText(0, data::kViewOnlyCopy);
    else if (!(state_.TablesOpen && tab_->HasCustomer()))
        ui_.SetStatusText(0, kNoCustomerToTypeInto);
}

void TCustomerPage::ShowCustomerPhoto()
{
    customers::PhotoPanelContent shown;
    if (state_.TablesOpen)
        Guarded([&] { shown = tab_->CurrentPhoto(); });
    ui->PhotoPanel->SetCaption(QString::fromStdString(shown.Caption));
    if (!shown.Bytes.empty())
        ++shown_.PhotoDecodes;
    const QImage image = customers::PhotoImage(shown.Bytes, shown.Scale, true);
    if (image.isNull())
        ui->Image1->clear();
    else
        ui->Image1->setPixmap(QPixmap::fromImage(image));
}

bool TCustomerPage::Write(const char* field, const std::string& text)
{
    bool current = true;
    Guarded([&] { current = tab_->WriteField(loadedCid_, field, text); });
    // The cursor moved without the form being filled again: what the controls
    // hold belongs to another customer, so show the current one instead.
    if (!current && state_.TablesOpen)
        ShowCustomer();
    return current;
}

void TCustomerPage::FlushEdits()
{
    PostEdits();
}

bool TCustomerPage::Unposted() const
{
    const controls::TDataSetState s = customers_->State();
    return s == controls::dsEdit || s == controls::dsInsert;
}

QWidget* TCustomerPage::RefusedField() const
{
    for (const customers::CustomerEditField& f : customers::CustomerEditFields())
        if (auto* edit = findChild<QWidget*>(QLatin1String(f.Edit)); edit && controls::MarkedUnsaved(edit))
            return edit;
    return controls::MarkedUnsaved(ui->Notes) ? ui->Notes : nullptr;
}

// A move the refused text kept the page from: the button pressed is no
// place to type, and what the user does next is mend the text.
void TCustomerPage::FocusRefused()
{
    if (QWidget* field = RefusedField())
        field->setFocus(Qt::OtherFocusReason);
}

void TCustomerPage::SayRefused(const std::exception& e)
{
    ui_.SetStatusText(0, controls::NotSavedText(controls::DataErrorText(e, this)).toStdString());
}

bool TCustomerPage::PostEdits()
{
    if (!Unposted())
        return true;
    // Every field's text is taken first: one the table refuses keeps the
    // record from being written, the proposed names with it, and stays in
    // its field marked.
    try {
        customers_->UpdateRecord();
    } catch (const db::DbError& e) {
        if (e.code() != db::ErrorCode::ValueDoesNotFit)
            throw;
        SayRefused(e);
        return false;
    }
    bool posted = false;
    Guarded([&] {
        controls::TField& first = customers_->FieldByName(QStringLiteral("FIRST"));
        controls::TField& last = customers_->FieldByName(QStringLiteral("LAST"));
        const customers::CustomerTab::ProposedNames drop = tab_->ProposedNamesToDrop(
            loadedCid_, last.AsString().toStdString(), first.AsString().toStdString());
        if (drop.DropFirst)
            first.SetAsString(QString());
        if (drop.DropLast) {
            last.SetAsString(QString());
            customers_->FieldByName(QStringLiteral("NAME")).SetAsString(QString::fromStdString(drop.Name));
        }
        const std::string cut = customers::CustomerTab::NameCutText(
            customers_->FieldByName(QStringLiteral("LAST")).AsString().toStdString(),
            first.AsString().toStdString());
        customers_->Post();
        posted = true;
        if (!cut.empty())
            ui_.SetStatusText(0, cut);
    });
    if (posted)
        QTimer::singleShot(0, this, [this] { FollowTypedName(); });
    return posted;
}

// A name typed here: the window's title, the captions and the custom fields
// window named the customer as it was until another was chosen. Done after
// the leave that posted it: a move that follows (Next clicked out of the
// field) rebuilds the name itself, and a refused rename tried twice would be
// said twice. A row the user is typing into meanwhile is left to the next
// poll, as the poll leaves it.
void TCustomerPage::FollowTypedName()
{
    if (!state_.TablesOpen || Unposted())
        return;
    bool behind = false;
    Guarded([&] { behind = tab_->NameBehind(); });
    if (behind)
        ApplyCustomerQuery();
}

void TCustomerPage::CloseDialogs()
{
    FlushEdits();
    if (fields_->IsOpen)
        fieldsWindow_->DoneClick();
    if (graphicImport_)
        graphicImport_->close();
}

void TCustomerPage::RestrictCustomerClick(bool restrict)
{
    FlushEdits();
    {
        const QSignalBlocker quiet(ui->RestrictCustomer);
        ui->RestrictCustomer->SetChecked(restrict);
    }
    Guarded([&] { tab_->RestrictCustomerClick(restrict); });
    host_.RestrictCustomerChanged(restrict);
}

// Marking all customers may have lifted the restriction.
void TCustomerPage::SyncRestriction()
{
    if (ui->RestrictCustomer->Checked() == tab_->RestrictCustomer)
        return;
    const QSignalBlocker quiet(ui->RestrictCustomer);
    ui->RestrictCustomer->SetChecked(tab_->RestrictCustomer);
    host_.RestrictCustomerChanged(tab_->RestrictCustomer);
}

// The last name a new customer gets is only a placeholder: selected, the
// first key typed replaces it rather than being added to it.
void TCustomerPage::SelectProposedName()
{
    ui->DBEdit1->selectAll();
}

void TCustomerPage::NavigatorClick(NavigatorAction action)
{
    FlushEdits();
    Guarded([&] { tab_->NavigatorClick(action); });
    ui->DBEdit1->setFocus();
}

void TCustomerPage::OpenCustomFields(bool search, int kind, int helpLevel)
{
    FlushEdits();
    Guarded([&] { fieldsWindow_->Open(search, kind, search ? false : state_.ReadOnlyCopy, helpLevel); });
}

void TCustomerPage::CustomerCustomFieldsClick()
{
    OpenCustomFields(false, customers::kCustomerFields, state_.HelpLevel);
}

void TCustomerPage::LocateCustNameClick()
{
    FlushEdits();
    Guarded([&] { tab_->LocateCustNameClick(ui->CustName->text().toStdString()); });
}

void TCustomerPage::PhotoDoubleClick()
{
    if (!state_.TablesOpen || !tab_->HasCustomer())
        return;
    customers::CustomerTab::PhotoChoice choice;
    Guarded([&] { choice = tab_->PhotoDoubleClick(); });
    GraphicImport()->Open(choice.Cid, choice.Scale, choice.Photo2);
}

// Made at its first opening: most runs never import a picture, and made with
// the page it held its widgets for the whole run.
customers::TGraphicImport* TCustomerPage::GraphicImport()
{
    if (!graphicImport_) {
        graphicImport_ = std::make_unique<customers::TGraphicImport>(tab_->Photos, ui_, window());
        graphicImport_->ShowCustomerPhoto = [this] { ShowCustomerPhoto(); };
        graphicImport_->OpenHelpPage = [this](const QString& page) { host_.OpenHelpPage(page); };
    }
    return graphicImport_.get();
}

void TCustomerPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (state_.TablesOpen) {
        ShowCustomer();
        ShowCustomerPhoto();
    }
}

bool TCustomerPage::HandleTabKey(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // Keys typed into a dialog, or while another tab shows, are not ours.
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window() || !isVisible() || !state_.TablesOpen)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool adds = controls::IsAddKey(*key);
    if (!adds && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    customers::TabKey tabKey = adds ? customers::TabKey::Insert : customers::TabKey::Other;
    switch (adds ? Qt::Key_Insert : key->key()) {
    case Qt::Key_PageUp: tabKey = customers::TabKey::PageUp; break;
    case Qt::Key_PageDown: tabKey = customers::TabKey::PageDown; break;
    case Qt::Key_Up: tabKey = customers::TabKey::ArrowUp; break;
    case Qt::Key_Down: tabKey = customers::TabKey::ArrowDown; break;
    case Qt::Key_Insert: tabKey = customers::TabKey::Insert; break;
    default: return false;
    }
    // A refused text has been reported; the key does nothing more.
    if (!PostEdits())
        return true;
    bool handled = false;
    Guarded([&] { handled = tab_->HandleKey(tabKey, true); });
    if (handled && tabKey == customers::TabKey::Insert && !state_.ReadOnlyCopy) {
        ui->DBEdit1->setFocus();
        SelectProposedName();
    }
    return handled;
}

// Escape in a field of the customer + just made, with nothing typed into
// it: the user left the new customer, which is not kept. In a field
// holding typing, Escape shows the saved text first, as everywhere.
bool TCustomerPage::EscapeLeavesNewCustomer(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape
        || (static_cast<QKeyEvent*>(event)->modifiers() & ~Qt::KeypadModifier) || !state_.TablesOpen)
        return false;
    auto* edit = dynamic_cast<controls::TDBEditControl*>(watched);
    const bool notes = watched == ui->Notes;
    if ((!edit && !notes) || (edit && edit->DataSource() != customerSource_.get()))
        return false;
    if ((edit && edit->DataLink().IsModified())
        || (notes && ui->Notes->DataLink().IsModified()))
        return false;
    for (const customers::CustomerEditField& f : customers::CustomerEditFields())
        if (controls::MarkedUnsaved(findChild<QWidget*>(QLatin1String(f.Edit))))
            return false;
    bool dropped = false;
    Guarded([&] {
        if (Unposted())
            customers_->Cancel();
        dropped = tab_->DropUnnamedNewCustomer();
    });
    if (!dropped)
        return false;
    ui_.SetStatusText(0, "The new customer was not kept");
    return true;
}

bool TCustomerPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick
        && (watched == ui->ScrollBox1->viewport() || watched == ui->Image1)) {
        PhotoDoubleClick();
        return true;
    }
    // Without a mouse, Return, Enter or Space on the photo opens what a
    // double click opens.
    if (event->type() == QEvent::KeyPress && watched == ui->ScrollBox1) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & ~Qt::KeypadModifier)
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)) {
            PhotoDoubleClick();
            return true;
        }
    }
    // The notes write their text before the record is posted, as the edits
    // do: a refusal is then reported once, by the notes, which keep the focus.
    // (The page watches the application too, so the event comes here twice.)
    if (watched == ui->Notes && event->type() == QEvent::FocusOut) {
        // Another window taking the focus for a while (a box) leaves the notes
        // as they are, as it leaves the edits.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        if (leavingNotes_)
            return false;
        leavingNotes_ = true;
        QCoreApplication::sendEvent(ui->Notes, event);
        leavingNotes_ = false;
        // An edit refusing its text takes the focus back through the notes:
        // the user left nothing, and the refusal is said once, by the edit.
        if (!ui->Notes->hasFocus() && !controls::RefusalBeingReported())
            FlushEdits();
        return true;
    }
    if (EscapeLeavesNewCustomer(watched, event))
        return true;
    if (HandleTabKey(watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

}  // namespace tw::app
