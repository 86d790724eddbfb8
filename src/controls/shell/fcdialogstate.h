#pragma once
// The state a shell dialog keeps between runs: the window's restored size
// and state, and for the file dialogs whether the tree was shown and where
// the splitter stood. A caller keeps it where it likes, as bytes or as one
// byte-array value of a QSettings file; the dialogs store nothing by
// themselves.
//
// Layout (integers little-endian): width (4 bytes, signed), height (4),
// window state (1: 0 normal, 1 minimised, 2 maximised) - 9 bytes; a file
// dialog adds the tree byte (1 shown, 0 not) and the splitter position (4) -
// 14 bytes. Reading a stream shorter than its layout throws and changes
// nothing.

#include <QByteArray>
#include <QString>

#include <cstdint>

class QSettings;

namespace tw::controls::shell {

enum TWindowState : std::uint8_t { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

struct DialogState {
    std::int32_t FormWidth = -1;
    std::int32_t FormHeight = -1;
    TWindowState FormWindowState = wsNormal;
};

struct FileDialogState : DialogState {
    bool ShowTree = false;
    std::int32_t FormSplitterPos = -1;
};

QByteArray WriteDialogState(const DialogState& state);
QByteArray WriteDialogState(const FileDialogState& state);
// Both throw std::runtime_error on a stream too short; the state is kept then.
void ReadDialogState(const QByteArray& bytes, DialogState& state);
void ReadDialogState(const QByteArray& bytes, FileDialogState& state);

// The state as one byte-array value named valueName under keyPath of a
// settings file. Reading a missing value returns false and leaves the state.
void WriteDialogStateToSettings(QSettings& settings, const QString& keyPath, const QString& valueName,
                                const QByteArray& bytes);
bool ReadDialogStateFromSettings(QSettings& settings, const QString& keyPath, const QString& valueName,
                                 QByteArray& bytes);

}  // namespace tw::controls::shell
