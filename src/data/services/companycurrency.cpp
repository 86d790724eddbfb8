#include "data/services/companycurrency.h"

#include <QLocale>

#include "data/textroutines.h"
#include "platform/datetime/localetexts.h"

namespace tw::data {

namespace {

constexpr const char* kSymbolField = "TITLE";

QLocale DeskLocale()
{
    const std::string& name = locale::Formats().name;
    return name.empty() ? QLocale() : QLocale(QString::fromStdString(name));
}

// The company record, read where the cursor stands, or at the table's first
// record when it stands on none.
bool OnRecord(db::Table& myCompany)
{
    if (!myCompany.active() || myCompany.isEmpty() || myCompany.fieldIndex(kSymbolField) < 0)
        return false;
    if (myCompany.recNo() == 0)
        myCompany.first();
    return myCompany.recNo() != 0;
}

}  // namespace

std::string DeskCurrencySymbol()
{
    return DeskLocale().currencySymbol(QLocale::CurrencySymbol).toStdString();
}

std::string CompanyCurrencySymbol(db::Table& myCompany)
{
    if (OnRecord(myCompany)) {
        const std::string stored = TrimBlanks(myCompany.fieldByName(kSymbolField).asString());
        if (!stored.empty())
            return stored;
    }
    return DeskCurrencySymbol();
}

bool KeepCompanyCurrency(db::Table& myCompany)
{
    if (!OnRecord(myCompany) || !TrimBlanks(myCompany.fieldByName(kSymbolField).asString()).empty())
        return false;
    const std::string symbol = DeskCurrencySymbol();
    if (symbol.empty())
        return false;
    // Another desk's write in the way, or a read-only table, leaves it to
    // the next desk that opens the database: the money still reads in this
    // desk's symbol meanwhile.
    try {
        myCompany.edit();
        myCompany.fieldByName(kSymbolField).setAsString(symbol);
        myCompany.post();
    } catch (const db::DbError&) {
        if (myCompany.state() != db::Table::State::Browse)
            myCompany.cancel();
        return false;
    }
    myCompany.refresh();
    return true;
}

std::string MoneyText(double amount, const std::string& symbol)
{
    return DeskLocale().toCurrencyString(amount, QString::fromStdString(symbol), 2).trimmed().toStdString();
}

}  // namespace tw::data
