/*
 * Checks that TranslateEditMask rewrites this library's edit masks as Qt input masks, using the
 * date and time separators it is given. It also checks that masks Qt cannot express throw
 * EFcMaskError with a message that explains why. In the cases, the required digit 0 becomes Qt's 9
 * and the optional 9 becomes Qt's 0, as in "(999) 000" giving "(000) 999".
 */
#include "controls/entry/fceditmask.h"

#include <gtest/gtest.h>

namespace tw::controls {
namespace {

TEST(EditMask, TranslatesOntoQtsCharacters)
{
    struct Case {
        const char* mask;
        const char* qt;
    };
    const Case cases[] = {
        {"", ""},
        {"000-0000;1;_", "999-9999;_"},
        {"(999) 000", "(000) 999"},
        {"LLl", "AAa"},
        {"AAa", "NNn"},
        {"Cc#", "Xx#"},
        {">LL<ll<>L", ">AA<aa!A"},
        {"00/00/0000", "99.99.9999"},  // the locale's separators (here day-month-year)
        {"00:00", "99-99"},
        {"\\A\\00_X", "\\A\\09 \\X"},  // escaped characters stay literals
        {"DH 0", "\\D\\H 9"},          // literals Qt would read as mask characters
        {"00;1;*", "99;*"},
    };
    // The separators passed are '.' for dates and '-' for times, so every "/" in a mask comes out
    // as "." and every ":" as "-".
    for (const auto& c : cases)
        EXPECT_EQ(TranslateEditMask(QString::fromUtf8(c.mask), u'.', u'-').toStdString(), c.qt) << c.mask;
}

TEST(EditMask, RefusesWhatQtCannotDoWithAReason)
{
    for (const char* mask : {"!999", "000;0;_"}) {
        // A refused mask must throw, and its message must quote the mask and contain "not
        // supported".
        try {
            TranslateEditMask(QString::fromUtf8(mask), u'/', u':');
            ADD_FAILURE() << mask << " was accepted";
        } catch (const EFcMaskError& e) {
            EXPECT_NE(std::string(e.what()).find(mask), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("not supported"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace tw::controls
