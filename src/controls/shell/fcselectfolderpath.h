#pragma once
// The selected path of the folder window shortened to the width of its
// status bar: the folder part loses one folder a step from the front, marked
// by "...", until only "/.../", then ".../" and at last the name alone is
// left.
//
//   "/home/ann/jobs/2024"  ->  "/.../ann/jobs/2024"  ->  "/.../jobs/2024"
//   ->  "/.../2024"  ->  ".../2024"  ->  "2024"
//
// It stops at the first text that fits; the name alone is given even when it
// does not, and "/" stays "/". width measures a text in the caller's units (pixels of the
// status bar's font).

#include <QString>

#include <functional>

namespace tw::controls::shell {

QString ShortenFolderPath(const QString& path, int maxWidth, const std::function<int(const QString&)>& width);

}  // namespace tw::controls::shell
