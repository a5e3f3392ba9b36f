#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

class QSoundEffect;

namespace diz::calls {

// The ringtone of an incoming call: our own ring sound, looped until it is stopped. A stop that
// comes while a start still loads the sound wins (the generation counter).
class RingtonePlayer : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kSound = "qrc:/assets/sounds/klingeln.wav";

  explicit RingtonePlayer(QUrl sound = QUrl(QString::fromLatin1(kSound)), QObject* parent = nullptr);
  ~RingtonePlayer() override;

  void start();
  void stop();

  bool isPlaying() const;
  bool hasPlayer() const { return !m_player.isNull(); }
  quint64 generation() const { return m_generation; }

 signals:
  // Playback began, or failed (then the player is gone again).
  void started();
  void failed(const QString& error);

 private:
  void onStatus(quint64 generation);

  QUrl m_sound;
  QPointer<QSoundEffect> m_player;
  quint64 m_generation = 0;
};

}  // namespace diz::calls
