/*
 * Holds the small text rules around a bubble: spotting a message of a few pictures, cutting the
 * quoted lines from a reply and formatting a time of day. The functions keep no state between
 * calls beyond compiled patterns.
 */
#include "chat/text/message_text.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace diz::chat {

namespace {

// The first code point of a cluster and whether any of its code points marks it as a picture.
bool isEmojiCluster(QStringView cluster) {
  const QList<uint> points = cluster.toUcs4();
  if (points.isEmpty()) {
    return false;
  }
  const uint first = points.first();
  const bool startsLikeEmoji = first >= 0x200D || first == u'#' || first == u'*' || first == 0xA9 || first == 0xAE;
  if (!startsLikeEmoji) {
    return false;
  }
  // A suitable start is not enough: a lone # or © has no point above 0xFF and fails, while #
  // followed by U+FE0F passes.
  for (const uint point : points) {
    if (point > 0xFF || point == 0xFE0F) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool isEmojiOnly(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    return false;
  }
  // Graphemes are counted and not code units, so a picture joined from several code points is one
  // cluster. The views point into trimmed, which has to live as long as the list.
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
  QList<QStringView> clusters;
  qsizetype start = 0;
  while (finder.toNextBoundary() != -1) {
    const qsizetype end = finder.position();
    clusters.append(QStringView(trimmed).mid(start, end - start));
    start = end;
    // Stops at the fourth cluster, so a long text is not walked to its end.
    if (clusters.size() > 3) {
      return false;
    }
  }
  if (clusters.isEmpty()) {
    return false;
  }
  for (const QStringView cluster : clusters) {
    if (!isEmojiCluster(cluster)) {
      return false;
    }
  }
  return true;
}

QString stripReplyFallback(const QString& text) {
  const QStringList lines = text.split(u'\n');
  qsizetype index = 0;
  while (index < lines.size() && lines.at(index).startsWith(u'>')) {
    ++index;
  }
  // Text without a quote is returned untouched, with its outer blanks; only a stripped one is
  // trimmed.
  if (index == 0) {
    return text;
  }
  while (index < lines.size() && lines.at(index).trimmed().isEmpty()) {
    ++index;
  }
  const QString rest = lines.mid(index).join(u'\n').trimmed();
  // A message of nothing but quote lines keeps its full text and does not turn up empty.
  return rest.isEmpty() ? text : rest;
}

QString hourMinutePattern(const QLocale& locale) {
  // The locale's short time without seconds and without a day period, on a 24-hour clock.
  QString pattern = locale.timeFormat(QLocale::ShortFormat);
  static const QRegularExpression seconds(QStringLiteral("[:.]?s+"));
  static const QRegularExpression dayPeriod(QStringLiteral("\\s*[aA][pP]?\\s*"));
  static const QRegularExpression twelveHours(QStringLiteral("h+"));
  // Each removal takes the separator or blanks next to it: HH:mm:ss becomes HH:mm, and h:mm AP
  // becomes h:mm and then HH:mm. The hour pattern is case-sensitive, so a locale's own H:mm stays
  // as it is.
  pattern.remove(seconds);
  pattern.remove(dayPeriod);
  pattern.replace(twelveHours, QStringLiteral("HH"));
  pattern = pattern.trimmed();
  // A pattern left without hours or minutes would show half a time, so the fixed form steps in.
  if (!pattern.contains(u'H') || !pattern.contains(u'm')) {
    return QStringLiteral("HH:mm");
  }
  return pattern;
}

QString formatLocalTimeHm(const QDateTime& time, const QLocale& locale) {
  return locale.toString(time.toLocalTime().time(), hourMinutePattern(locale));
}

QString formatLocalTimeHm(const QDateTime& time) { return formatLocalTimeHm(time, QLocale()); }

}  // namespace diz::chat
