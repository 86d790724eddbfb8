#pragma once
// What a crash leaves for the user to send: a report file beside the settings
// file (registry.h), written by the crash's own signal handler.
//
// At start the program opens its report file (crash-<pid>.log in the
// settings folder) and installs the handler for the signals of a crash
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT). The handler does only what is
// safe inside a signal handler: it writes the signal and the backtrace
// (backtrace_symbols_fd) into the file opened at start, then lets the signal
// end the process as it would have. A run that ends normally removes its
// empty file.
//
// The next start takes the reports of earlier runs (TakeCrashReports): each
// is renamed to crash-report-<pid>.txt, so that it is told of once, and its
// new path returned for the user.
//
// Under AddressSanitizer the sanitizer's own report is the better one: the
// handler is not installed there.

#include <string>
#include <vector>

namespace tw::registry {

// False in a build under AddressSanitizer, whose own report stands in.
bool CrashHandlerInstallable();

// The folder of the settings file (DefaultRegistryPath()).
std::string SettingsFolder();

// Opens this run's report file in folder (made when missing) and installs
// the handler. Returns the file's path; empty when the file could not be
// opened or the handler is not installed, and then nothing is installed.
// Once per process; a second call returns the first call's path.
std::string InstallCrashReport(const std::string& folder);

// The reports left in folder by runs that crashed, renamed so that each is
// taken once; their new paths, oldest first. Empty files of runs that ended
// without writing are removed; the files of runs still going are left.
std::vector<std::string> TakeCrashReports(const std::string& folder);

}  // namespace tw::registry
