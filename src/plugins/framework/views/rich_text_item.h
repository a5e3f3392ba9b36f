#pragma once

// The rich-text editor's document for QML (RichDocument: the RichTextDocument over the TextEdit's
// document) and the formatting toolbar's steps on it (RichFormatting), which every family's
// RichTextEditor.qml and FormattingToolbar.qml share.

#include "plugins/framework/views/rich_text_document.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQuickTextDocument>
#include <QString>
#include <QVariant>

namespace diz::plugins {

class RichDocument : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickTextDocument* textDocument READ textDocument WRITE setTextDocument NOTIFY textDocumentChanged)

 public:
  explicit RichDocument(QObject* parent = nullptr);
  QQuickTextDocument* textDocument() const { return m_document.textDocument(); }
  void setTextDocument(QQuickTextDocument* document) { m_document.setTextDocument(document); }
  RichTextDocument& document() { return m_document; }
  Q_INVOKABLE QString deltaJson() const { return m_document.deltaJson(); }
  // The document's text, white space at both ends removed.
  Q_INVOKABLE QString plainText() const;

 signals:
  void textDocumentChanged();
  void changed();

 private:
  RichTextDocument m_document;
};

class RichFormatting : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // Sets the attribute to the value over the range, or takes it away when the range's first
  // piece already carries that value; a line attribute applies to the lines the range touches.
  Q_INVOKABLE static void toggle(diz::plugins::RichDocument* document, int from, int to, const QString& attribute,
                                 const QVariant& value);
};

}  // namespace diz::plugins
