#include "widgets/firstshow.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

#include <utility>

namespace tw::widgets {

namespace {

class FirstShowBuilder final : public QObject {
public:
    FirstShowBuilder(QWidget& area, std::function<QWidget*()> build) : QObject(&area), build_(std::move(build))
    {
        area.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !build_)
            return false;
        watched->removeEventFilter(this);
        const std::function<QWidget*()> build = std::move(build_);
        build_ = nullptr;
        // Children present as their parent shows are shown with it; one made
        // now is shown by hand, as the area's other children were.
        if (QWidget* page = build()) {
            page->show();
            // Laid out now, not at the next turn of the event loop: a click
            // or a key that follows the page's turn at once finds each field
            // where it is drawn.
            if (QLayout* layout = static_cast<QWidget*>(watched)->layout())
                layout->activate();
            if (QLayout* layout = page->layout())
                layout->activate();
        }
        deleteLater();
        return false;
    }

private:
    std::function<QWidget*()> build_;
};

}  // namespace

void BuildOnFirstShow(QWidget& area, std::function<QWidget*()> build)
{
    new FirstShowBuilder(area, std::move(build));
}

}  // namespace tw::widgets
