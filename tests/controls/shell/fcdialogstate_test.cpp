// The state the shell dialogs keep between runs: the 9- and 14-byte streams
// both ways, what a damaged stream does, and the value in a settings file.

#include "shellfixture.h"

#include "controls/shell/fcdialogstate.h"

#include <QBuffer>
#include <QSettings>
#include <QTemporaryDir>

#include <stdexcept>

namespace tw::controls::shell {
namespace {

// Each int is cast to char, so values 128 to 255 become the matching byte.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(static_cast<char>(v));
    return bytes;
}

// Writes the dialog state, then the file-dialog part if given, into one buffer in the same order
// the readers expect.
QByteArray Written(const TFcDialogState& state, const TFcFileDialogState* file)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteDialogState(buffer, state);
    if (file)
        WriteFileDialogState(buffer, *file);
    return bytes;
}

TEST(DialogStateTest, TheStreamHoldsSizeStateTreeAndSplitterLittleEndian)
{
    const struct {
        const char* what;
        TFcDialogState state;
        bool file;
        TFcFileDialogState fileState;
        QByteArray bytes;
    } cases[] = {
        {"nothing stored yet", {}, false, {}, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0})},
        {"a folder window, maximised",
         {358, 325, wsMaximized},
         false,
         {},
         Bytes({0x66, 0x01, 0, 0, 0x45, 0x01, 0, 0, 2})},
        {"a file window with its tree",
         {560, 420, wsNormal},
         true,
         {true, 200},
         Bytes({0x30, 0x02, 0, 0, 0xA4, 0x01, 0, 0, 0, 1, 0xC8, 0, 0, 0})},
        {"a file window without tree or splitter",
         {70000, 1, wsMinimized},
         true,
         {false, -1},
         Bytes({0x70, 0x11, 0x01, 0, 1, 0, 0, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Written(c.state, c.file ? &c.fileState : nullptr), c.bytes) << c.what;

        QByteArray bytes = c.bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // The state starts with values unlike every case, so a field the reader skipped would show
        // up in the checks.
        TFcDialogState state{1, 2, wsMinimized};
        ReadDialogState(buffer, state);
        EXPECT_EQ(state.FormWidth, c.state.FormWidth) << c.what;
        EXPECT_EQ(state.FormHeight, c.state.FormHeight) << c.what;
        EXPECT_EQ(state.FormWindowState, c.state.FormWindowState) << c.what;
        if (c.file) {
            // The tree flag starts opposite to the expected one and the splitter at 12345, for the
            // same reason.
            TFcFileDialogState file{!c.fileState.ShowTree, 12345};
            ReadFileDialogState(buffer, file);
            EXPECT_EQ(file.ShowTree, c.fileState.ShowTree) << c.what;
            EXPECT_EQ(file.FormSplitterPos, c.fileState.FormSplitterPos) << c.what;
        }
        // Each read must use up exactly the bytes written, with nothing left over.
        EXPECT_TRUE(buffer.atEnd()) << c.what;
    }
}

TEST(DialogStateTest, ADamagedStreamIsRefusedAndTheStateKept)
{
    const struct {
        const char* what;
        QByteArray bytes;
        bool file;
    } cases[] = {
        {"empty", {}, false},
        {"cut in the height", Bytes({1, 0, 0, 0, 2, 0}), false},
        {"a window state past maximised", Bytes({1, 0, 0, 0, 2, 0, 0, 0, 3}), false},
        {"cut in the splitter", Bytes({1, 0, 0, 0, 2, 0, 0, 0, 0, 1, 7}), true},
    };
    for (const auto& c : cases) {
        QByteArray bytes = c.bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TFcDialogState state{358, 325, wsMaximized};
        TFcFileDialogState file{true, 160};
        try {
            ReadDialogState(buffer, state);
            ReadFileDialogState(buffer, file);
            FAIL() << c.what << ": read without complaint";
        } catch (const std::runtime_error&) {
        }
        // Where the dialog part is the damaged one, the earlier values must survive, so the reader
        // does not assign fields before the whole record checks out.
        if (!c.file) {
            EXPECT_EQ(state.FormWidth, 358) << c.what;
            EXPECT_EQ(state.FormWindowState, wsMaximized) << c.what;
        }
        // The file state is never overwritten: either its read is never reached, or, in the
        // splitter case, it throws first.
        EXPECT_TRUE(file.ShowTree) << c.what;
        EXPECT_EQ(file.FormSplitterPos, 160) << c.what;
    }
}

TEST(DialogStateTest, TheSettingsValueRoundTripsUnderTheCallersKey)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings settings(dir.filePath(QStringLiteral("state.ini")), QSettings::IniFormat);
    QByteArray data = Bytes({9});
    // A missing value returns false and leaves data as it was.
    EXPECT_FALSE(ReadStateValue(settings, QStringLiteral("Dialogs/Folder"), QStringLiteral("State"), data));
    EXPECT_EQ(data, Bytes({9})) << "nothing stored leaves the caller's data";

    const QByteArray state = Written({400, 300, wsMaximized}, nullptr);
    // The group is written with a trailing slash and read back without one, and both reach the
    // same key.
    WriteStateValue(settings, QStringLiteral("Dialogs/Folder/"), QStringLiteral("State"), state);
    QSettings again(dir.filePath(QStringLiteral("state.ini")), QSettings::IniFormat);
    ASSERT_TRUE(ReadStateValue(again, QStringLiteral("Dialogs/Folder"), QStringLiteral("State"), data));
    EXPECT_EQ(data, state);

    // Another kind of value, or far more than a state, is no state.
    again.setValue(QStringLiteral("Dialogs/Text/State"), QStringLiteral("wide"));
    again.setValue(QStringLiteral("Dialogs/Long/State"), QByteArray(129, 'x'));
    // A string value, or a byte array of 129 bytes, throws instead of being taken as a state. Data
    // keeps what it held before.
    EXPECT_THROW(ReadStateValue(again, QStringLiteral("Dialogs/Text"), QStringLiteral("State"), data),
                 std::runtime_error);
    EXPECT_THROW(ReadStateValue(again, QStringLiteral("Dialogs/Long"), QStringLiteral("State"), data),
                 std::runtime_error);
    EXPECT_EQ(data, state);
}

}  // namespace
}  // namespace tw::controls::shell
