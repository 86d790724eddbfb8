#include "controls/shell/fcdialogstate.h"

#include <QSettings>

#include <stdexcept>

namespace tw::controls::shell {

namespace {

void PutInt(QByteArray& out, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((u >> shift) & 0xFF));
}

std::int32_t GetInt(const QByteArray& in, int at)
{
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(in[at + i])) << (8 * i);
    return static_cast<std::int32_t>(u);
}

void RequireSize(const QByteArray& bytes, int size)
{
    if (bytes.size() < size)
        throw std::runtime_error("Stream read error: the dialog state needs " + std::to_string(size)
                                 + " bytes, found " + std::to_string(bytes.size()));
}

TWindowState StateFromByte(std::uint8_t b)
{
    return b == wsMinimized ? wsMinimized : b == wsMaximized ? wsMaximized : wsNormal;
}

}  // namespace

QByteArray WriteDialogState(const DialogState& state)
{
    QByteArray out;
    PutInt(out, state.FormWidth);
    PutInt(out, state.FormHeight);
    out.append(static_cast<char>(state.FormWindowState));
    return out;
}

QByteArray WriteDialogState(const FileDialogState& state)
{
    QByteArray out = WriteDialogState(static_cast<const DialogState&>(state));
    out.append(static_cast<char>(state.ShowTree ? 1 : 0));
    PutInt(out, state.FormSplitterPos);
    return out;
}

void ReadDialogState(const QByteArray& bytes, DialogState& state)
{
    RequireSize(bytes, 9);
    state.FormWidth = GetInt(bytes, 0);
    state.FormHeight = GetInt(bytes, 4);
    state.FormWindowState = StateFromByte(static_cast<std::uint8_t>(bytes[8]));
}

void ReadDialogState(const QByteArray& bytes, FileDialogState& state)
{
    RequireSize(bytes, 14);
    ReadDialogState(bytes, static_cast<DialogState&>(state));
    state.ShowTree = bytes[9] != 0;
    state.FormSplitterPos = GetInt(bytes, 10);
}

void WriteDialogStateToSettings(QSettings& settings, const QString& keyPath, const QString& valueName,
                                const QByteArray& bytes)
{
    settings.beginGroup(keyPath);
    settings.setValue(valueName, bytes);
    settings.endGroup();
}

bool ReadDialogStateFromSettings(QSettings& settings, const QString& keyPath, const QString& valueName,
                                 QByteArray& bytes)
{
    settings.beginGroup(keyPath);
    const QVariant value = settings.value(valueName);
    settings.endGroup();
    if (!value.isValid())
        return false;
    // Room for 128 bytes, as much as any dialog's state takes.
    bytes = value.toByteArray().left(128);
    return true;
}

}  // namespace tw::controls::shell
