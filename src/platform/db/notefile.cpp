/*
 * Reads a note file whole into memory and returns the lines between its opening marker line and
 * the first closing marker line, or nothing when either marker is missing.
 */
#include "platform/db/notefile.h"

#include <sstream>

#include "platform/db/fileio.h"

namespace tw::db {

std::optional<std::vector<std::string>> ReadWholeNote(const std::string& path, std::string_view first,
                                                      std::string_view last)
{
    const std::optional<std::string> text = ReadFileIfPresent(path);
    if (!text)
        return std::nullopt;
    std::istringstream in(*text);
    std::string line;
    if (!std::getline(in, line) || line != first)
        return std::nullopt;
    std::vector<std::string> lines;
    while (std::getline(in, line)) {
        // The first line equal to last ends the note, so any lines after it are ignored.
        if (line == last)
            return lines;
        lines.push_back(line);
    }
    return std::nullopt;
}

}  // namespace tw::db
