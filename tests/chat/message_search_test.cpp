// The in-chat search: which messages a query finds, in which order, and how the current hit
// steps through them.

#include "chat_messages.h"

#include "chat/screen/message_search.h"

#include <gtest/gtest.h>

using namespace diz::chat;
using namespace diz::chat::testing;
using diz::backend::DizMessage;

namespace {

// Fills body and displayText alike, so a hit does not depend on which of the two the search reads.
DizMessage saying(const char* eventId, const char* text) {
  DizMessage m = message(eventId);
  m.body = s(text);
  m.displayText = m.body;
  return m;
}

TEST(MessageSearchHits, FindsByLowerCaseTextInWindowOrder) {
  // Newest first, as the timeline holds them.
  const QList<DizMessage> window{
      saying("$e1", "* Treffen am Freitag"),
      saying("$m4", "HALLO"),
      typed(saying("$s1", "hallo Sticker"), "m.sticker"),
      typed(saying("$st", "hallo als Zustand"), "m.room.topic"),
      saying("$m3", "hallo welt"),
      typed(saying("$enc", "hallo verschlüsselt"), "m.room.encrypted"),
      saying("$m2", "Treffen am Montag"),
      saying("$m1", "tschüss"),
  };
  // The query is matched as typed, spaces included: "hallo w" finds "hallo welt", while " hallo"
  // and "welt " find nothing because no text has a space in that place. The empty query finds
  // nothing either, although every text contains it. "Zustand" stands only in the room topic
  // event, which is no hit, unlike the sticker and the encrypted message.
  const struct {
    const char* query;
    QStringList hits;
  } cases[] = {
      {"Hallo", {s("$m4"), s("$s1"), s("$m3"), s("$enc")}},
      {"hallo w", {s("$m3")}},
      {" hallo", {}},
      {"   ", {}},
      {"", {}},
      {"welt ", {}},
      {"TSCHÜSS", {s("$m1")}},
      {"Zustand", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(messageSearchHits(window, s(c.query)), c.hits) << c.query;
  }
}

TEST(MessageSearchHits, AnEditedMessageIsFoundByItsNewWordsAndTheEditNever) {
  const QList<DizMessage> window{
      edit("$e1", "$m2", "@anna:hs", "Treffen am Freitag"),
      edit("$e0", "$m1", "@mallory:hs", "Treffen gefälscht"),
      saying("$m2", "Treffen am Montag"),
      saying("$m1", "Treffen im Park"),
  };
  EXPECT_EQ(messageSearchHits(window, s("freitag")), QStringList{s("$m2")});
  // "Montag" stands only in the replaced body of $m2, so the old wording is no longer searched.
  EXPECT_EQ(messageSearchHits(window, s("montag")), QStringList{});
  EXPECT_EQ(messageSearchHits(window, s("gefälscht")), QStringList{}) << "another member's edit does not count";
  // All four texts contain the word, but only the two originals are hits; an edit counts through
  // the message it changes.
  EXPECT_EQ(messageSearchHits(window, s("Treffen")), (QStringList{s("$m2"), s("$m1")}));
}

TEST(MessageSearchHits, NoOpenChatFindsNothing) {
  // The cast picks the overload that takes a provider; the tests above pass a message list.
  EXPECT_TRUE(messageSearchHits(static_cast<const ChatProvider*>(nullptr), s("hallo")).isEmpty());
}

TEST(MessageSearch, StepsWrapBothWays) {
  MessageSearch search;
  search.toggle();
  search.setHits({s("$c"), s("$b"), s("$a")});
  // One step each, from the newest: the index after it.
  const struct {
    const char* step;
    int index;
    const char* hit;
  } steps[] = {
      {"next", 1, "$b"},     {"next", 2, "$a"},     {"next", 0, "$c"},
      {"previous", 2, "$a"}, {"previous", 1, "$b"}, {"previous", 0, "$c"},
  };
  EXPECT_EQ(search.index(), 0);
  EXPECT_EQ(search.currentHit(), s("$c"));
  // The search is not reset between steps, so each row builds on the one before: from 0 the index
  // goes 1, 2, 0 and then back 2, 1, 0.
  for (const auto& step : steps) {
    // Wrapped in QByteArray because == on two const char* would compare addresses.
    if (QByteArray(step.step) == "next") {
      search.next();
    } else {
      search.previous();
    }
    EXPECT_EQ(search.index(), step.index) << step.step;
    EXPECT_EQ(search.currentHit(), s(step.hit)) << step.step;
  }
}

TEST(MessageSearch, NoHitsNoIndexAndToggleKeepsTheHits) {
  MessageSearch search;
  EXPECT_FALSE(search.isOpen());
  search.toggle();
  search.setHits({});
  EXPECT_EQ(search.index(), -1);
  // Steps without hits have no count to wrap around and must leave the index at -1.
  search.next();
  search.previous();
  EXPECT_EQ(search.index(), -1);
  EXPECT_TRUE(search.currentHit().isEmpty());

  search.setHits({s("$a"), s("$b")});
  search.next();
  // This second toggle closes the search but keeps both the hits and the index; close() below
  // drops them.
  search.toggle();
  EXPECT_FALSE(search.isOpen());
  EXPECT_EQ(search.hits().size(), 2) << "the menu entry keeps the hits";
  EXPECT_EQ(search.index(), 1);
  search.toggle();
  search.close();
  EXPECT_FALSE(search.isOpen());
  EXPECT_TRUE(search.hits().isEmpty());
  EXPECT_EQ(search.index(), -1);
}

}  // namespace
