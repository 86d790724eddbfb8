#include "controls/shell/fcdialogstate.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace tw::controls::shell {
namespace {

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

TEST(DialogState, BothLayoutsWriteAndReadBackLittleEndian)
{
    DialogState plain;
    plain.FormWidth = 0x01020304;
    plain.FormHeight = -1;
    plain.FormWindowState = wsMaximized;
    const QByteArray nine = Bytes({4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF, 2});
    EXPECT_EQ(WriteDialogState(plain), nine);
    DialogState back;
    ReadDialogState(nine, back);
    EXPECT_EQ(back.FormWidth, 0x01020304);
    EXPECT_EQ(back.FormHeight, -1);
    EXPECT_EQ(back.FormWindowState, wsMaximized);

    FileDialogState file;
    file.FormWidth = 600;
    file.FormHeight = 450;
    file.ShowTree = true;
    file.FormSplitterPos = 210;
    const QByteArray fourteen = Bytes({0x58, 2, 0, 0, 0xC2, 1, 0, 0, 0, 1, 210, 0, 0, 0});
    EXPECT_EQ(WriteDialogState(file), fourteen);
    FileDialogState fileBack;
    ReadDialogState(fourteen, fileBack);
    EXPECT_EQ(fileBack.FormWidth, 600);
    EXPECT_EQ(fileBack.FormHeight, 450);
    EXPECT_EQ(fileBack.FormWindowState, wsNormal);
    EXPECT_TRUE(fileBack.ShowTree);
    EXPECT_EQ(fileBack.FormSplitterPos, 210);
    fileBack.ShowTree = true;
    ReadDialogState(Bytes({1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}), fileBack);
    EXPECT_FALSE(fileBack.ShowTree);
    EXPECT_EQ(fileBack.FormSplitterPos, -1);
}

TEST(DialogState, AShortStreamThrowsAndLeavesTheStateAlone)
{
    FileDialogState state;
    state.FormWidth = 640;
    EXPECT_THROW(ReadDialogState(Bytes({1, 0, 0, 0, 1, 0, 0, 0, 0}), state), std::runtime_error);
    EXPECT_EQ(state.FormWidth, 640);
    DialogState plain;
    EXPECT_THROW(ReadDialogState(QByteArray(8, '\0'), plain), std::runtime_error);
}

TEST(DialogState, TheSettingsValueHoldsTheBytesUnderTheCallersKey)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/state.ini";
    const QByteArray state = Bytes({0x58, 2, 0, 0, 0xC2, 1, 0, 0, 2, 1, 210, 0, 0, 0});
    {
        QSettings settings(path, QSettings::IniFormat);
        WriteDialogStateToSettings(settings, "Dialogs/Open", "State", state);
    }
    QSettings settings(path, QSettings::IniFormat);
    QByteArray back;
    ASSERT_TRUE(ReadDialogStateFromSettings(settings, "Dialogs/Open", "State", back));
    EXPECT_EQ(back, state);
    QByteArray untouched = "keep";
    EXPECT_FALSE(ReadDialogStateFromSettings(settings, "Dialogs/Open", "Missing", untouched));
    EXPECT_EQ(untouched, "keep");
}

}  // namespace
}  // namespace tw::controls::shell
