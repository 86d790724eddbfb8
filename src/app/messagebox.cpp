#include "app/messagebox.h"

#include "controls/base/fcboxkeys.h"
#include "widgets/windowshowing.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace tw::app {

namespace {

bool StaysOnTop(const QWidget* window)
{
    return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// Keys typed on into a box were meant for the fields the user thought they
// had reached, not seeing the box: a blank or Return answered it unread, and
// the rest of an address went into the refused field and the fields after
// it. AskInBox has the box refuse them, and drop those typed while it was
// open once it closes; a key held from before neither answers it nor repeats
// on after it.
void ShowRealMessageBox(const MessageBoxRequest& r)
{
    std::unique_ptr<QMessageBox> box = MakeMessageBox(r);
    controls::AskInBox(*box);
}

bool ChooseInRealBox(const ChoiceRequest& r)
{
    std::unique_ptr<QMessageBox> box = MakeMessageBox(r.Box);
    box->setObjectName(QStringLiteral("Choice"));
    box->setStandardButtons(QMessageBox::NoButton);
    QPushButton* first = box->addButton(r.First, QMessageBox::YesRole);
    first->setObjectName(QStringLiteral("FirstChoice"));
    QPushButton* second = box->addButton(r.Second, QMessageBox::NoRole);
    second->setObjectName(QStringLiteral("SecondChoice"));
    box->setDefaultButton(first);
    box->setEscapeButton(second);
    controls::AskInBox(*box);
    return box->clickedButton() == first;
}

}  // namespace

QWidget* MessageBoxOwner(QWidget* parent)
{
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    if (!owner)
        owner = parent;
    // A window that stays on top (the task editor) would cover a box of the
    // window beneath it, whether that one is active or not.
    return widgets::OwnerOnTop(owner);
}

std::unique_ptr<QMessageBox> MakeMessageBox(const MessageBoxRequest& r)
{
    const QMessageBox::Icon icon = r.Icon == MessageIcon::Stop ? QMessageBox::Critical
        : r.Icon == MessageIcon::Warning                       ? QMessageBox::Warning
                                                               : QMessageBox::Information;
    auto box = std::make_unique<QMessageBox>(icon, r.Caption, r.Text, QMessageBox::Ok, r.Parent);
    box->setWindowModality(r.Modality == MessageModality::Application || !r.Parent ? Qt::ApplicationModal
                                                                                   : Qt::WindowModal);
    // Boxes raised during the start-up come before the main window is up; on
    // top they cannot hide behind another program's window. A box of a
    // stay-on-top window stays above it.
    if (r.Modality == MessageModality::Application || (r.Parent && StaysOnTop(r.Parent->window())))
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
    // A short text makes a narrow box, and the desktop then cuts its title
    // ("Use ri... pane"): the box is at least as wide as the title in a bold
    // title-bar font beside the bar's icon and buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        QFont title = box->font();
        title.setBold(true);
        const int wanted = QFontMetrics(title).horizontalAdvance(r.Caption) + kMessageBoxTitleBarRoom;
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0,
                      1, std::max(1, grid->columnCount()));
    }
    return box;
}

void InstallMessageBoxes()
{
    controls::DropHeldRepeatsAsWindowsOpen();
    SetMessageBoxWindows(MessageBoxWindows{&MessageBoxOwner, &ShowRealMessageBox, &ChooseInRealBox});
}

}  // namespace tw::app
