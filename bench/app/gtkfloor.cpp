// GTK's own floor on this machine, beside tw_toolkit_floor's Qt one: the
// same minimal window (six tabs, each with a label, a line edit and a
// button) made with GTK 3, the toolkit GNOME Planner is drawn with, so that
// Planner's memory and rest are measured above its own toolkit's floor as
// the program's are above Qt's. GTK is opened at run time (dlopen): the
// build needs no GTK, and where GTK 3 is not installed it says so and ends
// with status 2. Arguments and lines as tw_toolkit_floor's:
//
//   tw_gtk_floor [<width>x<height> [rest:<seconds>]]
//   floor: user <ms> ms, system <ms> ms, faults <n>, peak <kB> kB
//   floor: rest:<seconds>: resting, pid <pid>, X fd <fd>
//
// The peak as tw_toolkit_floor's: the high-water mark or the resident set
// then, the larger.

#include "floorfigures.h"

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using tw::bench::floorfigures::Ms;
using tw::bench::floorfigures::ResidentNowKb;

void* gtk = nullptr;

// A function of GTK or of a library it brings in; ends the run when missing.
template <typename F>
F Find(const char* name)
{
    void* found = ::dlsym(gtk, name);
    if (!found) {
        std::fprintf(stderr, "tw_gtk_floor: %s is missing from GTK 3\n", name);
        std::exit(2);
    }
    return reinterpret_cast<F>(found);
}

int restSeconds = 0;
bool painted = false;

int Quit(void*)
{
    Find<void (*)()>("gtk_main_quit")();
    return 0;
}

// Once, after the first paint has gone round the main loop.
int Report(void*)
{
    rusage used{};
    ::getrusage(RUSAGE_SELF, &used);
    std::printf("floor: user %ld ms, system %ld ms, faults %ld, peak %ld kB\n", Ms(used.ru_utime), Ms(used.ru_stime),
                used.ru_minflt + used.ru_majflt, std::max(used.ru_maxrss, ResidentNowKb()));
    if (restSeconds <= 0) {
        std::fflush(stdout);
        Quit(nullptr);
        return 0;
    }
    void* display = Find<void* (*)()>("gdk_display_get_default")();
    void* x11 = Find<void* (*)(void*)>("gdk_x11_display_get_xdisplay")(display);
    const int fd = x11 ? Find<int (*)(void*)>("XConnectionNumber")(x11) : -1;
    std::printf("floor: rest:%d: resting, pid %ld, X fd %d\n", restSeconds, static_cast<long>(::getpid()), fd);
    std::fflush(stdout);
    Find<unsigned (*)(unsigned, int (*)(void*), void*)>("g_timeout_add")(static_cast<unsigned>(restSeconds) * 1000,
                                                                         Quit, nullptr);
    return 0;
}

int Drawn(void*, void*, void*)
{
    if (!painted) {
        painted = true;
        Find<unsigned (*)(int (*)(void*), void*)>("g_idle_add")(Report, nullptr);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    gtk = ::dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_GLOBAL);
    if (!gtk) {
        std::fprintf(stderr, "tw_gtk_floor: GTK 3 is not installed (libgtk-3.so.0)\n");
        return 2;
    }
    int width = 1024, height = 700;
    if (argc > 1)
        std::sscanf(argv[1], "%dx%d", &width, &height);
    if (argc > 2 && std::strncmp(argv[2], "rest:", 5) == 0)
        restSeconds = std::atoi(argv[2] + 5);

    int gtkArgc = 1;
    char** gtkArgv = argv;
    Find<void (*)(int*, char***)>("gtk_init")(&gtkArgc, &gtkArgv);
    void* window = Find<void* (*)(int)>("gtk_window_new")(0);
    Find<void (*)(void*, int, int)>("gtk_window_set_default_size")(window, width, height);
    void* tabs = Find<void* (*)()>("gtk_notebook_new")();
    const auto box = Find<void* (*)(int, int)>("gtk_box_new");
    const auto pack = Find<void (*)(void*, void*, int, int, unsigned)>("gtk_box_pack_start");
    const auto label = Find<void* (*)(const char*)>("gtk_label_new");
    const auto entry = Find<void* (*)()>("gtk_entry_new");
    const auto button = Find<void* (*)(const char*)>("gtk_button_new_with_label");
    const auto append = Find<int (*)(void*, void*, void*)>("gtk_notebook_append_page");
    for (int i = 1; i <= 6; ++i) {
        void* page = box(1, 6);
        pack(page, label(("Page " + std::to_string(i)).c_str()), 0, 0, 0);
        pack(page, entry(), 0, 0, 0);
        pack(page, button(("Button " + std::to_string(i)).c_str()), 0, 0, 0);
        append(tabs, page, label(("Tab " + std::to_string(i)).c_str()));
    }
    Find<void (*)(void*, void*)>("gtk_container_add")(window, tabs);
    Find<unsigned long (*)(void*, const char*, void*, void*, void*, int)>("g_signal_connect_data")(
        window, "draw", reinterpret_cast<void*>(&Drawn), nullptr, nullptr, 0);
    Find<void (*)(void*)>("gtk_widget_show_all")(window);
    Find<void (*)()>("gtk_main")();
    return 0;
}
