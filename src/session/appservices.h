#pragma once
// The few services every window of the program reaches for: message boxes,
// ending the program and opening help pages. Nothing here draws: the boxes
// are drawn by the program's windows (app/messagebox.h), which hand their
// drawing in once (SetMessageBoxWindows) before the first box.
//
// Message boxes and the end of the program go through replaceable handlers, so
// that a test can record what a window would have said, or that it asked the
// program to end, instead of blocking on a modal box or leaving the event loop:
//
//   std::vector<MessageBoxRequest> shown;
//   auto previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) { shown.push_back(r); });
//   ...
//   SetMessageBoxHandler(previous);

#include <QString>

#include <functional>

class QUrl;
class QWidget;

namespace tw::app {

enum class MessageIcon { Stop, Warning, Information };

// Application: the box blocks every window of the program (the start-up's
// fatal errors). Window: it blocks only its parent's window.
enum class MessageModality { Application, Window };

struct MessageBoxRequest {
    QWidget* Parent = nullptr;
    QString Text;
    QString Caption;
    MessageIcon Icon = MessageIcon::Stop;
    MessageModality Modality = MessageModality::Application;
};

using MessageBoxHandler = std::function<void(const MessageBoxRequest&)>;

// A question with two answers (warning icon, window-modal).
struct ChoiceRequest {
    MessageBoxRequest Box;
    QString First, Second;
};
using ChoiceHandler = std::function<bool(const ChoiceRequest&)>;

// Shows an OK box and returns when the user closed it. The box belongs to the
// window the user works in (MessageBoxWindows::Owner), so that it opens on top of it.
// One box at a time: a box asked for while another is open (by a timer, a
// poll, an error of an event delivered meanwhile) is not opened over it but
// after it, and the call returns at once; the same text and caption as the
// open box or one already waiting is shown once. Never under the network
// lock (data::NetworkLock::BoxRefused).
void ShowMessageBox(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon,
                    MessageModality modality);

// One thing the user did (a click, a key), held while its handler runs: a box
// with the same text and caption as one it showed already is not shown
// again, however many of its steps meet the same failure. A later action
// shows it again. Nested, the outermost one is the action.
class OneUserAction {
public:
    OneUserAction();
    ~OneUserAction();
    OneUserAction(const OneUserAction&) = delete;
    OneUserAction& operator=(const OneUserAction&) = delete;
};

// The program's own work that no user action started (the update poll's
// tick), held while it runs. Its boxes never stack: one that would join a
// box already up, or follow another box of the same run, goes to the status
// bar (said through stillFailing) instead. A failure a run told already, in
// the same text and caption, is not told again by the next run that meets
// it unchanged, nor is what follows from it in that run: stillFailing says
// it is still so. A run that completes
// without meeting it forgets it, so that its return is told again.
// NothingDone: the run left at once without reaching the files (nothing
// changed); what was told stays told.
class BackgroundWork {
public:
    explicit BackgroundWork(std::function<void(const QString& text)> stillFailing);
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;
    void NothingDone() { judged_ = false; }

private:
    std::function<void(const QString&)> previous_;
    bool judged_ = true;
    int exceptions_;
};

// What draws the boxes. Until the windows hand theirs in, a box opens over the
// parent it was asked for and its text goes to the standard error stream.
struct MessageBoxWindows {
    // The window a box asked for by parent opens over.
    QWidget* (*Owner)(QWidget* parent) = nullptr;
    // Shows the box and returns when the user closed it.
    void (*Show)(const MessageBoxRequest& request) = nullptr;
    // Shows the question and returns whether the first answer was chosen.
    bool (*Choose)(const ChoiceRequest& request) = nullptr;
};
// Asks a question with two answers and returns whether the first was
// chosen; Escape and closing the box choose the second. Without windows the
// question goes to the standard error stream and the first answer is taken.
bool AskChoice(QWidget* parent, const QString& text, const QString& caption, const QString& first,
               const QString& second);
// Replaces the question's handler, as SetMessageBoxHandler the box's.
ChoiceHandler SetChoiceHandler(ChoiceHandler handler);
void SetMessageBoxWindows(MessageBoxWindows windows);
// Replaces the handler; an empty handler restores the real box. Returns the
// handler in use before.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// Asks the application to end once control is back in its event loop.
void TerminateApplication();
using TerminateHandler = std::function<void()>;
TerminateHandler SetTerminateHandler(TerminateHandler handler);

// Opens the help page fileName of the program folder in the desktop's browser.
// The desktop's opener answers after it has started: failed runs then, from
// the event loop, when it could not show the page (or at once, when there is
// no opener). The program goes on meanwhile.
void OpenHelpPage(const QString& programFolder, const QString& fileName, std::function<void()> failed);
// What to tell the user when OpenHelpPage failed: that no browser was found,
// with the page's path and how to read it, when the page is there, otherwise
// that the page could not be opened.
QString HelpPageFailureText(const QString& programFolder, const QString& fileName);
// Opens the help page and, when that fails, says why in a box owned by parent:
// "Help" when only the browser is missing, "Error" when the page is.
void ShowHelpPage(QWidget* parent, const QString& programFolder, const QString& fileName);
// What opens a page (a file's URL): by default the desktop's opener. A test
// puts its own in place to see which pages would open; an empty one restores
// the desktop's. Returns the one in use before.
using PageOpener = std::function<void(const QUrl& page, std::function<void()> failed)>;
PageOpener SetPageOpener(PageOpener opener);

// Writes the program's help pages into the program folder, replacing those
// whose text differs (a newer program brings newer pages). Returns the names
// of the pages that could not be written.
QStringList InstallHelpPages(const QString& programFolder);

}  // namespace tw::app
