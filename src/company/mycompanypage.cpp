#include "company/mycompanypage.h"

#include "controls/data/fcdbedit.h"
#include "controls/data/fctabledataset.h"
#include "platform/db/types.h"
#include "ui_mycompanypage.h"

#include <QLayout>

#include <exception>

namespace tw::company {

TMyCompanyPage::TMyCompanyPage(db::Table& myCompany, const data::MainScreenState& state,
                               data::UserInterface& userInterface, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::TMyCompanyPage>()),
      userInterface_(userInterface),
      logic_(*this, myCompany, state, userInterface)
{
    ui->setupUi(this);
    company_ = std::make_unique<controls::TTableDataSet>(myCompany);
    source_ = std::make_unique<controls::TDataSource>();
    source_->SetDataSet(company_.get());
    for (const CompanyFieldSpec& spec : CompanyFields()) {
        controls::TFcDBEdit* edit = Edit(spec.Field);
        edit->SetMaxLength(spec.Width());
        edit->SetDataSource(source_.get());
        edit->SetDataField(QLatin1String(spec.Column));
        // Said in the status bar, never in a box the next typed key would answer.
        edit->OnError = [this](QWidget*, const std::exception& e) {
            userInterface_.SetStatusText(
                0, controls::NotSavedText(controls::DataErrorText(e, this)).toStdString());
        };
        connect(edit, &QLineEdit::editingFinished, this, [this, field = spec.Field] {
            Guarded([&] { logic_.FieldEdited(field); });
            EndEdit();
        });
    }
}

TMyCompanyPage::~TMyCompanyPage() = default;

void TMyCompanyPage::EndEdit()
{
    // A refused text stays in its field, marked, for the user to mend.
    for (const CompanyFieldSpec& spec : CompanyFields())
        if (controls::MarkedUnsaved(Edit(spec.Field)))
            return;
    // The logic wrote what differed; the rest was typed back as it was, or refused.
    if (company_->State() == controls::dsEdit || company_->State() == controls::dsInsert)
        Guarded([&] { company_->Cancel(); });
}

controls::TFcDBEdit* TMyCompanyPage::Edit(CompanyField field) const
{
    switch (field) {
    case CompanyField::Name: return ui->CompanyName;
    case CompanyField::Address1: return ui->Address1;
    case CompanyField::Address2: return ui->Address2;
    case CompanyField::City: return ui->City;
    case CompanyField::State: return ui->State;
    case CompanyField::PostalCode: return ui->PostalCode;
    case CompanyField::Phone: return ui->Phone;
    case CompanyField::CurrencySymbol: return ui->CurrencySymbol;
    }
    return ui->CompanyName;
}

// No failure leaves the page's handlers: it is shown as the program's error.
// A text the record cannot keep is the user's to mend, and the user types on
// after it: it is said in the status bar, as the field's own refusal is, never
// in a box the next typed key would answer (a field left after a refused one
// writes the record, and the refused text with it, again).
template <typename Work>
void TMyCompanyPage::Guarded(Work&& work)
{
    try {
        work();
    } catch (const db::DbError& e) {
        if (e.code() != db::ErrorCode::ValueDoesNotFit)
            userInterface_.ShowMessage(controls::DataErrorText(e, this).toStdString(), "Error",
                                       data::MessageIcon::Stop);
        else
            userInterface_.SetStatusText(
                0, controls::NotSavedText(controls::DataErrorText(e, this)).toStdString());
    } catch (const std::exception& e) {
        userInterface_.ShowMessage(controls::DataErrorText(e, this).toStdString(), "Error",
                                   data::MessageIcon::Stop);
    }
}

// The bound edit shows the record's field by itself: what it held is
// dropped for the field's value.
void TMyCompanyPage::ShowField(CompanyField field, const std::string&)
{
    Edit(field)->DataLink().Reset();
}

std::string TMyCompanyPage::FieldText(CompanyField field) const
{
    return Edit(field)->text().toStdString();
}

void TMyCompanyPage::SetEditable(bool editable)
{
    for (const CompanyFieldSpec& spec : CompanyFields())
        Edit(spec.Field)->SetReadOnly(!editable);
}

void TMyCompanyPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Guarded([this] { logic_.PageShown(); });
}

void TMyCompanyPage::hideEvent(QHideEvent* event)
{
    Guarded([this] { logic_.PageHidden(); });
    EndEdit();
    QWidget::hideEvent(event);
}

TMyCompanyPage* AddMyCompanyPage(QWidget* area, db::Table& myCompany, const data::MainScreenState& state,
                                 data::UserInterface& ui)
{
    auto* page = new TMyCompanyPage(myCompany, state, ui, area);
    page->setObjectName(QStringLiteral("MyCompanyPage"));
    if (QLayout* layout = area->layout())
        layout->addWidget(page);
    return page;
}

}  // namespace tw::company
