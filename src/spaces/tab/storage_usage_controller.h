#pragma once

// The storage card of a space or of the own account: the request made when the view opens, a
// progress circle meanwhile, a retry row when it failed, otherwise one card per usage with its
// bar, its sizes and the warning when almost full.

#include "backend/base/lifetime_token.h"
#include "spaces/storage_usage.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace diz::spacenav {

class StorageUsageController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(bool showOwn READ showOwn WRITE setShowOwn NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool unavailable READ unavailable NOTIFY changed)
  // {"title", "sizes", "fraction", "almostFull", "footer"} per card, own first.
  Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  using Fetch = std::function<QCoro::Task<rooms::StorageUsageReport>(std::optional<QString> spaceId)>;

  explicit StorageUsageController(QObject* parent = nullptr);

  // Where the request goes (tests); unset: the installed account's home server with its token.
  void setFetch(Fetch fetch) { m_fetch = std::move(fetch); }

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool showOwn() const { return m_showOwn; }
  void setShowOwn(bool on);
  bool loading() const { return m_loading; }
  bool unavailable() const { return !m_loading && !m_report; }
  QVariantList cards() const;
  QVariantMap texts() const;

  // One card's row of values for a usage.
  static QVariantMap cardOf(const QString& title, const rooms::StorageUsage& usage);

  // Starts the request again (the view calls it when it opens and from "Erneut").
  Q_INVOKABLE void reload();

 signals:
  void changed();

 private:
  Fetch m_fetch;
  QString m_spaceId;
  bool m_showOwn = false;
  bool m_loading = false;
  int m_generation = 0;
  std::optional<rooms::StorageUsageReport> m_report;
  backend::LifetimeToken m_lifetime{"StorageUsageController"};
};

}  // namespace diz::spacenav
