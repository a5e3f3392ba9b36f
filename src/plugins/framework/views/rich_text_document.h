#pragma once

// The rich-text editor's document: a controller over the QTextDocument of a Qt Quick TextEdit
// (its QQuickTextDocument), that loads a stored delta into blocks and
// character formats and gives the document back as a delta. Inline formats: bold, italic,
// underline, strike, link (and, only to find and remove them, font family and size); line
// formats: heading levels, bullet, ordered and check lists (ticked or not, as the block's
// marker), quote and code block. What members wrote enters the document only as text inserted
// with a format, never as HTML or Markdown, so no markup in it is ever interpreted.
//
// keepEditorFontPlain keeps font family and size out of the document: a change that brings
// them (a paste from elsewhere) schedules one clean-up per event-loop pass (runFontCleanup).

#include "backend/base/json.h"
#include "plugins/framework/loaders/rich_text_delta.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QString>
#include <QTextDocument>

namespace diz::plugins {

class RichTextDocument : public QObject {
  Q_OBJECT
  Q_PROPERTY(QQuickTextDocument* textDocument READ textDocument WRITE setTextDocument NOTIFY textDocumentChanged)

 public:
  explicit RichTextDocument(QObject* parent = nullptr);
  ~RichTextDocument() override;

  QQuickTextDocument* textDocument() const { return m_quickDocument; }
  void setTextDocument(QQuickTextDocument* document);
  QTextDocument* document() const { return m_document; }

  // Replaces the document's content with the operations (font and size dropped first).
  void loadDelta(const plugins::RichTextDelta& delta);
  // The same from the stored JSON text; false (and the document left as it was) when the text
  // does not decode as a list.
  Q_INVOKABLE bool loadDeltaJson(const QString& deltaJson);
  // The whole document: adjacent text with the same formats in one operation, every line ended
  // by "\n" carrying its line formats.
  plugins::RichTextDelta delta() const;
  Q_INVOKABLE QString deltaJson() const;
  // The part of the document between the positions, in the same form.
  plugins::RichTextDelta deltaOfRange(int from, int to) const;

  // Sets the attribute over the range to the value, or removes it for a null value: an inline
  // attribute on the characters, a line attribute on every line the range touches.
  void formatRange(int position, int length, const QString& attribute, const Json& value);

  // A font clean-up waits for the next pass of the event loop.
  bool fontCleanupScheduled() const { return m_cleanupScheduled; }

 signals:
  void textDocumentChanged();
  // The document changed at the position: `removed` characters went, `added` came.
  void changed(int position, int removed, int added);

 private:
  friend QMetaObject::Connection keepEditorFontPlain(RichTextDocument& controller);
  friend void runFontCleanup(RichTextDocument& controller);

  void attach(QTextDocument* document);

  QPointer<QQuickTextDocument> m_quickDocument;
  QPointer<QTextDocument> m_document;
  QMetaObject::Connection m_changes;
  bool m_cleanupScheduled = false;
};

// Watches the controller's changes and schedules runFontCleanup when one brings font family or
// size; the editor disconnects the subscription when it closes.
QMetaObject::Connection keepEditorFontPlain(RichTextDocument& controller);
// Removes font family and size wherever the document holds them; whether anything was removed.
bool removeFontAndSizeFormatting(RichTextDocument& controller);
// The scheduled clean-up: removeFontAndSizeFormatting, then the mark cleared, also on failure.
void runFontCleanup(RichTextDocument& controller);

}  // namespace diz::plugins
