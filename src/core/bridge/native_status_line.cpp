/*
 * Keeps one status text for the whole process and signals a change only when the new text differs.
 */
#include "bridge/native_status_line.h"

namespace diz::bridge {

NativeStatusLine& NativeStatusLine::instance() {
  static NativeStatusLine* line = new NativeStatusLine();
  return *line;
}

void NativeStatusLine::setText(const QString& text) {
  if (text == m_text) return;
  m_text = text;
  emit changed();
}

}  // namespace diz::bridge

#include "moc_native_status_line.cpp"  // NOLINT(bugprone-suspicious-include): moc output
