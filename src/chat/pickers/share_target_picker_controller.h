#pragma once

#include "backend/base/lifetime_token.h"
#include "chat/pickers/picker_rows.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace diz::pickers {

// The screen "Teilen mit": the chats the user may post in, searched and grouped, and the send
// of the shared files and text to the one tapped. The targets are read once, when the screen is
// built, and kept while it is open.
class ShareTargetPickerController : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // Local paths of the shared files, sent in this order.
  Q_PROPERTY(QStringList files READ files WRITE setFiles NOTIFY sharedChanged)
  // The shared texts joined by a line break; empty when only files came.
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY sharedChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
  Q_PROPERTY(diz::pickers::PickerRowsModel* rows READ rows CONSTANT)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit ShareTargetPickerController(QObject* parent = nullptr);

  QStringList files() const { return m_files; }
  void setFiles(const QStringList& files);
  QString text() const { return m_text; }
  void setText(const QString& text);
  QString query() const { return m_query; }
  void setQuery(const QString& query);
  bool sending() const { return m_sending; }
  PickerRowsModel* rows() { return &m_rows; }
  QVariantMap texts() const;

  // Reads the targets; later calls keep the first list.
  void load();
  void setTargets(const QList<backend::DizRoom>& targets);
  void setTargetRows(QList<PickerRow> rows);
  // "DMs (2)", "Channels (1)", "Space-Channels (3)".
  static QString sectionTitle(ShareSection section, qsizetype rows);

  // Sends the shared content to the room; ignored while a send runs.
  Q_INVOKABLE void sendTo(const QString& roomId);
  QCoro::Task<void> send(QString roomId);
  // Back, without sending.
  Q_INVOKABLE void close();

  void classBegin() override {}
  void componentComplete() override { load(); }

 signals:
  void sharedChanged();
  void queryChanged();
  void sendingChanged();

 private:
  void setSending(bool sending);
  void showRows();

  QStringList m_files;
  QString m_text;
  QString m_query;
  bool m_sending = false;
  bool m_loaded = false;
  QList<PickerRow> m_targets;
  PickerRowsModel m_rows;
  backend::LifetimeToken m_lifetime{"ShareTargetPickerController"};
};

}  // namespace diz::pickers
