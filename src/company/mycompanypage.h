#pragma once
// The My company tab's page: the company record the reports print, one
// field per line. Its edits are bound to the record's fields and show them;
// the window-free MyCompanyLogic checks and writes a field when the user
// leaves it.

#include "company/mycompanylogic.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TMyCompanyPage;
}

namespace tw::controls {
class TDataSource;
class TFcDBEdit;
class TTableDataSet;
}  // namespace tw::controls

namespace tw::company {

class TMyCompanyPage : public QWidget, public MyCompanyView {
    Q_OBJECT
public:
    TMyCompanyPage(db::Table& myCompany, const data::MainScreenState& state, data::UserInterface& ui,
                   QWidget* parent = nullptr);
    ~TMyCompanyPage() override;

    MyCompanyLogic& Logic() { return logic_; }

    void ShowField(CompanyField field, const std::string& text) override;
    std::string FieldText(CompanyField field) const override;
    void SetEditable(bool editable) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    controls::TFcDBEdit* Edit(CompanyField field) const;
    // Nothing typed stays unwritten in the record (with its lock held).
    void EndEdit();
    template <typename Work>
    void Guarded(Work&& work);

    std::unique_ptr<Ui::TMyCompanyPage> ui;
    data::UserInterface& userInterface_;
    MyCompanyLogic logic_;
    std::unique_ptr<controls::TTableDataSet> company_;
    std::unique_ptr<controls::TDataSource> source_;
};

// Puts the page on the main window's My company tab (its area's layout).
TMyCompanyPage* AddMyCompanyPage(QWidget* area, db::Table& myCompany, const data::MainScreenState& state,
                                 data::UserInterface& ui);

}  // namespace tw::company
