#pragma once

// The migration's progress as the banner over every screen shows it: one per process, written by
// the running account's UmzugController.

#include "umzug/check/umzug_decision.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

class QJSEngine;
class QQmlEngine;

namespace diz::umzug {

class UmzugProgressBoard : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // "ruht", "laeuft" or "fertig".
  Q_PROPERTY(QString phase READ phase NOTIFY changed)
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(bool finished READ finished NOTIFY changed)
  Q_PROPERTY(QString text READ text NOTIFY changed)
  Q_PROPERTY(int done READ done NOTIFY changed)
  Q_PROPERTY(int total READ total NOTIFY changed)
  // done / total clamped to 0..1; -1 while total is 0 (an indeterminate indicator).
  Q_PROPERTY(double fraction READ fraction NOTIFY changed)
  // The second line: "Bitte die App geöffnet lassen", with "{n} von {m} · " before it once total
  // is 1 or more; empty when finished.
  Q_PROPERTY(QString detail READ detail NOTIFY changed)

 public:
  static UmzugProgressBoard& instance();
  static UmzugProgressBoard* create(QQmlEngine*, QJSEngine*);

  void show(const UmzugProgress& progress);
  const UmzugProgress& progress() const { return m_progress; }

  QString phase() const;
  bool shown() const { return m_progress.phase != UmzugsPhase::ruht; }
  bool finished() const { return m_progress.phase == UmzugsPhase::fertig; }
  QString text() const;
  int done() const { return m_progress.done; }
  int total() const { return m_progress.total; }
  double fraction() const;
  QString detail() const;

 signals:
  void changed();

 private:
  UmzugProgressBoard() = default;
  UmzugProgress m_progress;
};

}  // namespace diz::umzug
