#pragma once
// "Reuse a task": the task list browsed from the task editor's "Find a
// previous task" button. The window only moves values between its controls
// and the window-free tasks::ReuseTasks.

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "tasks/reuse/reusetasks.h"

namespace Ui {
class TReuseTasks;
}

namespace tw::controls {
class TDataSource;
class TTableDataSet;
}  // namespace tw::controls

namespace tw::tasks {

class TaskEditor;

class TReuseTasks : public QDialog {
    Q_OBJECT
public:
    TReuseTasks(ReuseTasksContext& context, QWidget* parent = nullptr);
    ~TReuseTasks() override;

    // Shows the task list modally next to the editor's window; "Reuse this
    // task" copies the entry into editor. Nothing shows when the list is empty.
    void Execute(int helpLevel, TaskEditor& editor, QWidget* editorWindow);
    ReuseTasks& Logic() { return logic_; }
    // Opens a help page by file name.
    std::function<void(const std::string& page)> OpenHelp;

protected:
    void done(int result) override;

private:
    struct Controls;
    void Run(const std::function<void()>& handler);
    void ReadForm();
    // Says why in the status bar and leaves the field marked, the keys in it.
    void RefuseField(const Validation& checked);
    void ShowForm();

    std::unique_ptr<Ui::TReuseTasks> ui;
    std::unique_ptr<Controls> controls_;
    ReuseTasks logic_;
    TaskEditor* editor_ = nullptr;
    std::unique_ptr<controls::TTableDataSet> tasks_;
    std::unique_ptr<controls::TDataSource> taskSource_;
};

}  // namespace tw::tasks
