#pragma once

// The words every family's plugin screens share, in the current language, and the same for QML
// as the singleton PluginLabels.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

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

// The score counter's shared words and test (beside the tally's and the group cash's).
// "Punktezähler" (Score Counter): the catalog name of the score counter.
QString labelScoreCounter();
// "Fehler" (Error).
QString labelError();
// "Keine Chats" (No chats).
QString labelNoChats();
// "Kontakte" (Contacts).
QString labelContacts();
// Whether the mirror holds the room and the own membership in it is join; false without an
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
};

}  // namespace diz::plugins
