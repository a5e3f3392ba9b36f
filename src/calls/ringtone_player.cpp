/*
 * Plays one looped sound through a QSoundEffect that lives from start() to stop(). start() sets
 * the source, and both the status signal and a direct call lead to onStatus(), which begins
 * playback or reports an error. The generation number ties each status report to its start, so a
 * late report from a player already stopped changes nothing.
 */
#include "calls/ringtone_player.h"

#include "log/debug_log.h"
#include "log/dev_log.h"

#include <QSoundEffect>

namespace diz::calls {

RingtonePlayer::RingtonePlayer(QUrl sound, QObject* parent) : QObject(parent), m_sound(std::move(sound)) {}

RingtonePlayer::~RingtonePlayer() { stop(); }

bool RingtonePlayer::isPlaying() const { return m_player && m_player->isPlaying(); }

void RingtonePlayer::start() {
  if (m_player) return;
  const quint64 generation = ++m_generation;
  auto* player = new QSoundEffect(this);
  player->setLoopCount(QSoundEffect::Infinite);
  m_player = player;
  // Connected before the source is set, so a status change during setSource() is not missed.
  connect(player, &QSoundEffect::statusChanged, this, [this, generation] { onStatus(generation); });
  player->setSource(m_sound);
  // A sound already loaded reports no change.
  onStatus(generation);
}

void RingtonePlayer::onStatus(quint64 generation) {
  QSoundEffect* player = m_player.data();
  if (!player || generation != m_generation) return;
  // The signal and the direct call may both find the sound ready; the isPlaying() test keeps the
  // second from playing again.
  if (player->status() == QSoundEffect::Ready && !player->isPlaying()) {
    player->play();
    log::DebugLog::instance().note(QStringLiteral("Anruf: Klingelton laeuft"));
    emit started();
  } else if (player->status() == QSoundEffect::Error) {
    const QString error = QStringLiteral("Klingelton nicht ladbar: ") + m_sound.toString();
    log::DebugLog::instance().note(QStringLiteral("Anruf: Klingelton nicht abspielbar: ") + error);
    log::devLog(QStringLiteral("Klingelton"), error);
    // The player is dropped before the signal, so a slot on failed() can call start() again at
    // once.
    stop();
    emit failed(error);
  }
}

void RingtonePlayer::stop() {
  ++m_generation;
  QSoundEffect* player = m_player.data();
  m_player.clear();
  if (!player) return;
  player->stop();
  // Deleted later because stop() can run inside this effect's own statusChanged signal.
  player->deleteLater();
}

}  // namespace diz::calls

#include "moc_ringtone_player.cpp"  // NOLINT(bugprone-suspicious-include): moc output
