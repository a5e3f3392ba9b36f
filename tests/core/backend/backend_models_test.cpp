// Text forms and equality of the backend's value types.

#include "backend/base/backend_models.h"

#include <gtest/gtest.h>

#include <vector>

using namespace diz::backend;

namespace {

// An outbox entry whose text shows a conflict (a foreign copy) and a refusal (an error).
KorbEintrag korb(const QString& itemKey, bool conflict, bool refused) {
  KorbEintrag e;
  e.itemKey = itemKey;
  // An empty object is enough: the text form asks whether a foreign copy is there, not what it
  // contains.
  if (conflict) e.foreign = diz::Json::object();
  if (refused) e.error = QStringLiteral("M_FORBIDDEN");
  return e;
}

// The text is made while the table is built, so the loop only compares.
struct TextCase {
  QString actual;
  const char* expected;
};

TEST(BackendModels, TextForms) {
  // Empty parts stay visible: a room without a name still prints its quotes, and a default
  // timeline change keeps the comma before its empty id. In Umzug the name fertig%2 must come out
  // unchanged; text built with chained QString::arg calls would take its %2 for a placeholder. The
  // error part appears only when an error is set.
  const std::vector<TextCase> cases = {
      {DizMessage{QStringLiteral("$e1"), QStringLiteral("m.room.message"), DizSendState::synced}.toText(),
       "DizMessage($e1, m.room.message, synced)"},
      {DizMessage{QStringLiteral("$e2"), QStringLiteral("m.sticker"), DizSendState::error}.toText(),
       "DizMessage($e2, m.sticker, error)"},
      {DizRoom{QStringLiteral("!r:example.org"), QStringLiteral("Vorstand")}.toText(),
       "DizRoom(!r:example.org, \"Vorstand\")"},
      {DizRoom{QStringLiteral("!r:example.org"), QString()}.toText(), "DizRoom(!r:example.org, \"\")"},
      {DizUser{QStringLiteral("@anna:example.org")}.toText(), "DizUser(@anna:example.org)"},
      {DizTimelineChange{}.toText(), "DizTimelineChange(reload, )"},
      {korb(QStringLiteral("!r|com.diz.todo|a"), false, false).toText(), "KorbEintrag(!r|com.diz.todo|a)"},
      {korb(QStringLiteral("k"), true, false).toText(), "KorbEintrag(k, Konflikt)"},
      {korb(QStringLiteral("k"), false, true).toText(), "KorbEintrag(k, abgelehnt)"},
      {korb(QStringLiteral("k"), true, true).toText(), "KorbEintrag(k, Konflikt, abgelehnt)"},
      {ReadMarkerSkip{QStringLiteral("nicht bestätigt")}.toText(), "ReadMarkerSkip(nicht bestätigt)"},
      {ReadMarkerSend{QStringLiteral("$e9"), true}.toText(), "ReadMarkerSend($e9, public: true)"},
      {ReadMarkerSend{QStringLiteral("$e9"), false}.toText(), "ReadMarkerSend($e9, public: false)"},
      {Umzug{QStringLiteral("lesen"), 12, 10, false, std::nullopt}.toText(),
       "Umzug(lesen, gelesen=12, angekommen=10, signiert=false)"},
      {Umzug{QStringLiteral("fertig%2"), 3, 3, true, QStringLiteral("Datenbank zu")}.toText(),
       "Umzug(fertig%2, gelesen=3, angekommen=3, signiert=true, FEHLER: Datenbank zu)"},
      {MoveReport{3, 1, 0}.toText(), "3 verschoben, 1 schon da, 0 fehlgeschlagen"},
      {Lastanteil{4, 2}.toText(), "Lastanteil(4 + 2)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.actual.toStdString(), c.expected);
  }
}

TEST(BackendModels, LastanteilIsEqualWhenBothPartsAre) {
  EXPECT_EQ((Lastanteil{2, 5}), (Lastanteil{2, 5}));
  // The parts are compared one by one and not by their sum: 2 + 5 and 5 + 2 both make 7 but are
  // different values.
  EXPECT_NE((Lastanteil{2, 5}), (Lastanteil{5, 2}));
  EXPECT_NE((Lastanteil{2, 5}), (Lastanteil{2, 4}));
}

TEST(BackendModels, MessagesRoomsAndUsersCompareByTheirKeyAlone) {
  const DizMessage message{QStringLiteral("$e"), QStringLiteral("m.room.message"), DizSendState::sending};
  // The copy differs in its send state alone and still counts as equal. Code that must notice a
  // confirmed or renamed item therefore has to compare the fields itself, since == on messages,
  // rooms and users looks at the id.
  DizMessage confirmed = message;
  confirmed.sendState = DizSendState::synced;
  EXPECT_EQ(message, confirmed);
  EXPECT_NE(message, (DizMessage{QStringLiteral("$f"), QStringLiteral("m.room.message"), DizSendState::sending}));
  EXPECT_EQ((DizRoom{QStringLiteral("!a"), QStringLiteral("x")}), (DizRoom{QStringLiteral("!a"), QStringLiteral("y")}));
  EXPECT_NE((DizRoom{QStringLiteral("!a"), QStringLiteral("x")}), (DizRoom{QStringLiteral("!b"), QStringLiteral("x")}));
  EXPECT_EQ((DizUser{QStringLiteral("@a:x")}), (DizUser{QStringLiteral("@a:x")}));
  EXPECT_NE((DizUser{QStringLiteral("@a:x")}), (DizUser{QStringLiteral("@a:y")}));
  // Other models compare every field.
  EXPECT_NE((korb(QStringLiteral("k"), false, false)), (korb(QStringLiteral("k"), true, false)));
}

}  // namespace
