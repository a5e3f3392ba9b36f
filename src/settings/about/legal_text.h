#pragma once

#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace diz::about {

// "assets/legal/<name>_<de|en>.txt" in the app's resources: German for German, English for every
// other language.
QString legalAssetPath(const QString& assetName, const QString& languageCode);

// One block of a legal text's markdown subset.
struct LegalBlock {
  enum Kind { Title, Heading, Bullet, Paragraph };
  Kind kind = Paragraph;
  QString text;
  friend bool operator==(const LegalBlock&, const LegalBlock&) = default;
};

// A block per non-blank line: "## " heading, "# " title, "- " bullet ("• " and the rest), every
// other line (leading blanks included) a paragraph.
QList<LegalBlock> parseLegalMarkdown(const QString& text);

// Web addresses up to the next white space, e-mail addresses and telephone numbers written as
// "+", a digit and at least six more digits or blanks.
const QRegularExpression& linkPattern();

// The text as rich text for a Text item: every piece escaped, each match in `linkColour`.
QString linkifiedHtml(const QString& text, const QString& linkColour);

// The highlighting for QML paragraphs.
class LegalLinks : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE QString linkified(const QString& text, const QString& linkColour) const {
    return linkifiedHtml(text, linkColour);
  }
};

// The legal text screen ("/privacy", "/imprint"): loads its asset in the current language.
class LegalTextState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString assetName READ assetName WRITE setAssetName NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  // One map per block: kind ("title", "heading", "bullet", "paragraph") and text.
  Q_PROPERTY(QVariantList blocks READ blocks NOTIFY changed)

 public:
  explicit LegalTextState(QObject* parent = nullptr);

  QString assetName() const { return m_assetName; }
  void setAssetName(const QString& name);
  bool loading() const { return m_loading; }
  QString errorText() const { return m_errorText; }
  QVariantList blocks() const { return m_blocks; }

 signals:
  void changed();

 private:
  void load();

  QString m_assetName;
  bool m_loading = true;
  QString m_errorText;
  QVariantList m_blocks;
  int m_generation = 0;
};

// The open-source licences screen: the main components of the build by area, fixed in the app.
class OpenSourceLicences : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList categories READ categories CONSTANT)
  Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  using QObject::QObject;
  // Each: heading and entries (name, role, licence, holder).
  static QVariantList categories();
  static QString appVersion();
  static QVariantMap texts();
};

// A licence list generated at build time from the packages' copyright files, loaded anew on
// every opening. The native core's failure counts into the debug protocol.
class LicenceListState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // "native" (the native core's libraries) or "app" (the app's packages).
  Q_PROPERTY(QString list READ list WRITE setList NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString text READ text NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)

 public:
  explicit LicenceListState(QObject* parent = nullptr);

  static QString nativeListPath();
  static QString appListPath();

  QString list() const { return m_list; }
  void setList(const QString& list);
  bool loading() const { return m_loading; }
  QString text() const { return m_text; }
  QString errorText() const { return m_errorText; }
  QString title() const;

  // Tests point it elsewhere.
  void setPath(const QString& path);

 signals:
  void changed();

 private:
  void load();

  QString m_list;
  QString m_path;
  bool m_loading = true;
  QString m_text;
  QString m_errorText;
  int m_generation = 0;
};

}  // namespace diz::about
