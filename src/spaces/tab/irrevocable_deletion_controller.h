#pragma once

// The dialog before channels lose their data for good: what will be lost, a backup of the
// channels' app data into a folder the user picks, and the name to type before the deletion
// may be confirmed. It deletes nothing itself: the caller does once it is confirmed.

#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

namespace diz::spacenav {

class IrrevocableDeletionController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  // The channel's or section's name, typed to confirm.
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  Q_PROPERTY(QStringList channelIds READ channelIds WRITE setChannelIds NOTIFY changed)
  Q_PROPERTY(QString typed READ typed WRITE setTyped NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool backupMade READ backupMade NOTIFY changed)
  Q_PROPERTY(int fileCount READ fileCount NOTIFY changed)
  Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
  Q_PROPERTY(QString lossText READ lossText NOTIFY changed)
  Q_PROPERTY(QString backupLabel READ backupLabel NOTIFY changed)
  Q_PROPERTY(QString confirmPrompt READ confirmPrompt NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit IrrevocableDeletionController(QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString name() const { return m_name; }
  void setName(const QString& name);
  QStringList channelIds() const { return m_channelIds; }
  void setChannelIds(const QStringList& ids);
  QString typed() const { return m_typed; }
  void setTyped(const QString& text);
  bool busy() const { return m_busy; }
  bool backupMade() const { return m_backupMade; }
  int fileCount() const { return m_fileCount; }
  bool canConfirm() const { return m_backupMade && !m_busy && typedNameMatches(m_name, m_typed); }
  QString lossText() const;
  QString backupLabel() const;
  QString confirmPrompt() const;
  QVariantMap texts() const;

  // Trimmed and in lower case, a non-empty name equal to the typed text.
  static bool typedNameMatches(const QString& name, const QString& typed);

  // Back to the start: no backup, nothing typed.
  Q_INVOKABLE void reset();
  // The backup of the channels into the chosen folder (a local file URL); a failure is shown
  // and leaves the dialog as it was.
  Q_INVOKABLE void backupTo(const QUrl& folder);

 signals:
  void changed();
  // A backup ended, either way.
  void backupFinished();

 private:
  QString m_spaceId;
  QString m_name;
  QStringList m_channelIds;
  QString m_typed;
  bool m_busy = false;
  bool m_backupMade = false;
  int m_fileCount = 0;
  backend::LifetimeToken m_lifetime{"IrrevocableDeletionController"};
};

}  // namespace diz::spacenav
