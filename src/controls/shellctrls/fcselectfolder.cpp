/*
 * Builds and runs the folder-browsing window: two tool buttons over a shell tree, an OK and Cancel
 * panel and a status bar, all placed by FormResize from the window's current size. SetOptions maps
 * the dialog's option bits onto the tree's options and onto the buttons' visibility, icons and
 * flat look, then lays the window out again. A show made by the program centres the window, turns
 * on the tree's auto fill and fills it, sets the captions and calls OnFormShow. Each change of the
 * tree's selection refreshes the shortened path in the status bar. It also enables the folder
 * buttons only for folders with a path name and reports the folder's absolute id list through
 * OnSelChange.
 */
#include "controls/shellctrls/fcselectfolder.h"

#include "controls/base/fcformkeys.h"
#include "controls/base/fcmodalresult.h"
#include "controls/buttons/fcbutton.h"
#include "controls/shell/fcselectfolderpath.h"
#include "controls/shellctrls/fcshelltree.h"
#include "controls/status/fcstatusbar.h"
#include "controls/toolbar/fctoolbutton.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QShowEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace tw::controls::shell {

namespace {

// These are the starting client size. With the minimums below it, the window can never be narrower
// than it starts, but it can be 19 pixels shorter.
constexpr int kClientWidth = 358;
constexpr int kClientHeight = 325;
// The smallest window is 366 x 340 with its frame: 4 pixels a side and a
// 26-pixel caption at 96 dots per inch.
constexpr int kMinClientWidth = 366 - 8;
// 340 minus 34 (a 26-pixel caption plus 4 pixels top and bottom) gives 306; the width works out to
// 358, the same as kClientWidth.
constexpr int kMinClientHeight = 340 - 34;
constexpr int kButtonTop = 4;
constexpr int kButtonHeight = 24;
// The panel sits directly on the status bar, so its top is kStatusHeight + kPanelHeight = 48
// pixels above the window's bottom.
constexpr int kPanelHeight = 29;
constexpr int kStatusHeight = 19;
constexpr int kButtonWidth = 75;
constexpr int kOkHeight = 23;
// The status text keeps this much of the bar free.
constexpr int kStatusMargin = 20;

const TColor kMaskColor = 0xFF00FF;  // fuchsia, see-through in the strip

// A folder with a spark at its corner (new folder) and a cross (delete), each
// with its greyed disabled form: the four images of ImageList1.
QImage ButtonStrip()
{
    // Four 16x16 cells side by side make 64 pixels. The fill colour has to equal kMaskColor, so
    // that every pixel left undrawn becomes transparent when AddMasked takes the strip.
    QImage strip(64, 16, QImage::Format_RGB32);
    strip.fill(QColor(0xFF, 0x00, 0xFF));
    QPainter p(&strip);
    const auto folder = [&](int x, const QColor& body, const QColor& edge) {
        p.setPen(edge);
        p.setBrush(body);
        p.drawRect(x + 1, 5, 11, 8);
        p.drawRect(x + 1, 3, 4, 2);
    };
    const auto spark = [&](int x, const QColor& colour) {
        p.setPen(colour);
        p.drawLine(x + 12, 0, x + 12, 6);
        p.drawLine(x + 9, 3, x + 15, 3);
        p.drawLine(x + 10, 1, x + 14, 5);
        p.drawLine(x + 10, 5, x + 14, 1);
    };
    const auto cross = [&](int x, const QColor& colour) {
        p.setPen(QPen(colour, 2));
        p.drawLine(x + 3, 3, x + 12, 12);
        p.drawLine(x + 12, 3, x + 3, 12);
    };
    // The cells in order are 0 new folder, 1 its greyed form, 2 delete and 3 its greyed form;
    // SetOptions picks images by these indices.
    folder(0, QColor(0xF0, 0xD0, 0x60), QColor(0x80, 0x60, 0x00));
    spark(0, QColor(0x20, 0x60, 0xC0));
    folder(16, QColor(0xD0, 0xD0, 0xD0), QColor(0x80, 0x80, 0x80));
    spark(16, QColor(0x80, 0x80, 0x80));
    cross(32, QColor(0xC0, 0x10, 0x10));
    cross(48, QColor(0x90, 0x90, 0x90));
    return strip;
}

}  // namespace

TFcSelectFolderForm::TFcSelectFolderForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFcSelectFolderForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // The strip is cut into the list's 16x16 images. Both tool buttons point at this list, which
    // is why the destructor unhooks them.
    imageList1_.AddMasked(ButtonStrip(), kMaskColor);

    btnNewFolder_ = new TFcToolButton(this);
    btnNewFolder_->setObjectName(QStringLiteral("BtnNewFolder"));
    btnNewFolder_->SetImages(&imageList1_);
    btnNewFolder_->SetShowCaption(true);
    btnNewFolder_->SetCaption(QStringLiteral("Create Folder"));
    btnNewFolder_->setGeometry(8, kButtonTop, 101, kButtonHeight);
    btnNewFolder_->OnClick = [this](TFcControl*) { CreateBtnClick(); };

    btnDeleteFolder_ = new TFcToolButton(this);
    btnDeleteFolder_->setObjectName(QStringLiteral("BtnDeleteFolder"));
    btnDeleteFolder_->SetImages(&imageList1_);
    btnDeleteFolder_->SetShowCaption(true);
    btnDeleteFolder_->SetCaption(QStringLiteral("&Delete"));
    // The Delete button starts 4 pixels to the right of the Create button, which ends at 8 + 101.
    btnDeleteFolder_->setGeometry(8 + 101 + 4, kButtonTop, 68, kButtonHeight);
    btnDeleteFolder_->OnClick = [this](TFcControl*) { DeleteBtnClick(); };

    shellTree_ = new TFcShellTree(this);
    shellTree_->setObjectName(QStringLiteral("ShellTree"));
    shellTree_->setAccessibleName(QStringLiteral("Folders"));
    shellTree_->SetOptions(0);
    shellTree_->SetHideSelection(false);
    shellTree_->setIndentation(19);
    shellTree_->setRootIsDecorated(true);
    // This geometry is provisional: FormResize recomputes the tree's top, width and height at the
    // end of the constructor and on every resize.
    shellTree_->setGeometry(8, 8, 341, 241);
    shellTree_->OnChange = [this](QWidget*, TFcTreeNode) { ShellTreeChange(); };

    buttonPanel_ = new QWidget(this);
    buttonPanel_->setObjectName(QStringLiteral("ButtonPanel"));
    okBtn_ = new TFcButton(buttonPanel_);
    okBtn_->setObjectName(QStringLiteral("OkBtn"));
    okBtn_->SetCaption(QStringLiteral("OK"));
    okBtn_->SetDefault(true);
    okBtn_->SetModalResult(mrOk);
    okBtn_->resize(kButtonWidth, kOkHeight);
    cancelBtn_ = new TFcButton(buttonPanel_);
    cancelBtn_->setObjectName(QStringLiteral("CancelBtn"));
    cancelBtn_->SetCaption(QStringLiteral("Cancel"));
    cancelBtn_->SetCancel(true);
    cancelBtn_->SetModalResult(mrCancel);
    cancelBtn_->resize(kButtonWidth, kOkHeight);

    statusBar_ = new TFcStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("FcStatusBar1"));
    statusBar_->SetSimpleStatus(true);
    statusBar_->SetShowSizeGrip(false);

    setTabOrder(shellTree_, okBtn_);
    setTabOrder(okBtn_, cancelBtn_);
    TFcFormKeys::Install(this);
    setMinimumSize(kMinClientWidth, kMinClientHeight);
    resize(kClientWidth, kClientHeight);
    // This applies the zero options_ so that the tree and the buttons start from a known state:
    // both buttons hidden, with no image and not flat, and the tree writable.
    SetOptions(options_);
    FormResize();
}

TFcSelectFolderForm::~TFcSelectFolderForm()
{
    // The buttons keep a pointer to the image list, which goes first.
    btnNewFolder_->SetImages(nullptr);
    btnDeleteFolder_->SetImages(nullptr);
}

void TFcSelectFolderForm::SetOptions(TFcSelectFolderDialogOptions value)
{
    options_ = value;
    // Each pair copies one dialog bit onto the tree bit of the same meaning; tree bits not in the
    // table keep their current value.
    const struct {
        TFcSelectFolderDialogOption from;
        TFcShellTreeOption to;
    } mapping[] = {
        {sfdoOleDrag, stoOleDrag},
        {sfdoOleDrop, stoOleDrop},
        {sfdoIncludeNonFolders, stoIncludeNonFolders},
        {sfdoVirtualFolders, stoVirtualFolders},
        {sfdoContextMenus, stoContextMenus},
        {sfdoShowHidden, stoShowHidden},
    };
    TFcShellTreeOptions treeOptions = shellTree_->Options();
    for (const auto& m : mapping) {
        if (value & m.from)
            treeOptions |= m.to;
        else
            treeOptions &= static_cast<TFcShellTreeOptions>(~m.to);
    }
    shellTree_->SetOptions(treeOptions);

    // Create and Delete are shown or hidden together. FormResize then moves the tree up into their
    // space when they are hidden.
    const bool buttons = value & sfdoCreateDeleteButtons;
    btnNewFolder_->setVisible(buttons);
    btnDeleteFolder_->setVisible(buttons);
    const bool newIcon = value & sfdoCreateFolderIcon;
    const bool deleteIcon = value & sfdoDeleteFolderIcon;
    // With its icon flag, a button takes the strip's normal cell, and the greyed cell when
    // disabled; without the flag, both indices are -1.
    btnNewFolder_->SetImageIndex(newIcon ? 0 : -1);
    btnNewFolder_->SetDisabledIndex(newIcon ? 1 : -1);
    btnDeleteFolder_->SetImageIndex(deleteIcon ? 2 : -1);
    btnDeleteFolder_->SetDisabledIndex(deleteIcon ? 3 : -1);
    // Caption-only buttons keep their frame, so they still read as buttons.
    btnNewFolder_->SetFlat(newIcon && deleteIcon);
    btnDeleteFolder_->SetFlat(newIcon && deleteIcon);
    shellTree_->SetReadOnly(value & sfdoReadOnly);
    FormResize();
}

QString TFcSelectFolderForm::GetSelectedPathname() const
{
    return shellTree_->SelectedPathName();
}

void TFcSelectFolderForm::SetSelectedPathname(const QString& path)
{
    shellTree_->SetSelectedPathName(path);
}

QString TFcSelectFolderForm::GetStatus() const
{
    return statusBar_->SimpleCaption();
}

void TFcSelectFolderForm::SetStatus(const QString& value)
{
    statusBar_->SetSimpleCaption(value);
}

bool TFcSelectFolderForm::GetOkEnabled() const
{
    return okBtn_->isEnabled();
}

void TFcSelectFolderForm::SetOkEnabled(bool value)
{
    okBtn_->setEnabled(value);
}

void TFcSelectFolderForm::CreateBtnClick()
{
    shellTree_->CreateNewFolder();
}

void TFcSelectFolderForm::DeleteBtnClick()
{
    shellTree_->DoCommandForNode(shellTree_->GetSelected(), QStringLiteral("delete"));
    shellTree_->RefreshNodes();
}

void TFcSelectFolderForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shows that come from the window system, rather than from the program, skip the centring,
    // filling and OnFormShow below.
    if (event->spontaneous())
        return;
    // Centred on the screen, whichever window opened it.
    if (const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen())
        move(shown->availableGeometry().center() - rect().center());
    // Auto fill is added at show time on top of the options the caller set. FillItems then loads
    // the tree before the captions are set and OnFormShow runs.
    shellTree_->SetOptions(shellTree_->Options() | stoAutoFill);
    shellTree_->FillItems();
    DoTranslation();
    if (OnFormShow)
        OnFormShow(this);
}

void TFcSelectFolderForm::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // As with the show, only a hide made by the program runs OnFormClose.
    if (!event->spontaneous() && OnFormClose)
        OnFormClose(this);
}

void TFcSelectFolderForm::DoTranslation()
{
    okBtn_->SetCaption(QStringLiteral("OK"));
    cancelBtn_->SetCaption(QStringLiteral("Cancel"));
    btnNewFolder_->SetCaption(QStringLiteral("Create Folder"));
    btnDeleteFolder_->SetCaption(QStringLiteral("&Delete"));
    // A title the caller set before showing is kept.
    if (windowTitle().isEmpty())
        setWindowTitle(QStringLiteral("Browse for Folder"));
}

void TFcSelectFolderForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TFcSelectFolderForm::FormResize()
{
    // Guards against calls made while the tree pointer is still null.
    if (!shellTree_)
        return;
    const int w = width();
    const int h = height();
    statusBar_->setGeometry(0, h - kStatusHeight, w, kStatusHeight);
    buttonPanel_->setGeometry(0, h - kStatusHeight - kPanelHeight, w, kPanelHeight);
    // (29 - 23) / 2 = 3 centres the 23-pixel buttons vertically in the panel.
    const int buttonTop = (kPanelHeight - kOkHeight) / 2;
    // Cancel sits 8 pixels from the right edge and OK 8 pixels to its left; in a 358-wide window
    // Cancel is at x 275 and OK at x 192.
    cancelBtn_->move(w - 8 - kButtonWidth, buttonTop);
    okBtn_->move(cancelBtn_->x() - 8 - kButtonWidth, buttonTop);
    // isHidden is used rather than isVisible, so the choice still holds while the window itself is
    // not yet shown.
    const bool buttons = !btnNewFolder_->isHidden();
    // With the buttons shown, the tree starts 4 pixels below them: a rect at 4 with height 24 has
    // bottom() 27, so top is 32. Without them it starts at 8.
    const int top = buttons ? btnNewFolder_->geometry().bottom() + 1 + 4 : 8;
    const int bottom = buttonPanel_->y() - 4;
    // The tree keeps its x of 8, and w - 16 leaves 8 pixels on the right too. At 358x325 the tree
    // spans 32 to 273, giving a height of 241; max keeps both sizes from going negative.
    shellTree_->setGeometry(shellTree_->x(), top, std::max(0, w - 16), std::max(0, bottom - top));
    // The status text is shortened again because the bar's width may just have changed.
    UpdateStatus();
}

void TFcSelectFolderForm::UpdateStatus()
{
    TFcShellTreeData* data = shellTree_->GetDataFromNode(shellTree_->GetSelected());
    // With nothing selected, or no data for the node, the status is left as it was.
    if (!data)
        return;
    const QString path = data->GetPathName();
    // A folder with an empty path name clears the status.
    SetStatus(path.isEmpty() ? QString() : ShortenedStatus(path));
}

QString TFcSelectFolderForm::ShortenedStatus(const QString& path) const
{
    // The text is measured in the status bar's own font against its width less the 20-pixel
    // margin.
    const QFontMetrics metrics(statusBar_->font());
    return ShortenFolderPath(path, statusBar_->width() - kStatusMargin,
                             [&](const QString& text) { return metrics.horizontalAdvance(text); });
}

void TFcSelectFolderForm::ShellTreeChange()
{
    const TFcTreeNode node = shellTree_->GetSelected();
    TFcShellTreeData* data = shellTree_->GetDataFromNode(node);
    if (!data)
        return;
    // An empty path name disables both buttons, whatever the options say.
    const bool fileSystem = !data->GetPathName().isEmpty();
    UpdateStatus();
    btnNewFolder_->setEnabled(fileSystem);
    // The tree's first top-level item can never be deleted, even when it has a path name.
    btnDeleteFolder_->setEnabled(fileSystem && node != TFcTreeNode(shellTree_->topLevelItem(0)));
    if (OnSelChange)
        OnSelChange(this, data->GetAbsPidl());
}

}  // namespace tw::controls::shell
