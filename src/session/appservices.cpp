#include "session/appservices.h"

#include "data/services/networklock.h"
#include "platform/db/fileio.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <deque>
#include <exception>
#include <functional>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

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

// The box open now and those asked for while it was: a timer or a poll that
// fails again while its first box waits for OK (a share gone, a file no
// longer reached) would otherwise open a second box over it, whose owner the
// first can no longer give back to. They wait their turn, each text once.
// A waiting box opens over the window the user works in then: the one it
// was asked for may be gone by its turn.
struct WaitingBox {
    QString text, caption;
    MessageIcon icon;
    MessageModality modality;
};
struct OpenBoxes {
    bool open = false;
    QString text, caption;
    std::deque<WaitingBox> waiting;
};
OpenBoxes& Boxes()
{
    static OpenBoxes boxes;
    return boxes;
}

// The boxes the user action under way has shown (OneUserAction), by text
// and caption: its steps (a query, then the chart's build) may each meet the
// same lost folder, and the user did one thing.
struct ActionBoxes {
    int depth = 0;
    std::vector<std::pair<QString, QString>> shown;
};
ActionBoxes& Action()
{
    static ActionBoxes action;
    return action;
}

// What the program's own work has told (BackgroundWork): the poll meets a
// lost share at every tick, and told once, the user has nothing to answer at
// the next one; the run under way, what it asked for, and whether it opened
// a box already.
struct BackgroundBoxes {
    int depth = 0;
    std::function<void(const QString&)> stillFailing;
    bool shown = false;
    std::vector<std::pair<QString, QString>> asked, told;
};
BackgroundBoxes& Background()
{
    static BackgroundBoxes background;
    return background;
}

bool Holds(const std::vector<std::pair<QString, QString>>& boxes, const QString& text, const QString& caption)
{
    return std::any_of(boxes.begin(), boxes.end(), [&](const std::pair<QString, QString>& b) {
        return b.first == text && b.second == caption;
    });
}

// A failure met again is the same failure though a number in its text
// moved on: a retry writes its batch to a file of a new number, a count
// grows.
QString WithoutNumbers(const QString& text)
{
    QString key;
    key.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isDigit())
            key += c;
        else if (key.isEmpty() || key.back() != QLatin1Char('#'))
            key += QLatin1Char('#');
    }
    return key;
}

// False when the box goes to the status bar instead.
bool BackgroundBoxMayOpen(const QString& shownText, const QString& caption, bool boxOpen)
{
    BackgroundBoxes& background = Background();
    if (background.depth == 0)
        return true;
    const QString text = WithoutNumbers(shownText);
    if (!Holds(background.asked, text, caption))
        background.asked.emplace_back(text, caption);
    // A box up already (its modal wait runs this work) or one this run
    // opened: a second would stack on it. A told failure has nothing new,
    // and what follows from it in the same run (the tick's own failure
    // after the push's) neither.
    const bool told = Holds(background.told, text, caption);
    if (told)
        background.shown = true;
    if (told || boxOpen || background.shown) {
        if (background.stillFailing)
            background.stillFailing(shownText);
        return false;
    }
    background.shown = true;
    background.told.emplace_back(text, caption);
    return true;
}

void ShowOneBox(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon,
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

}  // namespace

void ShowMessageBox(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon,
                    MessageModality modality)
{
    if (data::NetworkLock::BoxRefused(caption.toStdString(), text.toStdString()))
        return;
    OpenBoxes& boxes = Boxes();
    if (!BackgroundBoxMayOpen(text, caption, boxes.open))
        return;
    const auto same = [&](const QString& t, const QString& c) { return t == text && c == caption; };
    ActionBoxes& action = Action();
    if (action.depth > 0) {
        if (std::any_of(action.shown.begin(), action.shown.end(),
                        [&](const std::pair<QString, QString>& b) { return same(b.first, b.second); }))
            return;
        action.shown.emplace_back(text, caption);
    }
    if (boxes.open) {
        if (!same(boxes.text, boxes.caption)
            && std::none_of(boxes.waiting.begin(), boxes.waiting.end(),
                            [&](const WaitingBox& w) { return same(w.text, w.caption); }))
            boxes.waiting.push_back({text, caption, icon, modality});
        return;
    }
    struct Open {
        OpenBoxes& boxes;
        Open(OpenBoxes& b, const QString& text, const QString& caption) : boxes(b)
        {
            boxes.open = true;
            boxes.text = text;
            boxes.caption = caption;
        }
        ~Open() { boxes.open = false; }
    };
    {
        const Open open(boxes, text, caption);
        ShowOneBox(parent, text, caption, icon, modality);
    }
    while (!boxes.waiting.empty()) {
        const WaitingBox next = std::move(boxes.waiting.front());
        boxes.waiting.pop_front();
        const Open open(boxes, next.text, next.caption);
        ShowOneBox(nullptr, next.text, next.caption, next.icon, next.modality);
    }
}

OneUserAction::OneUserAction()
{
    ++Action().depth;
}

OneUserAction::~OneUserAction()
{
    ActionBoxes& action = Action();
    if (--action.depth == 0)
        action.shown.clear();
}

BackgroundWork::BackgroundWork(std::function<void(const QString& text)> stillFailing)
    : exceptions_(std::uncaught_exceptions())
{
    BackgroundBoxes& background = Background();
    previous_ = std::exchange(background.stillFailing, std::move(stillFailing));
    if (background.depth++ == 0) {
        background.asked.clear();
        background.shown = false;
    }
}

BackgroundWork::~BackgroundWork()
{
    BackgroundBoxes& background = Background();
    background.stillFailing = std::move(previous_);
    if (--background.depth > 0)
        return;
    // A run that did its work and did not meet a told failure saw it mended.
    // One cut short by a failure it did not tell leaves the rest unjudged.
    if (judged_ && std::uncaught_exceptions() == exceptions_) {
        std::vector<std::pair<QString, QString>> still;
        for (const auto& box : background.told)
            if (Holds(background.asked, box.first, box.second))
                still.push_back(box);
        background.told = std::move(still);
    }
    background.asked.clear();
    background.shown = false;
}

bool AskChoice(QWidget* parent, const QString& text, const QString& caption, const QString& first,
               const QString& second)
{
    if (data::NetworkLock::BoxRefused(caption.toStdString(), text.toStdString()))
        return false;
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

namespace {

PageOpener& CurrentPageOpener()
{
    static PageOpener opener;
    return opener;
}

// The desktop's opener, run so that its answer is heard: Qt starts it
// detached and takes its start for success, so that a desktop without a
// browser (xdg-open exits non-zero) left Help silent. Without xdg-open the
// desktop's other ways are Qt's, which fail at once when there is none.
void OpenOnDesktop(const QUrl& page, const std::function<void()>& failed)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(page) && failed)
            failed();
        return;
    }
    // Not parented and not deleted at the program's end: a QProcess destroyed
    // while its program runs kills it, and an opener may wait on the browser
    // it started until the user closes it.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({QString::fromUtf8(page.toEncoded())});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, [process, failed](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if ((status != QProcess::NormalExit || code != 0) && failed)
            failed();
    });
    QObject::connect(process, &QProcess::errorOccurred, [process, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;  // the end of a program that ran is told by finished
        process->deleteLater();
        if (failed)
            failed();
    });
    process->start();
}

}  // namespace

PageOpener SetPageOpener(PageOpener opener)
{
    return std::exchange(CurrentPageOpener(), std::move(opener));
}

void OpenHelpPage(const QString& programFolder, const QString& fileName, std::function<void()> failed)
{
    const QUrl page = QUrl::fromLocalFile(QDir(programFolder).filePath(fileName));
    if (const PageOpener& opener = CurrentPageOpener())
        opener(page, failed);
    else
        OpenOnDesktop(page, failed);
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
    // parent may have closed by the time the opener answers: a failure told
    // later opens over the window the user works in then.
    const auto answered = std::make_shared<bool>(false);
    OpenHelpPage(programFolder, fileName, [parent, answered, programFolder, fileName] {
        // A missing page is a fault of the installation; a missing browser is not.
        const bool there = HelpPageThere(programFolder, fileName);
        ShowMessageBox(*answered ? nullptr : parent, HelpPageFailureText(programFolder, fileName),
                       there ? QStringLiteral("Help") : QStringLiteral("Error"),
                       there ? MessageIcon::Information : MessageIcon::Stop, MessageModality::Window);
    });
    *answered = true;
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
        // Not QSaveFile: it commits a page the disk cut short.
        try {
            db::WriteFileWhole(QFile::encodeName(targetName).toStdString(), text.toStdString());
        } catch (const db::DbError&) {
            failed << name;
        }
    }
    return failed;
}

}  // namespace tw::app
