/*
 * Keeps one progress value for the whole process and offers it to QML. UmzugController writes
 * through show, whose changed signal makes the bindings read the derived values again.
 */
#include "umzug/check/umzug_progress_board.h"

#include "ui/i18n.h"

#include <QQmlEngine>

#include <algorithm>

namespace diz::umzug {

UmzugProgressBoard& UmzugProgressBoard::instance() {
  // Allocated once and never deleted, so controllers can still write to it during shutdown.
  static UmzugProgressBoard* board = new UmzugProgressBoard();
  return *board;
}

UmzugProgressBoard* UmzugProgressBoard::create(QQmlEngine*, QJSEngine*) {
  UmzugProgressBoard* board = &instance();
  // Without this the QML engine could delete an object that C++ still uses.
  QQmlEngine::setObjectOwnership(board, QQmlEngine::CppOwnership);
  return board;
}

void UmzugProgressBoard::show(const UmzugProgress& progress) {
  if (progress == m_progress) return;
  m_progress = progress;
  emit changed();
}

QString UmzugProgressBoard::phase() const {
  switch (m_progress.phase) {
    case UmzugsPhase::ruht: return QStringLiteral("ruht");
    case UmzugsPhase::laeuft: return QStringLiteral("laeuft");
    case UmzugsPhase::fertig: return QStringLiteral("fertig");
  }
  return {};
}

// Translated on reading, so the stored text stays the source string.
QString UmzugProgressBoard::text() const { return ui::I18n::translate(m_progress.text); }

double UmzugProgressBoard::fraction() const {
  if (m_progress.total <= 0) return -1.0;
  // 3 of 12 gives 0.25; the clamp holds 13 of 12 at 1.0.
  return std::clamp(static_cast<double>(m_progress.done) / static_cast<double>(m_progress.total), 0.0, 1.0);
}

QString UmzugProgressBoard::detail() const {
  if (finished()) return {};
  QString keepOpen = ui::I18n::translate(QString::fromUtf8("Bitte die App geöffnet lassen"));
  if (m_progress.total < 1) return keepOpen;
  return ui::I18n::translate(QString::fromUtf8("{n} von {m}"),
                             {{QStringLiteral("n"), m_progress.done}, {QStringLiteral("m"), m_progress.total}}) +
         QString::fromUtf8(" · ") + keepOpen;
}

}  // namespace diz::umzug

#include "moc_umzug_progress_board.cpp"  // NOLINT(bugprone-suspicious-include): moc output
