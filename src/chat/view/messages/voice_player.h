#pragma once

// The player of a voice or audio message in its bubble: the file is fetched once through the
// account's media service (op 55), kept as a plain copy in this run's private folder of opened
// attachments, and played through an AudioPlayback (Qt Multimedia on the desktop).

#include "backend/services/media_service.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace diz::chatview {

// Play, pause and seek a local file, with its position and length as they change.
class AudioPlayback : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  virtual void setFile(const QString& path) = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual void seek(qint64 positionMs) = 0;

 signals:
  void playingChanged(bool playing);
  void positionChanged(qint64 positionMs);
  void durationChanged(qint64 durationMs);
  // The file played to its end.
  void finished();
  // The file cannot be played.
  void failed(const QString& error);
};

// Qt Multimedia's player with the default audio output, made on first use.
std::unique_ptr<AudioPlayback> makeQtAudioPlayback();

class VoicePlayer : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The message content's JSON (the bubble's media "source").
  Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY sourceChanged)
  Q_PROPERTY(bool playing READ playing NOTIFY stateChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
  Q_PROPERTY(double positionMs READ positionMs NOTIFY stateChanged)
  Q_PROPERTY(double durationMs READ durationMs NOTIFY stateChanged)
  // How far it played, 0 to 1; 0 while the length is unknown.
  Q_PROPERTY(double progress READ progress NOTIFY stateChanged)
  // While it plays the time left, else the whole length ("mm:ss").
  Q_PROPERTY(QString timeText READ timeText NOTIFY stateChanged)

 public:
  struct Parts {
    // Empty: the installed account's MediaService::download.
    std::function<QCoro::Task<std::optional<QByteArray>>(backend::MediaReference media)> download{};
    // Empty: Qt Multimedia.
    std::function<std::unique_ptr<AudioPlayback>()> makePlayback{};
    // Empty: this run's private folder of opened attachments.
    QString folder{};
  };

  explicit VoicePlayer(QObject* parent = nullptr);
  ~VoicePlayer() override;
  void setParts(Parts parts) { m_parts = std::move(parts); }

  QString source() const { return m_source; }
  void setSource(const QString& source);
  QString fileName() const { return m_fileName; }
  void setFileName(const QString& name);
  bool playing() const { return m_playing; }
  bool loading() const { return m_loading; }
  double positionMs() const { return static_cast<double>(m_positionMs); }
  double durationMs() const { return static_cast<double>(m_durationMs); }
  double progress() const;
  QString timeText() const;
  // Whole minutes with at least two digits, ":", the seconds with two.
  static QString clockText(qint64 ms);

  // Plays (fetching the file the first time) or pauses.
  Q_INVOKABLE void toggle();
  Q_INVOKABLE void seek(double positionMs);
  // Seeks to that share of the length (clamped to 0..1); nothing while the length is unknown.
  Q_INVOKABLE void seekToFraction(double fraction);
  QCoro::Task<void> load();

 signals:
  void sourceChanged();
  void stateChanged();
  // A problem in the user's words (German; translated by the bubble's hooks).
  void problem(const QString& text);

 private:
  void tell(const QString& text);
  void attach(std::unique_ptr<AudioPlayback> playback);

  Parts m_parts;
  QString m_source;
  QString m_fileName;
  std::optional<QString> m_path;
  std::unique_ptr<AudioPlayback> m_playback;
  bool m_playing = false;
  bool m_loading = false;
  qint64 m_positionMs = 0;
  qint64 m_durationMs = 0;
};

}  // namespace diz::chatview
