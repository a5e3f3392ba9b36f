#pragma once

// The account's contact code: the random text in "com.diz.kontaktcode" that the personal contact
// link and QR code carry. Made once per account at the first start of its services (required
// when the account was just registered), renewed on the user's wish; the renewal action of the
// profile with its dialog and notices.

#include "backend/base/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace diz::people {

inline const QString kContactCodeType = QStringLiteral("com.diz.kontaktcode");
// The letters and digits without "I", "O", "l", "0" and "1".
inline constexpr char kContactCodeAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
inline constexpr int kContactCodeLength = 20;

struct ContactCode {
  QString code;
  // Made right after the registration, or renewed.
  bool pflicht = false;

  // The previous content with "code" and "pflicht" set; its other keys stay.
  Json toJson(const std::optional<Json>& previous) const;
  bool operator==(const ContactCode&) const = default;
};

// None for no content, a "code" that is no text or no valid code; "pflicht" counts only as
// the bool true.
std::optional<ContactCode> parseContactCode(const std::optional<Json>& content);
// 20 characters, each drawn on its own from the alphabet by the system's secure random source.
QString generateContactCode();

class ContactCodeService {
 public:
  // The account's data as the service reads and writes it.
  struct AccountData {
    std::function<QCoro::Task<std::optional<Json>>(QString type)> load;
    std::function<QCoro::Task<void>(QString type, Json content)> write;
    // The cached content, without waiting.
    std::function<std::optional<Json>(const QString& type)> cached;
  };

  explicit ContactCodeService(AccountData data);

  // The app's one service, on the account data of the installed account.
  static ContactCodeService& app();
  // The installed account's data store, looked up at each call.
  static AccountData installedAccountData();

  // Makes sure the account has a code; never fails (a failure is logged, the next start of
  // the account services tries again).
  QCoro::Task<void> load();
  // A new required code; fails with the read's or the write's error, keeping the old code.
  QCoro::Task<void> renew();
  // The registration made a new account: the next code made is required.
  void markRequired() { m_markRequired = true; }
  // Sign-out: the account's code is dropped (the registration flag stays for the next one).
  void reset();

  std::optional<ContactCode> current() const { return m_current; }
  bool isMarkedRequired() const { return m_markRequired; }
  // For the contact link: the current code, else the one in the cached account data; none
  // when neither is valid.
  std::optional<QString> linkCode() const;

 private:
  AccountData m_data;
  std::optional<ContactCode> m_current;
  bool m_markRequired = false;
  // Counts the resets, so that an answer for an account signed out meanwhile is dropped.
  int m_generation = 0;
};

// The profile's "renew link" action, for the screen that shows it.
struct ContactLinkRenewalScreen {
  // The renewal dialog; true only for "Link erneuern".
  std::function<QCoro::Task<bool>()> confirm;
  std::function<bool()> isShown;
  // Draws the link and QR code again.
  std::function<void()> redraw;
  // A 4 s notice, on the danger colour when `danger`.
  std::function<void(const QString& text, bool danger)> showNotice;
};

// The dialog's texts, before translation.
struct ContactLinkRenewalTexts {
  static inline const QString title = QStringLiteral("Link erneuern?");
  static inline const QString body = QStringLiteral(
      "Du bekommst einen neuen Kontaktlink und QR-Code. Der bisherige führt danach nicht mehr zu dir — auch nicht "
      "in alten Nachrichten oder auf Ausdrucken. Deine Chats und Kontakte bleiben, wie sie sind.");
  static inline const QString cancel = QStringLiteral("Abbrechen");
  static inline const QString renew = QStringLiteral("Link erneuern");
  static inline const QString done = QStringLiteral("Dein Link ist erneuert. Teile ab jetzt den neuen.");
  static inline const QString failed =
      QStringLiteral("Das Erneuern hat gerade nicht geklappt. Bitte versuche es noch einmal.");
};

QCoro::Task<void> renewContactLink(ContactCodeService& service, ContactLinkRenewalScreen screen);

}  // namespace diz::people
