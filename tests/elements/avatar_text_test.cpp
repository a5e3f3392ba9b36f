// What an avatar shows: the initials and the colour of a name; a user as the row takes it.

#include "elements/avatar_text.h"
#include "elements/user_tile_entry.h"

#include <QColor>
#include <QString>

#include <gtest/gtest.h>

namespace diz::elements {
namespace {

// Plain functions are checked here against tables of inputs and expected results, without a window
// or a QML engine. userInitials and avatarColour each get a name and are judged by what they
// return; userTileEntry turns a user into the map that a row reads by key. The loops print the
// name when a case fails, so a new case needs only one more table line.
TEST(UserInitials, FollowTheWordsOfTheName) {
  // The first four names hold nothing but blanks and "@", which leaves the question mark. At most
  // two words count, so "anna berg carl" gives "AB", and a single word gives one initial. An
  // initial can be longer than one code unit: "ß" becomes "SS" in upper case, and the emoji keeps
  // both halves of its surrogate pair.
  const struct {
    const char16_t* name;
    const char16_t* initials;
  } cases[] = {
      {u"", u"?"},
      {u"@", u"?"},
      {u"@@ @", u"?"},
      {u"   ", u"?"},
      {u"anna", u"A"},
      {u"@anna:example.org", u"A"},
      {u"anna berg", u"AB"},
      {u"anna  berg", u"AB"},
      {u"  anna berg  ", u"AB"},
      {u"anna berg carl", u"AB"},
      {u"Émile zola", u"ÉZ"},
      {u"ß", u"SS"},
      {u"@ anna", u"A"},
      {u"an@na", u"A"},
      {u"😀 smile", u"😀S"},
      {u"42", u"4"},
  };
  for (const auto& c : cases) {
    const QString name = QString::fromUtf16(c.name);
    EXPECT_EQ(userInitials(name), QString::fromUtf16(c.initials)) << name.toStdString();
  }
}

// The remainder modulo 8 is the place in the palette, so the colours repeat after eight
// neighbouring code units: "h" is 104, 104 % 8 = 0, and gets the colour of "`" again.
TEST(AvatarColour, IsPickedByTheSumOfTheCodeUnits) {
  // Not a palette colour, so the last row, the empty name, can only match through the fallback.
  const QColor fallback(0x33, 0x80, 0xB2);
  const struct {
    const char16_t* name;
    const char* colour;
  } cases[] = {
      // 97 % 8 = 1
      {u"a", "#4caf50"},
      // 96 % 8 = 0
      {u"`", "#2196f3"},
      // 98 .. 103 walk the palette on
      {u"b", "#ff9800"},
      {u"c", "#9c27b0"},
      {u"d", "#e91e63"},
      {u"e", "#00bcd4"},
      {u"f", "#795548"},
      {u"g", "#607d8b"},
      {u"h", "#2196f3"},
      // 97 + 98 = 195, 195 % 8 = 3; the order of the letters does not matter
      {u"ab", "#9c27b0"},
      {u"ba", "#9c27b0"},
      // 65 + 110 + 110 + 97 + 32 + 66 + 101 + 114 + 103 = 798, 798 % 8 = 6
      {u"Anna Berg", "#795548"},
      // 252 % 8 = 4
      {u"ü", "#e91e63"},
      // Both code units of a surrogate pair: 0xD83D + 0xDE00 = 112189, 112189 % 8 = 5
      {u"😀", "#00bcd4"},
      {u"", "#3380b2"},
  };
  for (const auto& c : cases) {
    const QString name = QString::fromUtf16(c.name);
    // QColor::name() writes "#rrggbb" in lower case, so the table has to do the same.
    EXPECT_EQ(avatarColour(name, fallback).name(), QString::fromLatin1(c.colour)) << name.toStdString();
  }
}

TEST(AvatarColour, IsTheSameForTheSameNameAndTakesTheFallbackOnlyForTheEmptyOne) {
  const QString name = QStringLiteral("Marie Curie");
  // Two different fallbacks for one name: if the fallback had any influence on a name that is not
  // empty, the results would differ.
  EXPECT_EQ(avatarColour(name, Qt::black), avatarColour(name, Qt::white));
  EXPECT_EQ(avatarColour(QString(), Qt::black), QColor(Qt::black));
  EXPECT_EQ(avatarColour(QString(), Qt::white), QColor(Qt::white));
}

// The maps are compared as a whole, so a missing key, an extra key or a renamed one fails the
// test.
TEST(UserTileEntry, CarriesTheUserAsTheRowReadsIt) {
  backend::DizUser full;
  full.userId = QStringLiteral("@anna:example.org");
  full.displayName = QStringLiteral("Anna");
  full.avatarUrl = QUrl(QStringLiteral("mxc://example.org/anna"));
  full.accountDeleted = true;
  EXPECT_EQ(userTileEntry(full), (QVariantMap{{QStringLiteral("userId"), QStringLiteral("@anna:example.org")},
                                              {QStringLiteral("displayName"), QStringLiteral("Anna")},
                                              {QStringLiteral("avatarUrl"), QStringLiteral("mxc://example.org/anna")},
                                              {QStringLiteral("deleted"), true}}));
  // With only the id set, the other three keys are still there, with empty strings and false, so a
  // reader of the map finds the same keys for each user.
  backend::DizUser bare;
  bare.userId = QStringLiteral("@bert:example.org");
  EXPECT_EQ(userTileEntry(bare), (QVariantMap{{QStringLiteral("userId"), QStringLiteral("@bert:example.org")},
                                              {QStringLiteral("displayName"), QString()},
                                              {QStringLiteral("avatarUrl"), QString()},
                                              {QStringLiteral("deleted"), false}}));
}

}  // namespace
}  // namespace diz::elements
