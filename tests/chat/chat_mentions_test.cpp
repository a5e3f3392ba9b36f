// Mentions in the composer: the trigger, the list's rows, the keys, inserting a row, following
// the text's edits, the selection at sending and the message content with its HTML.

#include "chat/composer/mentions.h"
#include "mention_at.h"

#include "backend/base/json.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <optional>
#include "test_text.h"

using namespace diz::chat;
using diz::Json;
using diz::backend::DizUser;

using diz::chat::testing::mentionAt;

namespace {

// The optional name keeps three cases apart: left out, so the user has no display name; given as
// "", so the name is set but empty; and a real name. The suggestions have to treat the first two
// alike.
DizUser member(const char* id, std::optional<const char*> name = std::nullopt) {
  DizUser user{s(id)};
  if (name) user.displayName = s(*name);
  return user;
}

// Reduces the rows to their labels in list order, so that one comparison checks the selection, the
// sorting and the limit together.
QStringList labelsOf(const QList<MentionCandidate>& rows) {
  QStringList labels;
  for (const MentionCandidate& row : rows) labels.append(row.label);
  return labels;
}

// ---- trigger ---------------------------------------------------------------------------------

struct TriggerCase {
  const char* name;
  const char* text;
  // Equal start and end mean a caret without a selection, −1 for both means that there is neither.
  int selectionStart;
  int selectionEnd;
  // The position of the @ and the text between it and the caret, or no value if the list must stay
  // closed.
  std::optional<MentionTrigger> expected;
};

// The query ends at the caret and not at the end of the word: in "Hi @anna" with the caret at 6 it
// is "an", starting from the @ at 3. A blank before the caret ends the mention. In "@@a" the
// second @ follows no blank, and the first does not open with "@a" as its query either. A caret
// beyond the text, 5 in a text of 2, is refused here and not clamped.
TEST(MentionTrigger, OpensOnlyForAnAtAtTheStartOrAfterABlankUpToACollapsedCaret) {
  const TriggerCase cases[] = {
      {"lone @ in an empty field", "@", 1, 1, MentionTrigger{0, QString()}},
      {"Hi @an with the caret at the end", "Hi @an", 6, 6, MentionTrigger{3, s("an")}},
      {"caret inside the word", "Hi @anna", 6, 6, MentionTrigger{3, s("an")}},
      {"after a line break", "Hallo\n@be", 9, 9, MentionTrigger{6, s("be")}},
      {"after a tab", "x\t@", 3, 3, MentionTrigger{2, QString()}},
      {"mail address", "mail@example", 12, 12, std::nullopt},
      {"a@ with the caret after the @", "a@", 2, 2, std::nullopt},
      {"a blank typed after the query", "Hi @an ", 7, 7, std::nullopt},
      {"no @ at all", "Hallo", 5, 5, std::nullopt},
      {"caret before the @", "Hi @an", 3, 3, std::nullopt},
      {"a selection", "Hi @an", 4, 6, std::nullopt},
      {"no selection", "Hi @an", -1, -1, std::nullopt},
      {"caret beyond the text", "@a", 5, 5, std::nullopt},
      {"second @ in a word", "@@a", 3, 3, std::nullopt},
  };
  for (const TriggerCase& c : cases) {
    EXPECT_EQ(detectMentionTrigger(s(c.text), c.selectionStart, c.selectionEnd), c.expected) << c.name;
  }
}

// ---- candidates ------------------------------------------------------------------------------

QList<DizUser> tenMembers() {
  // Twelve members: the own account and eleven others, more than the eight that fit. The order is
  // unsorted, with Zora near the front, and "bert" is in lower case to show how case is treated
  // when sorting. Carl has no display name and Emil an empty one. Xaver is on a server of another
  // name, so that a search which looked at the server part would be noticed.
  return {member("@me:example", "Ich"),      member("@zora:example", "Zora"),   member("@anna:example", "Anna Berg"),
          member("@bert:example", "bert"),   member("@carl:example"),           member("@dora:example", "Dora"),
          member("@emil:example", ""),       member("@frida:example", "Frida"), member("@gustav:example", "Gustav"),
          member("@hanna:example", "Hanna"), member("@ida:example", "Ida"),     member("@xaver:h.example", "Xaver")};
}

// The members are sorted by label without regard to case, then cut at eight: Zora comes second in
// the input and still drops out, along with Ida and Xaver. The two group addresses do not count
// towards the eight, hence 10 rows. Without a usable name the label is the handle, as in "@carl"
// and "@emil".
TEST(MentionSuggestions, GroupAddressesFirstThenEightMembersByLabelWithoutTheOwnAccount) {
  const QList<MentionCandidate> rows = mentionSuggestions(tenMembers(), QString(), s("@me:example"), true);
  EXPECT_EQ(labelsOf(rows), (QStringList{s("@room"), s("@here"), s("@Anna Berg"), s("@bert"), s("@carl"), s("@Dora"),
                                         s("@emil"), s("@Frida"), s("@Gustav"), s("@Hanna")}));
  ASSERT_EQ(rows.size(), 10);
  EXPECT_EQ(rows[0].subtitle, s("Alle im Channel benachrichtigen"));
  EXPECT_EQ(rows[0].target, s("@room"));
  // A row has either an icon, for a group address, or possibly an avatar, for a member. The two
  // icons must differ, as they are what distinguishes the group rows at a glance.
  EXPECT_FALSE(rows[0].avatar);
  EXPECT_TRUE(rows[0].icon);
  EXPECT_EQ(rows[1].subtitle, s("Aktuell anwesende Mitglieder"));
  EXPECT_EQ(rows[1].target, s("@here"));
  EXPECT_TRUE(rows[1].icon);
  EXPECT_NE(rows[0].icon, rows[1].icon);
  EXPECT_EQ(rows[2].target, s("@anna:example"));
  EXPECT_EQ(rows[2].subtitle, s("@anna:example"));
  EXPECT_FALSE(rows[2].icon);
}

struct QueryCase {
  const char* query;
  bool roomMentions;
  // The expected labels in their exact order; an empty list means that no row is offered.
  QStringList labels;
};

// A member matches if the query occurs anywhere in the name or handle, whatever the case: "ANNA"
// also finds Hanna. The server part is not searched, or "x" would find everyone through "example"
// and "h" would find Xaver. Group addresses match from their beginning, so "R" offers @room but
// not @here. "ich" is the name of the own account and finds nobody.
TEST(MentionSuggestions, TheQueryNarrowsByNameOrHandleAndGroupAddressesByPrefix) {
  const QueryCase cases[] = {
      {"h", true, {s("@here"), s("@Hanna")}},
      {"R",
       true,
       {s("@room"), s("@Anna Berg"), s("@bert"), s("@carl"), s("@Dora"), s("@Frida"), s("@Xaver"), s("@Zora")}},
      {"roo", true, {s("@room")}},
      {"x", true, {s("@Xaver")}},
      {"ANNA", true, {s("@Anna Berg"), s("@Hanna")}},
      {"emil", true, {s("@emil")}},
      {"",
       false,
       {s("@Anna Berg"), s("@bert"), s("@carl"), s("@Dora"), s("@emil"), s("@Frida"), s("@Gustav"), s("@Hanna")}},
      {"here", false, {}},
      {"ich", true, {}},
  };
  for (const QueryCase& c : cases) {
    EXPECT_EQ(labelsOf(mentionSuggestions(tenMembers(), s(c.query), s("@me:example"), c.roomMentions)), c.labels)
        << c.query;
  }
}

// The row carries the address of the picture as text, while the member holds it as a QUrl.
TEST(MentionSuggestions, AMembersAvatarGoesWithItsRow) {
  DizUser anna = member("@anna:example", "Anna");
  anna.avatarUrl = QUrl(s("mxc://example/anna"));
  const QList<MentionCandidate> rows = mentionSuggestions({anna}, s("an"), s("@me:example"), true);
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].avatar, s("mxc://example/anna"));
}

// With nothing to offer the result is empty, and no placeholder row appears that Enter could
// insert.
TEST(MentionSuggestions, NoMembersNoGroupAddressesGiveNoRows) {
  EXPECT_TRUE(mentionSuggestions({}, QString(), s("@me:example"), false).isEmpty());
}

// ---- keys ------------------------------------------------------------------------------------

struct KeyCase {
  const char* name;
  // Filled in by position as key, modifiers, repeat and pressed. The last two can be left out and
  // then mean a first press, so a release has to be written out as `0, false, false`.
  ComposerKey key;
  bool listOpen;
  // The number of rows counts beside the open flag: an open list with 0 rows has nothing to insert
  // and leaves the keys to the field.
  int rows;
  bool sendOnEnter;
  ComposerKeyAction expected;
};

// While the list shows rows, Enter and Tab insert whatever the setting says, and the setting
// matters again once the list is closed or empty. The numpad's Enter inserts but does not send. A
// held key may move the highlight again and again, but its repeats must not insert, and they are
// swallowed so that they do not reach the field as a line break or a tab. `none` passes the key
// on, `swallow` does not.
TEST(ComposerKeys, TheOpenListTakesItsKeysAndEnterSendsOnlyWhenTheSettingIsOn) {
  // Kept as plain ints so that `shift | keypad` in the table is an int too.
  const int shift = Qt::ShiftModifier;
  const int keypad = Qt::KeypadModifier;
  using A = ComposerKeyAction;
  const KeyCase cases[] = {
      {"escape closes", {Qt::Key_Escape}, true, 3, true, A::closeList},
      {"down", {Qt::Key_Down}, true, 3, false, A::highlightDown},
      {"up", {Qt::Key_Up}, true, 3, false, A::highlightUp},
      {"down as a repeat moves too", {Qt::Key_Down, 0, true}, true, 3, false, A::highlightDown},
      {"tab inserts with sendOnEnter off", {Qt::Key_Tab}, true, 3, false, A::insertHighlighted},
      {"enter inserts", {Qt::Key_Return}, true, 3, true, A::insertHighlighted},
      {"numpad enter inserts", {Qt::Key_Enter, keypad}, true, 3, false, A::insertHighlighted},
      {"tab repeat does nothing", {Qt::Key_Tab, 0, true}, true, 3, true, A::swallow},
      {"enter repeat does nothing", {Qt::Key_Return, 0, true}, true, 3, true, A::swallow},
      {"shift enter breaks the line", {Qt::Key_Return, shift}, true, 3, true, A::none},
      {"shift numpad enter breaks the line", {Qt::Key_Enter, shift | keypad}, true, 3, true, A::none},
      {"a release is not taken", {Qt::Key_Escape, 0, false, false}, true, 3, true, A::none},
      {"a letter reaches the field", {Qt::Key_A}, true, 3, true, A::none},
      {"open without rows: enter sends", {Qt::Key_Return}, true, 0, true, A::send},
      {"open without rows: escape reaches the field", {Qt::Key_Escape}, true, 0, true, A::none},
      {"closed: enter sends", {Qt::Key_Return}, false, 0, true, A::send},
      {"closed: enter with the setting off", {Qt::Key_Return}, false, 0, false, A::none},
      {"closed: numpad enter does not send", {Qt::Key_Enter, keypad}, false, 0, true, A::none},
      {"closed: shift enter", {Qt::Key_Return, shift}, false, 0, true, A::none},
      {"closed: arrows reach the field", {Qt::Key_Down}, false, 3, true, A::none},
      {"closed: enter release", {Qt::Key_Return, 0, false, false}, false, 0, true, A::none},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(handleComposerKey(c.key, c.listOpen, c.rows, c.sendOnEnter), c.expected) << c.name;
  }
}

// The old position is clamped before the step because the list may have become shorter since. From
// 7 with 3 rows, 7 is first taken as 2 and the step leads to 0; wrapping 8 directly would give 2.
// From −4 a step back goes by way of 0 to 2. With 0 rows the answer is 0, and nothing is divided
// by the row count.
TEST(ComposerKeys, TheHighlightWrapsAroundAndIsClampedFirst) {
  struct Move {
    int from, rows, step, to;
  };
  const Move moves[] = {{2, 3, 1, 0},   {0, 3, -1, 2}, {0, 3, 1, 1}, {7, 3, 1, 0},
                        {-4, 3, -1, 2}, {0, 1, 1, 0},  {0, 0, 1, 0}};
  for (const Move& m : moves) {
    EXPECT_EQ(movedHighlight(m.from, m.rows, m.step), m.to) << m.from << " " << m.rows << " " << m.step;
  }
  EXPECT_EQ(clampedHighlight(9, 4), 3);
  EXPECT_EQ(clampedHighlight(-1, 4), 0);
  EXPECT_EQ(clampedHighlight(5, 0), 0);
}

// ---- insertion -------------------------------------------------------------------------------

TEST(MentionInsertion, TheQueryBecomesTheLabelAndABlankWithTheCaretAfterIt) {
  // Filled in by position as label, target, avatar and subtitle; the icon is left at its default.
  const MentionCandidate anna{s("@Anna Berg"), s("@anna:example"), std::nullopt, s("@anna:example")};
  // The text from the trigger at 3 to the caret at 6 is replaced by the label of 10 characters and
  // a blank. The mention covers 3 up to but not including 13, and the caret stands at 14. The
  // blank stays outside the mention, so typing on after it does not touch the label.
  const std::optional<MentionInsertion> done = insertMention(s("Hi @an"), 3, 6, anna);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->text, s("Hi @Anna Berg "));
  EXPECT_EQ(done->caret, 14);
  EXPECT_EQ(done->mention, (Mention{s("@Anna Berg"), s("@anna:example"), 3, 13}));
}

// The caret is held between the trigger and the end of the text. 99 in "x @" becomes 3. 0 lies
// before the trigger at 2 and is raised to it, so nothing is replaced and the old "@ro" stays
// behind the insertion. In the first case the blank already in the text is kept next to the new
// one, hence the two blanks.
TEST(MentionInsertion, TheCaretIsClampedAndTextAfterItStays) {
  const MentionCandidate room{s("@room"), s("@room"), std::nullopt, QString()};
  struct Case {
    const char* text;
    int trigger;
    int caret;
    const char* result;
    int newCaret;
  };
  const Case cases[] = {
      {"@ro und mehr", 0, 3, "@room  und mehr", 6},
      {"x @", 2, 99, "x @room ", 8},
      {"x @ro", 2, 0, "x @room @ro", 8},
  };
  for (const Case& c : cases) {
    const std::optional<MentionInsertion> done = insertMention(s(c.text), c.trigger, c.caret, room);
    ASSERT_TRUE(done) << c.text;
    EXPECT_EQ(done->text, s(c.result)) << c.text;
    EXPECT_EQ(done->caret, c.newCaret) << c.text;
    EXPECT_EQ(done->mention.start, c.trigger) << c.text;
    // 5 is the length of "@room"; the blank after it is not part of the range.
    EXPECT_EQ(done->mention.end, c.trigger + 5) << c.text;
  }
  EXPECT_FALSE(insertMention(s("Hi"), std::nullopt, 2, room)) << "no trigger: nothing happens";
}

// ---- tracking --------------------------------------------------------------------------------

TEST(MentionTracking, EditsBeforeMoveAfterKeepAndInsideDrop) {
  // "@Anna Berg" covers 3 to 13 and "@room" 18 to 23, with the ends not included. The edits below
  // are placed around these limits.
  const QString text = s("Hi @Anna Berg and @room ");
  const Mention anna = mentionAt("@Anna Berg", "@anna:example", 3);
  const Mention room = mentionAt("@room", "@room", 18);
  struct Case {
    const char* name;
    QString newText;
    QList<Mention> expected;
  };
  const Case cases[] = {
      {"typing before both moves both",
       s("Oh Hi @Anna Berg and @room "),
       {mentionAt("@Anna Berg", "@anna:example", 6), mentionAt("@room", "@room", 21)}},
      {"typing after both leaves them", text + s("!"), {anna, room}},
      {"a letter deleted inside drops it", s("Hi @Ana Berg and @room "), {mentionAt("@room", "@room", 17)}},
      {"typing between them moves only the second",
       s("Hi @Anna Berg, and @room "),
       {anna, mentionAt("@room", "@room", 19)}},
      {"replacing everything drops both", s("neu"), {}},
      {"typing right after the label keeps it",
       s("Hi @Anna Bergx and @room "),
       {anna, mentionAt("@room", "@room", 19)}},
      {"typing right before the label moves it",
       s("Hi x@Anna Berg and @room "),
       {mentionAt("@Anna Berg", "@anna:example", 4), mentionAt("@room", "@room", 19)}},
      {"no change", text, {anna, room}},
  };
  for (const Case& c : cases) {
    // The function gets the old and the new text but not where the edit happened, so the changed
    // stretch has to come from comparing the two. An insertion at 13, the end of the label, leaves
    // the first mention alone, and one at 3, its start, moves it to 4. Deleting one letter inside
    // drops it and takes the second from 18 to 17.
    EXPECT_EQ(trackMentions({anna, room}, text, c.newText), c.expected) << c.name;
  }
  EXPECT_TRUE(trackMentions({}, text, s("x")).isEmpty());
}

// ---- at sending ------------------------------------------------------------------------------

TEST(MentionsAtSending, LeadingBlanksShiftMentionsAndOnlyIntactOnesRemain) {
  // Two blanks are trimmed at the front, so the positions 5 and 20 become 3 and 18. A mention
  // remains if its label is still found at its place: "@Nobody" claims position 5, where "@Anna
  // Berg" stands, and "@gone" points to 40 in a text of 27 characters. Both are dropped and the
  // text is sent without them.
  const QString text = s("  Hi @Anna Berg und @room  ");
  const QList<Mention> mentions = {mentionAt("@Anna Berg", "@anna:example", 5), mentionAt("@room", "@room", 20),
                                   mentionAt("@Nobody", "@nobody:example", 5), mentionAt("@gone", "@gone:x", 40)};
  const ComposedText composed = mentionsAtSending(text, mentions);
  EXPECT_EQ(composed.body, s("Hi @Anna Berg und @room"));
  EXPECT_EQ(composed.mentions,
            (QList<Mention>{mentionAt("@Anna Berg", "@anna:example", 3), mentionAt("@room", "@room", 18)}));
}

// The range 0 to 2 shifts to −2 to 0 and is dropped, though the same label does stand in the body:
// the place decides, not a search for the label. Blanks trimmed at the end move nothing, so the
// range stays valid in "@x ".
TEST(MentionsAtSending, AMentionInTheTrimmedBlanksIsDropped) {
  const QList<Mention> mentions = {Mention{s("@x"), s("@x:y"), 0, 2}};
  const ComposedText composed = mentionsAtSending(s("  @x"), {Mention{s("@x"), s("@x:y"), 0, 2}});
  EXPECT_EQ(composed.body, s("@x"));
  EXPECT_TRUE(composed.mentions.isEmpty()) << "its old place lies in the removed blanks";
  EXPECT_EQ(mentionsAtSending(s("@x "), mentions).mentions, mentions);
}

// ---- content ---------------------------------------------------------------------------------

TEST(ComposedContent, AMentionBecomesAnAnchorInEscapedHtmlAndTheUserIsNotified) {
  const ComposedText composed{s("Hi @Anna & co"), {Mention{s("@Anna"), s("@anna:example"), 3, 8}}};
  const Json content = composed.toContent();
  EXPECT_EQ(content, Json::parse(R"({"msgtype": "m.text", "body": "Hi @Anna & co",
    "format": "org.matrix.custom.html",
    "formatted_body": "Hi <a href=\"https://matrix.to/#/@anna:example\">@Anna</a> &amp; co",
    "m.mentions": {"user_ids": ["@anna:example"]}})"));
}

TEST(ComposedContent, WithoutMentionsOnlyTypeAndBody) {
  const Json content = ComposedText{s("a <b> & 'c'")}.toContent();
  // The size is checked as well, since a plain message must not carry a format, a formatted body
  // or a mentions block. Its body is not escaped.
  EXPECT_EQ(content.size(), 2U);
  EXPECT_EQ(content, Json::parse(R"({"msgtype": "m.text", "body": "a <b> & 'c'"})"));
}

struct ContentCase {
  const char* name;
  const char* body;
  QList<Mention> mentions;
  const char* formattedBody;
  // JSON text, parsed before the comparison. "{}" expects the block to be there but empty, which
  // is not the same as leaving it out.
  const char* mentionsBlock;
};

// The formatted text and the mentions block are built by different rules. The HTML goes through
// the text by position and skips a mention that overlaps an earlier one or ends beyond the body,
// such as 1 to 4 in "ab". The block takes every user in the order of insertion, including those
// skipped in the HTML, and lists a repeated user once. "@here" adds nothing to it, "@room" sets
// "room".
TEST(ComposedContent, GroupAddressesDuplicatesAndOverlaps) {
  const ContentCase cases[] = {
      {"only @here: bold and an empty block",
       "@here kommt",
       {mentionAt("@here", "@here", 0)},
       "<strong>@here</strong> kommt",
       "{}"},
      {"@room in bold with room true",
       "x @room",
       {mentionAt("@room", "@room", 2)},
       "x <strong>@room</strong>",
       R"({"room": true})"},
      {"the same user twice is one id",
       "@A @A",
       {mentionAt("@A", "@a:x", 0), mentionAt("@A", "@a:x", 3)},
       R"(<a href="https://matrix.to/#/@a:x">@A</a> <a href="https://matrix.to/#/@a:x">@A</a>)",
       R"({"user_ids": ["@a:x"]})"},
      {"ids in insertion order, not text order",
       "@B @A",
       {mentionAt("@A", "@a:x", 3), mentionAt("@B", "@b:x", 0)},
       R"(<a href="https://matrix.to/#/@b:x">@B</a> <a href="https://matrix.to/#/@a:x">@A</a>)",
       R"({"user_ids": ["@a:x", "@b:x"]})"},
      {"overlap: the earlier start wins, the rest stays plain and still counts",
       "@Anna Berg!",
       {Mention{s("@Anna Berg"), s("@berg:x"), 0, 10}, Mention{s("@Anna"), s("@anna:x"), 0, 5},
        Mention{s("na B"), s("@nab:x"), 3, 7}},
       R"(<a href="https://matrix.to/#/@berg:x">@Anna Berg</a>!)",
       R"({"user_ids": ["@berg:x", "@anna:x", "@nab:x"]})"},
      {"a mention beyond the body is skipped in the html",
       "ab",
       {Mention{s("@zz"), s("@zz:x"), 1, 4}},
       "ab",
       R"({"user_ids": ["@zz:x"]})"},
      {"a label and target with html characters are escaped",
       "<@\"O'Neil\">",
       {Mention{s("@\"O'Neil\""), s("@o<n>:x"), 1, 10}},
       R"(&lt;<a href="https://matrix.to/#/@o&lt;n&gt;:x">@&quot;O&#39;Neil&quot;</a>&gt;)",
       R"({"user_ids": ["@o<n>:x"]})"},
      {"room and user together",
       "@room @A",
       {mentionAt("@room", "@room", 0), mentionAt("@A", "@a:x", 6)},
       R"(<strong>@room</strong> <a href="https://matrix.to/#/@a:x">@A</a>)",
       R"({"user_ids": ["@a:x"], "room": true})"},
  };
  for (const ContentCase& c : cases) {
    const Json content = ComposedText{s(c.body), c.mentions}.toContent();
    EXPECT_EQ(content.at("format"), "org.matrix.custom.html") << c.name;
    EXPECT_EQ(content.at("body"), c.body) << c.name;
    EXPECT_EQ(content.at("formatted_body"), c.formattedBody) << c.name;
    // The ids stand here unescaped, as "@o<n>:x", although the same id is escaped in the link of
    // the formatted text.
    EXPECT_EQ(content.at("m.mentions"), Json::parse(c.mentionsBlock)) << c.name;
  }
}

TEST(ComposedContent, EscapingAndTargets) {
  // The & must be replaced before the other characters or in one pass with them. Otherwise the &
  // of a freshly written "&lt;" would be escaped a second time. A "&lt;" that was typed becomes
  // "&amp;lt;" and so shows as typed. The line break is left as it is.
  EXPECT_EQ(escapeHtmlText(s("&lt; <a href=\"x\">'</a>\nzwei")),
            s("&amp;lt; &lt;a href=&quot;x&quot;&gt;&#39;&lt;/a&gt;\nzwei"));
  struct Target {
    const char* target;
    bool userId;
  };
  const Target targets[] = {{"@a:b", true}, {"@room", false}, {"@here", false}, {"a:b", false}, {"", false}};
  // A user id needs both the leading @ and a colon: "@room" lacks the colon and "a:b" the @. This
  // decides between a link with a notified user and bold text.
  for (const Target& t : targets) EXPECT_EQ(isUserIdTarget(s(t.target)), t.userId) << t.target;
  EXPECT_EQ(mentionHtml(mentionAt("@here", "@here", 0)), s("<strong>@here</strong>"));
  // The label is escaped on its way into the link, so a display name cannot bring markup of its
  // own into the message.
  EXPECT_EQ(mentionHtml(mentionAt("@A&B", "@a:x", 0)), s(R"(<a href="https://matrix.to/#/@a:x">@A&amp;B</a>)"));
}

}  // namespace
