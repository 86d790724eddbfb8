#pragma once
// The descriptor of the program's connection to the X server, for the
// outside watches of both the program and the toolkit's floor.

#include <QApplication>
#include <QtGui/qguiapplication_platform.h>

#include <dlfcn.h>

struct xcb_connection_t;

namespace outside {

// -1 without one (offscreen). The X library is the platform plugin's, found
// where it is loaded, so neither program links xcb.
inline int XConnectionFd()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return -1;
    using GetFd = int (*)(xcb_connection_t*);
    const auto get = reinterpret_cast<GetFd>(::dlsym(RTLD_DEFAULT, "xcb_get_file_descriptor"));
    return get ? get(x11->connection()) : -1;
}

}  // namespace outside
