#pragma once

// The rules editor ("/space/:spaceId/rules/edit"): the space's rules text, saved trimmed; the
// page closes with the result true after a save and stays with the error shown otherwise.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace diz::spacenav {

// Told after each save of a space's rules, so the page that opened the editor can say so.
class RulesSavedNotice : public QObject {
  Q_OBJECT

 public:
  static RulesSavedNotice& instance();

 signals:
  void saved(const QString& spaceId);
};

class SpaceRulesEditorController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  // Empty: no error to show.
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit SpaceRulesEditorController(QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  // Fills the field with the space's current rules (empty without).
  void setSpaceId(const QString& spaceId);
  QString text() const { return m_text; }
  void setText(const QString& text);
  bool saving() const { return m_saving; }
  QString errorText() const { return m_errorText; }
  QVariantMap texts() const;

  Q_INVOKABLE void save();

 signals:
  void changed();
  // The page closes; true after a save.
  void closed(bool saved);

 private:
  QString m_spaceId;
  QString m_text;
  bool m_saving = false;
  QString m_errorText;
};

}  // namespace diz::spacenav
