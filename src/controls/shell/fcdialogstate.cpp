/*
 * Packs dialog sizes and flags into fixed little-endian byte layouts and stores them as one
 * byte-array value in QSettings. The stream helpers throw std::runtime_error on short reads or
 * writes. The readers check what they read before touching the caller's state.
 */
#include "controls/shell/fcdialogstate.h"

#include <QIODevice>
#include <QSettings>
#include <QVariant>

#include <stdexcept>

namespace tw::controls::shell {

namespace {

// What a stored state may hold at most; more is no state of ours.
constexpr int kMaxStateValue = 128;

void Put32(QByteArray& out, std::int32_t value)
{
    // Lowest byte first: 640 becomes 80 02 00 00, and -1 becomes four FF bytes.
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((u >> shift) & 0xFFu));
}

std::int32_t Get32(const QByteArray& in, int at)
{
    std::uint32_t u = 0;
    // Rebuilds from the highest byte down, the inverse of Put32. The caller has already checked
    // that four bytes exist from at onward.
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | static_cast<std::uint8_t>(in[at + i]);
    return static_cast<std::int32_t>(u);
}

void Write(QIODevice& stream, const QByteArray& bytes)
{
    if (stream.write(bytes) != bytes.size())
        throw std::runtime_error("Stream write error");
}

QByteArray Read(QIODevice& stream, int size)
{
    const QByteArray bytes = stream.read(size);
    if (bytes.size() != size)
        throw std::runtime_error("Stream read error");
    return bytes;
}

QString KeyOf(const QString& keyPath, const QString& valueName)
{
    QString key = keyPath;
    // Trailing slashes go first: ("Dialogs/Open/", "State") gives "Dialogs/Open/State", and an
    // empty keyPath gives just the value name.
    while (key.endsWith(QLatin1Char('/')))
        key.chop(1);
    return key.isEmpty() ? valueName : key + QLatin1Char('/') + valueName;
}

}  // namespace

void WriteDialogState(QIODevice& stream, const TFcDialogState& state)
{
    QByteArray bytes;
    Put32(bytes, state.FormWidth);
    Put32(bytes, state.FormHeight);
    bytes.append(static_cast<char>(state.FormWindowState));
    Write(stream, bytes);
}

void ReadDialogState(QIODevice& stream, TFcDialogState& state)
{
    const QByteArray bytes = Read(stream, kDialogStateSize);
    const auto windowState = static_cast<std::uint8_t>(bytes[8]);
    // Checked before any field is assigned, so a throw leaves state unchanged.
    if (windowState > wsMaximized)
        throw std::runtime_error("The stored window state is not one the dialog knows");
    state.FormWidth = Get32(bytes, 0);
    state.FormHeight = Get32(bytes, 4);
    state.FormWindowState = static_cast<TWindowState>(windowState);
}

void WriteFileDialogState(QIODevice& stream, const TFcFileDialogState& state)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(state.ShowTree ? 1 : 0));
    Put32(bytes, state.FormSplitterPos);
    Write(stream, bytes);
}

void ReadFileDialogState(QIODevice& stream, TFcFileDialogState& state)
{
    // Five bytes: the file-dialog part alone, read after ReadDialogState has taken the first nine.
    const QByteArray bytes = Read(stream, kFileDialogStateSize - kDialogStateSize);
    // Only exactly 1 means shown; any other byte reads as hidden.
    state.ShowTree = bytes[0] == 1;
    state.FormSplitterPos = Get32(bytes, 1);
}

void WriteStateValue(QSettings& settings, const QString& keyPath, const QString& valueName,
                     const QByteArray& data)
{
    settings.setValue(KeyOf(keyPath, valueName), data);
    // sync writes to storage at once, so a write failure shows in status here rather than later.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw std::runtime_error("The dialog state could not be written to the settings file");
}

bool ReadStateValue(QSettings& settings, const QString& keyPath, const QString& valueName, QByteArray& data)
{
    const QVariant value = settings.value(KeyOf(keyPath, valueName));
    if (!value.isValid())
        return false;
    if (value.metaType() != QMetaType::fromType<QByteArray>())
        throw std::runtime_error("The stored dialog state is not binary data");
    const QByteArray bytes = value.toByteArray();
    // Both checks throw before data is assigned, so data stays as it was.
    if (bytes.size() > kMaxStateValue)
        throw std::runtime_error("The stored dialog state is longer than a dialog state can be");
    data = bytes;
    return true;
}

}  // namespace tw::controls::shell
