#pragma once

// What the profile screen reaches: the account's people, media and account data, its contacts
// and contact code, the password change and the sign-out, the device's preferences, the web
// host of the product's links, snack bars and the navigation. An empty part is the installed
// backend's or the app's (withAppDefaults); tests fill their own.

#include "backend/base/backend_models.h"
#include "people/contacts/chat_opening.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::people {
class ContactChanges;
class ContactCodeService;
}  // namespace diz::people

namespace diz::profile {

struct ProfileParts {
  std::function<std::optional<QString>()> ownUserId;
  // The own member record as the mirror holds it (the first name and picture found over the
  // rooms); none without an own user id.
  std::function<std::optional<backend::DizUser>()> profileFromMirror;
  std::function<QCoro::Task<std::optional<backend::DizUser>>(QString userId)> fetchProfile;
  // The stored handle (account data "com.diz.handle").
  std::function<std::optional<QString>()> storedHandle;
  // Writes the handle, then makes it the display name.
  std::function<QCoro::Task<void>(QString handle)> saveHandle;
  std::function<QCoro::Task<QList<backend::DizUser>>(QString term)> searchUsers;
  std::function<QCoro::Task<void>(QString name)> setDisplayName;
  std::function<QCoro::Task<std::optional<QUrl>>(QByteArray bytes, QString fileName, QString mimeType)> upload;
  std::function<QCoro::Task<void>(QUrl uri)> setAvatar;
  // The own verification badge; never fails.
  std::function<QCoro::Task<bool>()> ownVerified;
  std::function<QCoro::Task<QList<backend::DizUser>>()> loadContacts;
  people::ContactChanges* contactChanges = nullptr;
  // The own contact code (the service's, else the cached account data's); none when not valid.
  std::function<std::optional<QString>()> contactCode;
  people::ContactCodeService* contactCodes = nullptr;
  std::function<QCoro::Task<void>(QString current, QString next)> changePassword;
  // The app's sign-in controller's sign-out, once at a time; empty: nothing happens.
  std::function<QCoro::Task<void>()> signOut;
  // "@" + handle or the id up to its server; the same without "@".
  std::function<QString(QString userId)> shortUserId;
  std::function<QString(QString userId)> shortUserName;
  // Where the picture last picked on this device is remembered; none: nowhere.
  std::shared_ptr<backend::PreferencesStore> preferences;
  // The product's web host of the profile links.
  std::function<QString()> webHost;
  // Snack bars of 4 s, plain and in the error colour.
  std::function<void(QString text)> snackBar;
  std::function<void(QString text)> errorSnackBar;
  std::function<QString(std::exception_ptr failure)> errorText;
  // Puts the route on top of the stack.
  std::function<void(QString route)> push;
  contacts::ChatOpeningParts chat;
};

// The installed backend's and the app's parts where `parts` leaves one empty.
ProfileParts withAppDefaults(ProfileParts parts, const QObject* screen);

// The own member record over the mirrored rooms: the first display name that is not empty and
// the first picture, in room order; a room without the own record has its members requested.
std::optional<backend::DizUser> ownProfileFromMirror();

}  // namespace diz::profile
