#pragma once

// The migration screen at "/settings/umzug": a developer tool beside the automatic migration.
// It starts the migration by hand with the account password, shows the run's reports step by
// step, runs the catch-up check and resets the device to its state before the migration. One
// action at a time; results that arrive after the screen went are dropped.

#include "backend/base/lifetime_token.h"
#include "umzug/run/umzug_report.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <exception>
#include <functional>
#include <optional>

namespace diz::umzug {

class UmzugController;

class UmzugScreenController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool hasReport READ hasReport NOTIFY changed)
  // {label, value, tone ("plain", "muted" or "error")} per row of the report.
  Q_PROPERTY(QVariantList reportRows READ reportRows NOTIFY changed)
  Q_PROPERTY(QString verdict READ verdict NOTIFY changed)
  Q_PROPERTY(bool verdictOk READ verdictOk NOTIFY changed)
  Q_PROPERTY(QString newDeviceText READ newDeviceText NOTIFY changed)
  // Why the old database is still kept; empty when it is not (or nothing was checked yet).
  Q_PROPERTY(QString keptText READ keptText NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  // Where the screen finds the signed-in account's migration; the app's looks in the backend.
  using ControllerSource = std::function<UmzugController*()>;
  static void setControllerSource(ControllerSource source);

  explicit UmzugScreenController(QObject* parent = nullptr);
  ~UmzugScreenController() override;

  bool busy() const { return m_busy; }
  bool hasReport() const { return m_report.has_value(); }
  QVariantList reportRows() const;
  QString verdict() const;
  bool verdictOk() const;
  QString newDeviceText() const;
  QString keptText() const;
  QVariantMap texts() const;
  const std::optional<UmzugReport>& report() const { return m_report; }

  Q_INVOKABLE void start(const QString& password);
  Q_INVOKABLE void check();
  // After the dialog answered true.
  Q_INVOKABLE void reset();

 signals:
  void changed();

 private:
  QCoro::Task<void> runStart(QString password);
  QCoro::Task<void> runCheck();
  QCoro::Task<void> runReset();
  void setBusy(bool busy);
  void showReport(std::optional<UmzugReport> report);
  // Notes a failed run in the debug log and, while the screen lives, shows it as the report.
  static void failRun(const QPointer<UmzugScreenController>& self, const QString& tag, const std::exception_ptr& error);

  bool m_busy = false;
  std::optional<UmzugReport> m_report;
  std::optional<QString> m_newDeviceId;
  backend::LifetimeToken m_lifetime{"UmzugScreenController"};
};

}  // namespace diz::umzug
