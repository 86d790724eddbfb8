#pragma once
// The currency a schedule's money is in: the company's, kept in the company
// record of mycomp.dbf that every workstation shares, so that one report
// prints the same symbol on every desk (the e-mailed PDF too). The numbers
// themselves follow the desk's locale ("1 540,00 £" on a French desk of a
// British firm). The desk that makes the database, or the first that opens
// one without it, gives it its own symbol.
//
// The layout has no field of its own for it: it is kept in TITLE, a field of
// the layout that nothing else reads or writes and that an upgrade carries
// over like every other.

#include <string>

#include "platform/db/table.h"

namespace tw::data {

// The symbol the desk's locale writes money with ("£" in en_GB); empty for
// a locale without one.
std::string DeskCurrencySymbol();
// The company's symbol; the desk's while the record holds none.
std::string CompanyCurrencySymbol(db::Table& myCompany);
// Gives a company record without a symbol the desk's. False when it holds
// one already, or none could be written (no record, a symbol the table's
// code page cannot hold).
bool KeepCompanyCurrency(db::Table& myCompany);
// The amount with two decimals as the desk's locale writes money, with the
// symbol where the locale puts one.
std::string MoneyText(double amount, const std::string& symbol);

}  // namespace tw::data
