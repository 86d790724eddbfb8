#pragma once
// What the window manager of an X display says of the program's windows:
// the order it stacks them in, which window each is transient for, which one
// is active. Read over a connection of the test's own, from the X server,
// not from what Qt believes; for the window tests run under a real window
// manager on Xvfb (tests/scripts/windowmanager.sh).
//
//   X11Stacking x;
//   if (!x.HasWindowManager()) GTEST_SKIP() << x.Why();
//   EXPECT_TRUE(x.Above(mail, print)) << x.Describe();

#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <QString>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace tw::app::testing {

class X11Stacking {
public:
    X11Stacking()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            why_ = "the tests run on Qt's " + QGuiApplication::platformName().toStdString()
                + " platform, not on an X display (QT_QPA_PLATFORM=xcb)";
            return;
        }
        int screen = 0;
        connection_ = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(connection_)) {
            why_ = "no X display to connect to";
            return;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screen; ++i)
            xcb_screen_next(&it);
        root_ = it.data->root;
        if (Windows(root_, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).empty())
            why_ = "no window manager runs on the display (it sets no _NET_SUPPORTING_WM_CHECK)";
    }
    ~X11Stacking()
    {
        if (connection_)
            xcb_disconnect(connection_);
    }
    X11Stacking(const X11Stacking&) = delete;
    X11Stacking& operator=(const X11Stacking&) = delete;

    bool HasWindowManager() const { return why_.empty(); }
    const std::string& Why() const { return why_; }

    // The program's windows the window manager manages, bottom first.
    std::vector<std::uint32_t> Stacking()
    {
        return Windows(root_, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
    }
    // The window w is transient for (WM_TRANSIENT_FOR); 0 for none.
    std::uint32_t TransientFor(const QWidget* w)
    {
        const std::vector<std::uint32_t> owner = Windows(Id(w), "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
        return owner.empty() ? 0 : owner.front();
    }
    std::uint32_t Active()
    {
        const std::vector<std::uint32_t> active = Windows(root_, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
        return active.empty() ? 0 : active.front();
    }
    static std::uint32_t Id(const QWidget* w) { return static_cast<std::uint32_t>(w->window()->winId()); }
    // The window manager shows w maximised both ways (_NET_WM_STATE).
    bool Maximized(const QWidget* w)
    {
        const std::vector<std::uint32_t> states = Windows(Id(w), "_NET_WM_STATE", XCB_ATOM_ATOM);
        auto has = [&](const char* name) {
            return std::find(states.begin(), states.end(), Atom(name)) != states.end();
        };
        return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
    }

    // Where the top-left corner of w's frame stands on the screen, as the
    // window manager put it: the window's topmost ancestor below the root
    // (the frame; w itself without one). (-1, -1) when w is not on the screen.
    QPoint FrameTopLeft(const QWidget* w)
    {
        if (!connection_ || xcb_connection_has_error(connection_) || !w->internalWinId())
            return {-1, -1};
        xcb_window_t window = Id(w);
        for (;;) {
            xcb_query_tree_reply_t* tree =
                xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
            if (!tree)
                return {-1, -1};
            const xcb_window_t parent = tree->parent;
            std::free(tree);
            if (parent == root_ || parent == XCB_NONE)
                break;
            window = parent;
        }
        xcb_get_geometry_reply_t* g =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        if (!g)
            return {-1, -1};
        const QPoint at(g->x, g->y);
        std::free(g);
        return at;
    }

    // Both are stacked and upper stands higher than lower.
    bool Above(const QWidget* upper, const QWidget* lower)
    {
        const std::vector<std::uint32_t> order = Stacking();
        int up = -1, low = -1;
        for (int i = 0; i < static_cast<int>(order.size()); ++i) {
            if (order[i] == Id(upper))
                up = i;
            if (order[i] == Id(lower))
                low = i;
        }
        return up >= 0 && low >= 0 && up > low;
    }

    // Waits, handling the program's events, until done holds or the
    // deadline passes; false then. what is said by the caller's message.
    bool WaitFor(const std::function<bool()>& done, int milliseconds = 5000)
    {
        return QTest::qWaitFor(
            [&] {
                xcb_flush(connection_);
                return done();
            },
            milliseconds);
    }

    // Asks the window manager to close w, as its close button and Alt+F4 do
    // (_NET_CLOSE_WINDOW): it sends the window WM_DELETE_WINDOW.
    void RequestClose(const QWidget* w)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = Id(w);
        event.type = Atom("_NET_CLOSE_WINDOW");
        event.data.data32[0] = XCB_CURRENT_TIME;
        event.data.data32[1] = 2;  // a user's request
        xcb_send_event(connection_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
    }

    // The stacking as a failed check tells it: the windows bottom first,
    // with their titles, who they are transient for and the active one.
    std::string Describe()
    {
        std::string text = "stacking, bottom first:";
        const std::uint32_t active = Active();
        for (std::uint32_t id : Stacking()) {
            text += "\n  " + Hex(id) + " \"" + Title(id) + "\"";
            const std::vector<std::uint32_t> owner = Windows(id, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
            if (!owner.empty())
                text += " transient for " + Hex(owner.front());
            if (id == active)
                text += " (active)";
        }
        return text;
    }

    // The program's window of that X id, for messages.
    static std::string Title(std::uint32_t id)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->internalWinId() && Id(w) == id)
                return w->windowTitle().toStdString() + "/" + w->objectName().toStdString();
        return "?";
    }

private:
    static std::string Hex(std::uint32_t id)
    {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "0x%x", id);
        return buffer;
    }

    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return atom;
    }

    std::vector<std::uint32_t> Windows(std::uint32_t window, const char* property, xcb_atom_t type)
    {
        std::vector<std::uint32_t> ids;
        if (!connection_ || xcb_connection_has_error(connection_) || !window)
            return ids;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, Atom(property), type, 0, 4096), nullptr);
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            ids.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return ids;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    std::string why_;
};

}  // namespace tw::app::testing
