#pragma once
// The job task list "Task editor": a modeless, always-on-top window over the
// window-free tasks::EditChart.

#include <QDialog>

#include <functional>
#include <memory>

#include "tasks/editchart/editchart.h"
#include "tasks/formvalues.h"

namespace Ui {
class TEditChart;
}

namespace tw::tasks {

// The four main-window members the window's place lives in.
struct EditChartPlace {
    int* Left;
    int* Top;
    int* Width;
    int* Height;
};

class TEditChart : public QDialog {
    Q_OBJECT
public:
    // Where a window of size whose frame's top-left corner is at lies whole
    // on the screen that holds at (or the primary one).
    static QPoint OnScreen(QPoint at, QSize size);
    // The width it opens with: the kept one (at least 800), widened for
    // names that need it as far as the window it opens over (over, empty
    // when none) and the screen's area allow.
    static int OpeningWidth(int kept, int needed, QRect over, QRect area);

    // place: where the window opens and where closing keeps its place.
    TEditChart(db::Table& view, db::Table& lookup, data::MainScreenState& state,
               const data::JobStatusTexts& statusTexts, EditChartHost& host,
               data::UserInterface& userInterface, EditChartPlace place, QWidget* parent = nullptr);
    ~TEditChart() override;

    void Open(int helpLevel);
    EditChart& Logic() { return logic_; }

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Run(const std::function<void()>& handler);
    void ShowState();
    void FormResize();
    // A text column's width: its caption's and its widest cell's.
    int TextColumnWidth(int column) const;
    // The window's width with every column whole.
    int NeededWidth() const;
    void Close();

    std::unique_ptr<Ui::TEditChart> ui;
    EditChart logic_;
    EditChartPlace place_;
    RadioChoice following_;
    QString hint_;
    bool showing_ = false;
};

}  // namespace tw::tasks
