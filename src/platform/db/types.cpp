/*
 * Gives each engine error code its user text, and reads and strips the outcome phrase of types.h
 * that ends a failed write's message.
 */
#include "platform/db/types.h"

#include <string_view>

namespace tw::db {

// A code outside the enumeration, cast from a number, falls out of the switch to "Unknown error".
std::string ErrorText(ErrorCode code)
{
    switch (code) {
    case ErrorCode::None: return "No error";
    case ErrorCode::NotFound: return "Table, alias or folder not found";
    case ErrorCode::InvalidAlias: return "Unknown database name (alias)";
    case ErrorCode::CorruptFile: return "Corrupt table or header";
    case ErrorCode::MemoCorrupt: return "Corrupt memo file";
    case ErrorCode::FieldNotFound: return "Field not found";
    case ErrorCode::ValueDoesNotFit: return "Value does not fit the field";
    case ErrorCode::InvalidFilter: return "Invalid filter expression";
    case ErrorCode::Locked: return "Record locked by another user";
    case ErrorCode::TableInUse: return "Table is in use by another user";
    case ErrorCode::ReadOnly: return "Table is read only";
    case ErrorCode::NotEditing: return "Table is not in edit or insert mode";
    case ErrorCode::NoCurrentRecord: return "No current record";
    case ErrorCode::IoError: return "Input/output error";
    case ErrorCode::InvalidArgument: return "Invalid argument";
    case ErrorCode::IndexError: return "Index is out of date or damaged";
    }
    return "Unknown error";
}

bool CompletedAtNextOpen(const DbError& e)
{
    // Finds the phrase anywhere in the message, not only at its end as WithoutOutcome does.
    return std::string_view(e.what()).find(kCompletedAtNextOpen) != std::string_view::npos;
}

std::string WithoutOutcome(const DbError& e)
{
    std::string text = e.what();
    // Only one phrase is removed: the first of the three that ends the text. Example: "Cannot
    // write A.DBF. Nothing of the change was written" returns "Cannot write A.DBF". A message
    // ending in none of them comes back whole.
    for (const std::string_view outcome : {kNothingWritten, kCompletedAtNextOpen, kPerhapsWritten})
        if (text.size() >= outcome.size()
            && text.compare(text.size() - outcome.size(), outcome.size(), outcome) == 0)
            return text.substr(0, text.size() - outcome.size());
    return text;
}

}  // namespace tw::db
