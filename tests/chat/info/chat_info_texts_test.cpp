// The chat info screen's inline texts: every name carries all seven languages, none empty, each
// with the placeholders of its German source; an unknown name has no texts.

#include "chat/info/chat_info_texts.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace diz::chatinfo;

namespace {

// Walks the whole text table against its German entries, so a newly added name is checked without
// touching the test, and then pins a few exact strings. These codes are both the languages looked
// up under each name and, by their count, the size each name's map must have.
const QStringList kCodes = {QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("nl"), QStringLiteral("fr"),
                            QStringLiteral("es"), QStringLiteral("it"), QStringLiteral("pt")};

// Collected as a set with the braces kept, so a translation may reorder or repeat a placeholder
// but not drop, add or rename one: "Mitglieder ({count})" gives the single entry "{count}".
QSet<QString> placeholdersOf(const QString& text) {
  static const QRegularExpression placeholder(QStringLiteral("\\{\\w+\\}"));
  QSet<QString> found;
  for (auto it = placeholder.globalMatch(text); it.hasNext();) found.insert(it.next().captured());
  return found;
}

TEST(ChatInfoTexts, EveryNameHasAllLanguagesWithItsPlaceholders) {
  const QStringList names = chatInfoTexts().keys();
  // An empty table would let the loop below pass without checking anything.
  ASSERT_FALSE(names.isEmpty());
  for (const QString& name : names) {
    const QVariantMap map = chatInfoTextMap(name);
    // Together with the loop over the codes this fixes the exact key set: an extra language breaks
    // the size, and a missing one reads as an empty text below.
    EXPECT_EQ(QStringList(map.keys()).size(), kCodes.size()) << name.toStdString();
    const QSet<QString> german = placeholdersOf(map.value(QStringLiteral("de")).toString());
    for (const QString& code : kCodes) {
      const QString text = map.value(code).toString();
      EXPECT_FALSE(text.trimmed().isEmpty()) << name.toStdString() << " " << code.toStdString();
      EXPECT_EQ(placeholdersOf(text), german) << name.toStdString() << " " << code.toStdString();
    }
  }
}

TEST(ChatInfoTexts, ANameCarriesItsOwnTextInEachLanguage) {
  struct Case {
    const char* name;
    const char* code;
    QString text;
  };
  const Case cases[] = {
      {"members", "de", QStringLiteral("Mitglieder ({count})")},
      {"members", "en", QStringLiteral("Members ({count})")},
      {"members", "nl", QStringLiteral("Leden ({count})")},
      {"inviteUser", "fr", QStringLiteral("Inviter {name}")},
      {"inviteUser", "es", QStringLiteral("Invitar a {name}")},
      {"close", "it", QStringLiteral("Chiudi")},
      {"save", "pt", QStringLiteral("Guardar")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chatInfoTextMap(QLatin1String(c.name)).value(QLatin1String(c.code)).toString(), c.text)
        << c.name << " " << c.code;
  }
  EXPECT_TRUE(chatInfoTextMap(QStringLiteral("gibtEsNicht")).isEmpty());
}

}  // namespace
