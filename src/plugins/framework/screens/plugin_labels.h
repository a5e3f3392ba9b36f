#pragma once

// The words every family's plugin screens share, in the current language, and the same for QML
// as the singleton PluginLabels.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>

namespace diz::plugins {

QString labelCancel();
QString labelEdit();
QString labelDelete();
QString labelSave();
QString labelAssignTo();
QString labelChannel();
QString labelFolder();
// "Gesamt" (Total): the sum row of a table.
QString labelTotal();

// The score counter's shared words.
// "Punktezähler" (Score Counter): the catalog name of the score counter.
QString labelScoreCounter();
// "Fehler" (Error).
QString labelError();
// "Keine Chats" (No chats).
QString labelNoChats();
// "Kontakte" (Contacts).
QString labelContacts();
// The shared words of the cash, tally and score plugins, each from its own seven-language map
// (the current language's word, else the English one).
QString labelConfirmationCode();
QString labelAdd();
QString labelName();
QString labelAddItem();
QString labelRename();
// "Link" (Link): a link in a rich text.
QString labelLink();
QString labelAddExpense();
QString labelNoChannelsYet();
QString labelNoSectionsYet();
// The words of the calendar, attendance and event screens that other families show as well.
QString labelAllowedRoles();
QString labelVisibility();
QString labelExportFailed();
QString labelExportCsv();
QString labelExportPdf();
QString labelAddGuest();
QString labelGuestName();
QString labelTitle();
QString labelCategory();
QString labelAll();
QString labelToday();
QString labelJoin();
// Whether the id names a person added by name rather than by account: it begins with
// "custom::" (case as written).
bool customCategoryKey(const QString& id);
// The error's user text in the snack bar's error colour, unless the screen is gone.
void showThemedErrorSnack(const QPointer<QObject>& screen, const std::exception_ptr& error);
// The notes' shared words: "Ohne Titel", "Archiv", "Notizen" and the note deletion's warning.
QString labelUntitled();
QString labelArchive();
QString labelNotes();
QString labelNoteCannotBeRestored();
// Whether the room mirror holds the room and the own membership in it is join; false without an
// installed backend.
bool isJoined(const QString& roomId);

class PluginLabels : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  Q_INVOKABLE static QString cancel() { return labelCancel(); }
  Q_INVOKABLE static QString edit() { return labelEdit(); }
  Q_INVOKABLE static QString remove() { return labelDelete(); }
  Q_INVOKABLE static QString save() { return labelSave(); }
  Q_INVOKABLE static QString assignTo() { return labelAssignTo(); }
  Q_INVOKABLE static QString channel() { return labelChannel(); }
  Q_INVOKABLE static QString folder() { return labelFolder(); }
  Q_INVOKABLE static QString total() { return labelTotal(); }
  // The score counter's.
  Q_INVOKABLE static QString scoreCounter() { return labelScoreCounter(); }
  Q_INVOKABLE static QString error() { return labelError(); }
  Q_INVOKABLE static QString noChats() { return labelNoChats(); }
  Q_INVOKABLE static QString contacts() { return labelContacts(); }

  Q_INVOKABLE static QString confirmationCode() { return labelConfirmationCode(); }
  Q_INVOKABLE static QString add() { return labelAdd(); }
  Q_INVOKABLE static QString name() { return labelName(); }
  Q_INVOKABLE static QString addItem() { return labelAddItem(); }
  Q_INVOKABLE static QString rename() { return labelRename(); }
  Q_INVOKABLE static QString link() { return labelLink(); }
  Q_INVOKABLE static QString addExpense() { return labelAddExpense(); }
  Q_INVOKABLE static QString noChannelsYet() { return labelNoChannelsYet(); }
  Q_INVOKABLE static QString noSectionsYet() { return labelNoSectionsYet(); }
  Q_INVOKABLE static QString allowedRoles() { return labelAllowedRoles(); }
  Q_INVOKABLE static QString visibility() { return labelVisibility(); }
  Q_INVOKABLE static QString exportFailed() { return labelExportFailed(); }
  Q_INVOKABLE static QString exportCsv() { return labelExportCsv(); }
  Q_INVOKABLE static QString exportPdf() { return labelExportPdf(); }
  Q_INVOKABLE static QString addGuest() { return labelAddGuest(); }
  Q_INVOKABLE static QString guestName() { return labelGuestName(); }
  Q_INVOKABLE static QString title() { return labelTitle(); }
  Q_INVOKABLE static QString category() { return labelCategory(); }
  Q_INVOKABLE static QString all() { return labelAll(); }
  Q_INVOKABLE static QString today() { return labelToday(); }
  Q_INVOKABLE static QString join() { return labelJoin(); }
  Q_INVOKABLE static QString untitled() { return labelUntitled(); }
  Q_INVOKABLE static QString archive() { return labelArchive(); }
  Q_INVOKABLE static QString notes() { return labelNotes(); }
  Q_INVOKABLE static QString noteCannotBeRestored() { return labelNoteCannotBeRestored(); }
  Q_INVOKABLE static bool joined(const QString& roomId) { return isJoined(roomId); }
};

}  // namespace diz::plugins
