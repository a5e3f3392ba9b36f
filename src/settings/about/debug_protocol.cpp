/*
 * Turns the debug log and the state of the installed account into the protocol's texts.
 * readStatusFacts() collects plain values, statusTable() words them as label and value pairs, and
 * exportText() writes such a table together with the counters and lines as one text. counterRows()
 * gives the same counters as maps for the list on screen. Nothing is cached here: the functions
 * work from their arguments and from the app's current state, so two calls can differ.
 */
#include "settings/about/debug_protocol.h"

#include "backend/account_data/account_data_cache.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/mirror_sync_loop.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/state_cache.h"
#include "bridge/native_status_line.h"

#include <QStringList>

#include <cmath>

namespace diz::about {

namespace {

QString none() { return QStringLiteral("(keines)"); }
QString yesNo(bool on) { return on ? QStringLiteral("ja") : QStringLiteral("nein"); }

// Adds no unit after the second number; that is left to the caller. An average of 12, a longest of
// 40 and "ms  max " in between give "12ms  max 40".
QString averageAndLongest(const log::OperationCounter& counter, const QString& between) {
  return QString::number(averageDurationMs(counter)) + between + QString::number(counter.longestDurationMs);
}

}  // namespace

StatusFacts readStatusFacts(const log::DebugLog& debugLog, QString version, std::optional<QString> deviceId,
                            QString keyFingerprint) {
  StatusFacts facts;
  facts.version = std::move(version);
  facts.deviceId = std::move(deviceId);
  facts.keyFingerprint = std::move(keyFingerprint);
  facts.dateTime = debugLog.startTime().toString(QStringLiteral("HH:mm:ss"));
  facts.nativeStatus = bridge::NativeStatusLine::instance().text();
  // This and the values above need no account, so they are filled before the check below can
  // return.
  facts.summary = summaryText(debugLog);
  // Without an installed account the rows say so instead of failing the whole table.
  if (!backend::DizBackend::isInstalled()) return facts;
  const backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  const backend::MirrorService& mirror = graph.mirrorService();
  facts.userId = mirror.userId();
  // The loop may be null; the rows then read "nein" and "(noch keine)" from the defaults.
  if (const backend::MirrorSyncLoop* loop = mirror.syncLoop()) {
    facts.syncRunning = loop->isRunning();
    facts.continuationToken = loop->since();
  }
  const backend::RoomMirror& rooms = graph.roomMirror();
  facts.mirrorFilled = rooms.isLoaded();
  facts.rooms = int(rooms.rooms().size());
  facts.roomsWithoutTime = int(rooms.roomIdsWithoutTime().size());
  facts.roomsWithState = graph.stateCache().roomCount();
  facts.loadedStateTypes = graph.stateCache().loadedTypeCount();
  facts.accountDataTypes = graph.accountDataCache().knownTypeCount();
  return facts;
}

// The table goes into the copied protocol too, so the full token of a usual length appears in
// neither place. "s12345_67890_abc" becomes "…45_67890_abc". A token of 12 characters or fewer is
// shown whole, still after the "…".
QString tokenTail(const std::optional<QString>& token) {
  if (!token || token->isEmpty()) return QStringLiteral("(noch keine)");
  return QStringLiteral("…") + token->right(12);
}

StatusTable statusTable(const StatusFacts& facts) {
  // An empty text counts as missing, so a row never ends up without a value for user or device.
  const auto orNone = [](const std::optional<QString>& text) { return text && !text->isEmpty() ? *text : none(); };
  // Four rows after the version are fixed texts that depend on no fact. The number of rows is the
  // same whatever the facts hold, so a refresh does not shift the rows below the status block.
  return {
      {QStringLiteral("Version"), facts.version},
      {QStringLiteral("Schreibpfade (Block A)"), QStringLiteral("an")},
      {QStringLiteral("Spiegel (Block B)"), QStringLiteral("an")},
      {QStringLiteral("Rückfall ins SDK"), QStringLiteral("AUS (Schnitt)")},
      {QStringLiteral("Bedeutung „SDK\""), QStringLiteral("nicht aus dem Spiegel — Antwort war leer")},
      {QStringLiteral("Konto"), orNone(facts.userId)},
      {kNativeWord + QStringLiteral("-Gerät"), orNone(facts.deviceId)},
      {QStringLiteral("Abgleich läuft"), yesNo(facts.syncRunning)},
      {QStringLiteral("Fortsetzungsmarke"), tokenTail(facts.continuationToken)},
      {QStringLiteral("Spiegel abgeglichen"), yesNo(facts.mirrorFilled)},
      {QStringLiteral("Räume im Spiegel"), QString::number(facts.rooms)},
      {QStringLiteral("Räume ohne Zeitstempel"), QString::number(facts.roomsWithoutTime)},
      {QStringLiteral("Räume mit Zustand"), QString::number(facts.roomsWithState)},
      {QStringLiteral("Zustands-Typen geladen"), QString::number(facts.loadedStateTypes)},
      {QStringLiteral("Konto-Einträge"), QString::number(facts.accountDataTypes)},
      {QStringLiteral("Protokoll seit"), facts.dateTime + QStringLiteral(" (dieser App-Start)")},
      {QStringLiteral("Datenbankschlüssel"), facts.keyFingerprint},
      {QStringLiteral("Zustand Block A"),
       facts.nativeStatus.isEmpty() ? QStringLiteral("noch nichts versucht") : facts.nativeStatus},
      {QStringLiteral("Kurzfassung"), facts.summary},
  };
}

QString summaryText(const log::DebugLog& debugLog) {
  const auto& counters = debugLog.counters();
  if (counters.isEmpty()) return QStringLiteral("noch nichts aufgezeichnet");
  qsizetype native = 0;
  // Iterating a QMap this way yields its values. Kinds of operation are counted, not calls: native
  // calls of 5, 1 and 0 under three keys give "2 von 3". One native call is enough, even beside
  // many fallbacks.
  for (const log::OperationCounter& counter : counters) {
    if (counter.nativeCalls >= 1) ++native;
  }
  return QString::number(native) + QStringLiteral(" von ") + QString::number(counters.size()) +
         QStringLiteral(" Aufrufarten über ") + kNativeWord;
}

qint64 averageDurationMs(const log::OperationCounter& counter) {
  // Keeps the division below away from zero; callers that print a timing check timedCalls
  // themselves and leave the part out.
  if (counter.timedCalls <= 0) return 0;
  // std::llround rounds halves away from zero.
  return std::llround(double(counter.totalDurationMs) / double(counter.timedCalls));
}

// The headings and placeholders are fixed German here, while the screen takes its own from
// translated texts. The order of the log's entries is kept, the reverse of the list on screen.
QString exportText(const log::DebugLog& debugLog, const StatusTable& table) {
  QString out;
  const auto line = [&out](const QString& text) {
    out += text;
    out += QLatin1Char('\n');
  };
  line(QStringLiteral("=== DIZ Debug-Protokoll ==="));
  for (const auto& [label, value] : table) line(label + QStringLiteral(": ") + value);
  // An empty string plus the line break makes a blank line between the parts.
  line({});
  line(QStringLiteral("--- Was läuft womit ---"));
  const auto& counters = debugLog.counters();
  if (counters.isEmpty()) {
    line(QStringLiteral("(noch nichts aufgezeichnet)"));
  } else {
    // A first pass finds the longest key, so the second can pad each key to the same width. With
    // "send" and "timeline" the width is 8 and "send" gets four blanks.
    qsizetype width = 0;
    for (auto it = counters.cbegin(); it != counters.cend(); ++it) width = std::max(width, it.key().size());
    // QMap keeps its keys in ascending code-unit order.
    for (auto it = counters.cbegin(); it != counters.cend(); ++it) {
      const log::OperationCounter& c = it.value();
      // The counts are set right-aligned in five places. A count of six digits is not cut; it only
      // pushes the rest of its row to the right.
      QString row = it.key().leftJustified(width, QLatin1Char(' ')) + QStringLiteral("  ") + kNativeWord +
                    QLatin1Char(' ') + QString::number(c.nativeCalls).rightJustified(5, QLatin1Char(' ')) +
                    QStringLiteral("   SDK ") + QString::number(c.fallbackCalls).rightJustified(5, QLatin1Char(' '));
      if (c.timedCalls > 0)
        row += QStringLiteral("   ø ") + averageAndLongest(c, QStringLiteral("ms  max ")) + QStringLiteral("ms");
      line(row);
    }
  }
  line({});
  line(QStringLiteral("--- Die letzten Zeilen ---"));
  const QList<log::DebugLogEntry> entries = debugLog.entriesSnapshot();
  if (entries.isEmpty()) line(QStringLiteral("(leer)"));
  for (const log::DebugLogEntry& entry : entries) line(entry.format());
  // The part is left out, heading included, when there is no text of a previous run.
  if (const std::optional<QString> previous = debugLog.previousRunText()) {
    line({});
    line(QStringLiteral("--- Voriger Lauf (letzte Zeilen) ---"));
    // Appended as it stands, without the line break that the helper would add.
    out += *previous;
  }
  return out;
}

// Sets no row type; the caller that puts these maps into a list adds it. The order is that of the
// map's keys, the same as in the export.
QVariantList counterRows(const log::DebugLog& debugLog) {
  QVariantList rows;
  const auto& counters = debugLog.counters();
  for (auto it = counters.cbegin(); it != counters.cend(); ++it) {
    const log::OperationCounter& c = it.value();
    rows.append(QVariantMap{
        {QStringLiteral("key"), it.key()},
        {QStringLiteral("native"), c.nativeCalls >= 1},
        {QStringLiteral("nativeText"), kNativeWord + QLatin1Char(' ') + QString::number(c.nativeCalls)},
        {QStringLiteral("fallbackText"), QStringLiteral("SDK ") + QString::number(c.fallbackCalls)},
        {QStringLiteral("timing"),
         c.timedCalls > 0 ? QStringLiteral("ø ") + averageAndLongest(c, QStringLiteral("ms  ↑")) : QString()},
    });
  }
  return rows;
}

}  // namespace diz::about
