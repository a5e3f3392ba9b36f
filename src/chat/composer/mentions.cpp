/*
 * Drives mentions in a composer from the typed "@" to the message content, in free functions and
 * ComposedText methods that keep no state between calls. detectMentionTrigger finds the "@" and
 * query at the caret, mentionSuggestions turns the query into rows, and insertMention writes a
 * chosen row into the text and yields a Mention with its position. trackMentions has to see later
 * text changes so that those positions still fit, because mentionsAtSending drops a mention whose
 * range no longer spells its label. The ComposedText it returns builds the JSON content and the
 * HTML body. Key handling and highlight arithmetic stand apart and only return decisions.
 */
#include "chat/composer/mentions.h"

#include "base/text.h"

#include <QtCore/qnamespace.h>
#include <QChar>

#include <algorithm>

namespace diz::chat {

namespace {

// Label and target are the same for the group addresses, and mentionsRoom compares targets with
// kRoom, so a changed spelling here also changes which messages address the room.
const QString kRoom = QStringLiteral("@room");
const QString kHere = QStringLiteral("@here");

bool isBlank(QChar c) { return c.isSpace(); }

// The user id up to its first ":" after the "@", without the "@" (the own account is never a
// row, so its chosen handle plays no part here).
QString handleOf(const QString& userId) {
  // The search starts at index 1, so "@anna:example.org" gives "anna"; an id without a later ":"
  // is used whole, less its "@".
  const qsizetype colon = userId.indexOf(QLatin1Char(':'), 1);
  QString handle = colon < 0 ? userId : userId.left(colon);
  if (handle.startsWith(QLatin1Char('@'))) handle.remove(0, 1);
  return handle;
}

QString nameOf(const backend::DizUser& member) {
  if (member.displayName && !member.displayName->isEmpty()) return *member.displayName;
  return handleOf(member.userId);
}

}  // namespace

// Walks back from the caret to the nearest "@", and a blank met first ends the search. In "hi @bo"
// with the caret at 6 it stops at index 3 and returns {3, "bo"}. A caret right after the "@" gives
// an empty query, which still opens the list.
std::optional<MentionTrigger> detectMentionTrigger(const QString& text, int selectionStart, int selectionEnd) {
  if (selectionStart < 0 || selectionStart != selectionEnd || selectionStart > text.size()) return std::nullopt;
  for (int i = selectionStart - 1; i >= 0; --i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('@')) {
      // An "@" inside a word, as in a mail address, opens nothing; it must start the text or
      // follow a blank.
      if (i > 0 && !isBlank(text.at(i - 1))) return std::nullopt;
      return MentionTrigger{i, text.mid(i + 1, selectionStart - i - 1)};
    }
    if (isBlank(c)) return std::nullopt;
  }
  return std::nullopt;
}

// Treats the change as one replaced span between the common prefix and the common suffix. From "hi
// @Bob x" to "hey hi @Bob x" the prefix is 1, oldEnd falls to 1 and the shift is 4, so a mention
// at 3..7 moves to 7..11.
QList<Mention> trackMentions(const QList<Mention>& mentions, const QString& oldText, const QString& newText) {
  if (mentions.isEmpty()) return mentions;
  const int shorter = int(std::min(oldText.size(), newText.size()));
  int prefix = 0;
  while (prefix < shorter && oldText.at(prefix) == newText.at(prefix)) ++prefix;
  int oldEnd = int(oldText.size());
  int newEnd = int(newText.size());
  // Both ends stop at the prefix so that no character counts twice: from "aa" to "a" the prefix is
  // 1 and the suffix stays empty, which marks the second "a" as removed.
  while (oldEnd > prefix && newEnd > prefix && oldText.at(oldEnd - 1) == newText.at(newEnd - 1)) {
    --oldEnd;
    --newEnd;
  }
  const int shift = int(newText.size() - oldText.size());
  QList<Mention> kept;
  for (const Mention& mention : mentions) {
    // Typing directly after a label leaves its mention in place, since end equals prefix; typing
    // directly before it takes the other branch and shifts it.
    if (mention.end <= prefix) {
      kept.append(mention);
    } else if (mention.start >= oldEnd) {
      kept.append(Mention{mention.label, mention.target, mention.start + shift, mention.end + shift});
    }
  }
  return kept;
}

QList<MentionCandidate> mentionSuggestions(const QList<backend::DizUser>& members, const QString& query,
                                           const QString& ownUserId, bool roomMentionsAllowed) {
  const QString q = query.toLower();
  QList<MentionCandidate> rows;
  if (roomMentionsAllowed) {
    // Both descriptions read the same in every language.
    if (QStringLiteral("room").startsWith(q)) {
      rows.append(
          {kRoom, kRoom, std::nullopt, QStringLiteral("Alle im Channel benachrichtigen"), QStringLiteral("ef49")});
    }
    if (QStringLiteral("here").startsWith(q)) {
      rows.append({kHere, kHere, std::nullopt, QStringLiteral("Aktuell anwesende Mitglieder"), QStringLiteral("e7ef")});
    }
  }
  QList<MentionCandidate> people;
  for (const backend::DizUser& member : members) {
    if (member.userId == ownUserId) continue;
    const QString name = nameOf(member);
    if (!q.isEmpty() && !name.toLower().contains(q) && !handleOf(member.userId).toLower().contains(q)) continue;
    const std::optional<QString> avatar =
        member.avatarUrl ? std::optional<QString>(member.avatarUrl->toString()) : std::nullopt;
    people.append({QLatin1Char('@') + name, member.userId, avatar, member.userId, std::nullopt});
  }
  // Sorting comes before the cut, so the rows kept are the first by label and not the first in the
  // member list. Equal labels keep their member order.
  std::stable_sort(people.begin(), people.end(), [](const MentionCandidate& a, const MentionCandidate& b) {
    return a.label.toLower() < b.label.toLower();
  });
  if (people.size() > kMaxMentionMembers) people.resize(kMaxMentionMembers);
  rows.append(people);
  return rows;
}

std::optional<MentionInsertion> insertMention(const QString& text, std::optional<int> triggerPosition, int caret,
                                              const MentionCandidate& candidate) {
  if (!triggerPosition || *triggerPosition < 0 || *triggerPosition > text.size()) return std::nullopt;
  const int start = *triggerPosition;
  // The caret is forced into the range from the trigger to the text's end, so a caret before the
  // "@" replaces nothing instead of giving a negative length.
  const int end = std::clamp(caret, start, int(text.size()));
  const QString inserted = candidate.label + QLatin1Char(' ');
  QString result = text.left(start) + inserted + text.mid(end);
  // The range covers the label without the added blank. For "hi @bo", trigger 3, caret 6 and label
  // "@Bob", the text becomes "hi @Bob ", the mention 3..7 and the caret 8.
  const Mention mention{candidate.label, candidate.target, start, start + int(candidate.label.size())};
  return MentionInsertion{std::move(result), start + int(inserted.size()), mention};
}

ComposedText mentionsAtSending(const QString& text, const QList<Mention>& mentions) {
  // Counts the same whitespace that trimmed() removes at the front. "  @Bob hi" has two leading
  // blanks, so a mention at 2..6 becomes 0..4 in the trimmed body.
  int leading = 0;
  while (leading < text.size() && isBlank(text.at(leading))) ++leading;
  ComposedText composed{text.trimmed()};
  const int length = int(composed.body.size());
  for (const Mention& mention : mentions) {
    const Mention moved{mention.label, mention.target, mention.start - leading, mention.end - leading};
    if (moved.start < 0 || moved.end > length || moved.end < moved.start) continue;
    if (composed.body.mid(moved.start, moved.end - moved.start) != moved.label) continue;
    composed.mentions.append(moved);
  }
  return composed;
}

// Keys for the open list are decided first; with no rows to act on, Enter falls through to the
// sending rule below.
ComposerKeyAction handleComposerKey(const ComposerKey& key, bool listOpen, int candidateCount, bool sendOnEnter) {
  const bool shift = (key.modifiers & Qt::ShiftModifier) != 0;
  const bool enter = key.key == Qt::Key_Return || key.key == Qt::Key_Enter;
  const bool listKey =
      key.key == Qt::Key_Up || key.key == Qt::Key_Down || key.key == Qt::Key_Escape || key.key == Qt::Key_Tab || enter;
  if (listOpen && key.isPress && listKey && candidateCount >= 1) {
    if (key.key == Qt::Key_Escape) return ComposerKeyAction::closeList;
    if (key.key == Qt::Key_Down) return ComposerKeyAction::highlightDown;
    if (key.key == Qt::Key_Up) return ComposerKeyAction::highlightUp;
    // Arrows may repeat while held, but a held Enter or Tab is taken without effect, so it neither
    // inserts again nor reaches the text field.
    if (key.isRepeat) return ComposerKeyAction::swallow;
    if (enter && shift) return ComposerKeyAction::none;
    return ComposerKeyAction::insertHighlighted;
  }
  // The numpad's Enter carries the keypad modifier on every platform Qt supports.
  const bool mainEnter = key.key == Qt::Key_Return && (key.modifiers & Qt::KeypadModifier) == 0;
  if (sendOnEnter && key.isPress && !key.isRepeat && mainEnter && !shift) return ComposerKeyAction::send;
  return ComposerKeyAction::none;
}

int clampedHighlight(int highlighted, int candidateCount) {
  // Returns early because std::clamp is undefined when the upper bound, here -1, lies below the
  // lower one.
  if (candidateCount < 1) return 0;
  return std::clamp(highlighted, 0, candidateCount - 1);
}

int movedHighlight(int highlighted, int candidateCount, int step) {
  if (candidateCount < 1) return 0;
  // Clamping first brings an index left over from a longer list back in range: 7 with 3 rows
  // counts as 2, and one step down then wraps to 0.
  const int moved = clampedHighlight(highlighted, candidateCount) + step;
  // C++ keeps the sign of the dividend in "%", so one step up from row 0 of 3 gives -1; adding 3
  // and reducing again gives row 2.
  return ((moved % candidateCount) + candidateCount) % candidateCount;
}

QString escapeHtmlText(const QString& text) {
  QString escaped = text;
  // Replaced first, or the "&" of the entities written below would be escaped again and "<" would
  // end as "&amp;lt;". The quotes matter because mentionHtml also puts the result inside an href
  // attribute.
  escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
  escaped.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
  escaped.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
  escaped.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
  escaped.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
  return escaped;
}

bool isUserIdTarget(const QString& target) {
  return target.startsWith(QLatin1Char('@')) && target.contains(QLatin1Char(':'));
}

QString mentionHtml(const Mention& mention) {
  if (isUserIdTarget(mention.target)) {
    return QStringLiteral("<a href=\"") + QLatin1String(kPermalinkPrefix) + escapeHtmlText(mention.target) +
           QStringLiteral("\">") + escapeHtmlText(mention.label) + QStringLiteral("</a>");
  }
  return QStringLiteral("<strong>") + escapeHtmlText(mention.label) + QStringLiteral("</strong>");
}

QString ComposedText::htmlBody() const {
  // Sorts a copy, since the mentions list need not be in text order while the loop moves through
  // the body once from left to right.
  QList<Mention> ordered = mentions;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Mention& a, const Mention& b) { return a.start < b.start; });
  QString html;
  int cursor = 0;
  for (const Mention& mention : ordered) {
    // Skips negative, overlapping and overlong ranges. The cursor stays put, so the text of a
    // skipped mention still comes out as ordinary escaped text.
    if (mention.start < cursor || mention.end > body.size() || mention.end < mention.start) continue;
    if (mention.start > cursor) html += escapeHtmlText(body.mid(cursor, mention.start - cursor));
    html += mentionHtml(mention);
    cursor = mention.end;
  }
  html += escapeHtmlText(body.mid(cursor));
  return html;
}

QStringList ComposedText::mentionedUserIds() const {
  QStringList ids;
  for (const Mention& mention : mentions) {
    if (isUserIdTarget(mention.target) && !ids.contains(mention.target)) ids.append(mention.target);
  }
  return ids;
}

// "@here" does not count: it shows in bold in the HTML body but sets no "room" flag.
bool ComposedText::mentionsRoom() const {
  return std::any_of(mentions.begin(), mentions.end(), [](const Mention& m) { return m.target == kRoom; });
}

Json ComposedText::toContent() const {
  Json content{{"msgtype", "m.text"}, {"body", toStdString(body)}};
  if (mentions.isEmpty()) return content;
  content["format"] = "org.matrix.custom.html";
  content["formatted_body"] = toStdString(htmlBody());
  // Starts as an explicit object, so a message whose only mention is "@here" still carries an
  // empty "m.mentions" block.
  Json block = Json::object();
  const QStringList ids = mentionedUserIds();
  if (!ids.isEmpty()) {
    Json list = Json::array();
    for (const QString& id : ids) list.push_back(toStdString(id));
    block["user_ids"] = std::move(list);
  }
  if (mentionsRoom()) block["room"] = true;
  content["m.mentions"] = std::move(block);
  return content;
}

}  // namespace diz::chat
