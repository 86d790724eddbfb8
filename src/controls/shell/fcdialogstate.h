#pragma once
// The state a shell dialog keeps between runs: its window's restored size
// and window state and, for the file dialogs, whether the tree was shown and
// where the splitter stood. The caller decides where it lives; the dialogs
// store nothing by themselves.
//
// Stream layout, little-endian, no header:
//   bytes 0-3   FormWidth (signed 32 bits; -1 none stored)
//   bytes 4-7   FormHeight (signed 32 bits)
//   byte  8     FormWindowState (0 normal, 1 minimised, 2 maximised)
// and, for the open and save dialogs, 14 bytes in all:
//   byte  9     1 when the tree is shown, else 0
//   bytes 10-13 FormSplitterPos (signed 32 bits; -1 none stored)
//
// In a settings file the stream is one byte-array value under the caller's
// key. A stream too short, or a window state out of range, throws
// std::runtime_error and leaves the state as it was.
//
//   TFcDialogState state;
//   QBuffer buffer(&bytes); buffer.open(QIODevice::ReadOnly);
//   ReadDialogState(buffer, state);

#include <QByteArray>
#include <QString>

#include <cstdint>

class QIODevice;
class QSettings;

namespace tw::controls::shell {

enum TWindowState : std::uint8_t { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

struct TFcDialogState {
    std::int32_t FormWidth = -1;
    std::int32_t FormHeight = -1;
    TWindowState FormWindowState = wsNormal;
};

struct TFcFileDialogState {
    bool ShowTree = false;
    std::int32_t FormSplitterPos = -1;
};

constexpr int kDialogStateSize = 9;
constexpr int kFileDialogStateSize = 14;

// The first 9 bytes.
void WriteDialogState(QIODevice& stream, const TFcDialogState& state);
void ReadDialogState(QIODevice& stream, TFcDialogState& state);
// The 5 bytes the file dialogs add after them.
void WriteFileDialogState(QIODevice& stream, const TFcFileDialogState& state);
void ReadFileDialogState(QIODevice& stream, TFcFileDialogState& state);

// One binary value valueName under keyPath (groups separated by "/") of
// settings. Reading answers false, and leaves data alone, when no value is
// stored there; a stored value of another kind throws std::runtime_error.
void WriteStateValue(QSettings& settings, const QString& keyPath, const QString& valueName,
                     const QByteArray& data);
bool ReadStateValue(QSettings& settings, const QString& keyPath, const QString& valueName, QByteArray& data);

}  // namespace tw::controls::shell
