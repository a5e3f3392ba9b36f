#pragma once

// The privacy screen ("/settings/privacy", "Privatsphäre"): the switches of what others learn
// about the user, who may reach the user, what the keyboard may learn, the screenshot block and
// the link previews, with the deletion of the words the in-app keyboard learned. The switches
// live in the app's settings record; the link previews in the sender's preview fetcher; the
// learned words in the keyboard dictionary. The app's start installs the parts over them.

#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace diz::settings {

// The record's eight switches of the screen.
struct PrivacySwitches {
  bool showOnlineStatus = true;
  bool contactVerifiedOnly = false;
  bool spaceInvitesOnlyFromContacts = true;
  bool sendReadReceipts = true;
  bool keyboardIncognito = false;
  bool blockScreenshots = false;
  bool useInAppKeyboard = false;
  bool keyboardSuggestions = false;

  bool operator==(const PrivacySwitches&) const = default;
};

enum class PrivacySwitch {
  showOnlineStatus,
  contactVerifiedOnly,
  spaceInvitesOnlyFromContacts,
  sendReadReceipts,
  keyboardIncognito,
  blockScreenshots,
  useInAppKeyboard,
  keyboardSuggestions,
};

class PrivacySettingsController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title CONSTANT)
  // One map a row, top to bottom: "key", "title", "line", "on", "kind" ("switch" or "action"),
  // "indented", "divider" (a divider follows the row).
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  Q_PROPERTY(int learnedWords READ learnedWords NOTIFY changed)
  Q_PROPERTY(bool linkPreviews READ linkPreviews NOTIFY changed)

 public:
  struct Parts {
    std::function<PrivacySwitches()> read;
    // The settings controller's setter of the switch; a failed write throws.
    std::function<QCoro::Task<void>(PrivacySwitch, bool)> set;
    std::function<QCoro::Task<void>()> reload;
    // Calls `changed` (as long as `context` lives) whenever the settings record changes.
    std::function<QMetaObject::Connection(QObject* context, std::function<void()> changed)> follow;
    // The own presence: online (true) or unavailable (false).
    std::function<QCoro::Task<void>(bool online)> setPresence;
    std::function<QCoro::Task<bool>()> linkPreviewsEnabled;
    std::function<QCoro::Task<void>(bool)> setLinkPreviews;
    std::function<QCoro::Task<void>()> ensureDictionaryLoaded;
    std::function<int()> learnedWordCount;
    // Empties the dictionary and deletes its file; a failed deletion is logged, not thrown.
    std::function<QCoro::Task<void>()> clearDictionary;
  };

  // Over the parts the app installed (none: the defaults, nothing stored).
  explicit PrivacySettingsController(QObject* parent = nullptr);
  PrivacySettingsController(Parts parts, QObject* parent);
  ~PrivacySettingsController() override;

  static void install(Parts parts);
  static void uninstall();

  QString title() const;
  QVariantList rows() const;
  int learnedWords() const { return m_learnedWords; }
  bool linkPreviews() const { return m_linkPreviews; }
  const PrivacySwitches& switches() const { return m_switches; }

  // After the screen's first frame (on a later turn of the event loop): the switches read again for the account, the
  // link preview switch asked for, the dictionary loaded for its count.
  Q_INVOKABLE void start();
  // A switch row's new value, by its key.
  Q_INVOKABLE void toggle(const QString& key, bool on);
  // "Gelernte Wörter löschen": no confirmation.
  Q_INVOKABLE void deleteLearnedWords();

  QCoro::Task<void> changeOnlineStatus(bool on);
  QCoro::Task<void> changeLinkPreviews(bool on);
  QCoro::Task<void> clearLearnedWords();

  static std::optional<PrivacySwitch> switchOfKey(const QString& key);
  // " Wörter gelernt" after the count, in the current language.
  static QString learnedWordsText(int count);
  static QString wordsDeletedText();

 signals:
  void changed();
  // A snack bar shown for 4 s.
  void notice(const QString& text);
  // A change, the deletion or the start's steps ended.
  void finished();

 private:
  QCoro::Task<void> runStart();
  QCoro::Task<void> runSwitch(PrivacySwitch which, bool on);
  void refresh();

  Parts m_parts;
  PrivacySwitches m_switches;
  // Shown on until the fetcher answers.
  bool m_linkPreviews = true;
  int m_learnedWords = 0;
  QMetaObject::Connection m_follow;
  backend::LifetimeToken m_lifetime{"PrivacySettingsController"};
};

}  // namespace diz::settings
