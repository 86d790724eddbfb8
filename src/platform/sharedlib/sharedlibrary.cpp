/*
 * Opens the first library file in a list that the dynamic loader accepts, on first need, and looks
 * functions up in it; error_ keeps the text of the latest failure for Error().
 */
#include "platform/sharedlib/sharedlibrary.h"

#include <dlfcn.h>

namespace tw::sharedlib {

SharedLibrary::SharedLibrary(std::initializer_list<const char*> files) : files_(files.begin(), files.end()) {}

bool SharedLibrary::Load()
{
    // call_once makes the attempt only once: a failed load is never retried, and every later call
    // returns the same answer.
    std::call_once(opened_, [this] {
        std::string tried;
        for (const std::string& file : files_) {
            handle_ = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle_)
                return;
            const char* why = ::dlerror();
            // Each failed file adds its dlerror text, joined by "; ".
            tried += (tried.empty() ? "" : "; ") + (why ? std::string(why) : file);
        }
        error_ = "A system library could not be loaded: " + (tried.empty() ? std::string("no file named") : tried);
    });
    return handle_ != nullptr;
}

void* SharedLibrary::Symbol(const char* name)
{
    if (!Load())
        return nullptr;
    void* found = ::dlsym(handle_, name);
    if (!found)
        error_ = "The system library " + files_.front() + " has no function " + name;
    return found;
}

}  // namespace tw::sharedlib
