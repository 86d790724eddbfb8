/*
 * Keeps registry-style keys and string values in one text file: each key is a "[full key in lower
 * case]" header followed by "name=value" lines with backslash escapes. OpenKey, KeyExists and
 * every write first reload the file into keys_, so they see what other processes saved; reads of
 * values use the copy from the last reload. A write holds FileLock on a ".lock" file beside the
 * settings file for its whole reload-change-save cycle, and Save always rewrites the entire map
 * through a per-process temporary file that is renamed over the original. current_ and readOnly_
 * carry the open key from one call to the next.
 */
#include "platform/registry/registry.h"
#include "platform/text/asciicase.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw::registry {

namespace {

// Keys are stored and looked up in this form, so "Software" and "SOFTWARE" name one section; only
// ASCII letters change, so the result is the same under any locale.
std::string Lower(std::string s)
{
    return text::AsciiLower(std::move(s));
}

// Strips '\' and '/' from both ends only, keeping inner separators: "\Software\X\" gives
// "Software\X". A key made only of slashes gives an empty string, which FullKey turns into the
// bare root.
std::string TrimSlashes(const std::string& key)
{
    size_t b = 0;
    size_t e = key.size();
    while (b < e && (key[b] == '\\' || key[b] == '/'))
        ++b;
    while (e > b && (key[e - 1] == '\\' || key[e - 1] == '/'))
        --e;
    return key.substr(b, e - b);
}

// Values are stored one per line; backslash escapes keep line breaks and
// leading blanks intact.
std::string Escape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        // Load splits a line at its first '=', so a name holding '=' must not show it: name "a=b"
        // with value "c" is written "a\eb=c".
        case '=': out += "\\e"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // After a backslash, any letter other than n, r or e stands for itself, so "\\" gives one
        // backslash; a backslash that ends the string is kept as it is.
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            out += n == 'n' ? '\n' : n == 'r' ? '\r' : n == 'e' ? '=' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

void MakeFolders(const std::string& file)
{
    // Makes each parent folder in turn, and never the last component (the file itself). The search
    // starts at index 1 so that a leading '/' is not taken as an empty folder name. For
    // "/h/u/.config/tarnwick/registry.ini" it makes /h, /h/u, /h/u/.config and
    // /h/u/.config/tarnwick; a folder that exists already is no error.
    for (size_t pos = file.find('/', 1); pos != std::string::npos; pos = file.find('/', pos + 1)) {
        const std::string dir = file.substr(0, pos);
        if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
            throw std::runtime_error("Cannot create the settings folder " + dir + ": "
                                     + std::strerror(errno));
    }
}

// Serialises read-modify-write cycles of several processes on one file.
class FileLock {
public:
    explicit FileLock(const std::string& file)
    {
        try {
            MakeFolders(file);
        } catch (const std::exception&) {
            return;  // the write that follows reports the failure
        }
        // O_NOFOLLOW: a link planted under the name creates nothing where it leads.
        fd_ = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Blocks until this process holds the lock exclusively, retrying when a signal interrupts
        // the wait; any other failure leaves the caller working without a lock.
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    // Closing the descriptor releases the flock, so the lock lasts exactly as long as this object.
    ~FileLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

// An empty variable counts as unset; with neither variable set, the path is relative to the
// current directory.
std::string DefaultRegistryPath()
{
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = std::string(h) + "/.config";
    else
        base = ".";
    return base + "/tarnwick/registry.ini";
}

// Loads at once; a missing file leaves keys_ empty without any error.
TRegistry::TRegistry(std::string file) : file_(file.empty() ? DefaultRegistryPath() : std::move(file))
{
    Load();
}

// With the CurrentUser root and key "\Software\X\", gives "HKEY_CURRENT_USER\Software\X". Letter
// case is kept here; callers lower it.
std::string TRegistry::FullKey(const std::string& key) const
{
    const char* root = root_ == RootKey::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
    const std::string rel = TrimSlashes(key);
    return rel.empty() ? root : std::string(root) + "\\" + rel;
}

void TRegistry::Load()
{
    // Cleared first, so a missing or unreadable file leaves no keys from an earlier load.
    keys_.clear();
    std::ifstream in(file_);
    if (!in)
        return;
    std::string line;
    Values* section = nullptr;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            section = &keys_[Lower(line.substr(1, line.size() - 2))];
            continue;
        }
        const size_t eq = line.find('=');
        // Value lines that come before any header, or that lack '=', are dropped.
        if (section && eq != std::string::npos)
            (*section)[Unescape(line.substr(0, eq))] = Unescape(line.substr(eq + 1));
    }
}

void TRegistry::Save() const
{
    MakeFolders(file_);
    std::ostringstream text;
    for (const auto& [key, values] : keys_) {
        text << '[' << key << "]\n";
        for (const auto& [name, value] : values)
            text << Escape(name) << '=' << Escape(value) << '\n';
    }
    const std::string data = text.str();
    // The process id in the temporary name keeps two processes saving at once from sharing one
    // temporary file.
    const std::string tmp = file_ + ".tmp." + std::to_string(::getpid());
    // The name is made anew: a dead run's leftover goes (a link as itself) and
    // O_EXCL never writes through a link planted meanwhile.
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("Cannot write the settings file " + file_ + ": " + std::strerror(errno));
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int err = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            throw std::runtime_error("Cannot write the settings file " + file_ + ": " + std::strerror(err));
        }
        done += static_cast<size_t>(n);
    }
    // fsync comes before rename so the file that takes the settings file's name has its contents
    // on disk; on any failure the temporary file is removed and the old settings file stays as it
    // was.
    if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(tmp.c_str(), file_.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        throw std::runtime_error("Cannot write the settings file " + file_ + ": " + std::strerror(err));
    }
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate)
{
    // Only an open that may create takes the lock; a plain open only reads.
    std::optional<FileLock> lock;
    if (canCreate)
        lock.emplace(file_);
    Load();
    const std::string full = Lower(FullKey(key));
    if (keys_.find(full) == keys_.end()) {
        if (!canCreate)
            return false;
        // Inserts an empty section, which Save writes as a header alone; on a failed save it is
        // erased again, so memory matches the file.
        keys_[full];
        try {
            Save();
        } catch (const std::exception&) {
            keys_.erase(full);
            return false;
        }
    }
    current_ = full;
    // Cleared so that an earlier read-only open does not carry over to this key.
    readOnly_ = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key)
{
    if (!OpenKey(key, false))
        return false;
    readOnly_ = true;
    return true;
}

void TRegistry::CloseKey()
{
    current_.clear();
    readOnly_ = false;
}

bool TRegistry::KeyExists(const std::string& key)
{
    Load();
    return keys_.count(Lower(FullKey(key))) != 0;
}

TRegistry::Values* TRegistry::CurrentValues()
{
    // Looks the key up in the keys_ of the last reload; null when no key is open or the reloaded
    // file no longer holds it.
    auto it = current_.empty() ? keys_.end() : keys_.find(current_);
    return it == keys_.end() ? nullptr : &it->second;
}

const TRegistry::Values* TRegistry::CurrentValues() const
{
    auto it = current_.empty() ? keys_.end() : keys_.find(current_);
    return it == keys_.end() ? nullptr : &it->second;
}

bool TRegistry::ValueExists(const std::string& name) const
{
    const Values* v = CurrentValues();
    return v && v->count(name) != 0;
}

std::string TRegistry::ReadString(const std::string& name) const
{
    const Values* v = CurrentValues();
    if (!v)
        return {};
    auto it = v->find(name);
    return it == v->end() ? std::string() : it->second;
}

int TRegistry::ReadInteger(const std::string& name) const
{
    if (!ValueExists(name))
        throw std::runtime_error("Invalid data type for '" + name + "'");
    const std::string text = ReadString(name);
    char* end = nullptr;
    errno = 0;
    // strtol skips leading blanks, so " 42" reads as 42, while "42x" or "" throws. A value such as
    // "3000000000" fits a 64-bit long and sets no ERANGE, so the INT32 bounds reject it.
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        throw std::runtime_error("Invalid data type for '" + name + "'");
    return static_cast<int>(v);
}

void TRegistry::WriteString(const std::string& name, const std::string& value)
{
    if (current_.empty())
        throw std::runtime_error("Failed to set data for '" + name + "': no key is open");
    if (readOnly_)
        throw std::runtime_error("Failed to set data for '" + name + "': the key is open for reading only");
    // Another process may have written since we read: merge into the file's
    // current contents, not into our old copy.
    const std::string key = current_;
    // The lock is taken before the reload, so no other process can save between our read and our
    // write.
    FileLock lock(file_);
    Load();
    // keys_[key] creates the section when the reloaded file no longer has it, so the save that
    // follows writes the key back.
    const std::string before = keys_[key].count(name) ? keys_[key][name] : std::string();
    const bool existed = keys_[key].count(name) != 0;
    // The file holds the value already: saving it again would only flush
    // the same settings to disk once more (the window layout writes a dozen
    // unchanged values at every exit).
    if (existed && before == value)
        return;
    keys_[key][name] = value;
    try {
        Save();
    } catch (...) {
        // Puts the old value back so memory matches the unchanged file, then rethrows the save's
        // error.
        if (existed)
            keys_[key][name] = before;
        else
            keys_[key].erase(name);
        throw;
    }
}

void TRegistry::WriteInteger(const std::string& name, int value)
{
    WriteString(name, std::to_string(value));
}

bool TRegistry::DeleteValue(const std::string& name)
{
    // Returns false rather than throwing when no key is open, the key is read-only, or the value
    // is missing; an error thrown by Save still reaches the caller.
    if (current_.empty() || readOnly_)
        return false;
    FileLock lock(file_);
    Load();
    Values* v = CurrentValues();
    if (!v || v->erase(name) == 0)
        return false;
    Save();
    return true;
}

}  // namespace tw::registry
