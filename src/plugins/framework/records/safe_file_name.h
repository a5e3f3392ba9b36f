#pragma once

#include <QString>

namespace diz::plugins {

// A file name for the local file system: every character but ASCII letters, digits, "_", "."
// and "-" becomes "_"; "datei" for an empty name or one of dots only.
QString safeFileName(const QString& name);

}  // namespace diz::plugins
