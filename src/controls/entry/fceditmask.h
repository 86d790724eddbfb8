#pragma once
// Input masks in the library's notation, translated onto Qt's.
//
// A mask is "characters;save literals;blank", for example "000-0000;1;_":
//   L l   a letter, required / optional          (Qt: A a)
//   A a   a letter or digit, required / optional  (Qt: N n)
//   C c   any character, required / optional      (Qt: X x)
//   0 9   a digit, required / optional            (Qt: 9 0)
//   #     a digit or sign, optional               (Qt: #)
//   > <   upper / lower case from here; <> ends either (Qt: > < !)
//   \x    x as a literal;  _ a blank literal
//   : /   the locale's time and date separators
// Any other character is a literal. Qt knows no equivalent of "!" (optional
// characters as leading blanks) nor of masks whose literals are not saved
// ("...;0;..."); those are refused with EFcMaskError naming the reason.

#include <QString>

#include <stdexcept>

namespace tw::controls {

class EFcMaskError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString TranslateEditMask(const QString& mask, QChar dateSeparator, QChar timeSeparator);

}  // namespace tw::controls
