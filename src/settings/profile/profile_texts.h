#pragma once

#include <QString>
#include <QVariantMap>

namespace diz::profile {

// The profile's own texts, each in the seven languages of the app.
enum class ProfileText {
  loading,
  loadFailed,
  displayNameHint,
  changeHandle,
  newHandleHint,
  check,
  onlyAllowedChars,
  checkingAvailability,
  handleAvailable,
  handleTaken,
  handleSaved,
  uploadFailed,
  serverRefusedPicture,
  shareProfile,
  endToEnd,
  allChatsEncrypted,
  changePassword,
  contacts,
  manageContacts,
  signOut,
  signOutQuestion,
  signingOut,
  copyLink,
  linkCopied,
};

// The text in the current language.
QString profileText(ProfileText text);
// The texts the screen and its dialogs show, by name.
QVariantMap profileTexts();

}  // namespace diz::profile
