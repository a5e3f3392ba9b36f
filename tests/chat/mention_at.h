#pragma once

#include "chat/composer/mentions.h"

#include <QString>

namespace diz::chat::testing {

// A mention of `label` for `target` from `start` to just after the label.
inline Mention mentionAt(const char* label, const char* target, int start) {
  const QString text = QString::fromUtf8(label);
  return Mention{text, QString::fromUtf8(target), start, start + int(text.size())};
}

}  // namespace diz::chat::testing
