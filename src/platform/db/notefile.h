#pragma once
// A small note file kept beside the tables and written whole (by
// ReplaceFileWhole): a first line that says what the note is, its lines,
// and a last line that says the write ended.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::db {

// The note's lines between its first and last line; none when the file is
// not there, does not begin with first, or ends before last (torn).
std::optional<std::vector<std::string>> ReadWholeNote(const std::string& path, std::string_view first,
                                                      std::string_view last);

}  // namespace tw::db
