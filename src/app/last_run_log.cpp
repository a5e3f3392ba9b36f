/*
 * Carries the tail of the debug log from one run to the next through a small text file. start()
 * first hands the old file's text to the DebugLog and then starts a timer; each tick runs flush(),
 * which builds the text anew and replaces the file if lines were added. The order matters, because
 * the first write replaces what the earlier run left. Exceptions in either step are caught and
 * sent to the dev log, so the app runs on without the file.
 */
#include "app/last_run_log.h"

#include "backend/base/detached_task.h"
#include "base/diz_error.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace diz::app {

namespace {

const QString kTag = QStringLiteral("Protokoll");

// Pushes the written bytes to the disk, not just to the system's cache.
bool syncToDisk(QFile& file) {
#ifdef Q_OS_WIN
  return ::_commit(file.handle()) == 0;
#else
  // Reaches only what QFile has already passed to the system, so writeAtomically() calls flush()
  // first.
  return ::fsync(file.handle()) == 0;
#endif
}

// The log quotes server answers and what the user did: for the owner's eyes only.
constexpr QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
// On a folder the execute bit is what allows entering it.
constexpr QFile::Permissions kOwnerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

QString clockText(const QDateTime& time) { return time.time().toString(QStringLiteral("HH:mm:ss")); }

}  // namespace

// The DebugLog is kept by reference and must outlive this object.
LastRunLog::LastRunLog(log::DebugLog& debugLog, QString directory, Clock clock, QObject* parent)
    : QObject(parent), m_debugLog(debugLog), m_directory(std::move(directory)), m_clock(std::move(clock)) {}

LastRunLog& LastRunLog::instance() {
  static LastRunLog* lastRunLog = new LastRunLog(log::DebugLog::instance());
  return *lastRunLog;
}

QDateTime LastRunLog::now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

QCoro::Task<> LastRunLog::start() {
  if (m_timer) co_return;
  try {
    QString directory = m_directory;
    if (directory.isEmpty()) directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (directory.isEmpty()) throw DizError(QStringLiteral("kein Anwendungsverzeichnis gefunden"));
    if (!QDir().mkpath(directory)) {
      throw DizError(QStringLiteral("Verzeichnis %1 lässt sich nicht anlegen").arg(directory));
    }
    QFile::setPermissions(directory, kOwnerOnlyFolder);
    const QString path = QDir(directory).filePath(fileName());
    // Remembered before the read: an unreadable old file is still replaced by this run's.
    m_filePath = path;
    readPreviousRun(path);
  } catch (const std::exception& e) {
    // Not fatal: the timer still starts. If no directory was found, m_filePath stays empty and
    // flush() returns at once.
    log::devLog(kTag, QStringLiteral("Vorlauf nicht lesbar: ") + QString::fromUtf8(e.what()));
  }
  m_timer = new QTimer(this);
  m_timer->setInterval(kFlushIntervalMs);
  connect(m_timer, &QTimer::timeout, this, [this] { backend::startDetached(flush()); });
  m_timer->start();
}

void LastRunLog::readPreviousRun(const QString& path) {
  if (!QFileInfo::exists(path)) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw DizError(QStringLiteral("%1: %2").arg(path, file.errorString()));
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    throw DizError(QStringLiteral("%1: %2").arg(path, file.errorString()));
  }
  // Reports malformed bytes through hasError(); QString::fromUtf8() would silently put replacement
  // characters in.
  QStringDecoder decoder(QStringConverter::Utf8);
  const QString text = decoder(bytes);
  if (decoder.hasError()) throw DizError(QStringLiteral("%1 ist kein gültiges UTF-8").arg(path));
  if (text.trimmed().isEmpty()) return;
  m_debugLog.setPreviousRunText(text);
}

QCoro::Task<> LastRunLog::flush() {
  if (!m_filePath) co_return;
  const qint64 changeCount = m_debugLog.linesWritten();
  // With no line written yet both counts are 0, so an empty log leaves the old file alone.
  if (changeCount == m_writtenChangeCount) co_return;
  // Advanced before the write: a failed write is not retried for the same state.
  m_writtenChangeCount = changeCount;
  try {
    writeAtomically(*m_filePath, buildText().toUtf8());
  } catch (const std::exception& e) {
    log::devLog(kTag, QStringLiteral("Ablage fehlgeschlagen: ") + QString::fromUtf8(e.what()));
  }
}

QString LastRunLog::buildText() const {
  const QList<log::DebugLogEntry> entries = m_debugLog.entriesSnapshot();
  // Read once, so the time and the date in the heading belong to the same moment even around
  // midnight.
  const QDateTime written = now();
  // Gives a heading such as "Stand 14:05:09 am 3.7. — Lauf seit 13:50:00".
  QString text = QStringLiteral("Stand ") + clockText(written) + QStringLiteral(" am ") +
                 QString::number(written.date().day()) + QLatin1Char('.') + QString::number(written.date().month()) +
                 QStringLiteral(". — Lauf seit ") + clockText(m_debugLog.startTime()) + QLatin1Char('\n');
  // With 500 entries first is 380 and entries 380 to 499 are kept; with 80 it is 0 and all are.
  const qsizetype first = entries.size() > kLinesKept ? entries.size() - kLinesKept : 0;
  for (qsizetype i = first; i < entries.size(); ++i) text += entries[i].format() + QLatin1Char('\n');
  return text;
}

void LastRunLog::writeAtomically(const QString& path, const QByteArray& bytes) const {
  // In the same folder as the target, so the rename stays within one file system.
  const QString temporary = path + QStringLiteral(".tmp");
  QFile file(temporary);
  // Created owner-only; a leftover of an older run gets the same before anything is written.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, kOwnerOnlyFile) || !file.setPermissions(kOwnerOnlyFile)) {
    throw DizError(QStringLiteral("%1: %2").arg(temporary, file.errorString()));
  }
  if (file.write(bytes) != bytes.size() || !file.flush() || !syncToDisk(file)) {
    // Taken before close(), which clears the error text.
    const QString reason = file.errorString();
    file.close();
    throw DizError(QStringLiteral("%1: %2").arg(temporary, reason));
  }
  file.close();
  // Only a completed write replaces the file; rename swaps it in one step.
  std::error_code error;
  // Replaces an existing target, which QFile::rename() refuses to do; the error_code form reports
  // a failed rename without throwing.
  std::filesystem::rename(std::filesystem::path(QFile::encodeName(temporary).toStdString()),
                          std::filesystem::path(QFile::encodeName(path).toStdString()), error);
  if (error) {
    throw DizError(QStringLiteral("%1 → %2: %3").arg(temporary, path, QString::fromStdString(error.message())));
  }
}

}  // namespace diz::app

#include "moc_last_run_log.cpp"  // NOLINT(bugprone-suspicious-include): moc output
