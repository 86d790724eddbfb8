// The settings store, the frame controller and the custom colours.

#include "../testapplication.h"

#include "controls/foundation/fcblinking.h"
#include "controls/foundation/fccustomcolors.h"
#include "controls/foundation/fcframecontroller.h"
#include "controls/foundation/fcreginifile.h"
#include "support/filesizelimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tw::controls {

// A control as the library's framed controls publish their frame settings.
class FramedProbe : public QWidget {
    Q_OBJECT
public:
    // The bits 1, 2, 4 and 8 together make 0xF, which the controller's push must set for all four
    // sides.
    enum Side { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    Q_DECLARE_FLAGS(Sides, Side)
    Q_FLAG(Sides)
    Q_PROPERTY(uint Color MEMBER color)
    Q_PROPERTY(uint FocusColor MEMBER focusColor)
    Q_PROPERTY(int FrameStyle READ GetFrameStyle WRITE SetFrameStyle)
    Q_PROPERTY(Sides FrameSides READ GetFrameSides WRITE SetFrameSides)
    Q_PROPERTY(bool FrameVisible MEMBER frameVisible)

public:
    int GetFrameStyle() const { return frameStyle; }
    // Counts every write so the tests can tell how many times the controller pushed the style.
    void SetFrameStyle(int v)
    {
        frameStyle = v;
        ++styleWrites;
    }
    Sides GetFrameSides() const { return frameSides; }
    void SetFrameSides(Sides v) { frameSides = v; }
    uint color = 0;
    uint focusColor = 0;
    // Starts at -1, so any push that reaches the control shows as a change.
    int frameStyle = -1;
    Sides frameSides;
    bool frameVisible = false;
    int styleWrites = 0;
};

// A control that only publishes a colour.
class ColourOnlyProbe : public QWidget {
    Q_OBJECT
    Q_PROPERTY(uint Color MEMBER color)
public:
    // Has no frame properties, so the controller must set the colour and skip the rest.
    uint color = 0;
};

// A control that re-reads the settings itself.
class NotifiedProbe : public QWidget, public IFcCustomFramingNotification {
public:
    // Counts the notifications; this probe publishes no properties to be pushed.
    void CustomFramingChanged() override { ++notified; }
    int notified = 0;
};

namespace {

struct Settings : ::testing::Test {
    // The application object is set up before each test body. The temporary folder comes and goes
    // with each test, so files never leak between tests.
    Settings() { testing::TestApplication(); }
    QTemporaryDir dir;
    QString File(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(Settings, IniStoreRoundTrip)
{
    {
        // The first store is scoped, so the second one has to read everything back from the file.
        TFcRegIniFile store;
        store.SetPath(File("t.ini"));
        store.WriteBool(QStringLiteral("S"), QStringLiteral("B"), true);
        store.WriteInteger(QStringLiteral("S"), QStringLiteral("I"), -42);
        store.WriteString(QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("a=b; c"));
        store.WriteFloat(QStringLiteral("S"), QStringLiteral("F"), 0.1);
        // The day number with a fraction added must survive the round trip whole, not only the
        // day.
        store.WriteDateTime(QStringLiteral("D"), QStringLiteral("When"), EncodeDate(2024, 2, 29) + 0.75);
        store.UpdateFile();
    }
    TFcRegIniFile store;
    store.SetPath(File("t.ini"));
    EXPECT_TRUE(store.SectionExists(QStringLiteral("S")));
    EXPECT_FALSE(store.SectionExists(QStringLiteral("Nope")));
    EXPECT_TRUE(store.ValueExists(QStringLiteral("S"), QStringLiteral("I")));
    EXPECT_TRUE(store.ReadBool(QStringLiteral("S"), QStringLiteral("B"), false));
    EXPECT_EQ(store.ReadInteger(QStringLiteral("S"), QStringLiteral("I"), 0), -42);
    EXPECT_EQ(store.ReadString(QStringLiteral("S"), QStringLiteral("T"), {}), QStringLiteral("a=b; c"));
    EXPECT_DOUBLE_EQ(store.ReadFloat(QStringLiteral("S"), QStringLiteral("F"), 0), 0.1);
    EXPECT_DOUBLE_EQ(store.ReadDateTime(QStringLiteral("D"), QStringLiteral("When"), 0),
                     EncodeDate(2024, 2, 29) + 0.75);
    // "a=b; c" is not a number, so the default 7 comes back.
    EXPECT_EQ(store.ReadInteger(QStringLiteral("S"), QStringLiteral("T"), 7), 7);  // not a number
    QStringList list;
    store.ReadSections(list);
    // "D" comes first even though "S" was written first.
    EXPECT_EQ(list, (QStringList{QStringLiteral("D"), QStringLiteral("S")}));
    store.ReadSection(QStringLiteral("S"), list);
    // The four keys are B, I, T and F.
    EXPECT_EQ(list.size(), 4);
    store.DeleteKey(QStringLiteral("S"), QStringLiteral("I"));
    EXPECT_FALSE(store.ValueExists(QStringLiteral("S"), QStringLiteral("I")));
    store.EraseSection(QStringLiteral("S"));
    EXPECT_FALSE(store.SectionExists(QStringLiteral("S")));
}

TEST_F(Settings, EmptyPathUsesTheProgramNameWithIni)
{
    TFcRegIniFile store;
    const QString program = QCoreApplication::applicationFilePath();
    // With no path set, the name comes from the program's own folder and its name without the last
    // suffix.
    EXPECT_EQ(store.FileName(),
              QFileInfo(program).path() + u'/' + QFileInfo(program).completeBaseName()
                  + QStringLiteral(".ini"));
}

TEST_F(Settings, RegistryKeyWithoutWriteAccessRefusesWrites)
{
    // The registry path type stores its file under XDG_CONFIG_HOME, pointed here at the temporary
    // folder.
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    TFcRegIniFile store;
    store.SetPathType(ptRegistry);
    store.SetPath(QStringLiteral("\\Software\\Tarnwick\\Test"));
    store.WriteInteger(QStringLiteral("S"), QStringLiteral("N"), 5);
    EXPECT_TRUE(store.FileName().startsWith(dir.path()));
    // With read access only, reads still work, but a write throws EFcError and leaves the stored 5
    // as it was.
    store.SetRegAccess(RegAccessBit(keyRead));
    EXPECT_EQ(store.ReadInteger(QStringLiteral("S"), QStringLiteral("N"), 0), 5);
    EXPECT_THROW(store.WriteInteger(QStringLiteral("S"), QStringLiteral("N"), 6), EFcError);
    EXPECT_EQ(store.ReadInteger(QStringLiteral("S"), QStringLiteral("N"), 0), 5);
    EXPECT_EQ(RegAccessMask(RegAccessBit(keyRead) | RegAccessBit(keyNotify)), 0x20019u);
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(Settings, ControllerPushesOnlyPublishedProperties)
{
    TFcFrameController controller;
    // The style is set before any control is added, and each AddControl pushes the current
    // settings at once.
    controller.SetFrameStyle(fsLowered);
    FramedProbe framed;
    ColourOnlyProbe colourOnly;
    NotifiedProbe notified;
    controller.AddControl(&framed);
    // Adding a control a second time is ignored: three controls, and the style was written once.
    controller.AddControl(&framed);  // registered once, pushed once
    controller.AddControl(&colourOnly);
    controller.AddControl(&notified);
    EXPECT_EQ(controller.ControlCount(), 3);
    EXPECT_EQ(framed.styleWrites, 1);
    EXPECT_EQ(framed.frameStyle, fsLowered);
    EXPECT_EQ(framed.color, clWindow);
    EXPECT_EQ(framed.frameSides, FramedProbe::Sides(0xF));
    EXPECT_EQ(colourOnly.color, clWindow);
    // A control with the notification interface gets one call on being added.
    EXPECT_EQ(notified.notified, 1);

    // Changing the sides pushes only the sides; styleWrites stays at 1.
    controller.SetFrameSides(SideBit(sdLeft) | SideBit(sdBottom));
    EXPECT_EQ(framed.frameSides, FramedProbe::Sides(FramedProbe::Left | FramedProbe::Bottom));
    EXPECT_EQ(framed.styleWrites, 1);
}

TEST_F(Settings, ColourTakesTheFocusColourAlongOnlyWhenTheyWereEqual)
{
    TFcFrameController controller;
    FramedProbe framed;
    controller.AddControl(&framed);
    // Colour and focus colour start equal, so SetColor moves both. Once SetFocusColor makes them
    // differ, SetColor changes only the colour.
    controller.SetColor(RGB(1, 2, 3));
    EXPECT_EQ(controller.FocusColor(), RGB(1, 2, 3));
    controller.SetFocusColor(RGB(9, 9, 9));
    controller.SetColor(RGB(4, 5, 6));
    EXPECT_EQ(controller.FocusColor(), RGB(9, 9, 9));
    EXPECT_EQ(framed.color, RGB(4, 5, 6));
    EXPECT_EQ(framed.focusColor, RGB(9, 9, 9));
}

TEST_F(Settings, UpdatesWaitForTheLastEndUpdate)
{
    TFcFrameController controller;
    FramedProbe framed;
    controller.AddControl(&framed);
    // BeginUpdate holds the pushes. The control keeps fsFlat, which AddControl pushed from the
    // defaults.
    controller.BeginUpdate();
    controller.SetFrameStyle(fsRaised);
    controller.SetFrameVisible(true);
    EXPECT_EQ(framed.frameStyle, fsFlat);
    controller.EndUpdate();
    EXPECT_EQ(framed.frameStyle, fsRaised);
    EXPECT_TRUE(framed.frameVisible);
    const int writes = framed.styleWrites;
    controller.EndUpdate();  // one too many: counter stays at 0, updates go on
    // The extra EndUpdate still pushes once.
    EXPECT_EQ(framed.styleWrites, writes + 1);
    controller.SetFrameStyle(fsBump);
    EXPECT_EQ(framed.frameStyle, fsBump);
}

TEST_F(Settings, HotTrackingShowsTheFrameOnAllSides)
{
    TFcFrameController controller;
    controller.SetFrameSides(SideBit(sdTop));
    // Hot tracking makes the frame visible and widens the sides from top only to all four.
    controller.SetFrameHotTrack(true);
    EXPECT_TRUE(controller.FrameVisible());
    EXPECT_EQ(controller.FrameSides(), kAllSides);
}

TEST_F(Settings, DestroyedControlLeavesTheController)
{
    TFcFrameController controller;
    {
        FramedProbe framed;
        controller.AddControl(&framed);
        EXPECT_EQ(controller.ControlCount(), 1);
    }
    // A destroyed control takes itself off the list, so a later push has nothing stale to reach.
    EXPECT_EQ(controller.ControlCount(), 0);
    controller.SetFrameStyle(fsRaised);  // must not touch the dead control
}

TEST_F(Settings, ControllerSaveLoadRoundTripAndDefaults)
{
    TFcFrameController controller;
    // With no store set, Load throws EFcError.
    EXPECT_THROW(controller.Load(QStringLiteral("Frames")), EFcError);
    TFcRegIniFile store;
    store.SetPath(File("frames.ini"));
    controller.SetRegIniFile(&store);

    controller.SetColor(RGB(10, 20, 30));
    controller.SetFrameStyle(fsGroove);
    controller.SetFrameSides(SideBit(sdLeft) | SideBit(sdRight));
    controller.SetFramingPreference(fpCustomFraming);
    controller.Save(QStringLiteral("Frames"));

    TFcFrameController loaded;
    loaded.SetRegIniFile(&store);
    FramedProbe framed;
    loaded.AddControl(&framed);
    const int writes = framed.styleWrites;
    loaded.Load(QStringLiteral("Frames"));
    // Load pushes once after all the values are read, not once per value.
    EXPECT_EQ(framed.styleWrites, writes + 1);  // one push after the whole load
    EXPECT_EQ(loaded.Color(), RGB(10, 20, 30));
    EXPECT_EQ(loaded.FrameStyle(), fsGroove);
    EXPECT_EQ(loaded.FrameSides(), SideBit(sdLeft) | SideBit(sdRight));
    EXPECT_EQ(loaded.FramingPreference(), fpCustomFraming);

    // A section that was never saved gives back every default.
    loaded.Load(QStringLiteral("Empty"));
    EXPECT_EQ(loaded.Color(), clWindow);
    EXPECT_EQ(loaded.DisabledColor(), clWindow);
    EXPECT_EQ(loaded.FrameSides(), kAllSides);
    EXPECT_EQ(loaded.FrameStyle(), fsFlat);
    EXPECT_EQ(loaded.FrameHotStyle(), fsFlatBold);
    EXPECT_EQ(loaded.FramingPreference(), fpXPThemes);
}

TEST_F(Settings, StoreDestroyedIsForgotten)
{
    TFcFrameController controller;
    {
        TFcRegIniFile store;
        controller.SetRegIniFile(&store);
    }
    // The controller forgets a store that is destroyed, so Save then throws as it does with no
    // store.
    EXPECT_EQ(controller.RegIniFile(), nullptr);
    EXPECT_THROW(controller.Save(QStringLiteral("x")), EFcError);
}

TEST_F(Settings, CustomColours)
{
    TFcCustomColors colours;
    // There are sixteen entries, ColorA to ColorP, and each is a name, '=' and six hex digits.
    ASSERT_EQ(colours.Colors().size(), 16);
    EXPECT_EQ(colours.Colors().front(), QStringLiteral("ColorA=FFFFFF"));
    EXPECT_EQ(colours.GetColorName(15), QStringLiteral("ColorP"));
    // Save without a store throws and leaves the sixteen entries in place.
    EXPECT_THROW(colours.Save(QStringLiteral("C")), EFcError);
    EXPECT_EQ(colours.Colors().size(), 16);

    // Values come back as six digits: "ff" is padded to "0000ff", "1234567" keeps its last six
    // digits, and "zz" is not hex and becomes "000000". The list takes the size it was given.
    colours.SetColors(
        {QStringLiteral("ColorA=ff"), QStringLiteral("ColorB=1234567"), QStringLiteral("ColorC=zz")});
    EXPECT_EQ(colours.Colors(),
              (QStringList{QStringLiteral("ColorA=0000ff"), QStringLiteral("ColorB=234567"),
                           QStringLiteral("ColorC=000000")}));
    TFcRegIniFile store;
    store.SetPath(File("colours.ini"));
    colours.SetRegIniFile(&store);
    colours.Save(QStringLiteral("Custom"));
    TFcCustomColors loaded;
    loaded.SetRegIniFile(&store);
    loaded.Load(QStringLiteral("Custom"));
    EXPECT_EQ(loaded.Colors(), colours.Colors());
}

// A settings file that can't be read whole (a stray control byte, a section
// header cut short) must not jam every later save: the next save writes a
// sound file with what could be read, and the damage is reported once.
TEST_F(Settings, ADamagedFileIsReplacedByASoundOneOnTheNextSave)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* keptKey;  // a key still readable from the damaged file, or null
    } cases[] = {
        {"one control byte", QByteArray("\x19", 1), nullptr},
        {"header without its bracket", QByteArray("[Frames]\nColor=7\n[History\nA=1\n"), "Frames/Color"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("damaged%1.ini").arg(++n));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        QStringList reports;
        SetSettingsFileReport([&](const QString& text) { reports << text; });

        TFcRegIniFile store;
        store.SetPath(path);
        // The key is split at '/' into section and name. The value is read before any save
        // rewrites the file.
        const QString kept = c.keptKey ? store.ReadString(QString::fromLatin1(c.keptKey).section(u'/', 0, 0),
                                                          QString::fromLatin1(c.keptKey).section(u'/', 1), {})
                                       : QString();
        store.WriteString(QStringLiteral("Find"), QStringLiteral("Text_Item0"), QStringLiteral("first"));
        EXPECT_NO_THROW(store.UpdateFile());
        store.WriteString(QStringLiteral("Find"), QStringLiteral("Text_Item1"), QStringLiteral("second"));
        EXPECT_NO_THROW(store.UpdateFile());
        // Two saves over one damaged file produce exactly one report.
        ASSERT_EQ(reports.size(), 1) << reports.join(u'|').toStdString();
        EXPECT_TRUE(reports.front().contains(path)) << reports.front().toStdString();

        TFcRegIniFile reread;
        reread.SetPath(path);
        EXPECT_EQ(reread.ReadString(QStringLiteral("Find"), QStringLiteral("Text_Item0"), {}), "first");
        EXPECT_EQ(reread.ReadString(QStringLiteral("Find"), QStringLiteral("Text_Item1"), {}), "second");
        if (c.keptKey) {
            // The readable part of the damaged file must survive into the rewritten one.
            EXPECT_FALSE(kept.isEmpty());
            EXPECT_EQ(reread.ReadString(QString::fromLatin1(c.keptKey).section(u'/', 0, 0),
                                        QString::fromLatin1(c.keptKey).section(u'/', 1), {}),
                      kept);
        }
        // The frame settings save through the same store and no longer jam either.
        TFcFrameController controller;
        controller.SetRegIniFile(&reread);
        EXPECT_NO_THROW(controller.Save(QStringLiteral("Frames")));
        // The hook captured the loop's own reports list by reference, so it is cleared before that
        // list goes out of scope.
        SetSettingsFileReport({});
    }
}

namespace {

// A file that can't be opened gives a marker text, so a comparison with real contents fails
// instead of matching empty bytes.
QByteArray SettingsBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(not there)");
}

// An ASSERT failing here ends only this helper; the calling test goes on.
void PutSettingsBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A file as the store has always written it: escaped key names, quoted and
// escaped values, text beyond ASCII, a registry key's nested prefix.
const QByteArray storedSettings = QByteArray("[Alpha]\n"
                                             "Color=16711680\n"
                                             "My%20Name=\\\"quoted\\\"\n"
                                             "\n"
                                             "[HKEY_CURRENT_USER]\n"
                                             "Software\\Tarnwick\\Test\\Bars\\Visible=1\n"
                                             "\n"
                                             "[Zeta]\n"
                                             "Count=2\n"
                                             "Text_Item0=\"a, b; c\"\n"
                                             "Text_Item1=Grüße\n");

}  // namespace

// The disk fills while the settings are saved, by UpdateFile, at the next
// turn of the event loop or as the store goes: the save fails and says so,
// the stored file keeps every byte, and once there is room again the change
// that was refused is saved with the rest.
TEST_F(Settings, ASaveThatDoesNotFitLeavesTheStoredFileAsItWas)
{
    enum How { Update, EventLoop, LetGo };
    struct Case {
        const char* name;
        TFcPathType type;
        How how;
    } cases[] = {
        {"ini file, UpdateFile", ptIniFile, Update},    {"registry key, UpdateFile", ptRegistry, Update},
        {"ini file, event loop", ptIniFile, EventLoop}, {"registry key, event loop", ptRegistry, EventLoop},
        {"ini file, store let go", ptIniFile, LetGo},   {"registry key, store let go", ptRegistry, LetGo},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir config;
        // Each case gets a new config folder, so the registry cases don't share a file.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        // The ini cases use a new file each time. The registry cases share one key name, but each
        // under its own config folder.
        const QString where = c.type == ptIniFile ? dir.filePath(QStringLiteral("full%1.ini").arg(++n))
                                                  : QStringLiteral("\\Software\\Tarnwick\\Test");
        const auto open = [&] {
            auto store = std::make_unique<TFcRegIniFile>();
            store->SetPathType(c.type);
            store->SetPath(where);
            return store;
        };
        auto store = open();
        const QString path = store->FileName();
        // Eight items are saved first, giving a known stored file to compare against.
        for (int i = 0; i < 8; ++i)
            store->WriteString(QStringLiteral("History"), QStringLiteral("Item%1").arg(i),
                               QStringLiteral("stored value %1").arg(i));
        store->UpdateFile();
        const QByteArray before = SettingsBytes(path);
        ASSERT_TRUE(before.contains("Item7=stored value 7")) << before.toStdString();

        QStringList reports;
        SetSettingsFileReport([&](const QString& text) { reports << text; });
        // The change is made before the limit is in place, so only the save runs under it.
        store->WriteString(QStringLiteral("History"), QStringLiteral("Longer"), QString(400, u'x'));
        {
            // The limit, 100 bytes over the stored size, is too small for the 400-character value.
            const tw::testing::FileSizeLimit full(before.size() + 100);
            if (c.how == Update) {
                try {
                    store->UpdateFile();
                    ADD_FAILURE() << "a save cut short was reported as done";
                } catch (const EFcError& e) {
                    // In this case the thrown error is the report, so a count of 1 means the hook
                    // was not called as well.
                    reports << QString::fromLocal8Bit(e.what());
                }
            } else if (c.how == EventLoop) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
            } else {
                // Destroying the store must try the save, and that save meets the limit.
                store.reset();
            }
        }
        SetSettingsFileReport({});
        EXPECT_EQ(SettingsBytes(path), before);
        EXPECT_EQ(reports.size(), 1) << reports.join(u'|').toStdString();
        EXPECT_TRUE(!reports.isEmpty() && reports.front().contains(path)) << reports.join(u'|').toStdString();
        const QDir folder = QFileInfo(path).dir();
        // Only one entry may start with the file's name, so no partial copy or lock file is left
        // beside it.
        EXPECT_EQ(
            folder.entryList({QFileInfo(path).fileName() + u'*'}, QDir::Files | QDir::Hidden | QDir::System)
                .size(),
            1)
            << folder.entryList(QDir::Files | QDir::Hidden | QDir::System).join(u' ').toStdString();

        // The change refused while the limit held must reach the file on the next save, even when
        // the store was destroyed and opened again.
        if (!store)
            store = open();
        store->UpdateFile();
        const QByteArray after = SettingsBytes(path);
        EXPECT_TRUE(after.contains("Longer=" + QByteArray(400, 'x') + '\n')) << after.toStdString();
        EXPECT_TRUE(after.contains("Item7=stored value 7")) << after.toStdString();
    }
    qunsetenv("XDG_CONFIG_HOME");
}

// Saves a change under a disk that fills, for a test in another process:
// runs only when started by one (the folder of the copies is chosen once a
// process, so each case needs a process of its own). No fixture: its
// temporary folder, made where TMPDIR names none, would stand in the root.
TEST(SettingsChild, SavesUnderAFullDiskForAnotherProcess)
{
    // This test has no fixture, so the application is set up here.
    testing::TestApplication();
    const QString path = qEnvironmentVariable("TW_SETTINGS_FULL_FILE");
    if (path.isEmpty())
        GTEST_SKIP() << "started only by another test";
    const bool mayBeSaved = qEnvironmentVariable("TW_SETTINGS_FULL_SAVES") == QStringLiteral("1");
    TFcRegIniFile store;
    store.SetPath(path);
    EXPECT_EQ(store.ReadString(QStringLiteral("History"), QStringLiteral("Item7"), {}),
              QStringLiteral("stored value 7"));
    store.WriteString(QStringLiteral("History"), QStringLiteral("Longer"), QString(400, u'x'));
    {
        const tw::testing::FileSizeLimit full(QFileInfo(path).size() + 100);
        try {
            store.UpdateFile();
            ADD_FAILURE() << "a save cut short was reported as done";
        } catch (const EFcError& e) {
            EXPECT_TRUE(QString::fromLocal8Bit(e.what()).contains(path)) << e.what();
        }
    }
    // The parent passes "1" only when there is room to make the folder of copies. Then the save
    // must succeed once the limit is gone.
    if (mayBeSaved)
        EXPECT_NO_THROW(store.UpdateFile());
}

// No temporary folder to be had: the copies go to a hidden folder beside the
// settings file, and where none can be made there either the change is
// refused. A full disk never cuts the stored file short, and folders of
// copies that crashed runs left behind are removed, and nothing else.
TEST_F(Settings, WithoutATemporaryFolderASaveStillPutsTheFileInPlaceWhole)
{
    enum Temporary { Usable, Gone, AFile };  // what TMPDIR names
    struct Case {
        const char* name;
        Temporary temporaryFolder;
        bool roomBeside;  // a folder can be made beside the settings file
    } cases[] = {
        {"temporary folder usable", Usable, true},
        {"temporary folder gone", Gone, true},
        {"temporary folder a file", AFile, true},
        {"temporary folder a file, no folder can be made beside the file", AFile, false},
        {"temporary folder gone, no folder can be made beside the file", Gone, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = dir.filePath(QStringLiteral("case%1").arg(++n));
        QString settingsFolder = root + QStringLiteral("/settings");
        // Lengthens the path with "/" plus up to 200 'd' per pass. From length s, the last pass
        // adds 1 + (4074 - s), so the loop ends at exactly 4075 characters.
        if (!c.roomBeside) {
            // A folder whose path leaves room for the file and its lock file
            // beside it, but not for a folder of copies.
            while (settingsFolder.size() < 4075)
                settingsFolder +=
                    u'/' + QString(std::min<qsizetype>(200, 4074 - settingsFolder.size()), u'd');
        }
        ASSERT_TRUE(QDir().mkpath(settingsFolder));
        const QString temporary = root + QStringLiteral("/tmp");
        // TMPDIR is a folder, is missing, or names a plain file.
        if (c.temporaryFolder == Usable)
            ASSERT_TRUE(QDir().mkpath(temporary));
        else if (c.temporaryFolder == AFile)
            PutSettingsBytes(temporary, "not a folder\n");
        const QString path = settingsFolder + QStringLiteral("/a.ini");
        QByteArray before = "[History]\n";
        for (int i = 0; i < 8; ++i)
            before += "Item" + QByteArray::number(i) + "=stored value " + QByteArray::number(i) + '\n';
        PutSettingsBytes(path, before);

        // Where the folders of copies go: what a crashed run left there, a
        // live program's folder, and a link under such a name.
        const QString copies = c.temporaryFolder == Usable ? temporary : settingsFolder;
        // The copies beside the settings file go under a hidden, dot-started name.
        const QString prefix = c.temporaryFolder == Usable ? QStringLiteral("tarnwick-settings-")
                                                           : QStringLiteral(".tarnwick-settings-");
        const QString crashed = copies + u'/' + prefix + QStringLiteral("Crash1");
        const QString live = copies + u'/' + prefix + QStringLiteral("Alive1");
        const QString link = copies + u'/' + prefix + QStringLiteral("Link01");
        const QString linked = root + QStringLiteral("/linked");
        int liveLock = -1;
        // The crashed, live and linked folders each get a held file and a copy. The live one's
        // held file stays flocked while the child runs, marking it as in use.
        if (c.roomBeside) {
            for (const QString& folder : {crashed, live, linked}) {
                ASSERT_TRUE(QDir().mkpath(folder));
                PutSettingsBytes(folder + QStringLiteral("/held"), {});
                PutSettingsBytes(folder + QStringLiteral("/copy1.ini"), "[Left]\nKey=1\n");
            }
            ASSERT_TRUE(QFile::link(linked, link));
            liveLock =
                ::open(QFile::encodeName(live + QStringLiteral("/held")).constData(), O_RDONLY | O_CLOEXEC);
            // LOCK_NB makes a failed lock end the test instead of waiting.
            ASSERT_EQ(::flock(liveLock, LOCK_EX | LOCK_NB), 0);
        }

        // Starts this same program, filtered to the child test. The environment passes the file,
        // the temporary folder and whether the save may succeed.
        QProcess saver;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), temporary);
        env.insert(QStringLiteral("TW_SETTINGS_FULL_FILE"), path);
        env.insert(QStringLiteral("TW_SETTINGS_FULL_SAVES"),
                   c.roomBeside ? QStringLiteral("1") : QStringLiteral("0"));
        saver.setProcessEnvironment(env);
        saver.setProcessChannelMode(QProcess::ForwardedChannels);
        saver.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SettingsChild.SavesUnderAFullDiskForAnotherProcess")});
        ASSERT_TRUE(saver.waitForStarted(10000)) << "waited for the saving process to start";
        ASSERT_TRUE(saver.waitForFinished(60000)) << "waited for the saving process to finish";
        EXPECT_EQ(saver.exitCode(), 0);
        // The lock is released only after the child has finished.
        if (liveLock >= 0)
            ::close(liveLock);

        const QByteArray after = SettingsBytes(path);
        if (c.roomBeside) {
            // The old items stay as they were, with the new key added after them.
            EXPECT_TRUE(after.startsWith(before)) << after.toStdString();
            EXPECT_TRUE(after.contains("Longer=" + QByteArray(400, 'x') + '\n')) << after.toStdString();
        } else {
            EXPECT_EQ(after, before);
        }
        // When the copies go beside the file, the live folder and the link remain and the crashed
        // folder is gone. Otherwise only a.ini may be there.
        EXPECT_EQ(QDir(settingsFolder)
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  c.roomBeside && c.temporaryFolder != Usable ? QStringList(
                      {QFileInfo(live).fileName(), QFileInfo(link).fileName(), QStringLiteral("a.ini")})
                                                              : QStringList({QStringLiteral("a.ini")}));
        if (c.roomBeside) {
            EXPECT_FALSE(QFileInfo::exists(crashed)) << "a crashed run's folder of copies is left behind";
            EXPECT_TRUE(QFileInfo::exists(live + QStringLiteral("/copy1.ini")))
                << "a live program's folder was removed";
            EXPECT_TRUE(QFileInfo(link).isSymLink());
            EXPECT_TRUE(QFileInfo::exists(linked + QStringLiteral("/copy1.ini"))) << "a link was followed";
        }
        // In the usable temporary folder, only the live folder and the link may remain.
        if (c.temporaryFolder == Usable) {
            EXPECT_EQ(QDir(temporary).entryList({QStringLiteral("*tarnwick*")},
                                                QDir::AllEntries | QDir::Hidden | QDir::System
                                                    | QDir::NoDotAndDotDot),
                      QStringList({QFileInfo(live).fileName(), QFileInfo(link).fileName()}));
        }
    }
}

// A change that no UpdateFile saved reaches the file at the next turn of
// the event loop, and as the store goes.
TEST_F(Settings, AChangeReachesTheFileWithoutUpdateFile)
{
    const QString path = File("unsaved.ini");
    auto store = std::make_unique<TFcRegIniFile>();
    store->SetPath(path);
    store->WriteInteger(QStringLiteral("Bar"), QStringLiteral("Count"), 3);
    // The save was posted to the event loop, so both calls are needed to run it.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(SettingsBytes(path).contains("Count=3")) << SettingsBytes(path).toStdString();
    store->WriteInteger(QStringLiteral("Bar"), QStringLiteral("Count"), 4);
    // Destroying the store writes the change of 4 that was not yet saved.
    store.reset();
    EXPECT_TRUE(SettingsBytes(path).contains("Count=4")) << SettingsBytes(path).toStdString();
}

// Another program saves the file while a change here waits: the save here
// keeps what the other program wrote.
TEST_F(Settings, ASaveKeepsWhatAnotherProgramSavedMeanwhile)
{
    const QString path = File("shared.ini");
    PutSettingsBytes(path, "[Bar]\nCount=1\n");
    TFcRegIniFile store;
    store.SetPath(path);
    EXPECT_EQ(store.ReadInteger(QStringLiteral("Bar"), QStringLiteral("Count"), 0), 1);
    store.WriteInteger(QStringLiteral("Bar"), QStringLiteral("Width"), 80);
    // Another writer changes the file between this write and the save. The save must merge: Width
    // follows Count, and the Find section is kept.
    PutSettingsBytes(path, "[Bar]\nCount=1\n\n[Find]\nText_Item0=other\n");
    store.UpdateFile();
    EXPECT_EQ(SettingsBytes(path), QByteArray("[Bar]\nCount=1\nWidth=80\n\n[Find]\nText_Item0=other\n"));
}

// Saves keys for a test in another process: runs only when started by one.
TEST_F(Settings, SavesKeysForAnotherProcess)
{
    const QString path = qEnvironmentVariable("TW_SETTINGS_SAVER_FILE");
    const QString prefix = qEnvironmentVariable("TW_SETTINGS_SAVER_PREFIX");
    if (path.isEmpty() || prefix.isEmpty())
        GTEST_SKIP() << "started only by another test";
    TFcRegIniFile store;
    store.SetPath(path);
    // Each of the 25 keys gets its own UpdateFile, so the two processes' saves interleave many
    // times.
    for (int i = 0; i < 25; ++i) {
        store.WriteInteger(QStringLiteral("Keys"), prefix + QString::number(i), i);
        store.UpdateFile();
    }
}

// Two programs save different keys of one file at once, each key on its own
// save: the file ends with every key of both.
TEST_F(Settings, TwoProgramsSavingAtOnceKeepEachOthersKeys)
{
    const QString path = File("shared.ini");
    PutSettingsBytes(path, "[Keys]\nFirst=1\n");
    std::vector<std::unique_ptr<QProcess>> savers;
    // Both children are started before either is waited on, so they run at the same time.
    for (const char* prefix : {"A", "B"}) {
        auto saver = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TW_SETTINGS_SAVER_FILE"), path);
        env.insert(QStringLiteral("TW_SETTINGS_SAVER_PREFIX"), QString::fromLatin1(prefix));
        saver->setProcessEnvironment(env);
        saver->setProcessChannelMode(QProcess::ForwardedChannels);
        saver->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=Settings.SavesKeysForAnotherProcess")});
        ASSERT_TRUE(saver->waitForStarted(10000)) << "waited for a saving process to start";
        savers.push_back(std::move(saver));
    }
    for (const auto& saver : savers) {
        ASSERT_TRUE(saver->waitForFinished(60000)) << "waited for a saving process to finish";
        EXPECT_EQ(saver->exitCode(), 0);
    }
    QSettings read(path, QSettings::IniFormat);
    QStringList missing;
    for (const char* prefix : {"A", "B"}) {
        for (int i = 0; i < 25; ++i) {
            const QString key = QStringLiteral("Keys/") + QString::fromLatin1(prefix) + QString::number(i);
            // The contains check catches a missing "0" key, whose default toInt() of 0 would
            // otherwise pass.
            if (read.value(key).toInt() != i || !read.contains(key))
                missing << key;
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(read.value(QStringLiteral("Keys/First")).toInt(), 1);
    // The lock file is the settings path plus ".lock".
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".lock"))) << "the lock file is left behind";
}

// A link planted under the name of the settings file's lock file: the save
// creates nothing where it leads, and fails and says so.
TEST_F(Settings, ALinkInPlaceOfTheSettingsLockFileIsNotFollowed)
{
    const QString path = File("shared.ini");
    const QString victim = File("created-elsewhere");
    // The link points to a name that doesn't exist yet. Following it would create that file.
    ASSERT_TRUE(QFile::link(victim, path + QStringLiteral(".lock")));
    TFcRegIniFile store;
    store.SetPath(path);
    store.WriteInteger(QStringLiteral("Bar"), QStringLiteral("Width"), 80);
    EXPECT_THROW(store.UpdateFile(), EFcError);
    EXPECT_FALSE(QFileInfo::exists(victim));
    // The settings file itself is not created either.
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A file saved before reads the same and keeps its bytes through a save that
// changes a value and one that changes it back.
TEST_F(Settings, AStoredFileKeepsItsBytesThroughASave)
{
    const QString path = File("stored.ini");
    PutSettingsBytes(path, storedSettings);
    TFcRegIniFile store;
    store.SetPath(path);
    EXPECT_EQ(store.ReadString(QStringLiteral("Zeta"), QStringLiteral("Text_Item0"), {}), "a, b; c");
    EXPECT_EQ(store.ReadString(QStringLiteral("Zeta"), QStringLiteral("Text_Item1"), {}),
              QStringLiteral("Grüße"));
    EXPECT_EQ(store.ReadString(QStringLiteral("Alpha"), QStringLiteral("My Name"), {}), "\"quoted\"");
    // A save with nothing changed leaves every byte. Changing Color and then setting it back must
    // restore the same bytes.
    store.UpdateFile();
    EXPECT_EQ(SettingsBytes(path), storedSettings);
    store.WriteInteger(QStringLiteral("Alpha"), QStringLiteral("Color"), 255);
    store.UpdateFile();
    EXPECT_NE(SettingsBytes(path), storedSettings);
    store.WriteInteger(QStringLiteral("Alpha"), QStringLiteral("Color"), 16711680);
    store.UpdateFile();
    EXPECT_EQ(SettingsBytes(path), storedSettings);

    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    // The registry path type maps to tarnwick/components.ini under XDG_CONFIG_HOME. There,
    // Bars/Visible is stored under the HKEY_CURRENT_USER section with the key's path as a prefix.
    const QString components = dir.filePath(QStringLiteral("tarnwick/components.ini"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(components).path()));
    PutSettingsBytes(components, storedSettings);
    TFcRegIniFile registry;
    registry.SetPathType(ptRegistry);
    registry.SetPath(QStringLiteral("\\Software\\Tarnwick\\Test"));
    ASSERT_EQ(registry.FileName(), components);
    EXPECT_TRUE(registry.ReadBool(QStringLiteral("Bars"), QStringLiteral("Visible"), false));
    // The value is already true, so the save must write back the same bytes.
    registry.WriteBool(QStringLiteral("Bars"), QStringLiteral("Visible"), true);
    registry.UpdateFile();
    EXPECT_EQ(SettingsBytes(registry.FileName()), storedSettings);
    qunsetenv("XDG_CONFIG_HOME");
}

// Reports a blinking flag that the test sets, and records each state passed to Blink.
struct BlinkProbe : IFcBlinkingControl {
    bool blinking = false;
    QList<TBlinkState> seen;
    bool GetBlinking() const override { return blinking; }
    void Blink(TBlinkState s) override { seen << s; }
};

TEST_F(Settings, BlinkingListTicksOnlyBlinkingMembersAndLivesWithThem)
{
    BlinkProbe a, b;
    a.blinking = true;
    EnsureBlinkingControls().Add(&a);
    EnsureBlinkingControls().Add(&b);
    TFcBlinkingControlsList* list = BlinkingControls();
    ASSERT_NE(list, nullptr);
    // The list starts off. Two ticks give On and then Off to the blinking member only.
    EXPECT_EQ(list->State(), bsOff);
    list->SetIntervalOn(300);
    list->Tick();
    list->Tick();
    EXPECT_EQ(a.seen, (QList<TBlinkState>{bsOn, bsOff}));
    EXPECT_TRUE(b.seen.isEmpty());
    EXPECT_EQ(list->Timer().interval(), 300);  // bsOff lasts the on-interval
    // The list is not freed while it still has members.
    FreeBlinkingControlsListIfEmpty();
    EXPECT_EQ(BlinkingControls(), list);
    list->Remove(&a);
    list->Remove(&b);
    FreeBlinkingControlsListIfEmpty();
    EXPECT_EQ(BlinkingControls(), nullptr);
}

// Panes and labels that stand still leave the program asleep: the shared
// timer runs from the first member that blinks to the tick after the last
// one stopped.
TEST_F(Settings, BlinkingTimerRunsOnlyWhileAMemberBlinks)
{
    BlinkProbe still, blinker;
    TFcBlinkingControlsList& list = EnsureBlinkingControls();
    list.Add(&still);
    // With only a still member, the timer is idle. Adding one that blinks starts it.
    EXPECT_FALSE(list.Timer().isActive());
    blinker.blinking = true;
    list.Add(&blinker);
    EXPECT_TRUE(list.Timer().isActive());
    list.Tick();
    blinker.blinking = false;
    list.BlinkingChanged();
    // The tick after the last member stopped halts the timer without blinking the stopped member,
    // so it saw only bsOn.
    list.Tick();
    EXPECT_FALSE(list.Timer().isActive());
    EXPECT_EQ(blinker.seen, QList<TBlinkState>{bsOn});
    still.blinking = true;
    // BlinkingChanged starts the timer again as soon as a member blinks.
    list.BlinkingChanged();
    EXPECT_TRUE(list.Timer().isActive());
    list.Remove(&still);
    list.Remove(&blinker);
    // The list is shared, so it is freed here and later tests start without it.
    FreeBlinkingControlsListIfEmpty();
}

}  // namespace
}  // namespace tw::controls

#include "fcsettings_test.moc"
