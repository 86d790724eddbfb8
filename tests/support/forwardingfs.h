#pragma once
// The real file system behind the table engine's seam, each call passed on
// as it is: a test's file system derives from it and changes the calls it
// watches or fails.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/fileio.h"

namespace tw::testing {

class ForwardingFs : public db::FileSystem {
public:
    std::unique_ptr<db::File> open(const std::string& p, db::OpenMode m) override
    {
        return db::RealFileSystem().open(p, m);
    }
    bool exists(const std::string& p) override { return db::RealFileSystem().exists(p); }
    bool isDirectory(const std::string& p) override { return db::RealFileSystem().isDirectory(p); }
    std::vector<std::string> list(const std::string& f) override { return db::RealFileSystem().list(f); }
    void rename(const std::string& a, const std::string& b) override { db::RealFileSystem().rename(a, b); }
    void remove(const std::string& p) override { db::RealFileSystem().remove(p); }
    void syncFolder(const std::string& f) override { db::RealFileSystem().syncFolder(f); }
    std::pair<std::uint64_t, std::uint64_t> identity(const std::string& p) override
    {
        return db::RealFileSystem().identity(p);
    }
    db::FileStatus status(const std::string& p) override { return db::RealFileSystem().status(p); }
    std::unique_ptr<db::Folder> openFolder(const std::string& p, bool followLink) override
    {
        return db::RealFileSystem().openFolder(p, followLink);
    }
    std::string makeUniqueFolder(const std::string& prefix) override
    {
        return db::RealFileSystem().makeUniqueFolder(prefix);
    }
    void removeTree(const std::string& p) override { db::RealFileSystem().removeTree(p); }
};

}  // namespace tw::testing
