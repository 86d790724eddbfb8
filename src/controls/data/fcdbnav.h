#pragma once
// TFcDBNavigator: the row of flat buttons First, Prior, Next, Last, Insert,
// Delete, Edit, Post, Cancel and Refresh that moves and changes the data set
// of its data source. The buttons enable themselves from the data set: the
// moves back at its start, the moves on at its end, the changes when it may
// change, Post and Cancel while it edits.
//
// A press runs three steps, so that a window can refuse an action and follow
// one up:
//
//   nav->BeforeAction = [&](TNavigateBtn b) { return mayGoAhead(b); };  // false: no action
//   nav->OnClick = [&](TNavigateBtn b) { followUp(b); };                // also after a refusal
//
// Each button shows a two-cell glyph (enabled, disabled) of the navigator's
// own drawing, or one made from an image of Images at the button's index:
//
//   nav->SetImages(&list);                        // the glyphs are made at the list's next change
//   nav->ImageListChange();                       // ... which the list's owner reports
//   nav->ImageIndexes().SetImageIndex(nbPost, 3); // made at once; -1 brings the built-in glyph back

#include "controls/data/fcdataset.h"
#include "controls/foundation/fccolor.h"
#include "controls/toolbar/fcspeedbutton.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <exception>
#include <functional>

class QKeyEvent;

namespace tw::controls {

class TFcImageList;
class TFcDBNavigator;

// One button of the navigator: a flat speed button, for a screen reader a
// push button named by its kind (or by what it does to the navigator's
// records) and described by its hint. Unlike a toolbar's speed buttons it
// is tabbed to, framed while it has the focus, and pressed by Space or
// Return: a user without a mouse reaches every button a navigator shows.
class TFcNavButton : public TFcSpeedButton {
    Q_OBJECT
public:
    explicit TFcNavButton(QWidget* parent = nullptr);

protected:
    void Paint(TFcCanvas& canvas) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

enum TNavigateBtn : int { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
inline constexpr int kNavigateButtonCount = 10;

// A set of buttons: bit (1 << button).
using TButtonSet = unsigned;
inline constexpr TButtonSet NavButtons(std::initializer_list<TNavigateBtn> buttons)
{
    TButtonSet set = 0;
    for (TNavigateBtn b : buttons)
        set |= 1u << b;
    return set;
}
inline constexpr TButtonSet kAllNavButtons = (1u << kNavigateButtonCount) - 1;

// The image index of each button, -1 for the built-in glyph.
class TFcDBNavigatorImageIndexes {
public:
    explicit TFcDBNavigatorImageIndexes(TFcDBNavigator& owner) : owner_(owner) { indexes_.fill(-1); }
    int GetImageIndex(int button) const { return indexes_.at(static_cast<std::size_t>(button)); }
    // Stores the index and rebuilds that button's glyph at once.
    void SetImageIndex(int button, int value);
    void Assign(const TFcDBNavigatorImageIndexes& other);

private:
    TFcDBNavigator& owner_;
    std::array<int, kNavigateButtonCount> indexes_{};
};

// The keys that add a record where a navigator's + does: Insert, and Ctrl+N
// for a screen reader's user, whose reader keeps Insert for its own commands.
bool IsAddKey(const QKeyEvent& key);

class TFcDBNavigator : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(bool ConfirmDelete READ ConfirmDelete WRITE SetConfirmDelete)
public:
    explicit TFcDBNavigator(QWidget* parent = nullptr);
    ~TFcDBNavigator() override;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* value);
    TButtonSet VisibleButtons() const { return visible_; }
    void SetVisibleButtons(TButtonSet value);
    // One hint per button, First to Refresh; a missing or empty one keeps the
    // button's own.
    const QStringList& Hints() const { return hints_; }
    void SetHints(const QStringList& value);
    // What a record of the data set is called ("customer"): each button is
    // named by what it does to one ("Add new customer", "Next customer"), so
    // that the buttons of two navigators are told apart by ear. Empty: the
    // buttons are named by their kind ("Insert").
    QString RecordName() const { return recordName_; }
    void SetRecordName(const QString& value);
    // Delete asks "Delete record?" first.
    bool ConfirmDelete() const { return confirmDelete_; }
    void SetConfirmDelete(bool value) { confirmDelete_ = value; }
    bool Flat() const { return flat_; }
    void SetFlat(bool value);
    TColor Color() const { return color_; }
    void SetColor(TColor value);

    const TFcImageList* Images() const { return images_; }
    // Not owned; glyphs follow at the list's next change (ImageListChange).
    // The owner sets none before it destroys the list.
    void SetImages(const TFcImageList* value);
    TFcDBNavigatorImageIndexes& ImageIndexes() { return imageIndexes_; }
    void SetImageIndexes(const TFcDBNavigatorImageIndexes& value) { imageIndexes_.Assign(value); }
    // The list changed: every button's glyph is made again.
    void ImageListChange();
    // Makes one button's glyph: the built-in one for index -1 or without a
    // list, else the list's image on fuchsia, enabled then disabled.
    void UpdateImage(int button, int index);
    // The two-cell glyph a button shows (32 by 16 for the built-in ones).
    const QImage& Glyph(TNavigateBtn button) const { return glyphs_.at(button); }
    static QImage BuiltInGlyph(TNavigateBtn button);
    // The control's own end of building a window.
    void Loaded() { ImageListChange(); }

    // The control the navigator serves, a grid beside it. Insert (or Ctrl+N)
    // typed in that control presses Insert, while the button is shown and
    // enabled: a record is added without leaving the grid. A press on
    // Insert (a click, or Space on the button tabbed to) gives that control
    // the focus, on the new row's first column, so that what is typed next
    // goes into the new row, as after the key.
    void SetKeyControl(QWidget* control);

    TFcSpeedButton* Button(TNavigateBtn button) const { return buttons_.at(button); }
    // Runs the three steps of a press; a failing action throws.
    void BtnClick(TNavigateBtn button);

    std::function<bool(TNavigateBtn)> BeforeAction;
    std::function<void(TNavigateBtn)> OnClick;
    // What a click with the mouse does with a failing action (without it: a
    // warning box with the error's text).
    std::function<void(const std::exception&)> OnActionError;
    // The question Delete asks (without it: a Yes / No box).
    std::function<bool(const QString&)> AskConfirmation;

    QSize sizeHint() const override;

protected:
    // The face colour behind the glyphs is taken when shown: the program may
    // fill the system colours after the navigator is made.
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Link;
    void UpdateButtons();
    void FocusNewRow();

    std::unique_ptr<Link> link_;
    QPointer<QWidget> keyControl_;
    std::array<TFcSpeedButton*, kNavigateButtonCount> buttons_{};
    std::array<QImage, kNavigateButtonCount> glyphs_;
    TButtonSet visible_ = kAllNavButtons;
    QStringList hints_;
    QString recordName_;
    bool confirmDelete_ = true;
    bool flat_ = true;
    TColor color_ = clBtnFace;
    const TFcImageList* images_ = nullptr;
    TFcDBNavigatorImageIndexes imageIndexes_;
};

}  // namespace tw::controls
