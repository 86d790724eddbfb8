/*
 * Splits QuickBooks colon-separated full names and "Last, First" person names, and cuts UTF-8 text
 * to a number of characters. The full-name routines each trim first and search colons in the
 * trimmed copy. FirstCharacters underlies CutToQuickBooksName, which NameBackFromQuickBooks uses
 * to recognise a 41-character cut of a longer stored name.
 */
#include "data/nametexts.h"

#include <algorithm>

#include "data/textroutines.h"

namespace tw::data {


std::string TextBeforeColon(std::string_view text)
{
    const std::string trimmed = TrimBlanks(text);
    // Without a colon find gives npos, and substr(0, npos) returns the whole trimmed text.
    return trimmed.substr(0, trimmed.find(':'));
}

std::string FullNameFirstPart(std::string_view text)
{
    return TextBeforeColon(text);
}

std::string FullNameSecondPart(std::string_view text)
{
    const std::string trimmed = TrimBlanks(text);
    const size_t colon = trimmed.find(':');
    if (colon == std::string::npos)
        return trimmed;
    const size_t next = trimmed.find(':', colon + 1);
    const std::string part =
        trimmed.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
    // An empty second part, as in "A::B" or "A:", falls back to the whole trimmed text.
    return part.empty() ? trimmed : part;
}

int FullNameLevel(std::string_view text)
{
    const std::string trimmed = TrimBlanks(text);
    // Every colon counts, even a trailing one: "A:" is level 1.
    return static_cast<int>(std::count(trimmed.begin(), trimmed.end(), ':'));
}

std::string FullNamePart(int n, std::string_view text)
{
    const std::string trimmed = TrimBlanks(text);
    if (n <= 0)
        return trimmed;
    size_t at = 0;
    // Each pass steps past one colon: "A:B:C:D" with n = 2 leaves at at 4, giving "C:D".
    for (int seen = 0; seen < n; ++seen) {
        const size_t colon = trimmed.find(':', at);
        if (colon == std::string::npos)
            return trimmed;
        at = colon + 1;
    }
    return trimmed.substr(at);
}

void SplitPersonName(std::string_view text, std::string& firstName, std::string& lastName)
{
    const std::string trimmed = TrimBlanks(text);
    const size_t comma = trimmed.find(',');
    if (comma == std::string::npos) {
        firstName.clear();
        lastName = trimmed;
        return;
    }
    lastName = TrimBlanks(std::string_view(trimmed).substr(0, comma));
    // " Smith , Ann,Lee" gives last "Smith" and first "AnnLee".
    std::string rest = trimmed.substr(comma + 1);
    rest.erase(std::remove(rest.begin(), rest.end(), ','), rest.end());
    firstName = TrimBlanks(rest);
}

void SplitAtComma(std::string_view text, std::string& after, std::string& before)
{
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        before = std::string(text);
        after.clear();
        return;
    }
    before = std::string(text.substr(0, comma));
    after = std::string(text.substr(comma + 1));
    // Unlike SplitPersonName, neither part is trimmed here.
    after.erase(std::remove(after.begin(), after.end(), ','), after.end());
}

std::string CutToQuickBooksName(std::string_view text)
{
    return FirstCharacters(text, kQuickBooksNameLength);
}

std::string FirstCharacters(std::string_view text, size_t count)
{
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        // The cut falls just before the start byte of character count + 1: "aéb" with count 2
        // returns "aé", never splitting é's two bytes.
        if (!continuation && characters++ == count)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}

std::string NameBackFromQuickBooks(std::string_view stored, std::string_view fromQuickBooks)
{
    const std::string whole = TrimBlanks(stored);
    const std::string given = TrimBlanks(fromQuickBooks);
    // The byte-size test means only a stored name longer than the returned one can be kept over
    // it.
    if (whole.size() > given.size() && TrimBlanks(CutToQuickBooksName(whole)) == given)
        return whole;
    return given;
}

}  // namespace tw::data
