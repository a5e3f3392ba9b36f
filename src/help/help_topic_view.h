#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

namespace diz::help {

// What the help page of one key shows, resolved for a language: the topic's title and intro, and
// its sections, each as {"id", "heading", "style", "items"} with every item as {"marker", "text"}
// ("style" counts HelpListStyle: 0 paragraphs, 1 bullets, 2 numbers).
class HelpTopicView : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString topic READ topic WRITE setTopic NOTIFY changed)
  Q_PROPERTY(QString languageCode READ languageCode WRITE setLanguageCode NOTIFY changed)
  Q_PROPERTY(QString topicId READ topicId NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString intro READ intro NOTIFY changed)
  Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)

 public:
  using QObject::QObject;

  QString topic() const { return m_topic; }
  void setTopic(const QString& topic);
  QString languageCode() const { return m_languageCode; }
  void setLanguageCode(const QString& code);

  QString topicId() const;
  QString title() const;
  QString intro() const;
  QVariantList sections() const;

 signals:
  void changed();

 private:
  QString m_topic;
  QString m_languageCode = QStringLiteral("de");
};

}  // namespace diz::help
