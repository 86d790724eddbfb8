#pragma once
// What the units may ask of the main window's page control
// (app/mainpagecontrol.h): the page shown by index (session/mainpage.h), a
// tab's hint, the corner of the tab row, and word of a change of page.

#include <QMetaObject>
#include <Qt>

#include <functional>

class QObject;
class QString;
class QWidget;

namespace tw::app {

class MainTabs {
public:
    virtual ~MainTabs() = default;
    virtual int currentIndex() const = 0;
    // Goes through the page control's veto, as a click on the tab does.
    virtual void setCurrentIndex(int index) = 0;
    virtual int indexOf(const QWidget* page) const = 0;
    virtual void setTabToolTip(int index, const QString& tip) = 0;
    virtual void setCornerWidget(QWidget* widget, Qt::Corner corner = Qt::TopRightCorner) = 0;
    // Calls changed with the new page's index after every change of page,
    // while context lives.
    virtual QMetaObject::Connection OnPageChanged(QObject* context, std::function<void(int)> changed) = 0;
};

}  // namespace tw::app
