#pragma once

// The screen "/settings/notifications" ("Benachrichtigungen"): the reception card at its top, the
// master switch, the levels of direct chats, groups and space channels, the feed and reminder
// switches and the preview mode.
// One change at a time: while one runs the screen is busy. The level choices and the feed switch
// are inert while the master switch is off.

#include "backend/base/lifetime_token.h"
#include "notifications/notification_levels.h"
#include "notifications/reception_status.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace diz::notifications {

class NotificationSettingsController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool masterEnabled READ masterEnabled NOTIFY changed)
  // 0 all, 1 mentions only, 2 none.
  Q_PROPERTY(int directLevel READ directLevel NOTIFY changed)
  Q_PROPERTY(int groupLevel READ groupLevel NOTIFY changed)
  // 0 quiet ("leise"), 1 loud ("laut").
  Q_PROPERTY(int spaceLevel READ spaceLevel NOTIFY changed)
  // 0 sender and content, 1 sender only, 2 nothing.
  Q_PROPERTY(int previewMode READ previewMode NOTIFY changed)
  Q_PROPERTY(bool feedEnabled READ feedEnabled NOTIFY changed)
  Q_PROPERTY(bool remindersEnabled READ remindersEnabled NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  // The level choices and the feed switch take input.
  Q_PROPERTY(bool levelsEnabled READ levelsEnabled NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
  // {"title", "line"} of the three level choices, the two space choices, the three previews.
  Q_PROPERTY(QVariantList levelChoices READ levelChoices CONSTANT)
  Q_PROPERTY(QVariantList spaceChoices READ spaceChoices CONSTANT)
  Q_PROPERTY(QVariantList previewChoices READ previewChoices CONSTANT)
  // The reception card; shows nothing while the state is pending or reception runs.
  Q_PROPERTY(diz::notifications::ReceptionCardState* reception READ reception CONSTANT)

 public:
  struct Parts {
    std::function<NotificationSettings()> load;
    std::function<QCoro::Task<bool>(NotificationLevel)> setDirectLevel;
    std::function<QCoro::Task<bool>(NotificationLevel)> setGroupLevel;
    std::function<QCoro::Task<void>(bool)> setMasterEnabled;
    std::function<QCoro::Task<void>(NotificationPreviewMode)> setPreviewMode;
    std::function<SpaceNotifyLevel()> spaceLevel;
    // Answers how many channels could not be switched.
    std::function<QCoro::Task<int>(SpaceNotifyLevel)> setSpaceLevel;
    std::function<QCoro::Task<bool>()> feedEnabled;
    std::function<QCoro::Task<void>(bool)> setFeedEnabled;
    std::function<QCoro::Task<bool>()> remindersEnabled;
    std::function<QCoro::Task<void>(bool)> setRemindersEnabled;
    // The local notification service's enable step; nothing happens on this desktop.
    std::function<QCoro::Task<void>()> enableNotifications;
    // Calls `changed` (as long as `context` lives) when a sync brings new push rules: a switch of
    // the master rule shows once the server's rules say so.
    std::function<void(QObject* context, std::function<void()> changed)> followRules;
    // Calls `resumed` (as long as `context` lives) each time the app is back in the foreground:
    // the screen reads everything anew, as after a visit to the system's settings.
    std::function<void(QObject* context, std::function<void()> resumed)> followForeground;
    // The reception state, asked for each time the screen is built; unset: reception runs.
    std::function<QCoro::Task<DizPushZustand>()> receptionState;
    // The system's notification settings for this app; the card's restart step of the local
    // notification service; the foreground-service host's battery settings. Nothing happens
    // with any of them on this desktop.
    std::function<QCoro::Task<void>()> openSystemNotificationSettings;
    std::function<QCoro::Task<void>()> restartReception;
    std::function<QCoro::Task<void>()> openBatterySettings;
  };

  // Over the signed-in account's services.
  explicit NotificationSettingsController(QObject* parent = nullptr);
  NotificationSettingsController(Parts parts, QObject* parent);
  ~NotificationSettingsController() override;
  static Parts installedParts();
  // The app's lifecycle as installedParts hands it to each screen; empty: never followed.
  using ForegroundFollow = std::function<void(QObject* context, std::function<void()> resumed)>;
  static void installForegroundFollow(ForegroundFollow follow);

  bool masterEnabled() const { return m_settings.masterEnabled; }
  int directLevel() const { return int(m_settings.directLevel); }
  int groupLevel() const { return int(m_settings.groupLevel); }
  int spaceLevel() const { return int(m_spaceLevel); }
  int previewMode() const { return int(m_settings.previewMode); }
  bool feedEnabled() const { return m_feedEnabled; }
  bool remindersEnabled() const { return m_remindersEnabled; }
  bool busy() const { return m_busy; }
  bool levelsEnabled() const { return m_settings.masterEnabled && !m_busy; }
  QVariantMap texts() const;
  QVariantList levelChoices() const;
  QVariantList spaceChoices() const;
  QVariantList previewChoices() const;
  ReceptionCardState* reception() const { return m_reception; }
  // "Einstellung konnte nicht vollständig gespeichert werden. …", in the current language.
  static QString incompleteText();

  Q_INVOKABLE void setMaster(bool enabled);
  Q_INVOKABLE void chooseDirectLevel(int level);
  Q_INVOKABLE void chooseGroupLevel(int level);
  Q_INVOKABLE void chooseSpaceLevel(int level);
  Q_INVOKABLE void setFeed(bool enabled);
  Q_INVOKABLE void setReminders(bool enabled);
  Q_INVOKABLE void choosePreviewMode(int mode);
  // The settings and the space level read again from the caches.
  Q_INVOKABLE void reload();
  // Back in the foreground: the caches, the feed and reminder switches and the reception state
  // read again.
  void redraw();

 signals:
  void changed();
  // A change ended, whichever way.
  void finished();

 private:
  QCoro::Task<void> readSwitches();
  // The frame of a save: busy while the step runs, its failure swallowed (the next start
  // repairs the rules), then finished.
  QCoro::Task<void> runBusy(std::function<QCoro::Task<void>()> step);
  QCoro::Task<void> runLevel(bool direct, NotificationLevel level);
  QCoro::Task<void> runMaster(bool enabled);
  QCoro::Task<void> runSpaceLevel(SpaceNotifyLevel level);
  QCoro::Task<void> runSwitch(std::function<QCoro::Task<void>(bool)> set, bool enabled);
  QCoro::Task<void> runPreview(NotificationPreviewMode mode);
  QCoro::Task<void> enableStep();
  void setBusy(bool busy);

  // The reception state through the parts.
  class Reception : public PushReceptionStatusService {
   public:
    explicit Reception(const Parts& parts);
    QCoro::Task<DizPushZustand> state() override;
    QCoro::Task<void> openNotificationSettings() override;

   private:
    std::function<QCoro::Task<DizPushZustand>()> m_state;
    std::function<QCoro::Task<void>()> m_open;
  };

  Parts m_parts;
  Reception m_receptionSource;
  // A child of the screen: asks for the state once it is built.
  ReceptionCardState* m_reception = nullptr;
  NotificationSettings m_settings;
  SpaceNotifyLevel m_spaceLevel = SpaceNotifyLevel::leise;
  bool m_feedEnabled = true;
  bool m_remindersEnabled = true;
  bool m_busy = false;
  backend::LifetimeToken m_lifetime{"NotificationSettingsController"};
};

}  // namespace diz::notifications
