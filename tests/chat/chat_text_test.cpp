// A message's text as a bubble draws it: spans, mentions, the rich text writer, the small text
// rules, link findings and opening, and the link preview a reader may show.

#include "base/text.h"
#include "chat/text/link_preview.h"
#include "chat/text/link_preview_trust.h"
#include "chat/text/link_safety.h"
#include "chat/text/message_text.h"
#include "chat/text/rich_text_writer.h"
#include "chat/text/text_spans.h"
#include "chat_messages.h"
#include "run_task.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

namespace diz::chat {
namespace {

// Fully opaque, so describe() prints an opacity only where the code under test has lowered it.
const QColor kBase(0x20, 0x30, 0x40);

// No parent space, which makes this a conversation and not a channel: markup stays as written and
// mentions can be tapped.
backend::DizRoom chatRoom() {
  backend::DizRoom room;
  room.roomId = s("!r:hs");
  room.name = s("Gruppe");
  return room;
}

// Differs from chatRoom() only in its parent space. Every difference the tests see between channel
// and chat therefore comes from that one list.
backend::DizRoom channelRoom() {
  backend::DizRoom room = chatRoom();
  room.parentSpaceIds = {s("!space:hs")};
  return room;
}

// Sets body, displayText and the content's body to the same text, so a test does not depend on
// which one is read. Without a formatted text the two format keys are missing altogether; an empty
// string still writes them, which is a case of its own in the mention tests.
backend::DizMessage textMessage(const QString& text, const std::optional<QString>& formatted = std::nullopt) {
  backend::DizMessage m = testing::message("$e1");
  m.body = text;
  m.displayText = text;
  Json content{{"msgtype", "m.text"}, {"body", toStdString(text)}};
  if (formatted) {
    content["format"] = "org.matrix.custom.html";
    content["formatted_body"] = toStdString(*formatted);
  }
  m.content = content;
  return m;
}

// Nothing is escaped here. A label with special characters has to be passed with its entities, as
// in "@A&amp;B".
QString anchor(const char* userId, const char* label) {
  return s("<a href=\"https://matrix.to/#/") + s(userId) + s("\">") + s(label) + s("</a>");
}

// One span as "text{flags}": b bold, i italic, s strike, u underline, m monospace, bg background,
// pt size, a colour opacity in per cent, L/M link or mention with its target.
QString describe(const Span& span) {
  QStringList flags;
  // A span without a style is treated like one with the default style, so both print as bare text.
  // A bold heading of 22 points prints as "Titel{b,pt22}".
  const SpanStyle style = span.style.value_or(SpanStyle{});
  if (style.weight == kBoldWeight) flags << s("b");
  if (style.italic) flags << s("i");
  if (style.lineThrough) flags << s("s");
  if (style.underline) flags << s("u");
  if (style.fontFamily == s("monospace")) flags << s("m");
  if (style.background) flags << s("bg%1").arg(qRound(style.background->alphaF() * 100));
  if (style.pointSize) flags << s("pt%1").arg(*style.pointSize);
  // Prints only how opaque the colour is, never the colour itself. Tests that care about the
  // colour compare it separately.
  if (style.colour && style.colour->alpha() != 255) flags << s("a%1").arg(qRound(style.colour->alphaF() * 100));
  if (span.tap == SpanTap::link) flags << s("L=") + span.target;
  if (span.tap == SpanTap::mention) flags << s("M=") + span.target;
  return flags.isEmpty() ? span.text : span.text + u'{' + flags.join(u',') + u'}';
}

// Spans are joined by a bar, so "a|\n|b" means three spans, with the line break as one of its own.
// The expected strings thus pin where the text is split, not only how it looks.
QString describe(const QList<Span>& spans) {
  QStringList parts;
  for (const Span& span : spans) parts << describe(span);
  return parts.join(u'|');
}

// --- markup --------------------------------------------------------------------------------

struct MarkupCase {
  const char* text;
  const char* inChannel;
  const char* inChat;
};

TEST(ChatTextMarkup, ChannelsFormatLinesAndInlineMarksWhileChatsShowThemAsWritten) {
  // One to three # with a blank after them give 22, 20 and 18 points; four, or a missing blank,
  // stay text. A quote is a bar at 45 per cent and italic text at 75. An underscore inside a word
  // marks nothing, and an unclosed ** stays visible. Code takes no inline marks. A fence line
  // vanishes but its line break stays, and an unclosed fence runs to the end of the text.
  const MarkupCase cases[] = {
      {"**fett** bleibt", "fett{b}| bleibt", "**fett** bleibt"},
      {"# Titel", "Titel{b,pt22}", "# Titel"},
      {"## Unter", "Unter{b,pt20}", "## Unter"},
      {"### Klein", "Klein{b,pt18}", "### Klein"},
      {"#### vier", "#### vier", "#### vier"},
      {"#ohneblank", "#ohneblank", "#ohneblank"},
      {"> zitiert", "▏ {a45}|zitiert{i,a75}", "> zitiert"},
      {">", "▏ {a45}", ">"},
      {"1) eins", "1.  |eins", "1) eins"},
      {"12. zwölf", "12.  |zwölf", "12. zwölf"},
      {"  - Punkt", "  •  |Punkt", "  - Punkt"},
      {"* Stern", "•  |Stern", "* Stern"},
      {"`a*b*c` x", "a*b*c{m,bg12}| x", "`a*b*c` x"},
      {"snake_case_word", "snake_case_word", "snake_case_word"},
      {"ein _kursiv_ wort", "ein |kursiv{i}| wort", "ein _kursiv_ wort"},
      {"~~weg~~", "weg{s}", "~~weg~~"},
      {"***beides***", "beides{b,i}", "***beides***"},
      {"___drei___", "drei{b,i}", "___drei___"},
      {"__zwei__", "zwei{b}", "__zwei__"},
      {"*eins*", "eins{i}", "*eins*"},
      {"**fett _kursiv_**", "fett {b}|kursiv{b,i}", "**fett _kursiv_**"},
      {"offen **nicht", "offen **nicht", "offen **nicht"},
      {"a\nb", "a|\n|b", "a\nb"},
      {"```\ncode *x*\n```\nnach", "\n|code *x*{m,bg12}|\n|\n|nach", "```\ncode *x*\n```\nnach"},
      {"```\noffen\n**bleibt**", "\n|offen{m,bg12}|\n|**bleibt**{m,bg12}", "```\noffen\n**bleibt**"},
      {"# **fett** Titel", "fett{b,pt22}| Titel{b,pt22}", "# **fett** Titel"},
  };
  for (const MarkupCase& c : cases) {
    SCOPED_TRACE(c.text);
    // One message is drawn for both rooms, so only the room can cause the difference between the
    // two expected strings.
    const backend::DizMessage message = textMessage(s(c.text));
    EXPECT_EQ(describe(bodySpans(message, kBase, channelRoom(), {}, s("hs"))), s(c.inChannel));
    EXPECT_EQ(describe(bodySpans(message, kBase, chatRoom(), {}, s("hs"))), s(c.inChat));
  }
}

TEST(ChatTextMarkup, TheLeadingReplyQuoteIsRemovedBeforeTheQuoteMarkupIsRead) {
  // The order is what counts: if the markup were read first, a channel would draw the quoted line
  // with bar and italics, and the reply fallback could no longer be told from a real quote.
  const backend::DizMessage message = textMessage(s("> <@bob:hs> vorher\n\nAntwort"));
  EXPECT_EQ(describe(bodySpans(message, kBase, channelRoom(), {}, s("hs"))), s("Antwort"));
}

// --- links and addresses -------------------------------------------------------------------

struct LinkCase {
  const char* text;
  QList<std::pair<const char*, const char*>> items;  // matched text, target
};

TEST(ChatTextLinks, WebMailAndAddressLinksGetTheirTargets) {
  const LinkCase cases[] = {
      {"siehe www.example.org jetzt", {{"www.example.org", "https://www.example.org"}}},
      {"an anna.b@example.org schreiben", {{"anna.b@example.org", "mailto:anna.b@example.org"}}},
      {"ftp://files.example.org/a.txt", {{"ftp://files.example.org/a.txt", "ftp://files.example.org/a.txt"}}},
      {"https://example.org/a?b=1", {{"https://example.org/a?b=1", "https://example.org/a?b=1"}}},
      {"HTTP://Example.org", {{"HTTP://Example.org", "HTTP://Example.org"}}},
      {"WWW.example.org", {{"WWW.example.org", "WWW.example.org"}}},
      {"https://user@example.org", {{"https://user@example.org", "https://user@example.org"}}},
      {"Wir wohnen Hauptstraße 5.",
       {{"Hauptstraße 5", "https://www.openstreetmap.org/search?query=Hauptstra%C3%9Fe%205"}}},
      {"Treffpunkt: Am Markt 3, 12345 Berlin",
       {{"Am Markt 3, 12345 Berlin", "https://www.openstreetmap.org/search?query=Am%20Markt%203%2C%2012345%20Berlin"}}},
      {"at 221B Baker Street today",
       {{"221B Baker Street", "https://www.openstreetmap.org/search?query=221B%20Baker%20Street"}}},
      {"au 12 rue de la Paix",
       {{"12 rue de la Paix", "https://www.openstreetmap.org/search?query=12%20rue%20de%20la%20Paix"}}},
      {"in Via Roma 10 ciao", {{"Via Roma 10", "https://www.openstreetmap.org/search?query=Via%20Roma%2010"}}},
      {"https://example.org/Hauptstraße 5", {{"https://example.org/Hauptstraße", "https://example.org/Hauptstraße"}}},
      {"javascript:alert(1) und data:text/html,<b>x</b>", {}},
      {"nichts hier", {}},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.text);
    const QList<LinkItem> items = linkItems(s(c.text));
    // An ASSERT, because the loop below reads the expected list at the same index.
    ASSERT_EQ(items.size(), c.items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items.at(i).text, s(c.items.at(i).first));
      EXPECT_EQ(items.at(i).target, s(c.items.at(i).second));
      EXPECT_EQ(s(c.text).mid(items.at(i).start, items.at(i).end - items.at(i).start), items.at(i).text);
    }
  }
}

TEST(ChatTextLinks, ALinkSpanIsUnderlinedInTheBaseColourAndTakesTheLineStyle) {
  // The bold range is split at the link, which leaves "fett " and the link as two spans. A channel
  // is needed here, since the stars are not read elsewhere.
  const QList<Span> spans = bodySpans(textMessage(s("**fett www.example.org**")), kBase, channelRoom());
  ASSERT_EQ(spans.size(), 2);
  EXPECT_EQ(spans.at(1).text, s("www.example.org"));
  EXPECT_EQ(spans.at(1).cursor, SpanCursor::click);
  ASSERT_TRUE(spans.at(1).style);
  EXPECT_EQ(spans.at(1).style->colour, kBase);
  // The underline has a colour of its own and must be set along with the text colour for both to
  // agree.
  EXPECT_EQ(spans.at(1).style->underlineColour, kBase);
  EXPECT_TRUE(spans.at(1).style->underline);
  EXPECT_EQ(spans.at(1).style->weight, kBoldWeight);
  EXPECT_EQ(spans.at(0).cursor, SpanCursor::standard);
}

// --- mentions ------------------------------------------------------------------------------

struct MentionCase {
  const char* name;
  QString text;
  std::optional<QString> formatted;
  // Start, exclusive end and user id of each range, counted in the text as shown, not in the
  // formatted body.
  QList<MentionRange> ranges;
};

TEST(ChatTextMentions, RangesAreFoundInTheShownTextInAnchorOrder) {
  // Stands in for the member list. Mallory is known under her own name, so an anchor that points
  // to her but is labelled "@Anna" can be recognised as a mismatch.
  const MemberNameLookup names = [](const QString& userId) -> std::optional<QString> {
    if (userId == s("@anna:hs")) return s("Anna");
    if (userId == s("@ab:hs")) return s("A&B");
    if (userId == s("@mallory:hs")) return s("Mallory");
    return std::nullopt;
  };
  // In "@Anna und @Anna" each label has 5 characters and so has " und ", which puts the second
  // range at 10 to 15: each anchor takes the next occurrence. The label is unescaped before the
  // search, so "@A&amp;B" is found as "@A&B" at 3 to 7. With a reply quote the offsets count from
  // the text after its removal, and the second anchor then finds nothing more. @room and @here
  // come from a strong element and carry their own name as the id.
  const MentionCase cases[] = {
      {"two anchors of one label",
       s("@Anna und @Anna"),
       anchor("@anna:hs", "@Anna") + s(" und ") + anchor("@anna:hs", "@Anna"),
       {{0, 5, s("@anna:hs")}, {10, 15, s("@anna:hs")}}},
      {"label gone from the text", s("nur Text"), anchor("@anna:hs", "@Anna"), {}},
      {"escaped ampersand", s("hi @A&B!"), anchor("@ab:hs", "@A&amp;B"), {{3, 7, s("@ab:hs")}}},
      {"room and here",
       s("@room und @here"),
       s("<strong>@room</strong> und <strong>@here</strong>"),
       {{0, 5, s("@room")}, {10, 15, s("@here")}}},
      {"label is the user id", s("an @anna:hs"), anchor("@anna:hs", "@anna:hs"), {{3, 11, s("@anna:hs")}}},
      {"label is the local part", s("an @anna"), anchor("@anna:hs", "@anna"), {{3, 8, s("@anna:hs")}}},
      {"label names someone else", s("@Anna hallo"), anchor("@mallory:hs", "@Anna"), {}},
      {"label of an unknown member", s("@Chef hallo"), anchor("@mallory:hs", "@Chef"), {}},
      {"target is no user id", s("@Anna"), anchor("@anna", "@Anna"), {}},
      {"another permalink host", s("@Anna"), s("<a href=\"https://evil.example/#/@anna:hs\">@Anna</a>"), {}},
      {"no formatted body", s("@Anna"), std::nullopt, {}},
      {"empty formatted body", s("@Anna"), s(""), {}},
      {"inside a removed reply quote",
       s("> <@b:hs> @Anna\n\n@Anna danke"),
       anchor("@anna:hs", "@Anna") + anchor("@anna:hs", "@Anna"),
       {{0, 5, s("@anna:hs")}}},
      {"anchor written in capitals",
       s("@Anna"),
       s("<A HREF=\"https://matrix.to/#/@anna:hs\">@Anna</A>"),
       {{0, 5, s("@anna:hs")}}},
  };
  for (const MentionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares whole lists, so the order of the ranges and any surplus range count too.
    EXPECT_EQ(mentionRanges(textMessage(c.text, c.formatted), names, s("hs")), c.ranges);
  }
}

// What the message list shows: a mention links its target only when the label names that very
// user; the same local part on another server is someone else.
TEST(ChatTextMentions, ALabelLinksOnlyTheUserItNames) {
  // The user on the other server has a display name that does not match her id, which separates a
  // match by name from a match by id.
  const MemberNameLookup names = [](const QString& userId) -> std::optional<QString> {
    if (userId == s("@alice:other.example")) return s("Mallory");
    if (userId == s("@anna:hs")) return s("Anna");
    return std::nullopt;
  };
  // A room without a parent space, because a mention in a channel gets no link and every case
  // would then look like a refusal.
  backend::DizRoom room;
  room.roomId = s("!dm:hs");
  // The own user is on "hs", so a short label such as "@alice" can only name @alice:hs, whatever
  // its capitals. A user elsewhere has to be named by the full id, with or without the @, or by
  // the display name. The server is compared as a whole: neither "hs.evil" nor "h" passes for
  // "hs". A lone @ names nobody.
  const struct {
    const char* label;
    const char* target;
    bool links;
  } cases[] = {
      {"@alice", "@alice:hs", true},
      {"@ALICE", "@alice:hs", true},
      {"@alice", "@alice:other.example", false},
      {"alice", "@alice:other.example", false},
      {"@alice:hs", "@alice:other.example", false},
      {"@alice:other.example", "@alice:other.example", true},
      {"alice:other.example", "@alice:other.example", true},
      {"@Mallory", "@alice:other.example", true},
      {"@Anna", "@alice:other.example", false},
      {"@alice", "@alice:hs.evil", false},
      {"@alice", "@alice:h", false},
      {"@", "@alice:hs", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " -> " + c.target);
    const QString label = s(c.label);
    const backend::DizMessage message =
        textMessage(label + s(" schau mal"), anchor(c.target, c.label) + s(" schau mal"));
    const MessageRichText shown = messageRichText(message, room, QColor(Qt::black), s("@ich:hs"), names);
    // Looks at the list of link targets, since that is what a tap resolves to. An unlinked mention
    // still appears as text but leaves no target here.
    EXPECT_EQ(shown.linkTargets.contains(s(c.target)), c.links);
  }
}

TEST(ChatTextMentions, AFormattedBodyThatIsNoTextGivesNoRanges) {
  backend::DizMessage message = textMessage(s("@Anna"));
  // The content comes from the sender, so formatted_body can be any JSON type. An object must lead
  // to no ranges and not to an exception while it is read as text.
  message.content = Json{{"body", "@Anna"}, {"formatted_body", Json{{"a", 1}}}};
  EXPECT_TRUE(mentionRanges(message).isEmpty());
}

TEST(ChatTextMentions, MentionsAreBoldLightBlueAndTappableOnlyForUsersOutsideChannels) {
  const backend::DizMessage message =
      textMessage(s("@Anna und @room"), anchor("@anna:hs", "@Anna") + s(" und <strong>@room</strong>"));
  // @room is bold like a user but has no tap, because there is no single user to open. In a
  // channel the user mention loses its tap too and keeps its look.
  EXPECT_EQ(describe(bodySpans(message, kBase, chatRoom(), {}, s("hs"))), s("@Anna{b,M=@anna:hs}| und |@room{b}"));
  EXPECT_EQ(describe(bodySpans(message, kBase, channelRoom(), {}, s("hs"))), s("@Anna{b}| und |@room{b}"));
  const QList<Span> spans = bodySpans(message, kBase, chatRoom(), {}, s("hs"));
  // Checked apart from the strings above, which show only opacity. The spans are "@Anna", " und "
  // and "@room", so index 2 is the room mention.
  EXPECT_EQ(spans.at(0).style->colour, QColor::fromRgba(kMentionColour));
  EXPECT_EQ(spans.at(0).cursor, SpanCursor::click);
  EXPECT_EQ(spans.at(2).cursor, SpanCursor::standard);
}

TEST(ChatTextMentions, AMentionInAHeadingKeepsOnlyTheMentionStyle) {
  const backend::DizMessage message = textMessage(s("# Hallo @Anna"), anchor("@anna:hs", "@Anna"));
  // The heading's 22 points apply to the text before the mention but not to the mention. The label
  // is found although the formatted body holds nothing but the anchor, since only its label is
  // searched for in the text.
  EXPECT_EQ(describe(bodySpans(message, kBase, channelRoom(), {}, s("hs"))), s("Hallo {b,pt22}|@Anna{b}"));
}

TEST(ChatTextMentions, TheOwnUserIsMentionedOnlyByAnAnchorThatNamesHim) {
  struct Case {
    const char* name;
    QString formatted;
    bool mentionsMe;
  };
  // The text is the same for all cases and contains every label, so the formatted body alone
  // decides. @room does not count as a mention of the own user, and neither does an anchor with
  // the own id under another person's label.
  const Case cases[] = {
      {"own anchor", anchor("@me:hs", "@me"), true},
      {"room", s("<strong>@room</strong>"), false},
      {"forged label", anchor("@me:hs", "@Anna"), false},
      {"someone else", anchor("@anna:hs", "@anna"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MessageRichText text =
        messageRichText(textMessage(s("@me @Anna @room @anna"), c.formatted), chatRoom(), kBase, s("@me:hs"), {});
    EXPECT_EQ(text.mentionsOwnUser, c.mentionsMe);
  }
}

// --- the rich text writer ------------------------------------------------------------------

// Every tag the writer may write, and every style rule.
bool onlyAllowedMarkup(const QString& html) {
  // Takes everything from an angle bracket to the next closing one as a tag, whether or not it is
  // known, so that an unexpected tag is reported instead of overlooked.
  static const QRegularExpression tag(s("<[^>]*>"));
  // A list of what is allowed, not of what is forbidden. An anchor may only point to "link:" and a
  // number, never to an address, and a style value may hold no quotes, brackets or ampersands that
  // could end the attribute early.
  static const QRegularExpression allowed(
      s(R"re(^(</?(b|i|s|u)>|<br />|</span>|</a>|<a href="link:\d+">|<span style="[^"<>&]*">)$)re"));
  static const QRegularExpression rule(
      s(R"re(^(color:#[0-9a-f]{6,8}|background-color:#[0-9a-f]{6,8}|font-family:monospace|font-size:\d+pt|)re"
        R"re(font-weight:\d+|text-decoration:none|white-space:pre-wrap)$)re"));
  static const QRegularExpression styleValue(s("style=\"([^\"]*)\""));
  QRegularExpressionMatchIterator tags = tag.globalMatch(html);
  while (tags.hasNext()) {
    const QString written = tags.next().captured();
    if (!allowed.match(written).hasMatch()) {
      ADD_FAILURE() << "tag " << written.toStdString();
      return false;
    }
    const QRegularExpressionMatch style = styleValue.match(written);
    if (style.hasMatch()) {
      // The rules are split at semicolons and each part has to match on its own. A trailing
      // semicolon would leave an empty part and fail, so the writer has to join its rules without
      // one.
      for (const QString& one : style.captured(1).split(u';')) {
        if (!rule.match(one).hasMatch()) {
          ADD_FAILURE() << "rule " << one.toStdString();
          return false;
        }
      }
    }
  }
  // Outside the tags no angle bracket is left.
  QString text = html;
  // A bracket that survives the removal of all tags was not escaped. The text of a message may
  // contain them only as entities.
  text.remove(tag);
  return !text.contains(u'<') && !text.contains(u'>');
}

// Lets Qt lay out the HTML and reads the text back. Qt has its own characters for line breaks and
// fixed blanks, which are mapped to the ones a message uses so that the two can be compared.
QString shownText(const QString& html) {
  QTextDocument document;
  document.setHtml(html);
  QString text = document.toPlainText();
  text.replace(QChar::LineSeparator, u'\n');
  text.replace(QChar::ParagraphSeparator, u'\n');
  text.replace(QChar::Nbsp, u' ');
  return text;
}

// What Qt itself made of the HTML: the anchor addresses and the number of images. It complements
// the check by regular expression, which sees only the source text.
struct DocumentLook {
  QStringList anchors;
  int images = 0;
};

DocumentLook lookOf(const QString& html) {
  QTextDocument document;
  document.setHtml(html);
  DocumentLook look;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    // A fragment is a run of text with one format, so a link whose text changes style half-way is
    // listed once for each run.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      if (format.isImageFormat()) ++look.images;
      if (format.isAnchor()) look.anchors << format.anchorHref();
    }
  }
  return look;
}

TEST(ChatTextWriter, HostileBodiesAndFormattedBodiesStayTextAndNeverBecomeMarkup) {
  struct Case {
    const char* name;
    QString body;
    std::optional<QString> formatted;
  };
  // 7 characters repeated 5000 times plus the 20 of the blank and the link make 35'020. Nearly
  // every character has a meaning in HTML, and the link at the end shows that the text is
  // processed to its end.
  const QString longBody = s("a<b>&\"'").repeated(5000) + s(" https://example.org");
  const Case cases[] = {
      {"script", s("<script>alert(1)</script>"), s("<script>alert(1)</script>")},
      {"image with handler", s("<img src=http://evil.example/a.png onerror=alert(1)>"),
       s("<img src=\"http://evil.example/a.png\" onerror=\"alert(1)\">")},
      {"javascript and data links", s("javascript:alert(1) data:text/html;base64,PGI+ <a href=\"javascript:x\">y</a>"),
       s("<a href=\"javascript:alert(1)\">y</a><a href=\"data:text/html,x\">z</a>")},
      {"nested quotes in attributes", s("\"><a href='x' style=\"color:red\">x</a><span style=\"\"\">"),
       s("<a href=\"https://matrix.to/#/@anna:hs\" title='\"><img src=x>'>@Anna</a>")},
      {"entities", s("&lt;b&gt;fett&lt;/b&gt; &amp;amp; &#60;i&#62;"), s("&lt;b&gt;")},
      {"label hiding another href", s("@Anna klick"),
       s("<a href=\"https://matrix.to/#/@mallory:hs\">@Anna</a> <a "
         "href=\"https://evil.example\">https://bank.example</a>")},
      {"unbalanced tags", s("<b><i>offen</u></span></a> **fett"), s("<b><i>offen")},
      {"mention label with markup", s("@<b>x</b>"), anchor("@x:hs", "@&lt;b&gt;x&lt;/b&gt;")},
      {"very long", longBody, longBody},
  };
  // Each body runs through both ways of reading, because the channel markup cuts the text into
  // other spans than a chat does and each cut is another place where escaping could go wrong.
  for (const bool channel : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (channel ? " in a channel" : " in a chat"));
      const MessageRichText text = messageRichText(textMessage(c.body, c.formatted),
                                                   channel ? channelRoom() : chatRoom(), kBase, s("@me:hs"), {});
      EXPECT_TRUE(onlyAllowedMarkup(text.html));
      const DocumentLook look = lookOf(text.html);
      EXPECT_EQ(look.images, 0);
      // One case labels her id with "@Anna"; the mismatch must leave the label as plain text.
      EXPECT_FALSE(text.linkTargets.contains(s("@mallory:hs")));
      for (const QString& href : look.anchors) {
        // An href is only an index into linkTargets. It has to be readable and below the size of
        // the list, otherwise a tap would reach past its end.
        const std::optional<qsizetype> index = linkAnchorIndex(href);
        ASSERT_TRUE(index) << href.toStdString();
        ASSERT_LT(*index, text.linkTargets.size());
      }
      // The targets are checked as well as the HTML, because the tap opens the target and the HTML
      // never shows it.
      for (const QString& target : text.linkTargets) {
        EXPECT_FALSE(target.startsWith(s("javascript"), Qt::CaseInsensitive)) << target.toStdString();
        EXPECT_FALSE(target.startsWith(s("data"), Qt::CaseInsensitive)) << target.toStdString();
      }
      if (!channel) {
        // Outside channels every character of the text is shown as written.
        EXPECT_EQ(shownText(text.html), stripReplyFallback(c.body));
      }
    }
  }
}

TEST(ChatTextWriter, TheShownTextKeepsBlanksAndLineBreaks) {
  const MessageRichText text =
      messageRichText(textMessage(s("  zwei  Blanks\n\n  - Punkt")), channelRoom(), kBase, {}, {});
  EXPECT_EQ(shownText(text.html), s("  zwei  Blanks\n\n  •  Punkt"));
}

TEST(ChatTextWriter, QtReadsTheWrittenStylesAsTheSpansSay) {
  const backend::DizMessage message =
      textMessage(s("Hallo\n> Zitat\n# Titel\n`code` @Anna www.example.org"), anchor("@anna:hs", "@Anna"));
  const backend::DizRoom room = chatRoom();
  // The channel markup is read in a channel; the mention's tap only outside one, so both are
  // checked on the spans of a channel written by hand with a tappable mention added.
  QList<Span> spans = bodySpans(message, kBase, channelRoom(), {}, s("hs"));
  spans.append(mentionSpan(s("@Anna"), s("@anna:hs"), room));
  const WrittenRichText written = writeRichText(spans);
  // The targets are numbered in the order of the tappable spans: the web link is 0, the appended
  // mention 1. The "@Anna" inside the channel text has no tap and takes no number.
  ASSERT_EQ(written.linkTargets, (QStringList{s("https://www.example.org"), s("@anna:hs")}));

  QTextDocument document;
  document.setHtml(written.html);
  // Keyed by the text of the fragment, and a later insert replaces an earlier one. "@Anna" occurs
  // twice, so the entry left at the end is the appended mention with its link.
  QHash<QString, QTextCharFormat> formats;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      formats.insert(it.fragment().text(), it.fragment().charFormat());
    }
  }
  // Checked first because operator[] on a missing key would insert an empty format and make the
  // following failures misleading.
  ASSERT_TRUE(formats.contains(s("Zitat")));
  EXPECT_TRUE(formats[s("Zitat")].fontItalic());
  // The opacities are stored as whole bytes: 255 x 0.75 = 191.25 becomes 191, 255 x 0.45 = 114.75
  // becomes 115, and the code background's 255 x 0.12 = 30.6 becomes 31.
  EXPECT_EQ(formats[s("Zitat")].foreground().color().alpha(), qRound(255 * 0.75));
  EXPECT_EQ(formats[s("▏ ")].foreground().color().alpha(), qRound(255 * 0.45));
  EXPECT_EQ(formats[s("Titel")].fontPointSize(), 22);
  EXPECT_EQ(formats[s("Titel")].fontWeight(), kBoldWeight);
  EXPECT_EQ(formats[s("code")].fontFamilies().toStringList(), QStringList{s("monospace")});
  EXPECT_EQ(formats[s("code")].background().color().alpha(), qRound(255 * 0.12));
  const QTextCharFormat link = formats[s("www.example.org")];
  EXPECT_EQ(link.anchorHref(), s("link:0"));
  EXPECT_TRUE(link.fontUnderline());
  EXPECT_EQ(link.foreground().color(), kBase);
  const QTextCharFormat mention = formats[s("@Anna")];
  EXPECT_EQ(mention.anchorHref(), s("link:1"));
  // Qt underlines anchors by default, so the writer must switch that off for mentions while the
  // web link above keeps its line.
  EXPECT_FALSE(mention.fontUnderline());
  EXPECT_EQ(mention.fontWeight(), kBoldWeight);
  EXPECT_EQ(mention.foreground().color(), QColor::fromRgba(kMentionColour));
}

TEST(ChatTextWriter, OnlyLinkAnchorsWithAnIndexAreRead) {
  EXPECT_EQ(linkAnchorIndex(s("link:3")), 3);
  EXPECT_EQ(linkAnchorIndex(s("link:0")), 0);
  // Nothing but digits may follow "link:". Signs and blanks, which a lenient number parser might
  // accept, are refused like a missing number.
  for (const char* href : {"link:", "link:-1", "link:1x", "link: 1", "https://x", "link:+1"}) {
    SCOPED_TRACE(href);
    EXPECT_FALSE(linkAnchorIndex(s(href)));
  }
}

// --- small text rules ----------------------------------------------------------------------

TEST(ChatTextRules, EmojiOnlyTextsAreOneToThreePictureCharacters) {
  // What counts is what the reader sees as one character: the family is several code points joined
  // into one, and the two flags are two pairs of letters. "©" needs the variation selector that
  // asks for its picture form. Blanks around the text are ignored, but one between two pictures
  // makes it ordinary text.
  const std::pair<const char*, bool> cases[] = {
      {"👍", true},    {"  😀  ", true},    {"👍👍👍", true},   {"👍👍👍👍", false},  {"👨‍👩‍👧", true},
      {"🇩🇪🇫🇷", true}, {"#️⃣", true},  {"©️", true}, {"❤️", true}, {"#", false},
      {"©", false},   {"1️⃣", false}, {"a👍", false},   {"👍 ", true},     {"👍 👍", false},
      {"é", false},   {"", false},        {"   ", false},  {"ok", false},
  };
  for (const auto& [text, emojiOnly] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(isEmojiOnly(s(text)), emojiOnly);
  }
}

TEST(ChatTextRules, TheReplyFallbackIsTheLeadingQuoteAndTheBlankLinesAfterIt) {
  // Only a quote at the very start is removed, with the blank lines and the indentation behind it;
  // later blanks stay, as in "Text  \nmehr". If nothing but the quote would be left to remove, the
  // text is returned whole, so a message never becomes empty through this.
  const std::pair<const char*, const char*> cases[] = {
      {"ohne Zitat", "ohne Zitat"},
      {"> <@b:hs> a\n> b\n\nAntwort", "Antwort"},
      {"> nur Zitat", "> nur Zitat"},
      {">a\n\n  \n  Text  \nmehr", "Text  \nmehr"},
      {"Text\n> später", "Text\n> später"},
      {">a\nb", "b"},
      {"> a\n\n", "> a\n\n"},
      {"", ""},
  };
  for (const auto& [text, stripped] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(stripReplyFallback(s(text)), s(stripped));
  }
}

TEST(ChatTextRules, TheTimeIsHoursAndMinutesOnATwentyFourHourClock) {
  // The 33 seconds must not show up or round the minute up.
  const QDateTime afternoon(QDate(2026, 3, 10), QTime(14, 5, 33));
  const QDateTime morning(QDate(2026, 3, 10), QTime(7, 9));
  EXPECT_EQ(hourMinutePattern(QLocale(QLocale::German)), s("HH:mm"));
  // English is the telling one here, since its usual short format would be a twelve-hour one with
  // AM or PM. The pattern must not follow the locale in that.
  for (const QLocale::Language language :
       {QLocale::German, QLocale::English, QLocale::French, QLocale::Dutch, QLocale::Italian, QLocale::Portuguese}) {
    SCOPED_TRACE(QLocale::languageToString(language).toStdString());
    EXPECT_EQ(formatLocalTimeHm(afternoon, QLocale(language)), s("14:05"));
  }
  // Hour and minute are both padded to two digits, so 7:09 is written with its leading zero.
  EXPECT_EQ(formatLocalTimeHm(morning, QLocale(QLocale::German)), s("07:09"));
}

// --- link findings and opening -------------------------------------------------------------

TEST(ChatTextLinkSafety, TheFirstTrickALinkShowsIsFound) {
  using F = LinkAuffaelligkeit;
  const std::pair<const char*, std::optional<F>> cases[] = {
      {"http://user@192.168.0.1/", F::nameVorDerAdresse},
      {"https://paypal.com@evil.example/", F::nameVorDerAdresse},
      {"https://%D0%B0pple.com/", F::aehnlicheZeichen},
      {"https://xn--pple-43d.com/", F::aehnlicheZeichen},
      {"https://www.xn--bcher-kva.example/", F::aehnlicheZeichen},
      {"http://192.168.0.1/", F::zahlenadresse},
      {"http://[::1]/", F::zahlenadresse},
      {"http://3232235521/", F::zahlenadresse},
      {"https://example.org/", std::nullopt},
      {"HTTPS://Example.org/", std::nullopt},
      {"mailto:anna@192.168.0.1", std::nullopt},
      {"tel:+4930123", std::nullopt},
      {"ftp://1.2.3.4/", F::zahlenadresse},
      {"ftp://files.example/", std::nullopt},
  };
  for (const auto& [text, finding] : cases) {
    SCOPED_TRACE(text);
    const QUrl url(s(text));
    // An invalid URL would have an empty host and no finding, so a typing error in the table could
    // pass for a correct result.
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(classifyLink(url), finding);
  }
  EXPECT_EQ(linkFindingText(F::zahlenadresse),
            s("Der Link führt zu einer Zahlenadresse statt zu einem Namen. Seriöse Seiten tun das selten."));
}

// One list for each way a link can take, so a test can tell which way was used and also that the
// others were not.
struct OpeningRecord {
  QStringList appLinks;
  QStringList asked;
  QStringList opened;
};

// The callbacks share ownership of the record, so it stays alive as long as one of them does.
// Without an answer, askWarning is left unset, which stands for a place that cannot ask the
// reader.
MessageLinkParts recordingParts(const std::shared_ptr<OpeningRecord>& record, std::optional<bool> answer) {
  MessageLinkParts parts;
  parts.openAppLink = [record](const QUrl& url) {
    // False tells the opener that this is not a link of the app and that it should go on with the
    // other ways.
    if (url.scheme() != s("diz")) return false;
    record->appLinks << url.toString();
    return true;
  };
  if (answer) {
    // The URL is taken by value and so lives in the coroutine itself. The captures do not: they
    // belong to the lambda object, which must exist until the task has finished.
    parts.askWarning = [record, yes = *answer](QUrl url, LinkAuffaelligkeit) -> QCoro::Task<bool> {
      record->asked << url.toString();
      co_return yes;
    };
  }
  parts.openExternal = [record](const QUrl& url) { record->opened << url.toString(); };
  return parts;
}

TEST(ChatTextLinkSafety, OpeningAskedForAFindingAndOpensOutsideOnlyWhatAMessageLinkMayBe) {
  struct Case {
    const char* target;
    std::optional<bool> answer;
    bool asks;
    bool opens;
    bool appLink;
  };
  // App links are handed over first and end there. A link with a finding is opened only after a
  // yes; when nobody can be asked, it stays closed just as after a no. Empty text, text without a
  // scheme, and the javascript, file and data schemes are dropped without a question, so a yes
  // could not let them through either.
  const Case cases[] = {
      {"https://example.org/a", true, false, true, false},
      {"mailto:anna@example.org", std::nullopt, false, true, false},
      {"http://192.168.0.1/", true, true, true, false},
      {"http://192.168.0.1/", false, true, false, false},
      {"http://192.168.0.1/", std::nullopt, false, false, false},
      {"diz://user/@anna:hs", true, false, false, true},
      {"", true, false, false, false},
      {"nur text", true, false, false, false},
      {"javascript:alert(1)", true, false, false, false},
      {"file:///etc/passwd", true, false, false, false},
      {"data:text/html,x", true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // A fresh record for each case, since the checks only ask whether a list is empty.
    auto record = std::make_shared<OpeningRecord>();
    diz::testing::runTask(openMessageLink(s(c.target), recordingParts(record, c.answer)));
    EXPECT_EQ(!record->asked.isEmpty(), c.asks);
    EXPECT_EQ(!record->opened.isEmpty(), c.opens);
    EXPECT_EQ(!record->appLinks.isEmpty(), c.appLink);
  }
}

// --- link previews -------------------------------------------------------------------------

TEST(LinkPreviewHosts, OnlyPublicNamesOverHttpsArePreviewed) {
  struct Case {
    const char* url;
    bool previewable;
  };
  // A dot at the end of the host is refused even for a public name, so "intranet.local." gets no
  // further than "intranet.local". A numeric host, plain http and a port other than the standard
  // one are refused as well.
  const Case cases[] = {
      {"https://example.org/a", true},      {"https://www.example.org.", false},   {"https://intranet.local/a", false},
      {"https://intranet.local./a", false}, {"https://router.home.arpa./", false}, {"https://printer.lan./", false},
      {"https://10.0.0.1/", false},         {"http://example.org/", false},        {"https://example.org:8443/", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isPreviewableLink(QUrl(QString::fromLatin1(c.url))), c.previewable) << c.url;
  }
}

QByteArray encoded(const QImage& image, const char* format, int quality = 80) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, quality);
  return bytes;
}

// A single colour compresses to very few bytes, which keeps pictures from this helper far smaller
// than noise of the same size.
QImage filled(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(0x33, 0x66, 0x99));
  return image;
}

QByteArray jpegOf(int width, int height, int quality = 80) { return encoded(filled(width, height), "JPEG", quality); }

// The title is taken as JSON so that a case can pass something other than text. Picture and
// description are left out of the map when not given, not written as empty values.
Json previewContent(const char* url, const Json& title, std::optional<std::string> picture = std::nullopt,
                    std::optional<std::string> description = std::nullopt) {
  Json preview{{"url", url}, {"titel", title}};
  if (picture) preview["bild"] = *picture;
  if (description) preview["beschreibung"] = *description;
  return Json{{"msgtype", "m.text"}, {"body", "x"}, {"com.diz.link_vorschau", preview}};
}

std::string base64(const QByteArray& bytes) { return bytes.toBase64().toStdString(); }

TEST(ChatTextPreview, APreviewIsTakenOnlyWhenItsLinkStandsInTheTextAndIsPreviewable) {
  struct Case {
    const char* name;
    Json content;
    const char* text;
    bool shown;
  };
  const Case cases[] = {
      {"plain", previewContent("https://example.org/a", "Titel"), "schau https://example.org/a", true},
      {"www link at the end of a sentence", previewContent("https://www.example.org", "Titel"),
       "schau www.example.org.", true},
      {"port 443 written out", previewContent("https://example.org:443/a", "Titel"), "https://example.org:443/a", true},
      {"url not in the text", previewContent("https://example.org/a", "Titel"), "anderer Text", false},
      {"http", previewContent("http://example.org/a", "Titel"), "http://example.org/a", false},
      {"other port", previewContent("https://example.org:8443/a", "Titel"), "https://example.org:8443/a", false},
      {"user info", previewContent("https://me@example.org/a", "Titel"), "https://me@example.org/a", false},
      {"numeric host", previewContent("https://10.0.0.1/a", "Titel"), "https://10.0.0.1/a", false},
      {"local host", previewContent("https://printer.local/a", "Titel"), "https://printer.local/a", false},
      {"permalink host", previewContent("https://matrix.to/#/@a:hs", "Titel"), "https://matrix.to/#/@a:hs", false},
      {"title no text", previewContent("https://example.org/a", 5), "https://example.org/a", false},
      {"blank title", previewContent("https://example.org/a", "  \u200B "), "https://example.org/a", false},
      {"no map", Json{{"com.diz.link_vorschau", "https://example.org/a"}}, "https://example.org/a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(linkPreviewFromContent(c.content, s(c.text)).has_value(), c.shown);
  }
}

TEST(ChatTextPreview, TitleAndDescriptionAreCleanedAndCut) {
  // 120 characters are the limit. The 121st is a different letter, so the expected 119 T and the
  // ellipsis, again 120 in all, show that the cut makes room for the ellipsis.
  const std::string title120(120, 'T');
  const std::string title121 = std::string(120, 'T') + "U";
  EXPECT_EQ(linkPreviewFromContent(previewContent("https://example.org", title120), s("https://example.org"))->title,
            QString(120, u'T'));
  EXPECT_EQ(linkPreviewFromContent(previewContent("https://example.org", title121), s("https://example.org"))->title,
            QString(119, u'T') + s("…"));
  const std::optional<LinkPreview> preview =
      linkPreviewFromContent(previewContent("https://www.Example.org/x", "  A &amp;\tB\n&#x41;&#65; &euro; &#xD800; ",
                                            std::nullopt, "\u202Egefährlich\u202C  text"),
                             s("https://www.Example.org/x"));
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->title, s("A & B AA &euro; &#xD800;"));
  EXPECT_EQ(preview->description, s("gefährlich text"));
  EXPECT_EQ(preview->displayHost(), s("example.org"));
  EXPECT_FALSE(preview->image);
}

TEST(ChatTextPreview, TheHostLosesOnlyALeadingWwwDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://www.example.org/a", "example.org"},
      {"https://WWW.Example.org", "example.org"},
      {"https://shop.www.example.org", "shop.www.example.org"},
      {"https://wwwexample.org", "wwwexample.org"},
      {"https://example.www.org", "example.www.org"},
      {"https://www.www.example.org", "www.example.org"},
  };
  for (const auto& [link, host] : cases) {
    const LinkPreview preview{QUrl(s(link)), s("Titel"), QString()};
    EXPECT_EQ(preview.displayHost(), s(host)) << link;
  }
}

TEST(ChatTextPreview, OnlyASmallJpegIsKeptAsThePicture) {
  const QByteArray small = jpegOf(64, 48);
  // Encoders differ in the size they produce, so this and the check of the noisy picture make sure
  // that the two really lie on either side of the byte limit.
  ASSERT_LE(small.size(), kPreviewImageBytes);
  EXPECT_EQ(jpegFrameSize(small), QSize(64, 48));
  // A computed pattern with strong changes from pixel to pixel. At quality 100 it stays large
  // although it measures only 200 x 200, so the byte limit is what refuses it.
  QImage noise(200, 200, QImage::Format_RGB32);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
  const QByteArray noisyLarge = encoded(noise, "JPEG", 100);
  ASSERT_GT(noisyLarge.size(), kPreviewImageBytes);
  // The picture of 600 x 400 is a single colour at quality 5 and so small in bytes; it is about
  // the measurements. The first 20 bytes of a JPEG end before the frame header that holds its
  // size, so the cut one has none to read.
  const std::pair<const char*, std::pair<std::string, bool>> cases[] = {
      {"small jpeg", {base64(small), true}},
      {"png", {base64(encoded(filled(16, 16), "PNG")), false}},
      {"jpeg of 600 x 400", {base64(jpegOf(600, 400, 5)), false}},
      {"more than 12288 bytes", {base64(noisyLarge), false}},
      {"not base64", {"§§§§", false}},
      {"cut jpeg", {base64(small.left(20)), false}},
  };
  for (const auto& [name, picture] : cases) {
    SCOPED_TRACE(name);
    const std::optional<LinkPreview> preview =
        linkPreviewFromContent(previewContent("https://example.org", "Titel", picture.first), s("https://example.org"));
    // A picture that is refused costs only the picture. The preview with its title must still be
    // there in every case.
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->title, s("Titel"));
    EXPECT_EQ(preview->image.has_value(), picture.second);
  }
}

TEST(ChatTextPreview, TheWireFormatReadsBackAsThePreview) {
  // Has all four values set, so one that is written but not read back, or the reverse, breaks the
  // comparison below.
  const LinkPreview preview{QUrl(s("https://example.org/a")), s("Titel"), s("Text"), jpegOf(20, 20)};
  const Json json = preview.toJson();
  EXPECT_EQ(json.at("url"), "https://example.org/a");
  EXPECT_EQ(json.at("titel"), "Titel");
  const Json content{{"com.diz.link_vorschau", json}};
  EXPECT_EQ(linkPreviewFromContent(content, s("https://example.org/a")), preview);
  const LinkPreview bare{QUrl(s("https://example.org/a")), s("Titel")};
  // A value that is not set leaves its key out of the JSON altogether, so a reader never meets an
  // empty picture or description.
  EXPECT_FALSE(bare.toJson().contains("bild"));
  EXPECT_FALSE(bare.toJson().contains("beschreibung"));
}

struct TrustCase {
  const char* name;
  std::optional<LinkKartenOrt> place;  // none: the room is unknown
  // From here on: what the callbacks answer about the sender and the space, then the two expected
  // results.
  bool disabled = false;
  bool own = false;
  bool verified = false;
  bool role = false;
  bool contact = false;
  bool shown = false;
  bool asksBadge = false;
};

TEST(ChatTextPreview, PreviewsInOpenSpacesAreShownOnlyForTrustedSenders) {
  using P = LinkKartenOrt;
  // A preview switched off for the space wins over everything, even the user's own message. A
  // conversation and a closed space need no check of the sender. In an open space the own message
  // and a verified sender pass at once; for the others the badge is requested, also when a role or
  // a contact already lets the preview show. An unknown room shows nothing and requests nothing.
  const TrustCase cases[] = {
      {"unknown room", std::nullopt, false, false, false, false, false, false, false},
      {"conversation", P::gespraech, false, false, false, false, false, true, false},
      {"open space stranger", P::offenerSpace, false, false, false, false, false, false, true},
      {"closed space stranger", P::geschlossenerSpace, false, false, false, false, false, true, false},
      {"open space own", P::offenerSpace, false, true, false, false, false, true, false},
      {"open space verified", P::offenerSpace, false, false, true, false, false, true, false},
      {"open space role", P::offenerSpace, false, false, false, true, false, true, true},
      {"open space contact", P::offenerSpace, false, false, false, false, true, true, true},
      {"closed space switched off", P::geschlossenerSpace, true, false, false, false, false, false, false},
      {"open space switched off for own", P::offenerSpace, true, true, false, false, false, false, false},
  };
  for (const TrustCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString sender = c.own ? s("@me:hs") : s("@anna:hs");
    QStringList asked;
    LinkPreviewTrust trust;
    trust.ownUserId = s("@me:hs");
    trust.room = [&c](const QString&) -> std::optional<backend::DizRoom> {
      if (!c.place) return std::nullopt;
      // The conversation is a room without a parent, so owningSpace below finds no space for it
      // and the questions about spaces do not arise.
      return *c.place == LinkKartenOrt::gespraech ? chatRoom() : channelRoom();
    };
    trust.owningSpace = [](const backend::DizRoom& room) -> std::optional<QString> {
      return room.parentSpaceIds.isEmpty() ? std::nullopt : std::optional<QString>(room.parentSpaceIds.first());
    };
    trust.closedSpace = [&c](const QString&) { return c.place == LinkKartenOrt::geschlossenerSpace; };
    // Answers yes only for the sender, so a check that asked about a different user would be
    // noticed.
    trust.isVerified = [&c, sender](const QString& userId) { return c.verified && userId == sender; };
    trust.requestBadge = [&asked](const QString& userId) { asked << userId; };
    trust.previewsDisabled = [&c](const QString& spaceId) { return c.disabled && spaceId == s("!space:hs"); };
    trust.hasRole = [&c](const QString&, const QString&) { return c.role; };
    trust.isContact = [&c](const QString&) { return c.contact; };
    EXPECT_EQ(mayShowLinkPreview(s("!r:hs"), sender, trust), c.shown);
    // The full list is compared, which also rules out a second request for the same sender.
    EXPECT_EQ(asked, c.asksBadge ? QStringList{sender} : QStringList{});
  }
}

backend::DizMessage previewMessage(const char* eventId, const QString& text, const Json& preview) {
  backend::DizMessage m = textMessage(text);
  m.eventId = s(eventId);
  // The content is copied out of the optional, extended and put back. textMessage() has always set
  // one, so value() cannot throw here.
  Json content = m.content.value();
  content["com.diz.link_vorschau"] = preview;
  m.content = content;
  return m;
}

// Setting the room is enough: it is a conversation, for which the other callbacks are not needed.
// With no callbacks at all, as at the end of the cache test, nothing is shown.
LinkPreviewTrust everyoneTrusted() {
  LinkPreviewTrust trust;
  trust.room = [](const QString&) -> std::optional<backend::DizRoom> { return chatRoom(); };
  return trust;
}

TEST(ChatTextPreview, TheCacheKeyFollowsEveryValueOfThePreviewAndTheText) {
  const Json preview{{"url", "https://example.org"}, {"titel", "T"}, {"beschreibung", "D"}, {"bild", "AAAA"}};
  const backend::DizMessage base = previewMessage("$p", s("https://example.org"), preview);
  const QString key = linkPreviewCacheKey(base);
  EXPECT_TRUE(key.startsWith(s("$p:")));
  // Built from a second message with equal values, so the key has to depend on the values and not
  // on the object or the moment.
  EXPECT_EQ(linkPreviewCacheKey(previewMessage("$p", s("https://example.org"), preview)), key);
  // Changes exactly one value of the map and leaves event and text alone, so a key that ignores
  // that value is caught by its own case.
  const auto withValue = [&preview](const char* key, const char* value) {
    Json changedPreview = preview;
    changedPreview[key] = value;
    return previewMessage("$p", s("https://example.org"), changedPreview);
  };
  // A value missing from the key would let an edited message show the old preview from the cache.
  // The picture counts with its length here: 4 characters become 8.
  const std::pair<const char*, backend::DizMessage> changed[] = {
      {"event", previewMessage("$q", s("https://example.org"), preview)},
      {"text", previewMessage("$p", s("https://example.org edited"), preview)},
      {"url", withValue("url", "https://example.com")},
      {"title", withValue("titel", "U")},
      {"description", withValue("beschreibung", "E")},
      {"picture length", withValue("bild", "AAAAAAAA")},
  };
  for (const auto& [name, message] : changed) {
    SCOPED_TRACE(name);
    EXPECT_NE(linkPreviewCacheKey(message), key);
  }
}

TEST(ChatTextPreview, AnEditedTextIsReadAgainAndTheCacheIsEmptiedAboveItsLimit) {
  // The cache is shared by everything in the process, so entries from other tests would spoil the
  // counts below.
  clearLinkPreviewCache();
  const Json preview{{"url", "https://example.org"}, {"titel", "T"}};
  const LinkPreviewTrust trust = everyoneTrusted();
  EXPECT_TRUE(linkPreviewForMessage(previewMessage("$e", s("https://example.org"), preview), trust));
  // The edit drops the link: the new key reads the content again against the new text.
  EXPECT_FALSE(linkPreviewForMessage(previewMessage("$e", s("ohne Link"), preview), trust));
  // Two entries after one hit and one refusal: "no preview" is remembered as well, which saves
  // reading the same content again.
  EXPECT_EQ(linkPreviewCacheSize(), 2);
  // The limit is tested before a new entry goes in, so the cache may stand one above it. Starting
  // from 2 entries, the loop adds limit - 1 and stops at limit + 1.
  for (int i = 0; linkPreviewCacheSize() <= kLinkPreviewCacheLimit; ++i) {
    const QByteArray id = "$n" + QByteArray::number(i);
    linkPreviewForMessage(previewMessage(id.constData(), s("https://example.org"), preview), trust);
  }
  EXPECT_EQ(linkPreviewCacheSize(), kLinkPreviewCacheLimit + 1);
  // This call finds the cache above its limit, empties it completely and then stores its own
  // result, which leaves one entry.
  linkPreviewForMessage(previewMessage("$last", s("https://example.org"), preview), trust);
  EXPECT_EQ(linkPreviewCacheSize(), 1);
  // A message without a preview map, or one not to be shown, leaves the cache alone.
  EXPECT_FALSE(linkPreviewForMessage(textMessage(s("https://example.org")), trust));
  // The question whether the preview may be shown comes before the cache. A refusal is therefore
  // not stored and can turn into a yes later, for example once the room is known.
  EXPECT_FALSE(linkPreviewForMessage(previewMessage("$x", s("https://example.org"), preview), LinkPreviewTrust{}));
  EXPECT_EQ(linkPreviewCacheSize(), 1);
}

}  // namespace
}  // namespace diz::chat
