/*
 * Builds and runs the lookup window. TFcLookupForm stacks four panels (prompt, search edit, list,
 * buttons) and watches its search edit: each text change selects the first entry beginning with
 * the text, and an event filter turns Up and Down in the edit into moves through the list.
 * TFcLookupDialog::Execute creates a new form on each call, copies its settings, list and seed
 * text into it, and runs it modally. On OK it reads the selected index and entry back, and can
 * write the entry into the caller's SearchEdit.
 */
#include "controls/entry/fclookup.h"

#include "controls/buttons/fcbitbtn.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace tw::controls {

TFcLookupForm::TFcLookupForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Enter your own caption"));
    resize(267, 241);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PnlPrompt = new QWidget(this);
    PnlPrompt->setFixedHeight(21);
    auto* promptLayout = new QVBoxLayout(PnlPrompt);
    promptLayout->setContentsMargins(4, 4, 4, 0);
    PromptLabel = new QLabel(QStringLiteral("Enter your selection prompt"), PnlPrompt);
    PromptLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    promptLayout->addWidget(PromptLabel);
    layout->addWidget(PnlPrompt);

    PnlSearch = new QWidget(this);
    PnlSearch->setFixedHeight(26);
    auto* searchLayout = new QVBoxLayout(PnlSearch);
    searchLayout->setContentsMargins(4, 4, 4, 1);
    EdtSearch = new TFcEdit(PnlSearch);
    EdtSearch->setFixedHeight(21);
    EdtSearch->setObjectName(QStringLiteral("EdtSearch"));
    searchLayout->addWidget(EdtSearch);
    layout->addWidget(PnlSearch);

    PnlSelections = new QWidget(this);
    auto* selectionsLayout = new QVBoxLayout(PnlSelections);
    selectionsLayout->setContentsMargins(4, 4, 4, 4);
    LstSelections = new TFcListBox(PnlSelections);
    LstSelections->setObjectName(QStringLiteral("LstSelections"));
    selectionsLayout->addWidget(LstSelections);
    // Stretch 1 makes the list panel the only one that grows when the window is resized; the other
    // panels keep their heights.
    layout->addWidget(PnlSelections, 1);

    PnlButtons = new TFcDialogButtons(this);
    PnlButtons->SetShowButton(TFcDialogButtons::Help, true);
    // The form only forwards its help context, so with OnHelp unset the Help button does nothing.
    PnlButtons->OnClickHelp = [this](TFcControl*) {
        if (OnHelp)
            OnHelp(HelpContext);
    };
    layout->addWidget(PnlButtons);

    connect(EdtSearch, &QLineEdit::textChanged, this, [this] { EdtSearchChange(); });
    // The filter lets Up and Down in the search edit move the list selection (see eventFilter).
    EdtSearch->installEventFilter(this);
}

int TFcLookupForm::FindClosest(const QString& text) const
{
    // A linear scan in list order, so the earliest match wins: with "Alpha", "beta", "Beta2", the
    // text "BE" gives 1. An empty text matches entry 0 of any non-empty list.
    for (int i = 0; i < LstSelections->Count(); ++i) {
        const QString entry = LstSelections->item(i)->text();
        if (entry.size() >= text.size() && QString::compare(entry.left(text.size()), text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TFcLookupForm::EdtSearchChange()
{
    const int index = FindClosest(EdtSearch->text());
    // With no match the previous selection stays, so a letter that no entry has leaves the list
    // where it was.
    if (index != -1)
        LstSelections->SetItemIndex(index);
}

bool TFcLookupForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdtSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int index = LstSelections->ItemIndex();
        if (key == Qt::Key_Down) {
            // From no selection (-1), Down goes to entry 0, and at the last entry it stays. The
            // key is swallowed either way, so the edit's caret does not move.
            if (index < LstSelections->Count() - 1)
                LstSelections->SetItemIndex(index + 1);
            return true;
        }
        if (key == Qt::Key_Up) {
            if (index > 0)
                LstSelections->SetItemIndex(index - 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFcLookupForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The caret at the end of the search text, unless it was all selected.
    // (The search edit stays as wide as the list: both sit in equal margins.)
    if (!EdtSearch->hasSelectedText())
        EdtSearch->setCursorPosition(static_cast<int>(EdtSearch->text().size()));
}

TFcLookupDialog::TFcLookupDialog(QObject* owner) : TFcDialogComponent(owner)
{
    Width = 275;
    Height = 275;
    BorderStyle = bsSizeable;
}

bool TFcLookupDialog::Execute()
{
    TFcLookupForm form(QApplication::activeWindow());
    // Only a sizeable border lets the user resize; any other style fixes the form at Width by
    // Height.
    if (BorderStyle != bsSizeable)
        form.setFixedSize(Width, Height);
    form.move(OriginLeft, OriginTop);
    form.resize(Width, Height);
    CenterForm(&form);
    form.setFont(Font);
    form.setWindowTitle(Caption);
    form.PromptLabel->setText(Prompt);

    form.PnlButtons->SetShowButton(TFcDialogButtons::Help, HelpContext != 0);
    form.HelpContext = HelpContext;
    form.OnHelp = OnHelp;
    form.PnlButtons->SetShowGlyphs(ButtonGlyphs);
    form.PnlButtons->SetBtnCaption(TFcDialogButtons::Ok, CaptionOK);
    form.PnlButtons->SetBtnCaption(TFcDialogButtons::CancelButton, CaptionCancel);
    form.PnlButtons->SetBtnCaption(TFcDialogButtons::Help, CaptionHelp);

    if (FrameVisible) {
        for (TFcFramed* framed : {static_cast<TFcFramed*>(form.EdtSearch), static_cast<TFcFramed*>(form.LstSelections)}) {
            framed->SetFrameVisible(true);
            framed->SetFrameColor(FrameColor);
            framed->SetFrameStyle(FrameStyle);
        }
    }
    // Without a prompt the panel shrinks to a 4-pixel gap and the label is hidden.
    form.PnlPrompt->setFixedHeight(Prompt.isEmpty() ? 4 : 21);
    form.PromptLabel->setVisible(!Prompt.isEmpty());

    for (const QString& entry : List)
        form.LstSelections->Add(entry);

    // A live SearchEdit wins over SearchText as the seed; the QPointer becomes null once that edit
    // is destroyed.
    form.EdtSearch->setText(SearchEdit ? SearchEdit->text() : SearchText);
    form.EdtSearchChange();  // also when the text was empty already
    // showEvent keeps a full selection, so the AutoSelect choice survives the window being shown.
    if (AutoSelect)
        form.EdtSearch->selectAll();
    else
        form.EdtSearch->setCursorPosition(static_cast<int>(form.EdtSearch->text().size()));
    form.EdtSearch->SetCharCase(CharCase);
    form.EdtSearch->setFocus();

    if (form.exec() != QDialog::Accepted)
        return false;
    // These are written only after OK; on Cancel they keep their earlier values.
    SelectedIndex = form.LstSelections->ItemIndex();
    SelectedItem = form.LstSelections->SelectedItem();
    // The entry is written back only when UpdateSearchEdit asks for it and the caller's edit still
    // exists.
    if (UpdateSearchEdit && SearchEdit)
        SearchEdit->setText(SelectedItem);
    return true;
}

}  // namespace tw::controls
