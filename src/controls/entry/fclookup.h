#pragma once
// TFcLookupDialog: asks the user to pick one of a list of strings. The window
// (TFcLookupForm) shows a prompt, a search edit and the list; typing selects
// the first entry that begins with the typed text (any case), Up and Down in
// the search move through the list, OK returns the entry.
//
//   TFcLookupDialog lookup;
//   lookup.List = {"Alpha", "beta", "Beta2"};
//   lookup.Prompt = "Pick a name";
//   if (lookup.Execute())
//       use(lookup.SelectedItem);

#include "controls/buttons/fcdialogbuttons.h"
#include "controls/edits/fcedit.h"
#include "controls/foundation/fcplacement.h"
#include "controls/lists/fclistbox.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>

class QLabel;

namespace tw::controls {

class TFcLookupForm : public QDialog {
    Q_OBJECT
public:
    explicit TFcLookupForm(QWidget* parent = nullptr);

    // The first entry whose beginning equals text, ignoring case; -1 if none.
    int FindClosest(const QString& text) const;

    QWidget* PnlPrompt = nullptr;
    QLabel* PromptLabel = nullptr;
    QWidget* PnlSearch = nullptr;
    TFcEdit* EdtSearch = nullptr;
    QWidget* PnlSelections = nullptr;
    TFcListBox* LstSelections = nullptr;
    TFcDialogButtons* PnlButtons = nullptr;

    // Where the Help button sends the help context.
    std::function<void(int helpContext)> OnHelp;
    int HelpContext = 0;

    // Selects the closest entry to the search text, if any.
    void EdtSearchChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

class TFcLookupDialog : public TFcDialogComponent {
    Q_OBJECT
public:
    explicit TFcLookupDialog(QObject* owner = nullptr);

    QStringList List;
    QString Prompt;
    // An edit of the caller whose text seeds the search, and which takes the
    // chosen entry with UpdateSearchEdit.
    QPointer<QLineEdit> SearchEdit;
    bool UpdateSearchEdit = false;
    // Select the whole seed text; otherwise the caret goes to its end.
    bool AutoSelect = true;
    TEditCharCase CharCase = ecNormal;
    bool ButtonGlyphs = false;
    // The seed of the search when there is no SearchEdit.
    QString SearchText;

    // Valid after Execute returned true.
    int SelectedIndex = -1;
    QString SelectedItem;

    // True when the window closed with OK.
    bool Execute();

    std::function<void(int helpContext)> OnHelp;
};

}  // namespace tw::controls
