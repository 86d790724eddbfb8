/*
 * A row of ten navigator buttons drives the data set of a data source and follows its state. The
 * constructor builds the buttons in TNavigateBtn order, and each click runs BtnClick inside a try
 * block, so a failing action is reported and never leaves the click. A private TDataLink subclass
 * calls UpdateButtons whenever the link goes active, starts or stops editing, or moves to another
 * record. Each glyph is two cells side by side, enabled then embossed disabled, on a fuchsia
 * ground. It is kept unmasked in glyphs_ and handed to the button with the fuchsia turned into the
 * face colour. An event filter on the key control and on the buttons turns the add keys into a
 * press of Insert, and FocusNewRow then moves the keys to the new row.
 */
#include "controls/data/fcdbnav.h"

#include "controls/base/fcboxkeys.h"
#include "controls/data/fcdataaccessible.h"
#include "controls/data/fcdbedit.h"
#include "controls/foundation/fccanvas.h"
#include "controls/foundation/fccommon.h"
#include "controls/foundation/fcgrafx.h"
#include "controls/foundation/fcimagelist.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QTableView>
#include <algorithm>

#include <array>

namespace tw::controls {

namespace {

// The side of one built-in glyph cell in pixels: a built-in glyph is 2 * kCell by kCell, and each
// button is at least kCell + 4 square.
constexpr int kCell = 16;
// Fuchsia stands for see-through in every glyph: Silhouette leaves it out of the disabled image,
// and Masked paints it in the face colour.
const QRgb kFuchsia = qRgb(0xFF, 0x00, 0xFF);
// Indexed by TNavigateBtn, so the order of these three arrays must follow the enum.
const char* const kKindNames[kNavigateButtonCount] = {"First", "Prior", "Next",   "Last",   "Insert",
                                                      "Delete", "Edit", "Post", "Cancel", "Refresh"};
const char* const kDefaultHints[kNavigateButtonCount] = {
    "First record", "Prior record", "Next record", "Last record",    "Insert record",
    "Delete record", "Edit record", "Post edit",   "Cancel edit", "Refresh data"};
// A button's name for a navigator whose records have a name (%1).
const char* const kRecordActions[kNavigateButtonCount] = {
    "First %1", "Prior %1", "Next %1", "Last %1", "Add new %1",
    "Delete %1", "Edit %1", "Save %1", "Cancel %1 changes", "Refresh %1 list"};

// One glyph's shape in a 16 by 16 cell.
void DrawShape(QPainter& p, TNavigateBtn button, const QColor& color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The base is a vertical edge at baseX from y 3.5 to 12.5, and the tip sits at tipX on y 8.
    // The triangle points left when tipX < baseX (Prior: 5 < 10) and right otherwise (Next: 11 >
    // 6).
    const auto triangle = [&](int tipX, int baseX) {
        const QPointF points[] = {{double(baseX), 3.5}, {double(baseX), 12.5}, {double(tipX), 8.0}};
        p.drawPolygon(points, 3);
    };
    switch (button) {
    case nbFirst:
        // First is a bar at x 4 to 6 with a left-pointing triangle whose base is at 12, and Last
        // is its mirror.
        p.drawRect(4, 4, 2, 8);
        triangle(7, 12);
        break;
    case nbPrior: triangle(5, 10); break;
    case nbNext: triangle(11, 6); break;
    case nbLast:
        triangle(9, 4);
        p.drawRect(10, 4, 2, 8);
        break;
    case nbInsert:
        p.drawRect(7, 3, 2, 10);
        p.drawRect(3, 7, 10, 2);
        break;
    case nbDelete: p.drawRect(3, 7, 10, 2); break;
    case nbEdit: {
        const QPointF points[] = {{3.5, 11.5}, {12.5, 11.5}, {8.0, 4.0}};
        p.drawPolygon(points, 3);
        break;
    }
    case nbPost: {
        QPen pen(color, 2.2);
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const QPointF points[] = {{3.5, 8.0}, {6.5, 11.0}, {12.5, 4.5}};
        p.drawPolyline(points, 3);
        break;
    }
    case nbCancel: {
        QPen pen(color, 2.2);
        p.setPen(pen);
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    }
    case nbRefresh: {
        QPen pen(color, 2);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree: the arc starts at 100° and runs 280°, which
        // leaves an 80° gap near the top for the arrowhead drawn next.
        p.drawArc(QRectF(3.5, 3.5, 9, 9), 100 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        const QPointF points[] = {{7.0, 1.5}, {7.0, 7.0}, {11.0, 4.0}};
        p.drawPolygon(points, 3);
        break;
    }
    }
}

// An image's pixels that are not see-through, as a mask colour.
QImage Silhouette(const QImage& image, const QColor& color)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = qAlpha(line[x]) > 0x40 && (line[x] | 0xFF000000) != kFuchsia ? color.rgba() : 0;
    }
    return out;
}

// The image drawn disabled: embossed in the highlight and shadow colours.
void DrawDisabled(QPainter& p, const QImage& image, int x)
{
    // The highlight silhouette is drawn one pixel right and down, and the shadow is drawn over it
    // at the image's own place. Only the lower-right edge of the highlight stays visible, which
    // gives the etched look.
    p.drawImage(x + 1, 1, Silhouette(image, ToQColor(clBtnHighlight)));
    p.drawImage(x, 0, Silhouette(image, ToQColor(clBtnShadow)));
}

// What the button paints: the glyph with its fuchsia in the button's face
// colour (the button copies the glyph's pixels as they are).
QImage Masked(const QImage& glyph, TColor face)
{
    QImage out = glyph.convertToFormat(QImage::Format_RGB32);
    ReplacePixels(out, kFuchsia, ToRgb32(face));
    return out;
}


}  // namespace

// ---------------------------------------------------------------- a button

TFcNavButton::TFcNavButton(QWidget* parent) : TFcSpeedButton(parent)
{
    // Tabbed to, never taken by a click: a click leaves the keys where they were.
    setFocusPolicy(Qt::TabFocus);
}

void TFcNavButton::Paint(TFcCanvas& canvas)
{
    // The base paints first, so that the focus border lies over the face.
    TFcSpeedButton::Paint(canvas);
    if (hasFocus())
        DrawFocusBorder(canvas, {2, 2, width() - 2, height() - 2});
}

void TFcNavButton::keyPressEvent(QKeyEvent* event)
{
    const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
                       || event->key() == Qt::Key_Enter;
    // Only an unmodified press that is not a repeat counts, so holding Space clicks once. On a
    // disabled button the key is still accepted and goes no further.
    if (press && event->modifiers() == Qt::NoModifier && !event->isAutoRepeat()) {
        if (isEnabled())
            Click();
        event->accept();
        return;
    }
    TFcSpeedButton::keyPressEvent(event);
}

void TFcNavButton::focusInEvent(QFocusEvent* event)
{
    TFcSpeedButton::focusInEvent(event);
    // Repaints so that Paint draws the focus border; leaving the focus repaints it away.
    update();
}

void TFcNavButton::focusOutEvent(QFocusEvent* event)
{
    TFcSpeedButton::focusOutEvent(event);
    update();
}

// ---------------------------------------------------------------- the link

class TFcDBNavigator::Link : public TDataLink {
public:
    explicit Link(TFcDBNavigator& nav) : nav_(nav) {}

protected:
    void ActiveChanged() override { nav_.UpdateButtons(); }
    void EditingChanged() override { nav_.UpdateButtons(); }
    // A field's new value moves nothing: the buttons are looked at again
    // only when the record or the records around it may have changed (the
    // look may read the table up to the next record the filter lets through).
    void RecordChanged(const TField* field) override
    {
        if (!field)
            nav_.UpdateButtons();
    }

private:
    TFcDBNavigator& nav_;
};

// ---------------------------------------------------------- image indexes

void TFcDBNavigatorImageIndexes::SetImageIndex(int button, int value)
{
    // at() throws for a button outside 0 to 9 before the owner is told.
    indexes_.at(static_cast<std::size_t>(button)) = value;
    owner_.UpdateImage(button, value);
}

void TFcDBNavigatorImageIndexes::Assign(const TFcDBNavigatorImageIndexes& other)
{
    // Goes through SetImageIndex, so each of the ten glyphs is rebuilt at once.
    for (int i = 0; i < kNavigateButtonCount; ++i)
        SetImageIndex(i, other.GetImageIndex(i));
}

// -------------------------------------------------------------- navigator

TFcDBNavigator::TFcDBNavigator(QWidget* parent)
    : QWidget(parent),
      link_(std::make_unique<Link>(*this)),
      imageIndexes_(*this)
{
    RegisterDataAccessibility();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Created in enum order, so buttons_[i], kKindNames[i] and kDefaultHints[i] all belong to
    // button i.
    for (int i = 0; i < kNavigateButtonCount; ++i) {
        auto* button = new TFcNavButton(this);
        button->setObjectName(QLatin1String(kKindNames[i]));
        button->setAccessibleName(QLatin1String(kKindNames[i]));
        button->setToolTip(QLatin1String(kDefaultHints[i]));
        button->SetFlat(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setMinimumSize(kCell + 4, kCell + 4);
        layout->addWidget(button);
        buttons_[static_cast<std::size_t>(i)] = button;
        // The add key on a button of its own adds as it does in its control.
        button->installEventFilter(this);
        // A failed action returns before FocusNewRow, so the keys stay put. FocusNewRow still runs
        // when BeforeAction refused or the source was inactive, because BtnClick then returns
        // normally.
        button->OnClick = [this, i](TFcControl*) {
            try {
                BtnClick(static_cast<TNavigateBtn>(i));
            } catch (const std::exception& e) {
                if (OnActionError)
                    OnActionError(e);
                else
                    ShowBox(window(), QMessageBox::Warning, window()->windowTitle(),
                            DataErrorText(e, window()));
                return;
            }
            if (i == nbInsert)
                FocusNewRow();
        };
        // Every button starts with its built-in glyph, since no list or index is set yet.
        UpdateImage(i, -1);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAutoFillBackground(true);
    SetColor(color_);
    // The enabled states are taken from whatever the link holds now, before any notice arrives.
    UpdateButtons();
}

// Defined here, where Link is a complete type, because the unique_ptr's deleter needs the full
// class.
TFcDBNavigator::~TFcDBNavigator() = default;

TDataSource* TFcDBNavigator::DataSource() const
{
    return link_->DataSource();
}

void TFcDBNavigator::SetDataSource(TDataSource* value)
{
    link_->SetDataSource(value);
    // The buttons are looked at again straight after the switch, rather than waiting on the link's
    // notices.
    UpdateButtons();
}

void TFcDBNavigator::SetVisibleButtons(TButtonSet value)
{
    // Bits above the ten buttons are dropped. For example, NavButtons({nbFirst, nbLast}) is 1 | 8
    // = 9, which shows First and Last only.
    visible_ = value & kAllNavButtons;
    for (int i = 0; i < kNavigateButtonCount; ++i)
        buttons_[static_cast<std::size_t>(i)]->setVisible((visible_ >> i) & 1u);
    // sizeHint counts the visible buttons, so the layout has to ask again.
    updateGeometry();
}

void TFcDBNavigator::SetHints(const QStringList& value)
{
    hints_ = value;
    for (int i = 0; i < kNavigateButtonCount; ++i) {
        // A missing or empty entry restores the default hint, not a hint set by an earlier call.
        const QString hint = i < value.size() && !value[i].isEmpty() ? value[i] : QLatin1String(kDefaultHints[i]);
        buttons_[static_cast<std::size_t>(i)]->setToolTip(hint);
    }
}

void TFcDBNavigator::SetRecordName(const QString& value)
{
    recordName_ = value;
    // Only the accessible names change; with "customer", Insert is read as "Add new customer", and
    // the tooltips stay as they are.
    for (int i = 0; i < kNavigateButtonCount; ++i)
        buttons_[static_cast<std::size_t>(i)]->setAccessibleName(
            value.isEmpty() ? QLatin1String(kKindNames[i]) : QLatin1String(kRecordActions[i]).arg(value));
}

void TFcDBNavigator::SetFlat(bool value)
{
    flat_ = value;
    for (TFcSpeedButton* b : buttons_)
        b->SetFlat(value);
}

void TFcDBNavigator::SetColor(TColor value)
{
    color_ = value;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(value));
    setPalette(pal);
    // Remasked from the unmasked glyphs_, so the fuchsia maps to the new face colour however often
    // the colour changes.
    for (int i = 0; i < kNavigateButtonCount; ++i)
        if (!glyphs_[static_cast<std::size_t>(i)].isNull())
            buttons_[static_cast<std::size_t>(i)]->SetGlyph(Masked(glyphs_[static_cast<std::size_t>(i)], color_));
}

void TFcDBNavigator::SetImages(const TFcImageList* value)
{
    images_ = value;
    update();
}

void TFcDBNavigator::ImageListChange()
{
    // Each button is rebuilt with its stored index, so an index the new list no longer holds falls
    // back to the built-in glyph.
    for (int i = 0; i < kNavigateButtonCount; ++i)
        UpdateImage(i, imageIndexes_.GetImageIndex(i));
}

namespace {

QImage DrawBuiltInGlyph(TNavigateBtn button)
{
    // The glyph is filled with fuchsia first. The shape's transparent pixels leave that fuchsia
    // showing, which Masked later turns into the face colour.
    QImage glyph(2 * kCell, kCell, QImage::Format_RGB32);
    glyph.fill(kFuchsia);
    QImage shape(kCell, kCell, QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        // Without antialiasing each pixel is either drawn or fully transparent, so Silhouette's
        // alpha threshold keeps the shape's edges exact.
        p.setRenderHint(QPainter::Antialiasing, false);
        DrawShape(p, button, Qt::black);
    }
    QPainter p(&glyph);
    p.drawImage(0, 0, shape);
    // The disabled copy goes in the right-hand cell, at x = kCell.
    DrawDisabled(p, shape, kCell);
    return glyph;
}

}  // namespace

QImage TFcDBNavigator::BuiltInGlyph(TNavigateBtn button)
{
    // Every navigator shows the same glyphs: each is drawn once for the
    // system colours in use and shared. A picture painted on keeps its
    // painter's engine for as long as it lives, some kilobytes more than
    // its pixels: the copy kept has none. Drawn on the GUI thread only.
    struct Drawn {
        QImage glyph;
        TColor highlight = clNone, shadow = clNone;
    };
    // One cache slot per button, drawn on first use. It is drawn again whenever the RGB that
    // ColorToRGB gives for the system highlight or shadow differs from the colours it was drawn
    // with.
    static std::array<Drawn, kNavigateButtonCount> drawn;
    Drawn& kept = drawn.at(static_cast<std::size_t>(button));
    const TColor highlight = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
    if (kept.glyph.isNull() || kept.highlight != highlight || kept.shadow != shadow)
        kept = {DrawBuiltInGlyph(button).copy(), highlight, shadow};
    return kept.glyph;
}

void TFcDBNavigator::UpdateImage(int button, int index)
{
    if (button < 0 || button >= kNavigateButtonCount)
        return;
    const auto b = static_cast<std::size_t>(button);
    QImage glyph;
    // An index of -1, no list, or an index outside the list's range each give the built-in glyph.
    if (index == -1 || !images_ || index < 0 || index >= images_->Count()) {
        glyph = BuiltInGlyph(static_cast<TNavigateBtn>(button));
    } else {
        const QImage& image = images_->Image(index);
        // The glyph is two list images wide: the image at x 0 and its disabled form at x = Width.
        glyph = QImage(2 * images_->Width(), images_->Height(), QImage::Format_RGB32);
        glyph.fill(kFuchsia);
        QPainter p(&glyph);
        p.drawImage(0, 0, image);
        DrawDisabled(p, image, images_->Width());
    }
    // Kept unmasked, on fuchsia, so that SetColor can mask it again.
    glyphs_[b] = glyph;
    buttons_[b]->SetGlyph(Masked(glyph, color_));
    // The glyph holds two cells, enabled then disabled.
    buttons_[b]->SetNumGlyphs(2);
}

void TFcDBNavigator::UpdateButtons()
{
    TDataSet* ds = link_->DataSet();
    const bool active = link_->Active() && ds;
    // Offered only where they lead somewhere: never on the first (last)
    // record, however it was reached, nor with one record or none.
    const bool upEnable = active && ds->HasPrior();
    const bool dnEnable = active && ds->HasNext();
    const bool canModify = active && ds->CanModify();
    const bool editing = active && (ds->State() == dsEdit || ds->State() == dsInsert);
    // These entries are in enum order. Because of the short-circuit, ds is read only when active
    // holds, which means ds is not null. Delete also needs the data set not to be at its start and
    // its end at once. Edit is offered only while not editing, while Post and Cancel are offered
    // only while editing.
    const bool enabled[kNavigateButtonCount] = {upEnable,
                                                upEnable,
                                                dnEnable,
                                                dnEnable,
                                                canModify,
                                                canModify && !(ds->Bof() && ds->Eof()),
                                                canModify && !editing,
                                                canModify && editing,
                                                canModify && editing,
                                                canModify};
    for (int i = 0; i < kNavigateButtonCount; ++i)
        buttons_[static_cast<std::size_t>(i)]->setEnabled(enabled[i]);
}

void TFcDBNavigator::BtnClick(TNavigateBtn button)
{
    TDataSource* source = link_->DataSource();
    // OnClick below runs in every case: after a refusal, with no source, or with an inactive one.
    // An action that throws skips it.
    if (source && source->State() != dsInactive && (!BeforeAction || BeforeAction(button))) {
        TDataSet& ds = *source->DataSet();
        switch (button) {
        case nbFirst: ds.First(); break;
        case nbPrior: ds.Prior(); break;
        case nbNext: ds.Next(); break;
        case nbLast: ds.Last(); break;
        case nbInsert: ds.Insert(); break;
        case nbDelete: {
            const QString question = QStringLiteral("Delete record?");
            bool go = true;
            // == binds tighter than ?:, so AskConfirmation's answer is used as it is, and only Yes
            // in the box deletes.
            if (confirmDelete_)
                go = AskConfirmation ? AskConfirmation(question)
                                     : ShowBox(window(), QMessageBox::Question, window()->windowTitle(),
                                               question, QMessageBox::Yes | QMessageBox::No)
                        == QMessageBox::Yes;
            if (go)
                ds.Delete();
            break;
        }
        case nbEdit: ds.Edit(); break;
        case nbPost: ds.Post(); break;
        case nbCancel: ds.Cancel(); break;
        case nbRefresh: ds.Refresh(); break;
        }
    }
    if (OnClick)
        OnClick(button);
}

void TFcDBNavigator::FocusNewRow()
{
    // A click leaves the focus where it was (the page's tab), Space leaves it
    // on the button: the keys typed for the new row go to the row.
    QWidget* control = keyControl_;
    // keyControl_ is a QPointer, so a destroyed control reads as null here.
    if (!control || !control->isVisible() || !control->isEnabled())
        return;
    // An insert that opened a window of its own leaves the keys to it.
    if (QWidget* active = QApplication::activeWindow(); active && active != control->window())
        return;
    control->setFocus(Qt::OtherFocusReason);
    auto* grid = qobject_cast<QTableView*>(control);
    if (!grid || !grid->model())
        return;
    const QModelIndex current = grid->currentIndex();
    const QHeaderView* header = grid->horizontalHeader();
    // For a grid with a valid current cell, the current cell moves to the first column that is not
    // hidden, in on-screen order, keeping the row. For example, if the first shown header section
    // holds logical column 2, the cell becomes (row, 2). If it is already there, nothing changes.
    for (int visual = 0; current.isValid() && visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (grid->isColumnHidden(column))
            continue;
        if (column != current.column())
            grid->setCurrentIndex(grid->model()->index(current.row(), column, current.parent()));
        break;
    }
}

bool IsAddKey(const QKeyEvent& key)
{
    // The keypad modifier is ignored, so the keypad's Insert counts too; Ctrl+N needs Ctrl alone.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Insert && modifiers == Qt::NoModifier)
        || (key.key() == Qt::Key_N && modifiers == Qt::ControlModifier);
}

void TFcDBNavigator::SetKeyControl(QWidget* control)
{
    // The old control stops pressing Insert once its filter is removed.
    if (keyControl_)
        keyControl_->removeEventFilter(this);
    keyControl_ = control;
    if (control)
        control->installEventFilter(this);
}

bool TFcDBNavigator::eventFilter(QObject* watched, QEvent* event)
{
    const bool ownButton =
        std::find(buttons_.begin(), buttons_.end(), watched) != buttons_.end();
    if ((watched == keyControl_ || ownButton) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        TFcSpeedButton* insert = buttons_[nbInsert];
        // The add key presses Insert only while the navigator is shown and enabled and Insert is
        // neither hidden by SetVisibleButtons nor disabled. When it does, the key is consumed;
        // otherwise it passes on.
        if (IsAddKey(*key) && isVisible() && isEnabled()
            && insert->isVisibleTo(this) && insert->isEnabled()) {
            insert->Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFcDBNavigator::showEvent(QShowEvent* event)
{
    // The face colour is resolved again here, so the glyphs' ground matches the system colours as
    // they stand when shown.
    SetColor(color_);
    QWidget::showEvent(event);
}

QSize TFcDBNavigator::sizeHint() const
{
    int shown = 0;
    for (int i = 0; i < kNavigateButtonCount; ++i)
        shown += (visible_ >> i) & 1u;
    // Each visible button gets 24 pixels and the row is 25 tall, never narrower than one button.
    // All ten give 240 by 25, and none gives 24 by 25.
    return {std::max(shown, 1) * 24, 25};
}

}  // namespace tw::controls
