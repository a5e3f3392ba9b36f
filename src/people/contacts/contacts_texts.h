#pragma once

#include <QString>

namespace diz::contacts {

enum class ContactsText {
  contactsTitle,
  searchHint,
  noContactsTitle,
  noContactsHint,
  removeContact,
  addContact,
  searchingUsers,
  noUsersFound,
  contactAdded,
  contactRemoved,
  newAccountRule,
  chatCreationFailed,
  accountDeleted,
  newChatTitle,
  startChat,
  create,
  groupNameField,
  descriptionField,
  selectionHint,
  addUserField,
  nobodySelected,
  groupNameMissing,
  scanQrCode,
};

// The text in the current language (the screens' inline language maps).
QString contactsText(ContactsText text);
// "Diese Person kannst du nur über einen Kontaktlink oder QR-Code erreichen — …", translated.
QString contactLinkOnlyText();

// The section heads stay as they are in every language.
inline const QString kMyContactsHead = QStringLiteral("MEINE KONTAKTE");
inline const QString kOtherUsersHead = QStringLiteral("WEITERE NUTZER");

}  // namespace diz::contacts
