#pragma once

#include <QString>

namespace diz::app {

inline constexpr qsizetype kInlineErrorTextLimit = 600;

// Longer texts are cut after 600 characters (code points; a pair of surrogates is never split)
// and end with "…".
QString shortenForInlineBox(const QString& text);

}  // namespace diz::app
