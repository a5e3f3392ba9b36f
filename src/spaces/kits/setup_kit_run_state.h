#pragma once

// The club kit's wizard ("Vereins-Kit"): the number of teams (1 to 5, three at first), the
// preview of what the run makes, and the run itself. The preview is simpler than the run: one
// board role and three board channels, so its summary line counts fewer than the run makes.

#include "spaces/kits/kit_run_state.h"

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace diz::kits {

// The base is named in full: the QML type registration resolves it only so.
class SetupKitRunState : public diz::kits::KitRunState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int teamCount READ teamCount NOTIFY teamCountChanged)
  Q_PROPERTY(bool canRemoveTeam READ canRemoveTeam NOTIFY teamCountChanged)
  Q_PROPERTY(bool canAddTeam READ canAddTeam NOTIFY teamCountChanged)
  // {"title", "channels", "role"}: the board's card, then one per team.
  Q_PROPERTY(QVariantList previewCards READ previewCards NOTIFY teamCountChanged)
  Q_PROPERTY(QString previewSummary READ previewSummary NOTIFY teamCountChanged)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
  // The catalog entry's icon (a Material code point).
  Q_PROPERTY(int headerIcon READ headerIcon CONSTANT)

 public:
  explicit SetupKitRunState(QObject* parent = nullptr);

  int teamCount() const { return m_teams; }
  bool canRemoveTeam() const;
  bool canAddTeam() const;
  Q_INVOKABLE void removeTeam();
  Q_INVOKABLE void addTeam();
  QVariantList previewCards() const;
  QString previewSummary() const;
  QVariantMap texts() const;
  int headerIcon() const;

 signals:
  void teamCountChanged();

 protected:
  RunBody body() const override;

 private:
  int m_teams = 3;
};

}  // namespace diz::kits
