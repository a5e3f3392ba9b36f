/*
 * Finds where mentions stand in a message's shown text by reading the anchors of its HTML body and
 * searching for their labels in the plain text. An anchor counts only if its label really names
 * the user it points to, so a link cannot show one person and mean another. Labels are searched
 * for from left to right, which gives ranges in ascending order without overlap.
 */
#include "chat/text/mention_ranges.h"

#include "base/text.h"
#include "chat/text/message_text.h"

#include <QRegularExpression>

namespace diz::chat {

namespace {

// Groups 1 and 2 hold the target and label of a user anchor, group 3 a room-wide mention. A label
// with nested tags does not match, since it may not contain an opening angle bracket.
const QRegularExpression& mentionAnchorPattern() {
  static const QRegularExpression pattern(
      QStringLiteral(
          R"re(<a\s+href="https://matrix\.to/#/([^"]+)"\s*>([^<]+)</a>|<strong>(@(?:room|here))</strong>)re"),
      QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

QString decodedLabel(QString label) {
  label.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
  label.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  label.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  label.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  // The ampersand has to come last: &amp;lt; stands for the text &lt; and would turn into a bare
  // bracket if it were decoded first.
  label.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return label;
}

// "@name:server" with nothing blank in it.
bool isUserId(const QString& target) {
  static const QRegularExpression pattern(QStringLiteral(R"(^@[^\s:]+:\S+$)"));
  return pattern.match(target).hasMatch();
}

}  // namespace

bool labelNamesUser(const QString& label, const QString& userId, const MemberNameLookup& memberName,
                    const QString& ownServer) {
  // Anchors to rooms also match the pattern; their targets do not begin with @ and end here.
  if (!isUserId(userId)) {
    return false;
  }
  const QString name = label.startsWith(u'@') ? label.mid(1).trimmed() : label.trimmed();
  if (name.isEmpty()) {
    return false;
  }
  const QString bareId = userId.mid(1);
  const QString localPart = bareId.section(u':', 0, 0);
  // Takes everything after the first colon, so @alice:example.org:8448 gives the server
  // example.org:8448 with its port.
  const QString server = bareId.section(u':', 1);
  if (name.compare(userId, Qt::CaseInsensitive) == 0 || name.compare(bareId, Qt::CaseInsensitive) == 0) {
    return true;
  }
  // The same local part on another server is another person.
  if (!ownServer.isEmpty() && server.compare(ownServer, Qt::CaseInsensitive) == 0 &&
      name.compare(localPart, Qt::CaseInsensitive) == 0) {
    return true;
  }
  if (!memberName) {
    return false;
  }
  const std::optional<QString> displayName = memberName(userId);
  return displayName && !displayName->trimmed().isEmpty() &&
         name.compare(displayName->trimmed(), Qt::CaseInsensitive) == 0;
}

QList<MentionRange> mentionRanges(const backend::DizMessage& message, const MemberNameLookup& memberName,
                                  const QString& ownServer) {
  const Json& content = message.content.value();
  if (!content.is_object()) {
    return {};
  }
  const auto formatted = content.find("formatted_body");
  if (formatted == content.end() || !formatted->is_string()) {
    return {};
  }
  const QString html = toQString(formatted->get_ref<const std::string&>());
  if (html.isEmpty()) {
    return {};
  }
  // The offsets count in this text without the quote lines, so a caller has to apply them to the
  // same stripped text and not to the raw displayText.
  const QString text = stripReplyFallback(message.displayText);
  QList<MentionRange> ranges;
  qsizetype position = 0;
  QRegularExpressionMatchIterator matches = mentionAnchorPattern().globalMatch(html);
  while (matches.hasNext()) {
    const QRegularExpressionMatch match = matches.next();
    QString target;
    QString label;
    // A group that took no part in the match starts at -1, which tells the two alternatives apart.
    if (match.capturedStart(1) >= 0) {
      target = match.captured(1);
      label = decodedLabel(match.captured(2));
      // A label that names someone else is no mention of the target; it stays plain text.
      if (!labelNamesUser(label, target, memberName, ownServer)) {
        continue;
      }
    } else {
      target = match.captured(3);
      label = target;
    }
    // Searching on from the last hit keeps repeated names apart: in "Hi @bob and @bob" the first
    // is 3 to 7 and the second 12 to 16. A label that is not found leaves the position where it
    // was.
    const qsizetype index = text.indexOf(label, position);
    if (index < 0) {
      continue;
    }
    ranges.append({index, index + label.size(), target});
    position = index + label.size();
  }
  return ranges;
}

}  // namespace diz::chat
