#pragma once

#include "backend/base/lifetime_token.h"
#include "settings/about/debug_log_lines.h"
#include "settings/about/debug_protocol.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace diz::about {

// The debug protocol screen: the status block, the counters and the newest lines of the app's
// DebugLog, clearing it and copying the whole protocol.
class DebugLogScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The whole protocol as one list: headings, status, counters, then the lines newest first.
  Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  // What the opening loads; tests give their own.
  struct Sources {
    std::function<QString()> version;
    std::function<QCoro::Task<std::optional<QString>>()> deviceId;
    std::function<QCoro::Task<QString>()> deviceSecret;
    std::function<QCoro::Task<void>()> moveServiceTrace;
    std::function<void(const QString&)> putOnClipboard;
  };

  explicit DebugLogScreenState(QObject* parent = nullptr);
  DebugLogScreenState(log::DebugLog& debugLog, Sources sources, QObject* parent = nullptr);

  // The app's sources over the installed account.
  static Sources appSources();

  QAbstractItemModel* rows() { return &m_lines; }
  DebugLogLines& lines() { return m_lines; }
  // The rows above the lines, as the list shows them now.
  QVariantList headRows() const;
  static QVariantMap texts();

  StatusTable statusTable() const;

  // Once per opening: the service's trace moved in, version, device and key fingerprint read.
  Q_INVOKABLE void loadStatus();
  Q_INVOKABLE void clear();
  Q_INVOKABLE void copyProtocol();

  QCoro::Task<void> load();
  bool loaded() const { return m_loaded; }

 signals:
  void changed();
  void copied();

 private:
  void scheduleRefresh();
  void refreshHead();

  log::DebugLog& m_log;
  Sources m_sources;
  DebugLogLines m_lines;
  QString m_version = QStringLiteral("…");
  std::optional<QString> m_deviceId;
  QString m_fingerprint = QStringLiteral("…");
  bool m_refreshScheduled = false;
  bool m_loaded = false;
  backend::LifetimeToken m_lifetime{"DebugLogScreenState"};
};

}  // namespace diz::about
