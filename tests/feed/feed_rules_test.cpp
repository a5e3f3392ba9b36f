// The status feed's rules without an account: what a post is, the expiry edges, the default
// periods and their labels, the reply quote, which posts show a picture and what text a card
// shows, the feed bot's id and the contents written to the account data.

#include "feed/feed_rules.h"
#include "language_scope.h"
#include "test_text.h"

#include "base/text.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace diz::feed {
namespace {

using backend::DizMessage;
using backend::DizMessageKind;

DizMessage message(const char* sender, const char* type = "m.room.message") {
  DizMessage made;
  made.eventId = s("$post");
  made.eventType = s(type);
  made.senderId = s(sender);
  made.kind = DizMessageKind::text;
  made.body = s("Hallo");
  return made;
}

struct PostCase {
  const char* name;
  DizMessage message;
  std::optional<QString> creator;
  bool post;
};

TEST(FeedRules, APostIsTheCreatorsOwnMessageThatIsNoReplyEditOrDeletion) {
  DizMessage reply = message("@anna:hs");
  reply.replyToEventId = s("$other");
  DizMessage edit = message("@anna:hs");
  edit.replacesEventId = s("$post0");
  DizMessage redacted = message("@anna:hs");
  redacted.isRedacted = true;
  const PostCase cases[] = {
      {"the creator's text", message("@anna:hs"), s("@anna:hs"), true},
      {"a member who is not the creator", message("@bert:hs"), s("@anna:hs"), false},
      {"the creator's reply is a comment", reply, s("@anna:hs"), false},
      {"an edit never shows on its own", edit, s("@anna:hs"), false},
      {"a deleted message", redacted, s("@anna:hs"), false},
      {"another event type", message("@anna:hs", "m.reaction"), s("@anna:hs"), false},
      {"an unknown creator shows nothing", message("@anna:hs"), std::nullopt, false},
      {"an empty creator shows nothing", message("@anna:hs"), QString(), false},
  };
  for (const PostCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isStatusPost(c.message, c.creator), c.post);
  }
}

struct ExpiryCase {
  const char* name;
  std::optional<Json> marker;
  bool expired;
};

TEST(FeedRules, APostExpiresOnlyStrictlyAfterItsMarkersTime) {
  // 2026-03-01T12:00:00.000Z in microseconds.
  const qint64 now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch() * 1000;
  const ExpiryCase cases[] = {
      {"the same instant keeps it", Json{{"expires_at", "2026-03-01T12:00:00.000Z"}}, false},
      {"one microsecond earlier hides it", Json{{"expires_at", "2026-03-01T11:59:59.999999Z"}}, true},
      {"a day before", Json{{"expires_at", "2026-02-28T12:00:00Z"}}, true},
      {"an hour later keeps it", Json{{"expires_at", "2026-03-01T13:00:00Z"}}, false},
      {"an offset is read", Json{{"expires_at", "2026-03-01T13:59:00+02:00"}}, true},
      {"no marker", std::nullopt, false},
      {"no time in it", Json{{"mxc", "mxc://hs/x"}}, false},
      {"a time that is no text", Json{{"expires_at", 5}}, false},
      {"an unreadable time", Json{{"expires_at", "morgen"}}, false},
  };
  for (const ExpiryCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isExpired(c.marker, now), c.expired);
  }
  EXPECT_EQ(isoMicros(s("2026-03-01T12:00:00.000001Z")), std::optional<qint64>(now + 1));
  EXPECT_EQ(isoMicros(s("2026-03-01T12:00:00.5Z")), std::optional<qint64>(now + 500000));
}

TEST(FeedRules, TheMarkerNamesTheEndInUtcAndThePhotosAddressOnlyWhenKnown) {
  const QDateTime now(QDate(2026, 3, 1), QTime(23, 30, 0, 250), Qt::UTC);
  EXPECT_EQ(expiryMarker(now, Period(6), std::nullopt).dump(), R"({"expires_at":"2026-03-02T05:30:00.250Z"})");
  EXPECT_EQ(expiryMarker(now, Period(24), s("mxc://hs/bild")).dump(),
            R"({"expires_at":"2026-03-02T23:30:00.250Z","mxc":"mxc://hs/bild"})");
  const QDateTime berlin(QDate(2026, 3, 1), QTime(12, 0), QTimeZone("Europe/Berlin"));
  EXPECT_EQ(expiryMarker(berlin, Period(1), std::nullopt).dump(), R"({"expires_at":"2026-03-01T12:00:00.000Z"})")
      << "written in UTC whatever the local zone";
}

struct PeriodCase {
  const char* name;
  std::optional<Json> settings;
  qint64 hours;
};

TEST(FeedRules, TheDefaultPeriodReadsIntegersOnly) {
  const PeriodCase cases[] = {
      {"no account data", std::nullopt, 24},
      {"no key", Json::object(), 24},
      {"a text", Json{{"default_expiry_hours", "6"}}, 24},
      {"a fraction", Json{{"default_expiry_hours", 6.5}}, 24},
      {"zero", Json{{"default_expiry_hours", 0}}, qint64(7) * 24},
      {"negative", Json{{"default_expiry_hours", -3}}, qint64(7) * 24},
      {"six hours", Json{{"default_expiry_hours", 6}}, 6},
      {"three days", Json{{"default_expiry_hours", 72}}, 72},
      {"not an object", Json::array(), 24},
  };
  for (const PeriodCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(defaultExpiryOf(c.settings).count(), c.hours);
  }
}

TEST(FeedRules, SavingTheDefaultKeepsTheOtherKeys) {
  EXPECT_EQ(settingsWithDefault(Json{{"a", 1}, {"default_expiry_hours", 6}}, Period(72)).dump(),
            R"({"a":1,"default_expiry_hours":72})");
  EXPECT_EQ(settingsWithDefault(std::nullopt, std::nullopt).dump(), R"({"default_expiry_hours":0})");
  EXPECT_EQ(settingsWithDefault(Json::array(), Period(6)).dump(), R"({"default_expiry_hours":6})");
}

TEST(FeedRules, TheOfferedPeriodsAreLabelledInEachLanguage) {
  struct LanguageCase {
    ui::AppLanguage language;
    QStringList labels;
  };
  const LanguageCase cases[] = {
      {ui::AppLanguage::german, {s("6 Stunden"), s("24 Stunden"), s("3 Tage"), s("7 Tage")}},
      {ui::AppLanguage::english, {s("6 hours"), s("24 hours"), s("3 days"), s("7 days")}},
      {ui::AppLanguage::spanish, {s("6 horas"), s("24 horas"), s("3 días"), s("7 días")}},
  };
  for (const LanguageCase& c : cases) {
    const testing::LanguageScope scope(c.language);
    QStringList labels;
    QList<qint64> hours;
    for (const ExpiryChoice& choice : statusExpiryChoices()) {
      labels.append(choice.label);
      hours.append(choice.period.count());
    }
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(hours, (QList<qint64>{6, 24, 72, 168}));
  }
  const testing::LanguageScope german(ui::AppLanguage::german);
  EXPECT_EQ(expiryLabel(Period(1)), s("1 Stunde"));
  EXPECT_EQ(expiryLabel(Period(48)), s("2 Tage"));
}

struct QuoteCase {
  const char* name;
  const char* body;
  const char* text;
};

TEST(FeedRules, AReplyLosesTheQuoteOfThePost) {
  const QuoteCase cases[] = {
      {"quote and blank line", "> <@anna:hs> Hallo\n> zweite Zeile\n\nSchön!", "Schön!"},
      {"quote without blank line", "> Hallo\nSchön!", "Schön!"},
      {"no quote", "Schön!\n> kein Zitat", "Schön!\n> kein Zitat"},
      {"only a quote keeps the whole body", "> Hallo", "> Hallo"},
      {"quote and blank line only", "> Hallo\n   \n", "> Hallo"},
      {"spaces around", "> Hallo\n\n  Gut  \n", "Gut"},
      {"a second blank line stays inside", "> Hallo\n\n\nGut", "Gut"},
  };
  for (const QuoteCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stripReplyQuote(s(c.body)), s(c.text));
  }
}

TEST(FeedRules, PicturesAndCaptions) {
  DizMessage photo = message("@anna:hs");
  photo.kind = DizMessageKind::image;
  photo.body = s("Am See");
  photo.content = Json{{"filename", "see.jpg"}, {"body", "Am See"}};
  EXPECT_TRUE(isImagePost(photo));
  EXPECT_EQ(cardText(photo), s("Am See"));

  DizMessage bare = photo;
  bare.body = s("see.jpg");
  EXPECT_EQ(cardText(bare), QString()) << "a body equal to the file name is no caption";
  DizMessage noName = photo;
  noName.content = Json{{"body", "Am See"}};
  EXPECT_EQ(cardText(noName), QString()) << "without a file name the body is the name";

  DizMessage file = message("@anna:hs");
  file.kind = DizMessageKind::file;
  file.body = s("BILD.HEIC");
  EXPECT_TRUE(isImagePost(file));
  file.body = s("liste.pdf");
  EXPECT_FALSE(isImagePost(file));
  backend::MessageMedia media;
  media.fileName = s("foto.webp");
  file.media = media;
  EXPECT_TRUE(isImagePost(file)) << "the media's file name comes first";

  DizMessage text = message("@anna:hs");
  EXPECT_EQ(cardText(text), s("Hallo"));
  text.body = s("   ");
  EXPECT_EQ(cardText(text), QString());
}

TEST(FeedRules, TheFeedBotLivesOnTheOwnServer) {
  EXPECT_EQ(feedBotUserIdOf(s("@anna:hs.example:8448")), std::optional(s("@feed-bot:hs.example:8448")));
  EXPECT_EQ(feedBotUserIdOf(s("@anna")), std::nullopt);
  EXPECT_EQ(feedBotUserIdOf(std::nullopt), std::nullopt);
  EXPECT_EQ(
      statusRoomPowerLevels().dump(),
      R"({"events_default":0,"state_default":100,"invite":100,"kick":100,"ban":100,"redact":100,"users_default":0})");
}

TEST(FeedRules, ExclusionsAndPictureTypes) {
  EXPECT_EQ(exclusionIdsOf(Json{{"ids", {"@a:hs", 5, "@b:hs"}}}), (QStringList{s("@a:hs"), s("@b:hs")}));
  EXPECT_EQ(exclusionIdsOf(Json{{"ids", "@a:hs"}}), QStringList());
  EXPECT_EQ(exclusionIdsOf(std::nullopt), QStringList());
  EXPECT_EQ(exclusionsContent({s("@a:hs")}).dump(), R"({"ids":["@a:hs"]})");
  EXPECT_EQ(imageMimeTypeOf(s("bild.png")), s("image/png"));
  EXPECT_EQ(imageMimeTypeOf(s("status")), s("image/jpeg"));
}

}  // namespace
}  // namespace diz::feed
