/*
 * Runs a modeless dialog that shows, replaces or deletes one photo of one customer through
 * CustomerPhotos. Open ties the dialog to a customer id and a photo slot and loads the stored
 * bytes. ImportPhotoClick swaps in a file's bytes, and ScaleChange redraws. SaveClick or
 * DeleteClick then write through CustomerPhotos, let the customer tab redraw through
 * ShowCustomerPhoto, and close. Every click handler does nothing unless open_ is set. FormClose
 * clears open_ and the bytes, and it is reached from those buttons, the close box and reject, so a
 * hidden dialog holds no picture until the next Open.
 */
#include "customers/importgraphicform.h"

#include "controls/base/fccontrol.h"
#include "controls/base/fcformkeys.h"
#include "controls/shellctrls/fcopendialogs.h"
#include "customers/photoimage.h"
#include "ui_Importgraphicform.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QSignalBlocker>

#include <algorithm>

#include "customers/jpegpicture.h"

namespace tw::customers {

TGraphicImport::TGraphicImport(CustomerPhotos& photos, data::UserInterface& ui, QWidget* parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::TGraphicImport>()),
      photos_(photos),
      ui_(ui)
{
    // setupUi has to come first, because every later line reaches the generated widgets through
    // ui.
    this->ui->setupUi(this);
    controls::TFcFormKeys::Install(this);
    controls::NotifyLoaded(this);
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    setModal(false);
    // kScaleEighth is the starting scale and also the highest index Open accepts.
    this->ui->Scale->setCurrentIndex(kScaleEighth);
    openDialog1_ = new controls::shell::TFcOpenDialog(this);
    openDialog1_->setObjectName(QStringLiteral("OpenDialog1"));
    openDialog1_->SetFilter(QStringLiteral("Pictures|*.jpg;*.jpeg;*.png;*.bmp|All files|*"));
    openDialog1_->SetOptions(openDialog1_->Options() | controls::shell::osoFileMustExist
                             | controls::shell::osoNoChangeDir);
    // ChooseFile returns an empty string when the user cancels, and ImportPhotoClick reads that
    // empty string as "do nothing".
    ChooseFile = [this] {
        // Home at first, then the folder of the picture chosen last; never
        // wherever the program happened to be started from.
        if (openDialog1_->InitialDir.isEmpty())
            openDialog1_->InitialDir = QDir::homePath();
        if (!openDialog1_->Execute())
            return QString();
        const QString chosen = openDialog1_->GetFilename();
        openDialog1_->InitialDir = QFileInfo(chosen).absolutePath();
        return chosen;
    };
    connect(this->ui->ImportPhoto, &controls::TFcControl::clicked, this, &TGraphicImport::ImportPhotoClick);
    connect(this->ui->Save, &controls::TFcControl::clicked, this, &TGraphicImport::SaveClick);
    connect(this->ui->Delete, &controls::TFcControl::clicked, this, &TGraphicImport::DeleteClick);
    connect(this->ui->Help, &controls::TFcControl::clicked, this, &TGraphicImport::HelpClick);
    // Any change of scale redraws from bytes_, so an imported picture that has not been saved is
    // rescaled as well.
    connect(this->ui->Scale, &QComboBox::currentIndexChanged, this, &TGraphicImport::ScaleChange);
}

TGraphicImport::~TGraphicImport() = default;

QLabel* TGraphicImport::Image1() const
{
    return ui->Image1;
}
QComboBox* TGraphicImport::Scale() const
{
    return ui->Scale;
}
controls::TFcBitBtn* TGraphicImport::SaveButton() const
{
    return ui->Save;
}

void TGraphicImport::Open(std::int32_t cid, int scaleIndex, bool photo2)
{
    // A second Open while the dialog is up only brings it back. The new cid, scale and slot are
    // ignored, and the dialog keeps working on the first customer until it closes.
    if (open_) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        return;
    }
    cid_ = cid;
    photo2_ = photo2;
    open_ = true;
    {
        // The blocker keeps ScaleChange from drawing the previous bytes before ShowStoredPhoto
        // loads this customer's photo. The clamp turns an out-of-range index such as 9 into
        // kScaleEighth and -1 into 0.
        const QSignalBlocker quiet(ui->Scale);
        ui->Scale->setCurrentIndex(std::clamp(scaleIndex, 0, kScaleEighth));
    }
    ShowStoredPhoto();
    show();
}

void TGraphicImport::ShowStoredPhoto()
{
    if (!open_)
        return;
    // Reloading sets imported_ back to false, so the bytes are drawn by the rules for stored
    // pictures.
    bytes_ = photos_.Load(cid_).Image(photo2_);
    imported_ = false;
    ShowPicture();
}

void TGraphicImport::ShowPicture()
{
    // A stored picture is shown only when it is a JPEG picture, as the photo
    // panel shows it; an imported file may be any picture Qt reads.
    const QImage image = PhotoImage(bytes_, ui->Scale->currentIndex(), !imported_);
    if (image.isNull())
        ui->Image1->clear();
    else
        ui->Image1->setPixmap(QPixmap::fromImage(image));
    // Save depends on having bytes, not on a decoded image. A file that Qt cannot draw leaves the
    // label blank but still enables Save.
    ui->Save->setEnabled(!bytes_.empty());
}

void TGraphicImport::ImportPhotoClick()
{
    if (!open_ || !ChooseFile)
        return;
    const QString path = ChooseFile();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ui_.ShowMessage("The picture file " + path.toStdString() + " could not be read", "Tarnwick",
                        data::MessageIcon::Warning);
        return;
    }
    const QByteArray data = file.readAll();
    // The whole file replaces bytes_, so the stored photo is overwritten only if the user then
    // presses Save.
    bytes_.assign(data.begin(), data.end());
    imported_ = true;
    ShowPicture();
}

void TGraphicImport::ScaleChange()
{
    if (open_)
        ShowPicture();
}

void TGraphicImport::SaveClick()
{
    if (!open_ || bytes_.empty())
        return;
    // The scale is stored together with the bytes. If Save fails, the dialog stays open with the
    // picture, so the user can still close it.
    if (!photos_.Save(cid_, photo2_, bytes_, ui->Scale->currentIndex())) {
        ui_.ShowMessage("The customer of this photo no longer exists", "Tarnwick",
                        data::MessageIcon::Warning);
        return;
    }
    if (ShowCustomerPhoto)
        ShowCustomerPhoto();
    FormClose();
}

void TGraphicImport::DeleteClick()
{
    if (!open_)
        return;
    // Delete is not checked for success. The tab is refreshed and the dialog closes either way.
    photos_.Delete(cid_, photo2_);
    if (ShowCustomerPhoto)
        ShowCustomerPhoto();
    FormClose();
}

void TGraphicImport::HelpClick()
{
    const QString page = QStringLiteral("Import photos.htm");
    // Without an OpenHelpPage handler, the user is told that the page could not be opened.
    if (OpenHelpPage)
        OpenHelpPage(page);
    else
        ui_.ShowMessage("The help page " + page.toStdString() + " could not be opened", "Error",
                        data::MessageIcon::Stop);
}

void TGraphicImport::FormClose()
{
    // Clearing open_ turns every later click into a no-op. The dialog is only hidden, not
    // destroyed, so Open can reuse it.
    open_ = false;
    bytes_.clear();
    hide();
}

void TGraphicImport::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

// Escape and other rejects go through FormClose instead of QDialog::reject, so they reset the
// state exactly as a close does.
void TGraphicImport::reject()
{
    FormClose();
}

}  // namespace tw::customers
