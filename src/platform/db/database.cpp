/*
 * Maps a database name to the folder that holds its tables. AliasFolder reads an alias's parameter
 * lines for its PATH value and throws unless that folder exists. Database::folder applies this to
 * the database's own alias. ResolveDatabaseFolder first looks for an open database with the name
 * and only then treats the name itself as an alias.
 */
#include "platform/db/database.h"

#include "platform/db/fileio.h"
#include "platform/db/types.h"

namespace tw::db {

std::string AliasFolder(const AliasConfig& aliases, std::string_view alias)
{
    std::string folder;
    // Each parameter is a "KEY=value" line whose key is compared with NamesEqual. The first PATH
    // line wins and later ones are ignored. A line with no '=' compares whole as its key.
    for (const std::string& line : aliases.GetAliasParams(alias)) {
        if (NamesEqual(line.substr(0, line.find('=')), "PATH")) {
            folder = line.substr(line.find('=') + 1);
            break;
        }
    }
    // A PATH line with an empty value counts the same as no PATH line.
    if (folder.empty())
        throw DbError(ErrorCode::InvalidAlias,
                      "The database name (alias) \"" + std::string(alias) + "\" has no folder (PATH)");
    if (!Fs().isDirectory(folder))
        throw DbError(ErrorCode::NotFound,
                      "The folder " + folder + " of the database name (alias) \"" + std::string(alias)
                          + "\" does not exist",
                      folder);
    return folder;
}

Database::Database(std::string name, const AliasConfig& aliases) : name_(std::move(name)), aliases_(aliases)
{}

std::string Database::folder() const
{
    if (alias_.empty())
        throw DbError(ErrorCode::InvalidAlias, "The database " + name_ + " has no database name (alias)");
    return AliasFolder(aliases_, alias_);
}

std::string ResolveDatabaseFolder(const std::string& name, const std::vector<const Database*>& databases,
                                  const AliasConfig& aliases)
{
    // Null entries are skipped, and a match among the databases wins over an alias of the same
    // name.
    for (const Database* database : databases) {
        if (database != nullptr && NamesEqual(database->name(), name))
            return database->folder();
    }
    return AliasFolder(aliases, name);
}

}  // namespace tw::db
