#pragma once

#include <QString>

namespace diz::backend::testing {

// Test texts are written as UTF-8 literals.
inline QString s(const char* text) { return QString::fromUtf8(text); }

}  // namespace diz::backend::testing
