#pragma once
// Shared set-up of the entry control tests: the edit fixture (classic colours,
// fixed font, a host window), the en_US texts and a beep counter.

#include "../edits/editfixture.h"

#include "controls/buttons/fcrepeattimer.h"
#include "controls/edits/fcentrybeep.h"
#include "platform/datetime/localetexts.h"

namespace tw::controls::testing {

struct EntryFixture : EditFixture {
    EntryFixture()
    {
        tw::locale::PinLocale("en_US");
        SetEntryBeeper([this] { ++beeps; });
    }
    ~EntryFixture() override
    {
        SetEntryBeeper({});
        tw::locale::PinLocale("en_US");
    }
    // Types the keys one by one into the focused widget.
    static void Type(QWidget* w, const QString& keys)
    {
        for (const QChar c : keys)
            QTest::keyClick(w, c.toLatin1());
    }
    int beeps = 0;
};

// A repeat timer the test ticks by hand.
struct ManualRepeatTimer : TFcRepeatTimer {
    void Start(int interval) override
    {
        active = true;
        this->interval = interval;
    }
    void SetInterval(int value) override { interval = value; }
    void Stop() override { active = false; }
    bool Active() const override { return active; }
    void Tick() { OnTick(); }
    bool active = false;
    int interval = 0;
};

}  // namespace tw::controls::testing
