#pragma once
// The main window's page control: the library's page control with the few
// calls the window's code makes of a tab widget (the current page by index,
// a page by index, a widget in the top-right corner of the tab row).

#include "controls/tabs/fcpagecontrol.h"
#include "session/maintabs.h"

#include <QPointer>

namespace tw::app {

class TMainPageControl : public controls::TFcPageControl, public MainTabs {
    Q_OBJECT
public:
    explicit TMainPageControl(QWidget* parent = nullptr);

    int currentIndex() const override { return ActivePageIndex(); }
    // Goes through the page control's veto, as a click on the tab does.
    void setCurrentIndex(int index) override;
    int count() const { return PageCount(); }
    QWidget* widget(int index) const;
    int indexOf(const QWidget* page) const override;
    // The tab's hint is its page's hint (shown with TabHints on).
    void setTabToolTip(int index, const QString& tip) override;
    QString tabToolTip(int index) const;
    // Placed at the right end of the tab row, as high as the row; only the
    // top-right corner is kept.
    void setCornerWidget(QWidget* widget, Qt::Corner corner = Qt::TopRightCorner) override;
    QWidget* cornerWidget() const { return corner_; }
    QMetaObject::Connection OnPageChanged(QObject* context, std::function<void(int)> changed) override;

protected:
    // A page whose record holds a text its field refused is not left: the
    // next page reads the record anew, and the text would be gone without a
    // word. The user stays in the refused field, the reason said again.
    void Changing(int newIndex, bool& allowChange) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceCorner();

    QPointer<QWidget> corner_;
};

}  // namespace tw::app
