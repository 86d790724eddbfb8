#pragma once
// Small text helpers shared by the windows of several subsystems.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/currency.h"

namespace tw::data {

// The text without leading and trailing blanks (and control characters).
std::string TrimBlanks(std::string_view text);

// True when part occurs in text (case-sensitive); false when text is empty
// or shorter than part. An empty part occurs in any non-empty text.
bool ContainsText(std::string_view text, std::string_view part);

// The password letter substitution: on each character's signed 8-bit code c,
// c > 96 becomes c - 96 and c < 27 becomes c + 96; the result comes out in
// reverse order. Stored passwords and typed ones pass through it alike.
std::string SwapPasswordLetters(std::string_view text);

// Removes the seconds from a time text: the second ':' and what follows it up
// to the next blank are dropped ("10:15:00 AM" -> "10:15 AM",
// "14:30:00" -> "14:30"); a text with a single colon passes unchanged.
std::string DropSeconds(std::string_view text);

// One entry per line of text, split at line feeds; a last piece without a
// line feed counts only when it is not empty ("a\nb\n" and "a\nb" both give
// two lines, "a\n\nb" three).
std::vector<std::string> SplitLines(std::string_view text);

// Trimmed, with a lone comma as the decimal point: under a locale with a
// decimal comma the program's own number texts come out as "1,5". A number
// grouped as the locale groups it ("1.234,5" in de_DE, "1,234.5" in en_US)
// comes out as its digits and point ("1234.5"). One separator before three
// digits and no other is no grouping: a lone point stays a point, and a lone
// comma is left alone ("1,000": a thousand or one) in every locale.
std::string DecimalText(std::string_view text);

// A number as typed: blanks around it allowed, '.' (or a lone ',') as the
// decimal point, or grouped as the locale groups it. Nothing for any other
// text; never throws.
std::optional<double> ParseNumber(std::string_view text);

// An amount of money as typed, read as ParseNumber reads a number, with at
// most the four decimals an amount keeps: every window that takes a rate
// reads "1.234" alike. Nothing for any other text (an exponent, a fifth
// decimal that would be rounded away unseen).
std::optional<Currency> ParseAmount(std::string_view text);

}  // namespace tw::data
