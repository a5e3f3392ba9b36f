#pragma once

// What the composer's tests put in place of the platform and the chat: a clock moved by hand
// that runs its delayed calls in time order, a recorder that writes the file it is told to,
// and the actions' record.

#include "backend/base/backend_clock.h"
#include "base/diz_error.h"
#include "chat/composer/voice_recorder.h"
#include "chat/view/composer/composer_controller.h"

#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace diz::chatview::testing {

class ManualClock {
 public:
  backend::Clock clock() {
    return backend::Clock([this] { return QDateTime::fromMSecsSinceEpoch(m_now, Qt::UTC); },
                          [this](std::chrono::milliseconds delay, QObject* context, std::function<void()> action) {
                            m_due.push_back({m_now + delay.count(), m_nextOrder++, context, std::move(action)});
                          });
  }
  // Moves the time on, running every call that falls due on the way, in time order.
  void advance(qint64 ms) {
    const qint64 target = m_now + ms;
    for (;;) {
      auto next = std::min_element(m_due.begin(), m_due.end(), [](const Due& a, const Due& b) {
        return a.at != b.at ? a.at < b.at : a.order < b.order;
      });
      if (next == m_due.end() || next->at > target) break;
      Due due = std::move(*next);
      m_due.erase(next);
      m_now = due.at;
      if (due.context) due.action();
    }
    m_now = target;
  }
  std::size_t pending() const { return m_due.size(); }

 private:
  struct Due {
    qint64 at;
    quint64 order;
    QPointer<QObject> context;
    std::function<void()> action;
  };
  qint64 m_now = 1'700'000'000'000;
  quint64 m_nextOrder = 0;
  std::vector<Due> m_due;
};

class FakeAudioRecorder : public chat::AudioRecorder {
 public:
  QCoro::Task<bool> mayRecord() override { co_return allowed; }
  QCoro::Task<void> start(QString path) override {
    started.append(path);
    co_return;
  }
  QCoro::Task<std::optional<QString>> stop() override {
    stops++;
    if (started.isEmpty()) co_return std::nullopt;
    QFile file(started.last());
    if (file.open(QIODevice::WriteOnly)) file.write(recordedBytes);
    file.close();
    co_return std::as_const(started.last());
  }
  QCoro::Task<void> cancel() override {
    cancels++;
    // The platform leaves what it recorded so far.
    if (!started.isEmpty()) {
      QFile file(started.last());
      if (file.open(QIODevice::WriteOnly)) file.write("opus");
    }
    if (cancelFails) throw DizError(QStringLiteral("Aufnahme hängt"));
    co_return;
  }

  bool allowed = true;
  bool cancelFails = false;
  QByteArray recordedBytes = "OggS opus";
  QStringList started;
  int stops = 0;
  int cancels = 0;
};

// What left the composer through its actions.
struct ActionRecord {
  QStringList sent;
  QList<QList<chat::Mention>> sentMentions;
  QStringList files;
  QList<QPair<QString, qint64>> voice;
  // "room: on" / "room: off"
  QStringList typing;
  int cancelledReplies = 0;

  ComposerActions actions() {
    return {
        [this](const chat::ComposedText& text) {
          sent.append(text.body);
          sentMentions.append(text.mentions);
        },
        [this](const QString& path) { files.append(path); },
        [this](const QString& path, qint64 ms) {
          voice.append({path, ms});
        },
        [this](const QString& room, bool on) {
          typing.append(room + (on ? QStringLiteral(": on") : QStringLiteral(": off")));
        },
        [this] { cancelledReplies++; },
    };
  }
};

}  // namespace diz::chatview::testing
