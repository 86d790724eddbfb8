#pragma once
// Texts as the character fields of the customer tables hold them.

#include <string>

namespace tw::customers {

// At most width characters: the tables keep one byte a character, where
// UTF-8 takes two or more for a letter such as "ü". Counted in bytes, a
// value typed to the field's full width lost its end at the write.
inline std::string CutToWidth(std::string text, std::size_t width)
{
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            continue;
        if (characters == width) {
            text.resize(at);
            break;
        }
        ++characters;
    }
    return text;
}

}  // namespace tw::customers
