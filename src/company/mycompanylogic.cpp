/*
 * Shows the single company record on a page and writes edited fields back to it. CompanyFields
 * ties each field to its table column and to the name messages use for it. PageShown refreshes the
 * table, moves to the first record, fills every field and sets whether the page can be edited.
 * FieldEdited trims the typed text, skips a field that is unchanged, refuses text wider than the
 * column, and otherwise edits and posts the record, cancelling the edit if that throws. PageHidden
 * runs FieldEdited over every field.
 */
#include "company/mycompanylogic.h"

#include "data/layouts/namefit.h"
#include "data/textroutines.h"

namespace tw::company {

namespace {

// Caption of the message box FieldEdited shows.
constexpr const char* kTarnwick = "Tarnwick";

}  // namespace

const std::array<CompanyFieldSpec, 8>& CompanyFields()
{
    static const std::array<CompanyFieldSpec, 8> fields{{
        {CompanyField::Name, "MYCOMPY", "company name"},
        {CompanyField::Address1, "MYADDR1", "address"},
        {CompanyField::Address2, "MYADDR2", "second address line"},
        {CompanyField::City, "MYCITY", "city"},
        {CompanyField::State, "MYSTATE", "state"},
        {CompanyField::PostalCode, "MYPOSTAL", "postal code"},
        {CompanyField::Phone, "MYPHONE", "phone"},
        // Kept where companycurrency.h keeps it, as typed, at its field's width.
        {CompanyField::CurrencySymbol, "TITLE", "currency symbol"},
    }};
    return fields;
}

const CompanyFieldSpec& SpecOf(CompanyField field)
{
    for (const CompanyFieldSpec& spec : CompanyFields()) {
        if (spec.Field == field)
            return spec;
    }
    // A field missing from the table falls back to the company name's spec.
    return CompanyFields().front();
}

MyCompanyLogic::MyCompanyLogic(MyCompanyView& view, db::Table& myCompany, const data::MainScreenState& state,
                               data::UserInterface& ui)
    : view_(view),
      table_(myCompany),
      state_(state),
      ui_(ui)
{}

bool MyCompanyLogic::Writable() const
{
    // Writing needs open tables, a copy that is not read-only, and an active table that holds a
    // record.
    return state_.TablesOpen && !state_.ReadOnlyCopy && table_.active() && !table_.isEmpty();
}

std::string MyCompanyLogic::Stored(const CompanyFieldSpec& spec)
{
    // No table or no record reads as an empty text.
    if (!table_.active() || table_.isEmpty())
        return {};
    // Moves off either end of the table back to the first record before reading the current one.
    if (table_.eof() || table_.bof())
        table_.first();
    return data::TrimBlanks(table_.fieldByName(spec.Column).asString());
}

void MyCompanyLogic::PageShown()
{
    if (table_.active()) {
        // Another workstation may have changed the record since.
        table_.refresh();
        table_.first();
    }
    for (const CompanyFieldSpec& spec : CompanyFields())
        view_.ShowField(spec.Field, Stored(spec));
    view_.SetEditable(Writable());
}

bool MyCompanyLogic::FieldEdited(CompanyField field)
{
    const CompanyFieldSpec& spec = SpecOf(field);
    if (!Writable())
        return false;
    const std::string text = data::TrimBlanks(view_.FieldText(field));
    // Unchanged text counts as success without touching the table.
    if (text == Stored(spec))
        return true;
    // The table keeps a letter such as "ü" in one byte: the width counts letters.
    if (data::CharacterCount(text) > spec.Width()) {
        ui_.ShowMessage("The " + std::string(spec.Name) + " can have at most " + std::to_string(spec.Width())
                            + " characters",
                        kTarnwick, data::MessageIcon::Stop);
        view_.ShowField(field, Stored(spec));
        return false;
    }
    table_.edit();
    try {
        table_.fieldByName(spec.Column).setAsString(text);
        table_.post();
    } catch (...) {
        // Cancel drops the half-made edit; the field shows the stored text again, and the error
        // goes on to the caller.
        table_.cancel();
        view_.ShowField(field, Stored(spec));
        throw;
    }
    view_.ShowField(field, text);
    return true;
}

void MyCompanyLogic::PageHidden()
{
    // Return values are ignored; unchanged fields write nothing.
    for (const CompanyFieldSpec& spec : CompanyFields())
        FieldEdited(spec.Field);
}

}  // namespace tw::company
