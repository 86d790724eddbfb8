#pragma once
// The entry controls' beeps counted for as long as the object lives. A test
// that types in several locales pins one after the other; when it ends, the
// beeps go back to the system and the texts to the en_US the tests pin.

#include "controls/edits/fcentrybeep.h"
#include "platform/datetime/localetexts.h"

namespace tw::testing {

struct CountedBeeps {
    CountedBeeps()
    {
        controls::SetEntryBeeper([this] { ++count; });
    }
    ~CountedBeeps()
    {
        controls::SetEntryBeeper({});
        locale::PinLocale("en_US");
    }
    CountedBeeps(const CountedBeeps&) = delete;
    CountedBeeps& operator=(const CountedBeeps&) = delete;

    int count = 0;
};

}  // namespace tw::testing
