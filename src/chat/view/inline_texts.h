#pragma once

#include <QString>
#include <QVariantMap>

#include <array>
#include <span>

namespace diz::chatview {

// One text of the chat page in the seven languages of the app, by a name the QML reads.
struct InlineText {
  const char* name;
  std::array<const char16_t*, 7> byLanguage;  // de, en, nl, fr, es, it, pt
};

// The named text as a language map (language code -> text); empty for an unknown name.
QVariantMap inlineTextMap(std::span<const InlineText> texts, const QString& name);

}  // namespace diz::chatview
