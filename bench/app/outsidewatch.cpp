// The program watched and driven from outside, through the X server and the
// file system, as a user and the machine see it (bench/app/add-outside.sh,
// bench/app/planner-outside.sh, bench/app/memory-outside.sh):
//
//   tw_outside_watch [-w folder]... [-q quiet ms] [-t timeout s] -- program [argument...]
//
// starts the program (its start is the clock's zero for the start's repaint)
// and meanwhile, until it ends:
//   - every top-level window the program's display gets is watched with X
//     DAMAGE from its creation, before the program can draw into it: each
//     rectangle the server draws into it (the program's pixels arriving) is
//     noted with the time it was reported (raw rectangles: nothing to repair);
//   - every folder under each -w folder is watched with inotify: each change
//     to a file (written, truncated, made, removed, renamed) is noted with
//     its time. A flush to disk changes nothing that inotify sees: the
//     hook's breakdown gives the flushes.
// The outside hook (outsidehook.cpp) in the program asks for what it needs
// on a pair of pipes whose descriptors it finds in TARNWICK_OUTSIDE_WATCH
// ("<read fd>,<write fd>"), one line a request:
//   click <x> <y> <window> <tag>
//       the pointer moved to x, y of the screen through XTest, and after
//       100 ms (a hand's move; what the hover draws is not timed) the left
//       button pressed and released there; timed from the press. Answered
//       "clicked <tag> <press ns> <write ms> <repaint ms> <changes> <damages> <blinks>"
//       once over (see below);
//   key <keysym> <window> <tag>
//       the key of that keysym (a number, as X names keys: 65307 Escape)
//       pressed and released through XTest where the keyboard is; timed from
//       the press, answered "keyed <tag> ..." as a click is;
//   type <x> <y> <window> <tag> <text>
//       the field at x, y clicked as click does, then typed into as a user
//       types: Ctrl+A, the text key by key (Shift where the keyboard has the
//       character shifted), Tab to leave it; timed from the click's press,
//       answered "typed <tag> ..." once over, the quiet time a fifth of a
//       click's (the typing is no wait of the user's). Text with a
//       character no key of the server's keyboard gives is refused
//       ("unknown");
//   settle <tag> <window> <from ns>
//       no input: the repaint and the writes since <from> (the steady
//       clock's nanoseconds; 0 for the program's start), once over.
//       Answered "settled <tag> <from ns> <write ms> <repaint ms> <changes> <damages> <blinks>".
// The window is the one to watch the repaint of; 0 watches every top-level
// window of the display but those that bypass a window manager (hints,
// menus: a hint that pops up under the resting pointer is no answer to the
// press): an opening window is drawn into one the press made.
// A watch is over once, for the quiet time (-q, 1000 ms), no file has
// changed and no rectangle larger than a blink's (see below) has been drawn
// into the window; the last write and the last repaint are then the last
// file change and the last drawn rectangle of the window since the watch's
// zero that is not a blink (-1 where none came). A blink is a rectangle of
// at most 64 x 64 pixels that the run draws again at the same place 300 ms
// or more after it first drew it: a caret blinking, a clock ticking. It
// never counts, and can never hold a watch open; a small rectangle drawn
// once counts, but does not hold the watch open either. A watch still not
// over after the timeout (-t, 120 s) is answered with "timeout" for the
// times. Each answer also goes to standard error as a line
//   watch: <tag>: write <ms> ms, repaint <ms> ms, <changes> file changes (<files>), <damages> rectangles drawn, <blinks> blinks
// ("none" for a time where nothing came).
// The watcher ends with the program and exits with its status.

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

using Ns = std::int64_t;

Ns Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return Ns(t.tv_sec) * 1000000000 + t.tv_nsec;
}

double Ms(Ns ns) { return double(ns) / 1e6; }

constexpr int kBlinkSide = 64;
constexpr xcb_keysym_t kControlKeysym = 0xffe3, kShiftKeysym = 0xffe1, kTabKeysym = 0xff09;
constexpr Ns kBlinkAgain = 300 * Ns(1000000);

struct Drawn {
    Ns at;
    xcb_window_t window;
    std::int16_t x, y;
    std::uint16_t width, height;
};

struct Change {
    Ns at;
    std::string name;
};

// What is asked and not yet answered.
struct Watch {
    std::string tag;
    std::string kind;  // the answer's first word: clicked, keyed, settled
    xcb_window_t window = 0;
    Ns from = 0;
    Ns until = 0;  // the timeout
    Ns quiet = 0;
};

class Watcher {
public:
    Watcher(Ns quiet, Ns timeout) : quiet_(quiet), timeout_(timeout) {}

    bool Connect()
    {
        x_ = xcb_connect(nullptr, nullptr);
        if (!x_ || xcb_connection_has_error(x_)) {
            std::fprintf(stderr, "watch: no X display (DISPLAY=%s)\n", std::getenv("DISPLAY") ?: "");
            return false;
        }
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(x_, &xcb_damage_id);
        const xcb_query_extension_reply_t* test = xcb_get_extension_data(x_, &xcb_test_id);
        if (!damage || !damage->present || !test || !test->present) {
            std::fprintf(stderr, "watch: the X server lacks DAMAGE or XTEST\n");
            return false;
        }
        damageEvent_ = damage->first_event;
        free(xcb_damage_query_version_reply(x_, xcb_damage_query_version(x_, 1, 1), nullptr));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
        // Top-level windows as they are made: their damage is watched
        // before the program can draw into them.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(x_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(x_);
        return true;
    }

    bool WatchFolders(const std::vector<std::string>& folders)
    {
        inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (inotify_ < 0)
            return false;
        for (const std::string& folder : folders)
            if (!AddFolder(folder)) {
                std::fprintf(stderr, "watch: cannot watch %s: %s\n", folder.c_str(), std::strerror(errno));
                return false;
            }
        return true;
    }

    int Run(char** program)
    {
        int toHook[2], fromHook[2];
        if (pipe2(toHook, O_CLOEXEC) != 0 || pipe2(fromHook, O_CLOEXEC) != 0)
            return 1;
        const std::string channel = std::to_string(toHook[0]) + "," + std::to_string(fromHook[1]);
        started_ = Now();
        child_ = fork();
        if (child_ < 0)
            return 1;
        if (child_ == 0) {
            // The hook's ends stay open in the program; the watcher's close.
            fcntl(toHook[0], F_SETFD, 0);
            fcntl(fromHook[1], F_SETFD, 0);
            setenv("TARNWICK_OUTSIDE_WATCH", channel.c_str(), 1);
            execvp(program[0], program);
            std::fprintf(stderr, "watch: cannot start %s: %s\n", program[0], std::strerror(errno));
            _exit(127);
        }
        close(toHook[0]);
        close(fromHook[1]);
        answers_ = toHook[1];
        requests_ = fromHook[0];
        fcntl(requests_, F_SETFL, O_NONBLOCK);
        signal(SIGPIPE, SIG_IGN);
        int status = 0;
        for (;;) {
            pollfd fds[3] = {{xcb_get_file_descriptor(x_), POLLIN, 0}, {inotify_, POLLIN, 0}, {requests_, POLLIN, 0}};
            const int n = requests_ >= 0 ? 3 : 2;
            poll(fds, n, 20);
            ReadX();
            ReadChanges();
            if (requests_ >= 0 && (fds[2].revents & (POLLIN | POLLHUP)))
                ReadRequests();
            Answer();
            if (waitpid(child_, &status, WNOHANG) == child_)
                break;
            if (xcb_connection_has_error(x_)) {
                std::fprintf(stderr, "watch: the X connection broke\n");
                kill(child_, SIGTERM);
                waitpid(child_, &status, 0);
                return 1;
            }
        }
        if (watch_)
            std::fprintf(stderr, "watch: %s: the program ended before the watch was over\n", watch_->tag.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    bool AddFolder(const std::string& folder)
    {
        const int wd = inotify_add_watch(inotify_, folder.c_str(),
                                         IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM
                                             | IN_ONLYDIR);
        if (wd < 0)
            return false;
        folders_[wd] = folder;
        if (DIR* dir = opendir(folder.c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name == "." || name == "..")
                    continue;
                struct stat st{};
                const std::string path = folder + "/" + name;
                if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                    AddFolder(path);
            }
            closedir(dir);
        }
        return true;
    }

    void ReadChanges()
    {
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t n = read(inotify_, buffer, sizeof buffer);
            if (n <= 0)
                return;
            const Ns at = Now();
            for (ssize_t i = 0; i < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + i);
                i += ssize_t(sizeof(inotify_event) + event->len);
                const std::string name = event->len ? event->name : "";
                const std::string folder = folders_.count(event->wd) ? folders_[event->wd] : "?";
                if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)))
                    AddFolder(folder + "/" + name);
                if (event->mask & (IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM))
                    changes_.push_back({at, name});
            }
        }
    }

    void ReadX()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x_)) {
            const Ns at = Now();
            const int type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                if (created->parent == root_) {
                    if (created->override_redirect)
                        unmanaged_.insert(created->window);
                    const xcb_damage_damage_t damage = xcb_generate_id(x_);
                    xcb_damage_create(x_, damage, created->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                    xcb_flush(x_);
                }
            } else if (type == damageEvent_ + XCB_DAMAGE_NOTIFY) {
                auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                drawn_.push_back({at, notify->drawable, notify->area.x, notify->area.y, notify->area.width,
                                  notify->area.height});
            }
            // Errors (a window gone before its damage was made) are no news.
            free(event);
        }
    }

    void ReadRequests()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(requests_, buffer, sizeof buffer);
            if (n == 0) {
                close(requests_);
                requests_ = -1;
                return;
            }
            if (n < 0)
                return;
            pending_.append(buffer, std::size_t(n));
        }
    }

    void Answer()
    {
        if (!watch_) {
            const std::size_t end = pending_.find('\n');
            if (end == std::string::npos)
                return;
            const std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            Start(line);
            return;
        }
        Watch& watch = *watch_;
        const Ns now = Now();
        Ns last = watch.from;
        for (const Change& change : changes_)
            if (change.at >= watch.from)
                last = std::max(last, change.at);
        for (const Drawn& drawn : drawn_)
            if (Watched(watch, drawn) && drawn.at >= watch.from && !Small(drawn))
                last = std::max(last, drawn.at);
        if (now - last < watch.quiet && now < watch.until)
            return;
        const bool timedOut = now - last < watch.quiet;
        Ns write = -1, repaint = -1;
        int changes = 0, damages = 0, blinks = 0;
        std::map<std::string, int> files;
        for (const Change& change : changes_)
            if (change.at >= watch.from) {
                write = std::max(write, change.at - watch.from);
                ++changes;
                ++files[change.name];
            }
        const std::set<std::tuple<xcb_window_t, int, int, int, int>> blinking = Blinking(watch);
        for (const Drawn& drawn : drawn_)
            if (Watched(watch, drawn) && drawn.at >= watch.from) {
                if (blinking.count({drawn.window, drawn.x, drawn.y, drawn.width, drawn.height})) {
                    ++blinks;
                    continue;
                }
                repaint = std::max(repaint, drawn.at - watch.from);
                ++damages;
            }
        std::string list;
        for (const auto& [name, count] : files)
            list += (list.empty() ? "" : " ") + name + "x" + std::to_string(count);
        const auto text = [timedOut](Ns ns) {
            char cell[32];
            if (timedOut)
                return std::string("timeout");
            std::snprintf(cell, sizeof cell, "%.1f", ns < 0 ? -1.0 : Ms(ns));
            return std::string(cell);
        };
        const std::string times = text(write) + " " + text(repaint);
        const auto shown = [&](Ns ns) { return ns < 0 && !timedOut ? std::string("none") : text(ns) + " ms"; };
        std::fprintf(stderr, "watch: %s: write %s, repaint %s, %d file changes (%s), %d rectangles drawn, %d blinks\n",
                     watch.tag.c_str(), shown(write).c_str(), shown(repaint).c_str(), changes,
                     list.empty() ? "-" : list.c_str(), damages, blinks);
        std::fflush(stderr);
        char answer[256];
        std::snprintf(answer, sizeof answer, "%s %s %lld %s %d %d %d\n", watch.kind.c_str(),
                      watch.tag.c_str(), static_cast<long long>(watch.from), times.c_str(), changes, damages, blinks);
        Send(answer);
        watch_.reset();
    }

    // A rectangle no larger than a caret's or a clock's.
    static bool Small(const Drawn& drawn) { return drawn.width <= kBlinkSide && drawn.height <= kBlinkSide; }

    // A rectangle drawn into a window the watch is of.
    bool Watched(const Watch& watch, const Drawn& drawn) const
    {
        return watch.window ? drawn.window == watch.window : !unmanaged_.count(drawn.window);
    }

    // The small rectangles of the watch's windows that the run drew again
    // 300 ms or more after it first drew them.
    std::set<std::tuple<xcb_window_t, int, int, int, int>> Blinking(const Watch& watch) const
    {
        std::map<std::tuple<xcb_window_t, int, int, int, int>, std::pair<Ns, Ns>> seen;
        for (const Drawn& drawn : drawn_) {
            if (!Watched(watch, drawn) || !Small(drawn))
                continue;
            auto [it, fresh] = seen.try_emplace({drawn.window, drawn.x, drawn.y, drawn.width, drawn.height},
                                                drawn.at, drawn.at);
            if (!fresh)
                it->second.second = drawn.at;
        }
        std::set<std::tuple<xcb_window_t, int, int, int, int>> blinking;
        for (const auto& [rect, times] : seen)
            if (times.second - times.first >= kBlinkAgain)
                blinking.insert(rect);
        return blinking;
    }

    void Start(const std::string& line)
    {
        char tag[128] = {};
        long long x = 0, y = 0, window = 0, from = 0;
        Watch watch;
        long long keysym = 0;
        int textAt = 0;
        watch.quiet = quiet_;
        if (line.compare(0, 5, "type ") == 0
            && std::sscanf(line.c_str(), "type %lld %lld %lld %127s %n", &x, &y, &window, tag, &textAt) == 4
            && textAt > 0) {
            const std::string text = line.substr(std::size_t(textAt));
            std::vector<std::pair<xcb_keycode_t, bool>> keys;
            for (const char c : text) {
                keys.push_back(CharacterKey(static_cast<unsigned char>(c)));
                if (!keys.back().first)
                    break;
            }
            if (!keys.empty() && !keys.back().first) {
                std::fprintf(stderr, "watch: no key types a character of: %s\n", text.c_str());
                Send("unknown\n");
                return;
            }
            watch.kind = "typed";
            watch.tag = tag;
            watch.window = xcb_window_t(window);
            watch.quiet = quiet_ / 5;
            watch.from = Click(int(x), int(y));
            Type(keys);
        } else if (std::sscanf(line.c_str(), "click %lld %lld %lld %127s", &x, &y, &window, tag) == 4) {
            watch.kind = "clicked";
            watch.tag = tag;
            watch.window = xcb_window_t(window);
            watch.from = Click(int(x), int(y));
        } else if (std::sscanf(line.c_str(), "key %lld %lld %127s", &keysym, &window, tag) == 3
                   && KeyCode(xcb_keysym_t(keysym))) {
            watch.kind = "keyed";
            watch.tag = tag;
            watch.window = xcb_window_t(window);
            watch.from = Key(KeyCode(xcb_keysym_t(keysym)));
        } else if (std::sscanf(line.c_str(), "settle %127s %lld %lld", tag, &window, &from) == 3) {
            watch.kind = "settled";
            watch.tag = tag;
            watch.window = xcb_window_t(window);
            watch.from = from == 0 ? started_ : Ns(from);
        } else {
            std::fprintf(stderr, "watch: a request it does not know: %s\n", line.c_str());
            Send("unknown\n");
            return;
        }
        watch.until = Now() + timeout_;
        watch_ = watch;
    }

    // The press's time: taken before the server is given it, so that the
    // program cannot see the press earlier.
    Ns Click(int x, int y)
    {
        xcb_test_fake_input(x_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, std::int16_t(x), std::int16_t(y), 0);
        xcb_flush(x_);
        // What moving onto the button draws comes before the press.
        const Ns moved = Now();
        while (Now() - moved < 100 * Ns(1000000)) {
            ReadX();
            ReadChanges();
            usleep(5000);
        }
        xcb_test_fake_input(x_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root_, 0, 0, 0);
        xcb_test_fake_input(x_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root_, 0, 0, 0);
        const Ns pressed = Now();
        xcb_flush(x_);
        return pressed;
    }

    // The key that gives the keysym on this server's keyboard, unshifted
    // (column 0) or shifted (1); 0 where none does.
    xcb_keycode_t KeyCode(xcb_keysym_t keysym, int column = 0)
    {
        const xcb_setup_t* setup = xcb_get_setup(x_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
            x_, xcb_get_keyboard_mapping(x_, setup->min_keycode, std::uint8_t(count)), nullptr);
        if (!map)
            return 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        xcb_keycode_t found = 0;
        for (int i = 0; i < count && !found && column < map->keysyms_per_keycode; ++i)
            if (syms[i * map->keysyms_per_keycode + column] == keysym)
                found = xcb_keycode_t(setup->min_keycode + i);
        free(map);
        return found;
    }

    // The key that types the character (a Latin-1 one: its keysym is its
    // code) and whether Shift is held for it; no key (0) where none does.
    std::pair<xcb_keycode_t, bool> CharacterKey(unsigned char c)
    {
        if (const xcb_keycode_t code = KeyCode(c, 0))
            return {code, false};
        return {KeyCode(c, 1), true};
    }

    // Select all, the keys, Tab: as a user types over a field.
    void Type(const std::vector<std::pair<xcb_keycode_t, bool>>& keys)
    {
        const xcb_keycode_t control = KeyCode(kControlKeysym), shift = KeyCode(kShiftKeysym), a = KeyCode('a');
        const auto press = [this](xcb_keycode_t code, bool down) {
            xcb_test_fake_input(x_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, root_, 0, 0,
                                0);
        };
        press(control, true);
        press(a, true);
        press(a, false);
        press(control, false);
        for (const auto& [code, shifted] : keys) {
            if (shifted)
                press(shift, true);
            press(code, true);
            press(code, false);
            if (shifted)
                press(shift, false);
        }
        const xcb_keycode_t tab = KeyCode(kTabKeysym);
        press(tab, true);
        press(tab, false);
        xcb_flush(x_);
    }

    // As Click's: the press's time taken before the server is given it.
    Ns Key(xcb_keycode_t code)
    {
        xcb_test_fake_input(x_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, root_, 0, 0, 0);
        xcb_test_fake_input(x_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, root_, 0, 0, 0);
        const Ns pressed = Now();
        xcb_flush(x_);
        return pressed;
    }

    void Send(const char* text)
    {
        const std::size_t size = std::strlen(text);
        if (write(answers_, text, size) != ssize_t(size))
            std::fprintf(stderr, "watch: the program took no answer\n");
    }

    Ns quiet_;
    Ns timeout_;
    xcb_connection_t* x_ = nullptr;
    xcb_window_t root_ = 0;
    std::uint8_t damageEvent_ = 0;
    int inotify_ = -1;
    std::map<int, std::string> folders_;
    std::set<xcb_window_t> unmanaged_;  // top-level windows a window manager would not see
    int requests_ = -1;
    int answers_ = -1;
    pid_t child_ = -1;
    Ns started_ = 0;
    std::string pending_;
    std::optional<Watch> watch_;
    std::vector<Drawn> drawn_;
    std::vector<Change> changes_;
};

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> folders;
    double quietMs = 1000, timeoutS = 120;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (i + 1 >= argc)
            break;
        if (arg == "-w")
            folders.emplace_back(argv[++i]);
        else if (arg == "-q")
            quietMs = std::atof(argv[++i]);
        else if (arg == "-t")
            timeoutS = std::atof(argv[++i]);
        else
            break;
    }
    if (i >= argc || quietMs <= 0 || timeoutS <= 0) {
        std::fprintf(stderr, "usage: tw_outside_watch [-w folder]... [-q quiet ms] [-t timeout s] -- program [argument...]\n");
        return 2;
    }
    Watcher watcher(Ns(quietMs * 1e6), Ns(timeoutS * 1e9));
    if (!watcher.Connect() || !watcher.WatchFolders(folders))
        return 1;
    return watcher.Run(argv + i);
}
