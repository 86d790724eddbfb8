#include "session/appservices.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSaveFile>
#include <QUrl>

#include <iostream>
#include <utility>

namespace tw::app {

namespace {

MessageBoxHandler& CurrentMessageBoxHandler()
{
    static MessageBoxHandler handler;
    return handler;
}

TerminateHandler& CurrentTerminateHandler()
{
    static TerminateHandler handler;
    return handler;
}

ChoiceHandler& CurrentChoiceHandler()
{
    static ChoiceHandler handler;
    return handler;
}

MessageBoxWindows& CurrentWindows()
{
    static MessageBoxWindows windows;
    return windows;
}

}  // namespace

void ShowMessageBox(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon,
                    MessageModality modality)
{
    const MessageBoxWindows& windows = CurrentWindows();
    // The window the user works in shows the box, on top of it.
    const MessageBoxRequest request{windows.Owner ? windows.Owner(parent) : parent, text, caption, icon,
                                    modality};
    if (const MessageBoxHandler& handler = CurrentMessageBoxHandler())
        handler(request);
    else if (windows.Show)
        windows.Show(request);
    else
        std::cerr << caption.toStdString() << ": " << text.toStdString() << '\n';
}

bool AskChoice(QWidget* parent, const QString& text, const QString& caption, const QString& first,
               const QString& second)
{
    const MessageBoxWindows& windows = CurrentWindows();
    const ChoiceRequest request{
        {windows.Owner ? windows.Owner(parent) : parent, text, caption, MessageIcon::Warning,
         MessageModality::Window},
        first,
        second};
    if (const ChoiceHandler& handler = CurrentChoiceHandler())
        return handler(request);
    if (windows.Choose)
        return windows.Choose(request);
    std::cerr << caption.toStdString() << ": " << text.toStdString() << " (" << first.toStdString() << ")\n";
    return true;
}

ChoiceHandler SetChoiceHandler(ChoiceHandler handler)
{
    return std::exchange(CurrentChoiceHandler(), std::move(handler));
}

void SetMessageBoxWindows(MessageBoxWindows windows)
{
    CurrentWindows() = windows;
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    return std::exchange(CurrentMessageBoxHandler(), std::move(handler));
}

void TerminateApplication()
{
    if (const TerminateHandler& handler = CurrentTerminateHandler())
        handler();
    else
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

TerminateHandler SetTerminateHandler(TerminateHandler handler)
{
    return std::exchange(CurrentTerminateHandler(), std::move(handler));
}

bool OpenHelpPage(const QString& programFolder, const QString& fileName)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(programFolder).filePath(fileName)));
}

namespace {

bool HelpPageThere(const QString& programFolder, const QString& fileName)
{
    return QFileInfo(QDir(programFolder).filePath(fileName)).isFile();
}

}  // namespace

// Without a browser the page is still there to be read: the user is told the
// file and how to open it, the file's path on a line of its own to be copied.
QString HelpPageFailureText(const QString& programFolder, const QString& fileName)
{
    if (HelpPageThere(programFolder, fileName))
        return QStringLiteral("No web browser was found to show the help page ") + fileName
            + QStringLiteral(".\nThe page is the file\n")
            + QDir::toNativeSeparators(QDir(programFolder).absoluteFilePath(fileName))
            + QStringLiteral("\nOpen it in a web browser, or read it in any text viewer.");
    return QStringLiteral("The help page ") + fileName + QStringLiteral(" could not be opened");
}

void ShowHelpPage(QWidget* parent, const QString& programFolder, const QString& fileName)
{
    if (OpenHelpPage(programFolder, fileName))
        return;
    // A missing page is a fault of the installation; a missing browser is not.
    const bool there = HelpPageThere(programFolder, fileName);
    ShowMessageBox(parent, HelpPageFailureText(programFolder, fileName),
                   there ? QStringLiteral("Help") : QStringLiteral("Error"),
                   there ? MessageIcon::Information : MessageIcon::Stop, MessageModality::Window);
}

QStringList InstallHelpPages(const QString& programFolder)
{
    QStringList failed;
    const QDir pages(QStringLiteral(":/help"));
    QDir().mkpath(programFolder);
    for (const QString& name : pages.entryList(QDir::Files, QDir::Name)) {
        QFile source(pages.filePath(name));
        if (!source.open(QIODevice::ReadOnly)) {
            failed << name;
            continue;
        }
        const QByteArray text = source.readAll();
        const QString targetName = QDir(programFolder).filePath(name);
        QFile current(targetName);
        if (current.open(QIODevice::ReadOnly) && current.readAll() == text)
            continue;
        current.close();
        QSaveFile target(targetName);
        if (!target.open(QIODevice::WriteOnly) || target.write(text) != text.size() || !target.commit())
            failed << name;
    }
    return failed;
}

}  // namespace tw::app
