#pragma once

// What both setup-kit wizards show of a run: running, done, the log line by line (each with its
// tone: "accent" for a line with "✓", "error" for one with "✗", else "secondary") and the run's
// counters. A run starts only for a space the room mirror knows; it writes through the account's
// backend, pausing on the backend's clock. Closing the wizard destroys its state, and the run
// ends at its next progress line.

#include "spaces/kits/kit_run_ports.h"
#include "spaces/space_creation.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace diz::kits {

// The tone a log line is drawn in.
QString logLineTone(const QString& line);

class KitRunState : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY spaceIdChanged)
  Q_PROPERTY(bool running READ running NOTIFY stateChanged)
  Q_PROPERTY(bool done READ done NOTIFY stateChanged)
  Q_PROPERTY(QStringList log READ log NOTIFY logChanged)
  // {"text", "tone"} per line.
  Q_PROPERTY(QVariantList logEntries READ logEntries NOTIFY logChanged)
  Q_PROPERTY(int channelsCreated READ channelsCreated NOTIFY logChanged)
  Q_PROPERTY(int channelsFailed READ channelsFailed NOTIFY logChanged)

 public:
  ~KitRunState() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool running() const { return m_running; }
  bool done() const { return m_done; }
  QStringList log() const;
  QVariantList logEntries() const;
  int channelsCreated() const;
  int channelsFailed() const;

  // Starts the kit for the space; nothing while a run is under way or the space is unknown.
  Q_INVOKABLE void runSetup();

  // What the runs reach; the account's own unless a test set its own.
  void setPorts(KitRunPorts ports) { m_ports = std::move(ports); }

 signals:
  void spaceIdChanged();
  void stateChanged();
  void logChanged();

 protected:
  using RunBody = std::function<QCoro::Task<void>(std::shared_ptr<rooms::SetupKitRun> run, KitRunPorts ports)>;

  explicit KitRunState(QObject* parent = nullptr);
  // The kit's own steps for one run.
  virtual RunBody body() const = 0;

 private:
  static QCoro::Task<void> drive(QPointer<KitRunState> self, std::shared_ptr<rooms::SetupKitRun> run, RunBody body,
                                 KitRunPorts ports);
  void finish(bool reachedEnd);

  QString m_spaceId;
  bool m_running = false;
  bool m_done = false;
  std::optional<KitRunPorts> m_ports;
  std::shared_ptr<rooms::SetupKitRun> m_run;
};

}  // namespace diz::kits
