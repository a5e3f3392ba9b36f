/*
 * Lets the editor's view reach a RichTextDocument: RichDocument holds one and passes on its
 * signals, and RichFormatting switches an attribute on or off over a selection by reading the
 * range as a delta and then formatting it.
 */
#include "plugins/framework/views/rich_text_item.h"

#include <QTextDocument>

#include <algorithm>

namespace diz::plugins {

RichDocument::RichDocument(QObject* parent) : QObject(parent) {
  connect(&m_document, &RichTextDocument::textDocumentChanged, this, &RichDocument::textDocumentChanged);
  connect(&m_document, &RichTextDocument::changed, this, &RichDocument::changed);
}

QString RichDocument::plainText() const {
  const QTextDocument* document = m_document.document();
  return document ? document->toPlainText().trimmed() : QString();
}

void RichFormatting::toggle(RichDocument* holder, int from, int to, const QString& attribute, const QVariant& value) {
  if (!holder || !holder->document().document()) return;
  RichTextDocument* document = &holder->document();
  // A selection made backwards has its start behind its end.
  const int start = std::min(from, to);
  const int end = std::max(from, to);
  Json wanted;
  if (value.typeId() == QMetaType::Bool) {
    wanted = value.toBool();
  } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Double) {
    // Numbers become integers, as a heading level given as 2.0 would otherwise count as no
    // heading.
    wanted = value.toInt();
  } else {
    wanted = value.toString().toStdString();
  }
  const std::string key = attribute.toStdString();
  bool present = false;
  // One match is enough: with "ab" bold and "cd" plain, toggling bold removes it from both.
  for (const Json& operation : document->deltaOfRange(start, std::max(end, start + 1))) {
    if (operation.contains("attributes") && operation["attributes"].contains(key) &&
        operation["attributes"][key] == wanted) {
      present = true;
      break;
    }
  }
  document->formatRange(start, end - start, attribute, present ? Json() : wanted);
}

}  // namespace diz::plugins

#include "moc_rich_text_item.cpp"  // NOLINT(bugprone-suspicious-include): moc output
