/*
 * Builds an open/save dialog from a shell combo box, a shell tree and a shell list split side by
 * side, with a column of jump buttons for special folders, a name box, a file-type box and the
 * Open/Cancel buttons, and places every widget by hand in LayOut on each resize. logic_ holds the
 * option flags, the chosen files and the close check. SetOptions passes the drag, drop and
 * hidden-item flags on to the tree and the list and shows or hides the optional controls. The
 * combo box follows either the list or the tree (ComboLinkTo), and the tree drives the list only
 * while it is shown. An event filter on the children handles F4, F5 and F12 and suppresses tips.
 * showEvent picks the start folder, and done lets logic_ refuse an Open.
 */
#include "controls/shellctrls/fcshellopensave.h"

#include "controls/base/fcboxkeys.h"
#include "controls/combos/fccombobox.h"
#include "controls/edits/fcedit.h"
#include "controls/foundation/fcimagelist.h"
#include "controls/foundation/fcwaitcursor.h"
#include "controls/shellctrls/fcshellcombo.h"
#include "controls/shellctrls/fcshellimages.h"
#include "controls/shell/fcshellutils.h"
#include "controls/shell/fcsystemimagelist.h"
#include "controls/sizing/fcsplitter.h"
#include "controls/toolbar/fcspeedbutton.h"
#include "controls/toolbar/fctoolbutton.h"
#include "controls/panels/fcpanel.h"

#include <QAbstractItemView>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSizeGrip>
#include <QStyle>

#include <algorithm>
#include <vector>

namespace tw::controls::shell {

namespace {

// The client size, used both as the first size and as the minimum size in the constructor.
constexpr int kDialogClientWidth = 552;
constexpr int kDialogClientHeight = 386;
// The jump column's width; each jump button is 8 pixels narrower and 4 pixels shorter than its
// slot of kJumpHeight.
constexpr int kJumpsWidth = 88;
constexpr int kJumpHeight = 62;
// Tool buttons are kToolSize wide and one pixel less high, both here and in LayOut.
constexpr int kToolSize = 23;
constexpr int kDialogButtonWidth = 75;
constexpr int kDialogButtonHeight = 23;
// The side of the size grip that LayOut pins to the bottom-right corner.
constexpr int kGrip = 13;

// Index by tag 0..4, in the same order as kJumpNames, kJumpGlyphs and the object names in
// CreateControls; csidlRecent never counts as present, so its button stays disabled.
const TCSIDL kJumpFolders[5] = {csidlRecent, csidlDesktop, csidlPersonal, csidlDrives, csidlNetwork};
const char* const kJumpNames[5] = {"Recent", "Desktop", "Documents", "Computer", "Network"};
// The style's pictures for the jump buttons, the first one the style draws.
const std::vector<QStyle::StandardPixmap> kJumpGlyphs[5] = {
    {QStyle::SP_FileDialogContentsView},
    {QStyle::SP_DesktopIcon, QStyle::SP_DirIcon},
    {QStyle::SP_DirHomeIcon, QStyle::SP_DirIcon},
    {QStyle::SP_ComputerIcon, QStyle::SP_DriveHDIcon},
    {QStyle::SP_DriveNetIcon, QStyle::SP_DirLinkIcon, QStyle::SP_DirIcon},
};

// Tries the tag's pixmaps in order and returns the first one that, drawn at 32x32, has at least
// one pixel that is not fully transparent; if every candidate is blank, an empty image. For tag 1,
// a style with a blank desktop icon yields its folder icon.
QImage JumpGlyph(int tag)
{
    for (QStyle::StandardPixmap pixmap : kJumpGlyphs[tag]) {
        QImage image = QApplication::style()->standardIcon(pixmap).pixmap(32, 32).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
        // Some styles have these only at 16 pixels.
        if (!image.isNull() && image.size() != QSize(32, 32))
            image = image.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // A pixmap that is fully transparent counts as not drawn, so the scan moves on to the next
        // candidate.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    return image;
    }
    return {};
}
// A colour no style picture uses, so that AddMasked leaves every pixel as it is.
constexpr TColor kUnusedColour = 0x00FE01FD;

// 16x16 glyphs for the speed buttons, with no fallback when the style draws nothing.
QImage StandardGlyph(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap).pixmap(16, 16).toImage();
}

}  // namespace

// CreateControls runs before resize because LayOut, reached through resizeEvent, returns early
// until pnlWork_ exists. SetOptions is then fed logic_'s own flags so the tree, the list and the
// optional controls agree with them.
TFcShellOpenSaveForm::TFcShellOpenSaveForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FcShellOpenSaveForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // Qt's built-in grip stays off; the dialog makes its own QSizeGrip, placed and raised by
    // LayOut.
    setSizeGripEnabled(false);
    CreateControls();
    resize(kDialogClientWidth, kDialogClientHeight);
    setMinimumSize(kDialogClientWidth, kDialogClientHeight);
    SetOptions(logic_.Options);
    DoTranslation();
    setWindowTitle(QStringLiteral("Open"));
}

TFcShellOpenSaveForm::~TFcShellOpenSaveForm()
{
    // The box, the tree and the list point at each other; unlink before they go.
    combo_->SetShellTree(nullptr);
    combo_->SetShellList(nullptr);
    shellTree_->SetShellList(nullptr);
}

// Every widget is parented to the dialog or one of its panels, so Qt deletes them; only
// imageList1_ is held by a unique_ptr. The event filter loop at the end reaches only the children
// that exist by then, so it has to come last.
void TFcShellOpenSaveForm::CreateControls()
{
    // 32x32 images for the jump buttons; AddMasked gives each button one index into this list.
    imageList1_ = std::make_unique<TFcImageList>(32, 32);

    pnlJumps_ = new QWidget(this);
    pnlJumps_->setObjectName(QStringLiteral("PnlJumps"));
    lookInTxt_ = new QLabel(QStringLiteral("Look &in:"), pnlJumps_);
    lookInTxt_->setObjectName(QStringLiteral("LookInTxt"));
    lookInTxt_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const char* const jumpObjects[5] = {"BtnJumpRecent", "BtnJumpDesktop", "BtnJumpDocuments",
                                        "BtnJumpComputer", "BtnJumpNetwork"};
    for (int tag = 0; tag < 5; ++tag) {
        auto* button = new TFcToolButton(pnlJumps_);
        button->setObjectName(QString::fromLatin1(jumpObjects[tag]));
        button->SetImages(imageList1_.get());
        button->SetLayout(blGlyphTop);
        button->SetShowCaption(true);
        button->SetFlat(true);
        // The same size LayOut gives each jump button's slot.
        button->SetButtonSize(kJumpsWidth - 8, kJumpHeight - 4);
        IdListPtr abs;
        QString caption = QString::fromLatin1(kJumpNames[tag]);
        // Recent is never present; any other jump counts as present when its special folder's id
        // list resolves.
        const bool present =
            kJumpFolders[tag] != csidlRecent && ShellGetSpecialFolderIdList(kJumpFolders[tag], abs).ok();
        // The fixed caption gives way to the folder's friendly name, except for Documents, which
        // keeps its own; an empty friendly name also keeps the fixed caption.
        if (present && kJumpFolders[tag] != csidlPersonal) {
            const QString name = ShellGetFriendlyNameForLastIdListElement(abs.get());
            if (!name.isEmpty())
                caption = name;
        }
        // The style's pictures: there whatever icon theme the desktop has.
        button->SetImageIndex(imageList1_->AddMasked(JumpGlyph(tag), kUnusedColour));
        button->SetCaption(caption);
        button->setAccessibleName(caption);
        // There is no list of recent documents here to jump to.
        button->setEnabled(present);
        // The tag is captured by value; JumpTo uses it to index kJumpFolders.
        button->OnClick = [this, tag](TFcControl*) { JumpTo(tag); };
        jumps_[tag] = button;
    }

    pnlWork_ = new QWidget(this);
    pnlWork_->setObjectName(QStringLiteral("PnlWork"));
    // The box is held twice: combo_ for the shell calls (links, GoUp, FillItems) and shellCombo_
    // for the plain combo box calls (view, popup, geometry, focus).
    combo_ = new TFcShellCombo(pnlWork_);
    shellCombo_ = combo_;
    shellCombo_->setObjectName(QStringLiteral("ShellCombo"));
    combo_->SetAutoDropDownCount(false);
    combo_->SetDropDownCount(16);
    combo_->SetOptions(scoAutofill);
    shellCombo_->setAccessibleName(QStringLiteral("Look in"));
    lookInTxt_->setBuddy(shellCombo_);

    // Makes a flat tool button in the work panel with the style's 16-pixel glyph, sized the way
    // LayOut places it.
    auto speed = [this](const char* name, QStyle::StandardPixmap glyph) {
        auto* button = new TFcSpeedButton(pnlWork_);
        button->setObjectName(QString::fromLatin1(name));
        button->SetFlat(true);
        button->SetGlyph(StandardGlyph(glyph));
        button->resize(kToolSize, kToolSize - 1);
        return button;
    };
    upOneLevelBtn_ = speed("UpOneLevelBtn", QStyle::SP_FileDialogToParent);
    createNewFolderBtn_ = speed("CreateNewFolderBtn", QStyle::SP_FileDialogNewFolder);
    showDesktopBtn_ = speed("ShowDesktopBtn", QStyle::SP_DesktopIcon);
    listBtn_ = speed("ListBtn", QStyle::SP_FileDialogListView);
    detailsBtn_ = speed("DetailsBtn", QStyle::SP_FileDialogDetailedView);
    showTreeBtn_ = speed("ShowTreeBtn", QStyle::SP_DirOpenIcon);
    // List and Details share group index 1; tags 2 and 3 are the view style numbers that
    // SetViewByTag and the View menu use.
    listBtn_->SetGroupIndex(1);
    detailsBtn_->SetGroupIndex(1);
    listBtn_->setProperty("tag", 2);
    detailsBtn_->setProperty("tag", 3);
    // Starts pressed to match the vsList view set on the list below.
    listBtn_->SetDown(true);
    showTreeBtn_->SetGroupIndex(2);
    showTreeBtn_->SetAllowAllUp(true);
    // Going up goes through the box, which passes the folder on to whichever partner it is linked
    // to.
    upOneLevelBtn_->OnClick = [this](TFcControl*) { combo_->GoUp(1); };
    createNewFolderBtn_->OnClick = [this](TFcControl*) { CreateNewFolderClick(); };
    // Only the list's folder is set; the box and the tree follow through their links.
    showDesktopBtn_->OnClick = [this](TFcControl*) { shellList_->Folder()->SetCSIDL(csidlDesktop); };
    listBtn_->OnClick = [this](TFcControl*) { SetViewByTag(2); };
    detailsBtn_->OnClick = [this](TFcControl*) { SetViewByTag(3); };
    // A toggle driven by the osoShowTree flag rather than by the button's own state.
    showTreeBtn_->OnClick = [this](TFcControl*) { ShowTree(!(logic_.Options & osoShowTree)); };

    splitter_ = new TFcSplitter(pnlWork_);
    splitter_->setObjectName(QStringLiteral("FcSplitter1"));
    splitter_->SetSplitterWidth(7);
    splitter_->SetHotSpotVisible(true);
    splitter_->SetPercent(37);
    splitter_->SetUsePercent(false);  // the tree keeps its width as the window grows
    // The tree starts 160 pixels wide; ShowTree later puts it at formSplitterPos_, or at 200 when
    // that is negative.
    splitter_->SetPosition(160);
    shellTree_ = new TFcShellTree(splitter_->UpperLeftPane());
    shellTree_->setObjectName(QStringLiteral("ShellTree"));
    // No drag, drop or hidden flags here; SetOptions adds them from the osoOleDrag, osoOleDrop and
    // osoShowHidden options.
    shellTree_->SetOptions(stoAutoFill | stoDefaultKeyHandling | stoContextMenus | stoDynamicRefresh);
    shellTree_->setIndentation(19);
    shellTree_->setAccessibleName(QStringLiteral("Folders"));
    TFcCustomPanel::SetAlign(shellTree_, alClient);
    shellList_ = new TFcShellList(splitter_->LowerRightPane());
    shellList_->setObjectName(QStringLiteral("ShellList"));
    // SetOptions later adds the drag, drop, hidden and hide-folders flags on top of these.
    shellList_->SetOptions(sloAutoFill | sloDefaultKeyHandling | sloContextMenus | sloDynamicRefresh);
    shellList_->SetViewStyle(vsList);
    shellList_->setAccessibleName(QStringLiteral("Files"));
    TFcCustomPanel::SetAlign(shellList_, alClient);
    // Hidden and unfocusable until ShowTree(true), so Tab skips it meanwhile.
    splitter_->UpperLeft()->SetVisible(false);
    shellTree_->setFocusPolicy(Qt::NoFocus);

    pnlEdits_ = new QWidget(pnlWork_);
    pnlEdits_->setObjectName(QStringLiteral("PnlEdits"));
    fileNameTxt_ = new QLabel(QStringLiteral("File &name:"), pnlEdits_);
    fileNameTxt_->setObjectName(QStringLiteral("FileNameTxt"));
    filesOfTypeTxt_ = new QLabel(QStringLiteral("Files of &type:"), pnlEdits_);
    filesOfTypeTxt_->setObjectName(QStringLiteral("FilesOfTypeTxt"));
    fileNameEdt_ = new TFcEdit(pnlEdits_);
    fileNameEdt_->setObjectName(QStringLiteral("FileNameEdt"));
    fileNameEdt_->setAccessibleName(QStringLiteral("File name"));
    // Stays hidden and unfocusable; LayOut keeps it on the name edit's geometry.
    fileNameCbx_ = new QComboBox(pnlEdits_);
    fileNameCbx_->setObjectName(QStringLiteral("FileNameCbx"));
    fileNameCbx_->setEditable(true);
    fileNameCbx_->setFocusPolicy(Qt::NoFocus);
    fileNameCbx_->setAccessibleName(QStringLiteral("File name"));
    fileNameCbx_->hide();
    fileTypesCbx_ = new TFcComboBox(pnlEdits_);
    fileTypesCbx_->setObjectName(QStringLiteral("FileTypesCbx"));
    // A drop-down list; a confirmed choice puts its mask on the list through FileTypesSelEndOk.
    fileTypesCbx_->SetStyle(csDropDownList);
    fileTypesCbx_->setAccessibleName(QStringLiteral("Files of type"));
    fileTypesCbx_->OnSelEndOk = [this](TFcCustomComboBox*) { FileTypesSelEndOk(); };
    fileNameTxt_->setBuddy(fileNameEdt_);
    filesOfTypeTxt_->setBuddy(fileTypesCbx_);
    openBtn_ = new QPushButton(QStringLiteral("&Open"), pnlEdits_);
    openBtn_->setObjectName(QStringLiteral("OpenBtn"));
    // The default button, so Return in the name box presses Open.
    openBtn_->setDefault(true);
    openBtn_->setAutoDefault(true);
    cancelBtn_ = new QPushButton(QStringLiteral("Cancel"), pnlEdits_);
    cancelBtn_->setObjectName(QStringLiteral("CancelBtn"));
    cancelBtn_->setAutoDefault(false);
    readOnlyChk_ = new QCheckBox(QStringLiteral("Open as &read-only"), pnlEdits_);
    readOnlyChk_->setObjectName(QStringLiteral("ReadOnlyChk"));
    helpBtn_ = new QPushButton(QStringLiteral("&Help"), pnlEdits_);
    helpBtn_->setObjectName(QStringLiteral("HelpBtn"));
    helpBtn_->setAutoDefault(false);
    helpBtn_->hide();
    for (QWidget* control : {static_cast<QWidget*>(openBtn_), static_cast<QWidget*>(cancelBtn_),
                             static_cast<QWidget*>(helpBtn_)})
        control->resize(kDialogButtonWidth, kDialogButtonHeight);
    // accept ends in the done override below, where logic_.CloseQuery may keep the dialog open.
    connect(openBtn_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelBtn_, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpBtn_, &QPushButton::clicked, this, [this] {
        if (OnHelp)
            OnHelp(helpContext_);
    });
    // Mirrors the check box into osoReadOnly; SetOptions sets the box with its signals blocked, so
    // this handler never rewrites the flags it came from.
    connect(readOnlyChk_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            logic_.Options |= osoReadOnly;
        else
            logic_.Options &= ~osoReadOnly;
    });
    // Text typed after showing is no longer the list's selection; ShellListChange sets the flag
    // back when the list selection fills the box.
    connect(fileNameEdt_, &QLineEdit::textEdited, this, [this] {
        if (shown_)
            logic_.ListSelection = false;
    });

    lvPopup_ = new QMenu(this);
    lvPopup_->setObjectName(QStringLiteral("LvPopup"));
    viewMenu_ = lvPopup_->addMenu(QStringLiteral("&View"));
    auto* views = new QActionGroup(this);
    // Four view actions with tags 0..3 in one exclusive group; only List and Details are enabled,
    // and List starts checked, matching the list's first view.
    for (int tag = 0; tag < 4; ++tag) {
        QAction* item = viewMenu_->addAction(QString());
        item->setCheckable(true);
        item->setData(tag);
        item->setEnabled(tag >= 2);
        item->setChecked(tag == 2);
        views->addAction(item);
        connect(item, &QAction::triggered, this, [this, tag] { SetViewByTag(tag); });
        viewItems_[tag] = item;
    }
    pasteItem_ = lvPopup_->addAction(QStringLiteral("&Paste"));
    connect(pasteItem_, &QAction::triggered, this,
            [this] { shellList_->DoCommandForFolder(QStringLiteral("paste")); });
    newMenu_ = lvPopup_->addMenu(QStringLiteral("Ne&w"));
    folderItem_ = newMenu_->addAction(QStringLiteral("&Folder"));
    connect(folderItem_, &QAction::triggered, this, [this] { CreateNewFolderClick(); });
    propertiesItem_ = lvPopup_->addAction(QStringLiteral("P&roperties"));
    connect(propertiesItem_, &QAction::triggered, this,
            [this] { shellList_->DoCommandForFolder(QStringLiteral("properties")); });
    shellList_->SetPopupMenu(lvPopup_);

    // Setting handled keeps the list from handing the file to the desktop; the double-click acts
    // as Open instead, which still passes CloseQuery in done.
    shellList_->OnDblClickOpen = [this](QWidget*, bool& handled) {
        handled = true;
        done(QDialog::Accepted);
    };
    shellList_->OnChange = [this](QWidget*) { ShellListChange(); };
    // At first the box follows the list; ShowTree switches it to the tree and back.
    combo_->SetShellList(shellList_);
    // Folder changes made while the dialog is being set up are not passed on; shown_ is set only
    // at the end of showEvent.
    shellList_->OnFolderChanged = [this](QWidget*) {
        if (shown_ && OnFolderChanged)
            OnFolderChanged(this);
    };

    sizeGrip_ = new QSizeGrip(this);
    sizeGrip_->setObjectName(QStringLiteral("SizeGrip"));
    sizeGrip_->resize(kGrip, kGrip);

    // Tab moves from the box through the tree and the list to the name edit, the types box, the
    // buttons and the check box.
    setTabOrder(shellCombo_, shellTree_);
    setTabOrder(shellTree_, shellList_);
    setTabOrder(shellList_, fileNameEdt_);
    setTabOrder(fileNameEdt_, fileTypesCbx_);
    setTabOrder(fileTypesCbx_, openBtn_);
    setTabOrder(openBtn_, cancelBtn_);
    setTabOrder(cancelBtn_, readOnlyChk_);
    setTabOrder(readOnlyChk_, helpBtn_);

    // Key preview: the window's keys whichever control has the focus.
    shellCombo_->view()->installEventFilter(this);
    shellCombo_->view()->window()->installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

// Runs on every non-spontaneous show as well as in the constructor. Each speed button's accessible
// name is copied from its hint, and LayOut runs last because label texts change the width of the
// label column.
void TFcShellOpenSaveForm::DoTranslation()
{
    cancelBtn_->setText(QStringLiteral("Cancel"));
    helpBtn_->setText(QStringLiteral("&Help"));
    upOneLevelBtn_->SetHint(QStringLiteral("Up One Level"));
    createNewFolderBtn_->SetHint(QStringLiteral("Create New Folder"));
    showDesktopBtn_->SetHint(QStringLiteral("Show Desktop"));
    showTreeBtn_->SetHint(QStringLiteral("Show Tree (F12)"));
    // Short text as the tip, long text for the status line.
    listBtn_->SetHint(QStringLiteral("List"));
    listBtn_->setStatusTip(QStringLiteral("Displays items in a list."));
    detailsBtn_->SetHint(QStringLiteral("Details"));
    detailsBtn_->setStatusTip(QStringLiteral("Displays information about each item in the window."));
    for (TFcSpeedButton* button :
         {upOneLevelBtn_, createNewFolderBtn_, showDesktopBtn_, listBtn_, detailsBtn_, showTreeBtn_})
        button->setAccessibleName(button->Hint());
    readOnlyChk_->setText(QStringLiteral("Open as &read-only"));
    fileNameTxt_->setText(QStringLiteral("File &name:"));
    viewMenu_->setTitle(QStringLiteral("&View"));
    viewMenu_->menuAction()->setStatusTip(QStringLiteral("Contains commands for customizing this window."));
    // Indexed by the view action tags 0..3.
    const char* const viewTexts[4] = {"Lar&ge Icons", "S&mall Icons", "&List", "&Details"};
    const char* const viewTips[4] = {"Displays items by using large icons.",
                                     "Displays items by using small icons.", "Displays items in a list.",
                                     "Displays information about each item in the window."};
    for (int tag = 0; tag < 4; ++tag) {
        viewItems_[tag]->setText(QString::fromLatin1(viewTexts[tag]));
        viewItems_[tag]->setStatusTip(QString::fromLatin1(viewTips[tag]));
    }
    pasteItem_->setText(QStringLiteral("&Paste"));
    pasteItem_->setStatusTip(
        QStringLiteral("Inserts the items you have copied or cut into the selected location."));
    newMenu_->setTitle(QStringLiteral("Ne&w"));
    newMenu_->menuAction()->setStatusTip(QStringLiteral("Contains commands for creating new items."));
    folderItem_->setText(QStringLiteral("&Folder"));
    folderItem_->setStatusTip(QStringLiteral("Creates a new, empty folder."));
    propertiesItem_->setText(QStringLiteral("P&roperties"));
    propertiesItem_->setStatusTip(QStringLiteral("Displays the properties of the selected items."));
    LayOut();
}

void TFcShellOpenSaveForm::SetLookInCaption(const QString& text)
{
    lookInTxt_->setText(text);
}

// The label column is as wide as the wider of the two labels, so a new caption moves the edits;
// the look-in label has a fixed geometry and needs no new layout.
void TFcShellOpenSaveForm::SetFilesOfTypeCaption(const QString& text)
{
    filesOfTypeTxt_->setText(text);
    LayOut();
}

QLineEdit* TFcShellOpenSaveForm::FileNameEdt() const
{
    return fileNameEdt_;
}

// With the 552x386 client, the work panel is 464 wide. It lays out the left column, the tool row,
// the edit panel from its lowest visible control, and the splitter between the tool row and the
// edits.
void TFcShellOpenSaveForm::LayOut()
{
    if (!pnlWork_)
        return;
    const int w = width();
    const int h = height();
    pnlJumps_->setGeometry(0, 0, kJumpsWidth, h);
    lookInTxt_->setGeometry(0, 10, kJumpsWidth - 4, 21);
    // Slots start at y 38 and step by kJumpHeight, so tag 4 sits at 286.
    for (int tag = 0; tag < 5; ++tag)
        jumps_[tag]->setGeometry(4, 38 + tag * kJumpHeight, kJumpsWidth - 8, kJumpHeight - 4);

    pnlWork_->setGeometry(kJumpsWidth, 0, w - kJumpsWidth, h);
    const int workWidth = pnlWork_->width();

    // The tool buttons right of the combo box; the tree button takes no room
    // when the tree is not allowed.
    std::vector<TFcSpeedButton*> tools = {upOneLevelBtn_, createNewFolderBtn_, showDesktopBtn_, listBtn_,
                                          detailsBtn_};
    if (logic_.Options & osoAllowTree)
        tools.push_back(showTreeBtn_);
    // The tools are right-aligned, 8 from the edge after a 6-pixel gap. With 464 width and five
    // tools, x = 464-8-115-6 = 335 and the box is 323 wide (never under 60); the last tool ends at
    // 335+6+115 = 456.
    int x = workWidth - 8 - static_cast<int>(tools.size()) * kToolSize - 6;
    shellCombo_->setGeometry(4, 8, std::max(60, x - 8 - 4), 22);
    for (size_t i = 0; i < tools.size(); ++i) {
        // Index 3 is listBtn_, so the gap falls between the folder buttons and the view buttons.
        if (i == 3)
            x += 6;  // a gap between the folder buttons and the view buttons
        tools[i]->setGeometry(x, 8, kToolSize, kToolSize - 1);
        x += kToolSize;
    }

    // The edits: rows of 28 pixels under the list, labels left, buttons right.
    const int labelWidth = std::max(fileNameTxt_->sizeHint().width(), filesOfTypeTxt_->sizeHint().width());
    const int editLeft = 4 + labelWidth + 8;
    // With 464 width, the buttons start at 464-75-16 = 373 and the edits end 8 pixels before that.
    const int buttonLeft = workWidth - kDialogButtonWidth - 16;
    fileNameTxt_->setGeometry(4, 8, labelWidth, 21);
    filesOfTypeTxt_->setGeometry(4, 36, labelWidth, 21);
    fileNameEdt_->setGeometry(editLeft, 8, buttonLeft - 8 - editLeft, 21);
    fileNameCbx_->setGeometry(fileNameEdt_->geometry());
    fileTypesCbx_->setGeometry(editLeft, 36, buttonLeft - 8 - editLeft, 21);
    readOnlyChk_->setGeometry(editLeft, 62, std::max(readOnlyChk_->sizeHint().width(), 150), 21);
    openBtn_->setGeometry(buttonLeft, 7, kDialogButtonWidth, kDialogButtonHeight);
    cancelBtn_->setGeometry(buttonLeft, 35, kDialogButtonWidth, kDialogButtonHeight);
    helpBtn_->setGeometry(buttonLeft, 63, kDialogButtonWidth, kDialogButtonHeight);
    // Only direct children that are not hidden count. Cancel alone gives 58 and an edit panel of
    // 66; the read-only box gives 83 and 91; the help button gives 86 and 94.
    int bottom = 0;
    for (QWidget* control : pnlEdits_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!control->isHidden())
            bottom = std::max(bottom, control->geometry().bottom() + 1);
    const int editsHeight = bottom + 8;
    pnlEdits_->setGeometry(0, h - editsHeight, workWidth, editsHeight);

    // The box's bottom plus 8, which is 38 with the box at y 8 and 22 high; the splitter fills
    // down to the edit panel.
    const int top = shellCombo_->geometry().bottom() + 1 + 8;
    splitter_->setGeometry(4, top, workWidth - 8 - 4, pnlEdits_->y() - top);
    sizeGrip_->move(w - kGrip, h - kGrip);
    // Raised so the panels laid out above do not cover the grip.
    sizeGrip_->raise();
}

void TFcShellOpenSaveForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayOut();
}

// Clears the drag, drop and hidden flags (and, on the list, the hide-folders flag) and sets them
// again from value, so the tree's and list's other flags are kept. The hide-folders option reaches
// only the list.
void TFcShellOpenSaveForm::SetOptions(TFcOpenSaveOptions value)
{
    logic_.Options = value;
    auto flag = [value](TFcOpenSaveOption option) { return (value & option) != 0; };
    TFcShellTreeOptions tree = shellTree_->Options() & ~(stoOleDrag | stoOleDrop | stoShowHidden);
    TFcShellListOptions list =
        shellList_->Options() & ~(sloOleDrag | sloOleDrop | sloShowHidden | sloHideFoldersWhenLinkedToTree);
    if (flag(osoOleDrag)) {
        tree |= stoOleDrag;
        list |= sloOleDrag;
    }
    if (flag(osoOleDrop)) {
        tree |= stoOleDrop;
        list |= sloOleDrop;
    }
    if (flag(osoShowHidden)) {
        tree |= stoShowHidden;
        list |= sloShowHidden;
    }
    if (flag(osoHideFoldersInListWhenTreeVisible))
        list |= sloHideFoldersWhenLinkedToTree;
    shellTree_->SetOptions(tree);
    shellList_->SetOptions(list);
    shellList_->SetMultiSelect(flag(osoAllowMultiselect));
    {
        // Blocked so the toggled handler does not write osoReadOnly back while the flags are being
        // applied.
        const QSignalBlocker quiet(readOnlyChk_);
        readOnlyChk_->setChecked(flag(osoReadOnly));
    }
    readOnlyChk_->setVisible(!flag(osoHideReadOnly));
    helpBtn_->setVisible(flag(osoShowHelp));
    // LayOut also reads osoAllowTree to decide whether this button takes a slot in the tool row.
    showTreeBtn_->setVisible(flag(osoAllowTree));
    LayOut();
}

// Adds one item per entry, with the mask as the item's data, without clearing the box first, so a
// second call appends to the first.
void TFcShellOpenSaveForm::SetFilter(const QString& value)
{
    filter_ = value;
    for (const FileTypeEntry& entry : SplitFilter(value))
        fileTypesCbx_->addItem(entry.Description, entry.Mask);
}

// The index is 1-based; anything outside 1..count falls back to the first type, so 0 and count+1
// both pick index 0. An empty box is left alone. The new choice is applied at once.
void TFcShellOpenSaveForm::SetFilterIndex(int index)
{
    if (fileTypesCbx_->count() == 0)
        return;
    fileTypesCbx_->setCurrentIndex(index >= 1 && index <= fileTypesCbx_->count() ? index - 1 : 0);
    FileTypesSelEndOk();
}

// 1-based, and 0 when there are no types.
int TFcShellOpenSaveForm::GetFilterIndex() const
{
    return fileTypesCbx_->count() == 0 ? 0 : fileTypesCbx_->currentIndex() + 1;
}

// Choosing a type drops a typed pattern and clears the name box that held it, then puts the type's
// mask on the list.
void TFcShellOpenSaveForm::FileTypesSelEndOk()
{
    if (!userFilter_.isEmpty()) {
        fileNameEdt_->clear();
        userFilter_.clear();
    }
    shellList_->SetFileFilter(SelectedMask());
    if (shown_ && OnTypeChanged)
        OnTypeChanged(this);
}

// The pattern stands in for the type's mask until the next type choice; RefreshItems makes the
// list read its folder again with it.
void TFcShellOpenSaveForm::ApplyUserFilter(const QString& pattern)
{
    userFilter_ = pattern;
    shellList_->SetFileFilter(pattern);
    shellList_->RefreshItems();
}

// showEvent applies initialDir_ again and prefers it over a folder taken from the typed name.
void TFcShellOpenSaveForm::SetInitialDir(const QString& value)
{
    initialDir_ = value;
    if (!value.isEmpty())
        shellList_->Folder()->SetPathName(value);
}

void TFcShellOpenSaveForm::SetFilename(const QString& value)
{
    fileNameEdt_->setText(value);
}

// While shown, the answer is the first of logic_'s files (empty when there are none); before
// showing and after hiding, it is the name box's raw text.
QString TFcShellOpenSaveForm::GetFilename() const
{
    if (shown_)
        return logic_.Files().isEmpty() ? QString() : logic_.Files().front();
    return fileNameEdt_->text();
}

// Live from the splitter while the tree shows; otherwise the position saved when the tree was last
// hidden or set here.
int TFcShellOpenSaveForm::GetFormSplitterPos() const
{
    return (logic_.Options & osoShowTree) ? splitter_->Position() : formSplitterPos_;
}

// A negative value is stored but not applied; ShowTree then falls back to 200.
void TFcShellOpenSaveForm::SetFormSplitterPos(int value)
{
    formSplitterPos_ = value;
    if (value >= 0)
        splitter_->SetPosition(value);
}

void TFcShellOpenSaveForm::SetOnAddListItem(TFcShAddItemEvent handler)
{
    shellList_->OnAddItem = std::move(handler);
}

void TFcShellOpenSaveForm::SetOnAddTreeItem(TFcShAddItemEvent handler)
{
    shellTree_->OnAddItem = std::move(handler);
}

TFcShAddItemEvent TFcShellOpenSaveForm::OnAddListItem() const
{
    return shellList_->OnAddItem;
}

TFcShAddItemEvent TFcShellOpenSaveForm::OnAddTreeItem() const
{
    return shellTree_->OnAddItem;
}

void TFcShellOpenSaveForm::ComboLinkTo(bool tree)
{
    // The box follows one partner at a time: the tree while it is shown.
    if (tree) {
        combo_->SetShellList(nullptr);
        combo_->SetShellTree(shellTree_);
    } else {
        combo_->SetShellTree(nullptr);
        combo_->SetShellList(shellList_);
    }
}

// The first show links the tree to the list once (treeLinked_) and starts the tree at the box's
// folder; hiding drops that link and gives the box back to the list. Either way the list reads its
// items again when it fills by itself, since its link to the tree has changed.
void TFcShellOpenSaveForm::ShowTree(bool show)
{
    if (show) {
        if (!splitter_->UpperLeft()->Visible()) {
            showTreeBtn_->SetDown(true);
            if (!treeLinked_) {
                const TFcWaitCursor hourglass;
                shellTree_->SetSelectedFolder(combo_->SelectedFolder());
                ComboLinkTo(true);
                shellTree_->SetShellList(shellList_);
                treeLinked_ = true;
            }
            splitter_->UpperLeft()->SetVisible(true);
            splitter_->SetPosition(formSplitterPos_ >= 0 ? formSplitterPos_ : 200);
            logic_.Options |= osoShowTree;
            shellTree_->setFocusPolicy(Qt::StrongFocus);
        }
    } else {
        showTreeBtn_->SetDown(false);
        // Focus moves to the list before the tree becomes unfocusable, so it does not end up
        // nowhere.
        if (shellTree_->hasFocus())
            shellList_->setFocus();
        shellTree_->setFocusPolicy(Qt::NoFocus);
        if (treeLinked_) {
            shellTree_->SetShellList(nullptr);
            treeLinked_ = false;
        }
        ComboLinkTo(false);
        // The position is saved only when the tree was visible; a hidden tree's splitter position
        // is not its width.
        if (splitter_->UpperLeft()->Visible())
            formSplitterPos_ = splitter_->Position();
        splitter_->UpperLeft()->SetVisible(false);
        logic_.Options &= ~osoShowTree;
    }
    splitter_->ResizePanes();
    if (shellList_->Options() & sloAutoFill)
        shellList_->RefreshItems();
}

// The tag is cast to the view style as is; the two buttons and the four menu actions are kept in
// step with it.
void TFcShellOpenSaveForm::SetViewByTag(int tag)
{
    shellList_->SetViewStyle(static_cast<TFcViewStyle>(tag));
    listBtn_->SetDown(tag == 2);
    detailsBtn_->SetDown(tag == 3);
    for (int i = 0; i < 4; ++i)
        viewItems_[i]->setChecked(i == tag);
}

void TFcShellOpenSaveForm::JumpTo(int tag)
{
    shellList_->Folder()->SetCSIDL(kJumpFolders[tag]);
}

// A new folder goes to the tree when it has the focus, or when it is shown and the list hides
// folders; otherwise it goes to the list's folder.
void TFcShellOpenSaveForm::CreateNewFolderClick()
{
    const bool treeShown = logic_.Options & osoShowTree;
    if (shellTree_->hasFocus() || (treeShown && (logic_.Options & osoHideFoldersInListWhenTreeVisible)))
        shellTree_->CreateNewFolder();
    else
        shellList_->CreateNewFolder();
}

// Collects the display names of the selected items that are not folders; a selection of folders
// only, or none, leaves the name box as it was. One name goes in as is, several in quotes joined
// by spaces: a.txt and b.txt give "a.txt" "b.txt". Ignored before the dialog is shown.
void TFcShellOpenSaveForm::ShellListChange()
{
    if (!shown_)
        return;
    std::vector<TFcListItem*> selected = shellList_->SelectedItems();
    QStringList names;
    for (TFcListItem* item : selected) {
        TFcShellListData* data = shellList_->DataOf(item);
        if (data && !data->IsFolder())
            names << data->GetDisplayName();
    }
    if (names.isEmpty())
        return;
    if (names.size() == 1) {
        fileNameEdt_->setText(names.front());
    } else {
        for (QString& name : names)
            name = QLatin1Char('"') + name + QLatin1Char('"');
        fileNameEdt_->setText(names.join(QLatin1Char(' ')));
    }
    logic_.ListSelection = true;
    if (OnSelectionChanged)
        OnSelectionChanged(this);
}

// Spontaneous shows, such as coming back from minimized, skip the setup; only a real show lays out
// the tree and picks the start folder.
void TFcShellOpenSaveForm::showEvent(QShowEvent* event)
{
    const TFcWaitCursor hourglass;
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    showTreeBtn_->setVisible(logic_.Options & osoAllowTree);
    DoTranslation();
    ShowTree((logic_.Options & osoShowTree) && (logic_.Options & osoAllowTree));
    const QString name = fileNameEdt_->text();
    // The start folder is initialDir_ if set, else the directory part of the typed name ("/" for a
    // name like "/x"), else the process's current directory. "/home/u/a.txt" opens /home/u and
    // leaves "a.txt" in the box; the path is cut off even when initialDir_ wins.
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    if (!initialDir_.isEmpty())
        shellList_->Folder()->SetPathName(initialDir_);
    else if (slash >= 0)
        shellList_->Folder()->SetPathName(slash == 0 ? QStringLiteral("/") : name.left(slash));
    else
        shellList_->Folder()->SetPathName(QDir::currentPath());
    if (slash >= 0)
        fileNameEdt_->setText(name.mid(slash + 1));
    // A name typed as the window comes up belongs in the name box, replacing
    // the one offered; in the list it would only move the selection, and
    // Return there closes nothing.
    fileNameEdt_->setFocus(Qt::ActiveWindowFocusReason);
    fileNameEdt_->selectAll();
    logic_.ListSelection = true;
    shown_ = true;
    if (OnFormShow)
        OnFormShow(this);
}

void TFcShellOpenSaveForm::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    shown_ = false;
    if (OnFormClose)
        OnFormClose(this);
}

// An accept counts only when logic_.CloseQuery agrees to the typed text; otherwise the dialog
// stays open. Any other result clears the chosen files.
void TFcShellOpenSaveForm::done(int result)
{
    if (result == QDialog::Accepted && !logic_.CloseQuery(fileNameEdt_->text()))
        return;
    if (result != QDialog::Accepted)
        logic_.ClearFiles();
    QDialog::done(result);
}

// Tips are swallowed unless osoShowHints is set; key presses from any filtered child go to
// HandleKey first.
bool TFcShellOpenSaveForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip && !(logic_.Options & osoShowHints))
        return true;
    if (event->type() == QEvent::KeyPress && HandleKey(watched, static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Only keys without modifiers are handled; Shift+F4 and the like reach the control itself.
bool TFcShellOpenSaveForm::HandleKey(QObject* watched, QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event->key()) {
    // F4 toggles the box's popup. When it is open, or the key comes from the popup, the
    // highlighted row becomes the choice and SendSelEndOk moves the folder; otherwise the popup
    // opens.
    case Qt::Key_F4:
        // The box's own popup may have closed itself on this key already.
        if (shellCombo_->view()->isVisible() || watched == shellCombo_->view()
            || watched == shellCombo_->view()->window()) {
            const int highlighted = shellCombo_->view()->currentIndex().row();
            shellCombo_->hidePopup();
            // Without waiting for the box's closing flash, so the list can take the focus.
            shellCombo_->view()->window()->hide();
            shellList_->setFocus();
            // Only a valid row that differs from the current one changes the box.
            if (highlighted >= 0 && highlighted != shellCombo_->currentIndex())
                shellCombo_->setCurrentIndex(highlighted);
            combo_->SendSelEndOk();
        } else {
            shellCombo_->setFocus();
            shellCombo_->showPopup();
        }
        return true;
    case Qt::Key_F5: RefreshUnfocused(); return true;
    // The key is used up even when the tree is not allowed.
    case Qt::Key_F12:
        if (logic_.Options & osoAllowTree)
            ShowTree(!(logic_.Options & osoShowTree));
        return true;
    default: return false;
    }
}

// Each view is read again only when it does not hold the focus; the list check also covers a
// focused child such as its name editor. The tree is refreshed only while it is linked.
void TFcShellOpenSaveForm::RefreshUnfocused()
{
    if (!combo_->hasFocus())
        combo_->FillItems();
    if (!shellList_->hasFocus() && !shellList_->isAncestorOf(focusWidget()))
        shellList_->RefreshItems();
    if (treeLinked_ && !shellTree_->hasFocus())
        shellTree_->RefreshNodes();
}

QString TFcShellOpenSaveForm::ListFolder() const
{
    return shellList_->Folder()->GetPathName();
}

void TFcShellOpenSaveForm::MoveToFolder(const QString& path)
{
    shellList_->Folder()->SetPathName(path);
}

void TFcShellOpenSaveForm::SetNameText(const QString& text)
{
    fileNameEdt_->setText(text);
}

void TFcShellOpenSaveForm::SelectNameText()
{
    fileNameEdt_->setFocus();
    fileNameEdt_->selectAll();
}

// Empty when nothing is selected or the selected item is a folder.
QString TFcShellOpenSaveForm::SelectedItemPath() const
{
    TFcShellListData* data = shellList_->GetSelectedItem();
    return data && !data->IsFolder() ? data->GetPathName() : QString();
}

QStringList TFcShellOpenSaveForm::ItemCaptions() const
{
    QStringList captions;
    const TFcListItems& items = shellList_->Items();
    for (int i = 0; i < items.Count(); ++i)
        captions << items.Item(i)->Caption;
    return captions;
}

QString TFcShellOpenSaveForm::ItemPath(int index) const
{
    TFcShellListData* data = shellList_->GetShellListData(index);
    return data ? data->GetPathName() : QString();
}

// Selects and focuses the item at index in the list, then gives the list the keyboard focus.
void TFcShellOpenSaveForm::SelectAndFocusItem(int index)
{
    TFcListItem* item = shellList_->Items().Item(index);
    shellList_->SetSelected(item);
    shellList_->SetItemFocused(item);
    shellList_->setFocus();
}

// The mask is the item data SetFilter stored; empty when no type is chosen.
QString TFcShellOpenSaveForm::SelectedMask() const
{
    return fileTypesCbx_->currentIndex() < 0 ? QString() : fileTypesCbx_->currentData().toString();
}

// A WarnBox hook replaces the message box entirely.
void TFcShellOpenSaveForm::Warn(const QString& text)
{
    if (WarnBox) {
        WarnBox(text);
        return;
    }
    ShowBox(this, QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok);
}

// A confirmation gets the question icon, anything else the warning icon; only Yes returns true.
bool TFcShellOpenSaveForm::Ask(const QString& text, bool confirmation)
{
    if (AskBox)
        return AskBox(text, confirmation);
    QMessageBox box(confirmation ? QMessageBox::Question : QMessageBox::Warning, windowTitle(), text,
                    QMessageBox::Yes | QMessageBox::No, this);
    return AskInBox(box) == QMessageBox::Yes;
}

// Without a SetCurrentFolder hook, the process's own current directory is changed.
void TFcShellOpenSaveForm::ChangeCurrentDirectory(const QString& path)
{
    if (SetCurrentFolder)
        SetCurrentFolder(path);
    else
        QDir::setCurrent(path);
}

}  // namespace tw::controls::shell
