#pragma once
// The insert-time and remove-time dialogs. They only collect the block and
// the scope; the pass over the working copy is timeblocks::InsertSlot and
// timeblocks::RemoveSlot, and the states of the operation timeblocks::SlotOperations.

#include <QDialog>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/services/mainstate.h"
#include "schedule/slots/insertslot.h"
#include "controls/choices/fcglyphbutton.h"
#include "controls/status/fcstatusbar.h"
#include "schedule/slots/removeslot.h"
#include "schedule/slots/slotoperations.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;
class QTimeEdit;

namespace Ui {
class TInsertSlot;
class TRemoveSlot;
}  // namespace Ui

namespace tw::tasks {

// What both dialogs ask of the program around them: the Blocks of time
// feature unit answers, tests answer with a small fake.
class SlotDialogHost {
public:
    virtual ~SlotDialogHost() = default;

    // The working copy, the adder and the engine for one pass.
    virtual timeblocks::SlotServices Services() = 0;
    // Makes sure a resource exists; its CREWID, and its trimmed DESC: the
    // resource the user picked last.
    virtual std::int32_t CurrentResource(std::string& description) = 0;
    // Every resource, CREWID and trimmed DESC, in the order of their names,
    // for the dialog's choice of another one.
    struct Resource {
        std::int32_t Id = 0;
        std::string Name;
    };
    virtual std::vector<Resource> Resources() = 0;
    // Loads the resource's calendar; the start of its working day.
    virtual TDateTime LoadWorkCalendar(std::int32_t crewId) = 0;
    virtual void PushChartUpdates() = 0;
    // After an insert: the chart follows its records.
    virtual void AfterInsert() = 0;
    virtual void AfterRemove() = 0;
};

// What both dialogs work on.
struct SlotDialogContext {
    data::MainScreenState& State;
    timeblocks::SlotOperations& Operations;
    SlotDialogHost& Host;
    data::UserInterface& UI;
};

// The controls both forms have, and what they mean.
class SlotFormControls {
public:
    QLineEdit* SlotLength = nullptr;
    QSpinBox* UpDown2 = nullptr;
    controls::TFcRadioButton* Units[4] = {};
    QDateEdit* SlotStartDate = nullptr;
    QTimeEdit* SlotStartTime = nullptr;
    controls::TFcRadioButton* AllResources = nullptr;
    controls::TFcRadioButton* SelectedResourceOnly = nullptr;
    QComboBox* SlotResource = nullptr;
    controls::TFcStatusBar* StatusBar = nullptr;

    void Connect(QObject* owner);
    int Unit() const;
    bool ForAllResources() const;
    TDateTime Start() const;
    void SetStart(TDateTime date, TDateTime timeOfDay);
    // The block typed; nothing when the length cannot be read, which is then
    // said in the status bar and the length field takes the keys again.
    std::optional<timeblocks::SlotBlock> Block();
    void ShowStatus(const std::string& text);
};

// What both dialogs are: modal over the main window, open from Open() until
// they close, on the same controls and the same choice of resources.
class TSlotDialog : public QDialog {
public:
    // Brings an open dialog to the front; else prepares it under the
    // hourglass and shows it modally.
    void Open();
    virtual void ResourceSelectionClick() = 0;
    // Another resource chosen in the dialog's list: the block is for it alone.
    void ResourceChosen(int index);
    virtual void OkClick() = 0;
    virtual void CancelClick() = 0;

    bool IsOpen = false;
    bool FirstShow = true;
    std::int32_t SelectedResourceId = 0;
    SlotFormControls Controls;

protected:
    TSlotDialog(SlotDialogContext context, QWidget* parent);
    void closeEvent(QCloseEvent* event) override;
    // What the opening prepares, under the hourglass.
    virtual void Prepare() = 0;
    // What a close ends, once per opening.
    virtual void Closed() = 0;
    // The shared tables brought up to date (push), the current resource and
    // its calendar, and on the first showing the start at today's working day.
    void PrepareToShow(bool push);
    // The resource the block applies to: none for all resources.
    void ChooseResources();

    SlotDialogContext c_;
    std::string resourceName_;
    std::int32_t resourceId_ = 0;  // the resource named, the user's last pick until changed here
};

class TInsertSlot : public TSlotDialog {
    Q_OBJECT
public:
    TInsertSlot(SlotDialogContext context, QWidget* parent = nullptr);
    ~TInsertSlot() override;

    void ResourceSelectionClick() override;
    void OkClick() override;
    void CancelClick() override;

    timeblocks::InsertSlot* Pass() const { return pass_.get(); }

private:
    void Prepare() override;
    void Closed() override;

    std::unique_ptr<Ui::TInsertSlot> ui;
    std::unique_ptr<timeblocks::InsertSlot> pass_;
};

class TRemoveSlot : public TSlotDialog {
    Q_OBJECT
public:
    TRemoveSlot(SlotDialogContext context, QWidget* parent = nullptr);
    ~TRemoveSlot() override;

    void ResourceSelectionClick() override;
    void OkClick() override;
    void CancelClick() override;

private:
    void Prepare() override;
    void Closed() override;

    std::unique_ptr<Ui::TRemoveSlot> ui;
};

}  // namespace tw::tasks
