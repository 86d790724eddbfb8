/*
 * Keeps the main window's place and size between runs, and holds its smallest size. Restore reads
 * the registry's layout and places the window. Save stores the kept place and the current size
 * back. Fit keeps the window at least 880 by 600 and reports how its width changed.
 */
#include "app/windowplace.h"

#include "controls/foundation/fcplacement.h"
#include "platform/registry/registry.h"
#include "session/appservices.h"
#include "session/startupstate.h"

#include <QWidget>

#include <algorithm>
#include <exception>

namespace tw::app {

namespace {

constexpr int kMinimumWidth = 880;
constexpr int kMinimumHeight = 600;

}  // namespace

bool WindowPlace::Restore()
{
    registry::TRegistry reg;
    const std::optional<WindowLayout> saved = LoadWindowLayout(reg);
    // Nothing is kept, so layout_ keeps its defaults and the window is left as it is.
    if (!saved)
        return false;
    layout_ = *saved;
    window_.resize(layout_.Width, layout_.Height);
    controls::PlaceWindow(window_, QPoint(layout_.Left, layout_.Top));
    flags_.TasksGridAutoWidth = layout_.TasksGridAutoWidth;
    return true;
}

void WindowPlace::Save()
{
    // The place comes from the placement control rather than the widget's position; the size is
    // the window's own.
    const QPoint kept = controls::KeptPlace(window_);
    layout_.Top = kept.y();
    layout_.Height = window_.height();
    layout_.Width = window_.width();
    layout_.Left = kept.x();
    // A failed write is shown in an application-modal box instead of leaving Save by an exception.
    try {
        registry::TRegistry reg;
        SaveWindowLayout(reg, layout_);
    } catch (const std::exception& e) {
        ShowMessageBox(&window_, QString::fromLocal8Bit(e.what()), QStringLiteral("Error"), MessageIcon::Stop,
                       MessageModality::Application);
    }
}

std::optional<double> WindowPlace::Fit(bool scalePeriod)
{
    const int width = window_.width();
    // Only the short side grows: 800 by 700 becomes 880 by 700. No ratio is given and the last
    // width is not recorded.
    if (width < kMinimumWidth || window_.height() < kMinimumHeight) {
        window_.resize(std::max(width, kMinimumWidth), std::max(window_.height(), kMinimumHeight));
        return std::nullopt;
    }
    std::optional<double> ratio;
    // There is a ratio only when it is asked for, a width was recorded before, and the width
    // differs from it.
    if (scalePeriod && flags_.LastLayoutWidth > 0 && width != flags_.LastLayoutWidth)
        ratio = width / flags_.LastLayoutWidth;
    flags_.LastLayoutWidth = width;
    return ratio;
}

}  // namespace tw::app
