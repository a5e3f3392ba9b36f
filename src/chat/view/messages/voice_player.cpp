/*
 * Plays one voice message, fetching it the first time it is toggled. load downloads the
 * attachment, writes it to a plain file and attaches a playback, and from then on toggle just
 * pauses or resumes. The playing flag and position follow the playback's signals, not the calls
 * made to it. A new source drops file and playback, so the next toggle loads again.
 */
#include "chat/view/messages/voice_player.h"

#include "backend/base/detached_task.h"
#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "chat/view/messages/attachment_opening.h"
#include "chat/view/messages/bubble_hooks.h"

#include <QAudioOutput>
#include <QDateTime>
#include <QMediaPlayer>
#include <QPointer>

#include <algorithm>

namespace diz::chatview {

namespace {

class QtAudioPlayback : public AudioPlayback {
 public:
  QtAudioPlayback() {
    // QMediaPlayer gives no sound until it has an audio output.
    m_player.setAudioOutput(&m_output);
    connect(&m_player, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) { emit playingChanged(state == QMediaPlayer::PlayingState); });
    connect(&m_player, &QMediaPlayer::positionChanged, this, &AudioPlayback::positionChanged);
    connect(&m_player, &QMediaPlayer::durationChanged, this, &AudioPlayback::durationChanged);
    connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
      if (status == QMediaPlayer::EndOfMedia) emit finished();
    });
    connect(&m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& error) { emit failed(error); });
  }
  void setFile(const QString& path) override { m_player.setSource(QUrl::fromLocalFile(path)); }
  void play() override { m_player.play(); }
  void pause() override { m_player.pause(); }
  void seek(qint64 positionMs) override { m_player.setPosition(positionMs); }

 private:
  // Declared before the player, so it is destroyed after the player that points to it.
  QAudioOutput m_output;
  QMediaPlayer m_player;
};

}  // namespace

void VoicePlayer::tell(const QString& text) {
  BubbleHooks::current().showTranslated(text);
  emit problem(text);
}

std::unique_ptr<AudioPlayback> makeQtAudioPlayback() { return std::make_unique<QtAudioPlayback>(); }

VoicePlayer::VoicePlayer(QObject* parent) : QObject(parent) {}

VoicePlayer::~VoicePlayer() = default;

void VoicePlayer::setSource(const QString& source) {
  if (source == m_source) return;
  m_source = source;
  // toggle loads whenever the path or the playback is missing, so clearing both makes it fetch the
  // new source.
  m_path.reset();
  m_playback.reset();
  m_playing = false;
  m_positionMs = 0;
  // The length the message names (milliseconds in "info"."duration") until the file tells its own.
  m_durationMs = 0;
  // With exceptions turned off, unreadable JSON gives a value that is not an object, and the
  // length stays 0.
  const Json content = Json::parse(source.toStdString(), nullptr, false);
  if (content.is_object()) {
    const auto info = content.find("info");
    if (info != content.end() && info->is_object()) {
      const auto duration = info->find("duration");
      if (duration != info->end() && duration->is_number()) {
        // Fractions are cut and negative lengths become 0: 4200.7 gives 4200 and -5 gives 0.
        m_durationMs = std::max<qint64>(0, static_cast<qint64>(duration->get<double>()));
      }
    }
  }
  emit sourceChanged();
  emit stateChanged();
}

void VoicePlayer::setFileName(const QString& name) {
  if (name == m_fileName) return;
  m_fileName = name;
  emit sourceChanged();
}

// Takes ownership of the playback and mirrors its signals into the player's state. Replacing one
// destroys it, which also ends its connections.
void VoicePlayer::attach(std::unique_ptr<AudioPlayback> playback) {
  m_playback = std::move(playback);
  if (!m_playback) return;
  connect(m_playback.get(), &AudioPlayback::playingChanged, this, [this](bool playing) {
    m_playing = playing;
    emit stateChanged();
  });
  connect(m_playback.get(), &AudioPlayback::positionChanged, this, [this](qint64 position) {
    m_positionMs = position;
    emit stateChanged();
  });
  connect(m_playback.get(), &AudioPlayback::durationChanged, this, [this](qint64 duration) {
    // A player that does not know the length yet says 0: the message's own length stays.
    if (duration <= 0) return;
    m_durationMs = duration;
    emit stateChanged();
  });
  // At the end it goes back to the start.
  connect(m_playback.get(), &AudioPlayback::finished, this, [this] {
    m_playing = false;
    m_positionMs = 0;
    // Rewinds the file as well as the shown position, so the next toggle plays from the beginning.
    if (m_playback) m_playback->seek(0);
    emit stateChanged();
  });
  connect(m_playback.get(), &AudioPlayback::failed, this, [this](const QString&) {
    m_playing = false;
    emit stateChanged();
    tell(QStringLiteral("Die Datei liess sich nicht öffnen."));
  });
}

QCoro::Task<void> VoicePlayer::load() {
  // The player may be destroyed while a wait is running. After each one this pointer is checked
  // before members are touched, and what is needed later is copied into locals.
  const QPointer<VoicePlayer> self(this);
  const Json content = Json::parse(m_source.toStdString(), nullptr, false);
  auto download = m_parts.download;
  if (!download && backend::DizBackend::isInstalled()) {
    download = [&media = backend::DizBackend::instance().graph().mediaService()](backend::MediaReference reference) {
      return media.download(std::move(reference));
    };
  }
  const QString folder = m_parts.folder.isEmpty() ? openAttachmentsDir() : m_parts.folder;
  const QString name = m_fileName.isEmpty() ? QStringLiteral("sprachnachricht.ogg") : m_fileName;
  // Makes toggle ignore further clicks until the download has ended.
  m_loading = true;
  emit stateChanged();
  std::optional<QByteArray> bytes;
  // Content that names neither "url" nor "file" is not requested and ends as not loadable, like a
  // failed or empty download.
  if (download && content.is_object() && (content.contains("url") || content.contains("file"))) {
    QCoro::Task<std::optional<QByteArray>> fetching = download(backend::MediaReference{content});
    bytes = co_await std::move(fetching);
  }
  if (!self) co_return;
  m_loading = false;
  std::optional<QString> path;
  if (bytes && !bytes->isEmpty()) {
    // As with every opened attachment, the encrypted copy is kept first; a store that cannot
    // write it stops the playing.
    bool kept = true;
    if (const auto keepEncrypted = encryptedCopyWriter()) {
      try {
        QCoro::Task<void> keeping = keepEncrypted(keptCopyName(backend::MediaReference{content}, name), *bytes);
        co_await std::move(keeping);
      } catch (...) {
        // A local of the coroutine, so it can be set before it is known whether the player still
        // exists.
        kept = false;
      }
      if (!self) co_return;
    }
    if (kept) path = writePlainAttachmentFile(folder, name, *bytes, QDateTime::currentDateTimeUtc());
  }
  if (!path) {
    emit stateChanged();
    tell(QStringLiteral("Anhang nicht ladbar"));
    co_return;
  }
  m_path = path;
  // The signals have to be connected before setFile and play, or the first length and playing
  // changes would be missed.
  attach(m_parts.makePlayback ? m_parts.makePlayback() : makeQtAudioPlayback());
  if (m_playback) {
    m_playback->setFile(*m_path);
    m_playback->play();
  }
  emit stateChanged();
}

void VoicePlayer::toggle() {
  if (m_loading) return;
  if (!m_playback || !m_path) {
    backend::startDetached(load());
    return;
  }
  if (m_playing) {
    m_playback->pause();
  } else {
    m_playback->play();
  }
}

void VoicePlayer::seek(double positionMs) {
  // Without a playback the call does nothing; positions before the start become 0.
  if (m_playback) m_playback->seek(std::max<qint64>(0, static_cast<qint64>(positionMs)));
}

void VoicePlayer::seekToFraction(double fraction) {
  // With an unknown length a fraction names no position. For 8000 ms, 0.25 seeks to 2000 and 1.5
  // to the end.
  if (m_durationMs < 1 || !m_playback) return;
  const double share = std::clamp(fraction, 0.0, 1.0);
  seek(share * static_cast<double>(m_durationMs));
}

double VoicePlayer::progress() const {
  if (m_durationMs < 1) return 0;
  // The clamp holds a position past the named length at 1; 3000 of 12000 ms gives 0.25.
  return std::clamp(static_cast<double>(m_positionMs) / static_cast<double>(m_durationMs), 0.0, 1.0);
}

QString VoicePlayer::clockText(qint64 ms) {
  // Whole seconds, rounded down: 75400 ms reads "01:15". Minutes are not split into hours, so
  // 3725000 ms reads "62:05".
  const qint64 seconds = std::max<qint64>(0, ms) / 1000;
  return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString VoicePlayer::timeText() const {
  // Counts down while playing: 10000 of 75000 ms leaves "01:05". Paused or stopped, the full
  // length is shown.
  if (m_playing && m_durationMs >= 1) return clockText(m_durationMs - m_positionMs);
  return clockText(m_durationMs);
}

}  // namespace diz::chatview

#include "moc_voice_player.cpp"  // NOLINT(bugprone-suspicious-include): moc output
