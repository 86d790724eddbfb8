#include "tasks/editchart/editchartform.h"

#include "controls/base/fcboxkeys.h"
#include "controls/base/fccontrol.h"
#include "controls/base/fcformkeys.h"
#include "controls/foundation/fcplacement.h"
#include "tasks/formvalues.h"
#include "ui_editchartform.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>

#include <algorithm>
#include <exception>

namespace tw::tasks {

namespace {

// The five right-hand columns keep these widths; the first four share the rest.
constexpr int kFixedWidths[] = {85, 70, 55, 150, 150};
// The place the layout holds until the window is first closed somewhere.
constexpr QPoint kPlaceNeverKept{10, 10};

}  // namespace

TEditChart::TEditChart(db::Table& view, db::Table& lookup, data::MainScreenState& state,
                       const data::JobStatusTexts& statusTexts, EditChartHost& host,
                       data::UserInterface& userInterface, EditChartPlace place, QWidget* parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::TEditChart>()),
      logic_(view, lookup, state, statusTexts, host, userInterface),
      place_(place)
{
    ui->setupUi(this);
    controls::TFcFormKeys::Install(this);
    controls::NotifyLoaded(this);
    ui->StatusBar->AddPane(0);
    // "Done" closes it; the title bar has no buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumSize(800, 450);
    ui->TaskGrid->setModel(&logic_.Model());
    ui->TaskGrid->verticalHeader()->hide();
    ui->TaskGrid->setWordWrap(false);
    hint_ = ui->TaskGrid->toolTip();
    following_ = RadioChoice(ui->DependentFollowing, "DependentFollowing", 2);

    connect(ui->TaskGrid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { Run([&] { logic_.TaskGridCellClick(index.row()); }); });
    connect(ui->TaskGrid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { Run([&] { logic_.TaskGridDblClick(index.row()); }); });
    ui->TaskGrid->installEventFilter(this);
    following_.OnClicked(this, [this](int choice) {
        if (!showing_)
            Run([&] { logic_.DependentFollowingClick(choice); });
    });
    connect(ui->RemoveDependency, &controls::TFcControl::clicked, this,
            [this] { Run([&] { logic_.RemoveDependencyClick(); }); });
    connect(ui->Done, &controls::TFcControl::clicked, this, &QDialog::close);
}

TEditChart::~TEditChart() = default;

// Without a mouse, Enter on a task's row opens it in the editor, as a double
// click on it does; it does not end the window (its Done) from the list.
bool TEditChart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->TaskGrid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & ~Qt::KeypadModifier) && ui->TaskGrid->currentIndex().isValid()) {
            const int row = ui->TaskGrid->currentIndex().row();
            Run([&] { logic_.TaskGridDblClick(row); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QPoint TEditChart::OnScreen(QPoint at, QSize size)
{
    return controls::OnWorkArea(at, size);
}

int TEditChart::OpeningWidth(int kept, int needed, QRect over, QRect area)
{
    const int wide = std::max(kept, 800);
    if (needed <= wide)
        return wide;
    int room = area.isValid() ? area.width() : needed;
    if (over.isValid())
        room = std::max(800, std::min(room, over.width()));
    return std::min(needed, room);
}

void TEditChart::Open(int helpLevel)
{
    if (!logic_.Open(helpLevel)) {
        showNormal();
        raise();
        return;
    }
    // The kept place is the frame's (controls::KeptPlace on closing).
    // Wide enough for the customers' and tasks' names as far as the window
    // it opens over allows (a cut "Irwin, M..." reads as a fault); wider, it
    // would stand out on both sides of that window and hide the screen.
    const QWidget* over = QApplication::activeWindow();
    const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    resize(OpeningWidth(*place_.Width, NeededWidth(), over ? over->frameGeometry() : QRect(),
                        screen ? screen->availableGeometry() : QRect()),
           std::max(*place_.Height, 450));
    QPoint at(*place_.Left, *place_.Top);
    // The first time it opens over the window the user works in, not in the
    // screen's corner.
    if (at == kPlaceNeverKept && QApplication::activeWindow())
        at = QApplication::activeWindow()->frameGeometry().center() - QPoint(width() / 2, height() / 2);
    controls::PlaceWindow(*this, OnScreen(at, size()));
    ShowState();
    show();
    raise();
    FormResize();
}

void TEditChart::Run(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        controls::ShowBox(this, QMessageBox::Critical, QStringLiteral("Error"), QString::fromUtf8(e.what()));
    }
    ShowState();
}

void TEditChart::ShowState()
{
    showing_ = true;
    const schedule::DependencyButtons& b = logic_.Buttons;
    ui->RemoveDependency->setEnabled(b.RemoveDependencyEnabled);
    ui->DependentFollowing->setEnabled(b.DependentFollowingEnabled);
    following_.SetCheckedId(b.DependentFollowing);
    ui->StatusBar->SetPanelText(0, QString::fromStdString(logic_.StatusBar));
    ui->TaskGrid->setToolTip(logic_.HintShown ? hint_ : QString());
    const int row = logic_.CurrentRow();
    if (row >= 0)
        ui->TaskGrid->selectRow(row);
    showing_ = false;
}

int TEditChart::TextColumnWidth(int column) const
{
    const QAbstractItemModel* model = ui->TaskGrid->model();
    const QFontMetrics metrics(ui->TaskGrid->font());
    int widest = ui->TaskGrid->horizontalHeader()->sectionSizeHint(column);
    // The cell's text and the margins the item view draws it within.
    for (int row = 0; row < model->rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(model->index(row, column).data().toString()) + 12);
    return widest;
}

int TEditChart::NeededWidth() const
{
    int columns = 0;
    for (int c = 0; c < 4; ++c)
        columns += TextColumnWidth(c);
    for (int w : kFixedWidths)
        columns += w;
    // The grid's frame and scroll bar, and the window's margins around it.
    return columns + width() - ui->TaskGrid->viewport()->width() + 20;
}

void TEditChart::FormResize()
{
    const int width = ui->TaskGrid->viewport()->width();
    int fixed = 0;
    for (int w : kFixedWidths)
        fixed += w;
    // A narrow window scrolls rather than cutting the captions or the names.
    const int shared = (width - fixed - 5) / 4 - 9;
    for (int c = 0; c < 4; ++c)
        ui->TaskGrid->setColumnWidth(c, std::max(shared, TextColumnWidth(c)));
    for (int c = 0; c < 5; ++c)
        ui->TaskGrid->setColumnWidth(4 + c, kFixedWidths[c]);
}

void TEditChart::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TEditChart::Close()
{
    EditChartGeometry kept;
    const QPoint at = controls::KeptPlace(*this);
    Run([&] { logic_.FormClose({at.x(), at.y(), width(), height()}, kept); });
    if (kept.Width > 0) {
        *place_.Left = kept.Left;
        *place_.Top = kept.Top;
        *place_.Width = kept.Width;
        *place_.Height = kept.Height;
    }
}

void TEditChart::closeEvent(QCloseEvent* event)
{
    Close();
    QDialog::closeEvent(event);
}

void TEditChart::done(int result)
{
    // Escape closes as Done does.
    Close();
    QDialog::done(result);
}

}  // namespace tw::tasks
