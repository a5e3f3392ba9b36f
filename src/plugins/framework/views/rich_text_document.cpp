/*
 * Translates between a delta, a list of JSON insert operations, and the blocks and character
 * formats of a QTextDocument. Loading writes text with its inline formats and puts the attributes
 * of a "\n" on the block it ends; reading walks blocks and fragments and joins equal neighbours
 * again. Both directions must know the same attribute names and format properties, or a format is
 * lost on the way. The last part watches for changes that bring a font or size and removes these
 * later through formatRange, with a flag on the controller that keeps one clean-up waiting at a
 * time.
 */
#include "plugins/framework/views/rich_text_document.h"

#include "base/text.h"
#include "log/dev_log.h"

#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <exception>

namespace diz::plugins {

namespace {

// The kind of list a block belongs to, kept on the list's format.
constexpr int kListKindProperty = QTextFormat::UserProperty + 1;
constexpr char kBulletKind[] = "bullet";
constexpr char kOrderedKind[] = "ordered";
// Not a value of the delta: "checked" and "unchecked" lines share this one kind, and the block's
// marker tells them apart.
constexpr char kCheckKind[] = "check";

// Splits the attributes in two: a name missing here is treated as a line attribute, and applyLine
// ignores those it does not know.
bool isInlineAttribute(const QString& name) {
  static const QStringList names{QStringLiteral("bold"),   QStringLiteral("italic"), QStringLiteral("underline"),
                                 QStringLiteral("strike"), QStringLiteral("link"),   QStringLiteral("font"),
                                 QStringLiteral("size")};
  return names.contains(name);
}

// Only null and false count as off; a string or a number is on, even "" or 0.
bool truthy(const Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  return !value.is_null();
}

// One inline attribute set (non-null value) or removed (null) on the format.
void applyInline(QTextCharFormat& format, const QString& name, const Json& value) {
  const bool on = truthy(value);
  if (name == QLatin1String("bold")) {
    if (on) {
      format.setFontWeight(QFont::Bold);
    } else {
      format.clearProperty(QTextFormat::FontWeight);
    }
  } else if (name == QLatin1String("italic")) {
    if (on) {
      format.setFontItalic(true);
    } else {
      format.clearProperty(QTextFormat::FontItalic);
    }
  } else if (name == QLatin1String("underline")) {
    if (on) {
      format.setFontUnderline(true);
    } else {
      format.clearProperty(QTextFormat::TextUnderlineStyle);
      format.clearProperty(QTextFormat::FontUnderline);
    }
  } else if (name == QLatin1String("strike")) {
    if (on) {
      format.setFontStrikeOut(true);
    } else {
      format.clearProperty(QTextFormat::FontStrikeOut);
    }
  } else if (name == QLatin1String("link")) {
    // Link, font and size go by the type of the value, not by `on`: a link given as true clears
    // the link.
    if (value.is_string()) {
      format.setAnchor(true);
      format.setAnchorHref(toQString(value.get<std::string>()));
    } else {
      format.clearProperty(QTextFormat::IsAnchor);
      format.clearProperty(QTextFormat::AnchorHref);
    }
  } else if (name == QLatin1String("font")) {
    if (value.is_string()) {
      format.setFontFamilies(QStringList{toQString(value.get<std::string>())});
    } else {
      // inlineAttributesOf reads both properties, so one left behind would still be reported as a
      // font.
      format.clearProperty(QTextFormat::FontFamilies);
      format.clearProperty(QTextFormat::FontFamily);
    }
  } else if (name == QLatin1String("size")) {
    if (value.is_number() && value.get<double>() > 0) {
      format.setFontPointSize(value.get<double>());
    } else {
      // Point and pixel size are both read back as "size", so both have to go.
      format.clearProperty(QTextFormat::FontPointSize);
      format.clearProperty(QTextFormat::FontPixelSize);
    }
  }
}

// Starts from an empty format, so attributes that are off need no clearing and are skipped, as are
// line attributes.
QTextCharFormat charFormatOf(const Json& attributes) {
  QTextCharFormat format;
  if (!attributes.is_object()) return format;
  for (auto it = attributes.begin(); it != attributes.end(); ++it) {
    const QString name = toQString(it.key());
    if (isInlineAttribute(name) && truthy(*it)) applyInline(format, name, *it);
  }
  return format;
}

// The inline attributes of a format, in a fixed order.
Json inlineAttributesOf(const QTextCharFormat& format) {
  Json attributes = Json::object();
  // Every weight above normal is given as bold, so a semi-bold text comes back as plain bold after
  // a round trip.
  if (format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() > QFont::Normal) attributes["bold"] = true;
  if (format.fontItalic()) attributes["italic"] = true;
  if (format.fontUnderline()) attributes["underline"] = true;
  if (format.fontStrikeOut()) attributes["strike"] = true;
  if (format.isAnchor() && !format.anchorHref().isEmpty()) attributes["link"] = toStdString(format.anchorHref());
  const QStringList families = format.fontFamilies().toStringList();
  // Only the first family is given; the single-family property counts when the list has none.
  if (!families.isEmpty() && !families.first().isEmpty()) {
    attributes["font"] = toStdString(families.first());
  } else if (const QString family = format.stringProperty(QTextFormat::FontFamily); !family.isEmpty()) {
    attributes["font"] = toStdString(family);
  }
  if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0) {
    attributes["size"] = format.fontPointSize();
  } else if (format.hasProperty(QTextFormat::FontPixelSize) && format.intProperty(QTextFormat::FontPixelSize) > 0) {
    attributes["size"] = format.intProperty(QTextFormat::FontPixelSize);
  }
  return attributes;
}

// Empty for a block outside a list and also for a list without the kind property, such as one not
// made by setListOf.
QString listKindOf(const QTextBlock& block) {
  const QTextList* list = block.textList();
  if (!list) return {};
  return list->format().stringProperty(kListKindProperty);
}

// The line attributes of a block, in a fixed order.
Json lineAttributesOf(const QTextBlock& block) {
  Json attributes = Json::object();
  const QTextBlockFormat format = block.blockFormat();
  if (format.headingLevel() > 0) attributes["header"] = format.headingLevel();
  const QString kind = listKindOf(block);
  if (kind == QLatin1String(kCheckKind)) {
    // A check line without a marker counts as not ticked.
    attributes["list"] = format.marker() == QTextBlockFormat::MarkerType::Checked ? "checked" : "unchecked";
  } else if (!kind.isEmpty()) {
    attributes["list"] = toStdString(kind);
  }
  if (format.intProperty(QTextFormat::BlockQuoteLevel) > 0) attributes["blockquote"] = true;
  if (format.hasProperty(QTextFormat::BlockCodeFence)) {
    const QString language = format.stringProperty(QTextFormat::BlockCodeLanguage);
    // The fence alone gives true; a known language takes its place as the value, and applyLine
    // accepts both forms.
    attributes["code-block"] = language.isEmpty() ? Json(true) : Json(toStdString(language));
  }
  return attributes;
}

// Appends an operation, joined to the one before when both insert text with the same formats.
void appendOperation(plugins::RichTextDelta& delta, const QString& text, Json attributes) {
  if (text.isEmpty()) return;
  if (!delta.isEmpty()) {
    Json& last = delta.last();
    const auto lastAttributes = last.find("attributes");
    // An operation without attributes equals an empty set. Bold "ab" followed by bold "c" becomes
    // one bold "abc", and a plain "\n" joins the plain text before it.
    const bool same = lastAttributes == last.end() ? attributes.empty() : *lastAttributes == attributes;
    if (same && last["insert"].is_string()) {
      last["insert"] = last["insert"].get<std::string>() + toStdString(text);
      return;
    }
  }
  Json operation = Json::object();
  operation["insert"] = toStdString(text);
  if (!attributes.empty()) operation["attributes"] = std::move(attributes);
  delta.append(std::move(operation));
}

// Takes the block out of its list and puts it into one of the kind: the list of the block before
// when that is of the same kind, else a new one.
void setListOf(const QTextBlock& block, const QString& kind) {
  if (QTextList* current = block.textList()) {
    // Already in a list of this kind: the block stays where it is, so the list is not split.
    if (current->format().stringProperty(kListKindProperty) == kind) return;
    current->remove(block);
    QTextCursor cursor(block);
    QTextBlockFormat format = block.blockFormat();
    // The indent and the object index are reset as well, so the line does not stay set in or tied
    // to the list it left.
    format.setIndent(0);
    format.setObjectIndex(-1);
    cursor.setBlockFormat(format);
  }
  if (kind.isEmpty()) return;
  const QTextBlock before = block.previous();
  // Joining the list above keeps an ordered list counting on. Three bullet lines handled from top
  // to bottom make one list: the first creates it, the others join. A list below is not looked at.
  if (before.isValid() && listKindOf(before) == kind) {
    before.textList()->add(block);
    return;
  }
  QTextListFormat format;
  // Check lists get the disc style too, so the style cannot tell them from bullets; the kind
  // property set next does.
  format.setStyle(kind == QLatin1String(kOrderedKind) ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
  format.setProperty(kListKindProperty, kind);
  QTextCursor cursor(block);
  cursor.createList(format);
}

// One line attribute set (non-null value) or removed (null) on the block.
void applyLine(const QTextBlock& block, const QString& name, const Json& value) {
  QTextCursor cursor(block);
  // A copy: changes to it reach the document only through setBlockFormat.
  QTextBlockFormat format = block.blockFormat();
  if (name == QLatin1String("header")) {
    // Level 0 means no heading. 9 becomes 6 and -1 becomes 0; null and anything that is not an
    // integer, such as 2.5, remove the heading.
    format.setHeadingLevel(value.is_number_integer() ? std::clamp(value.get<int>(), 0, 6) : 0);
  } else if (name == QLatin1String("blockquote")) {
    if (truthy(value)) {
      format.setProperty(QTextFormat::BlockQuoteLevel, 1);
    } else {
      format.clearProperty(QTextFormat::BlockQuoteLevel);
    }
  } else if (name == QLatin1String("code-block")) {
    if (truthy(value)) {
      format.setProperty(QTextFormat::BlockCodeFence, QVariant(QChar(u'`')));
      if (value.is_string()) format.setProperty(QTextFormat::BlockCodeLanguage, toQString(value.get<std::string>()));
    } else {
      format.clearProperty(QTextFormat::BlockCodeFence);
      format.clearProperty(QTextFormat::BlockCodeLanguage);
    }
  } else if (name == QLatin1String("list")) {
    const std::string kind = value.is_string() ? value.get<std::string>() : std::string();
    if (kind == "checked" || kind == "unchecked") {
      format.setMarker(kind == "checked" ? QTextBlockFormat::MarkerType::Checked
                                         : QTextBlockFormat::MarkerType::Unchecked);
      // Written before setListOf, which changes the block's list membership. Writing this older
      // copy afterwards would bring back the former object index, hence also the return instead of
      // the shared write at the end.
      cursor.setBlockFormat(format);
      setListOf(block, QString::fromLatin1(kCheckKind));
      return;
    }
    // Clears the tick box of a former check line. Null or an unknown kind ends up as the empty
    // kind, which takes the line out of its list.
    format.setMarker(QTextBlockFormat::MarkerType::NoMarker);
    cursor.setBlockFormat(format);
    setListOf(block, kind == "bullet" ? QString::fromLatin1(kBulletKind)
                                      : (kind == "ordered" ? QString::fromLatin1(kOrderedKind) : QString()));
    return;
  } else {
    return;
  }
  cursor.setBlockFormat(format);
}

// Inline attributes on a "\n" are skipped, as they say nothing about the line.
void applyLineAttributes(const QTextBlock& block, const Json& attributes) {
  if (!attributes.is_object()) return;
  for (auto it = attributes.begin(); it != attributes.end(); ++it) {
    const QString name = toQString(it.key());
    if (!isInlineAttribute(name)) applyLine(block, name, *it);
  }
}

}  // namespace

RichTextDocument::RichTextDocument(QObject* parent) : QObject(parent) {}

RichTextDocument::~RichTextDocument() { QObject::disconnect(m_changes); }

void RichTextDocument::setTextDocument(QQuickTextDocument* document) {
  // Setting the same document again neither reconnects nor emits the signal.
  if (m_quickDocument == document) return;
  m_quickDocument = document;
  attach(document ? document->textDocument() : nullptr);
  emit textDocumentChanged();
}

void RichTextDocument::attach(QTextDocument* document) {
  // The old connection goes first; otherwise edits in the former document would still be passed on
  // as changes of this one.
  QObject::disconnect(m_changes);
  m_document = document;
  if (document) m_changes = connect(document, &QTextDocument::contentsChange, this, &RichTextDocument::changed);
}

// Does nothing while no document is attached.
void RichTextDocument::loadDelta(const plugins::RichTextDelta& delta) {
  if (!m_document) return;
  const plugins::RichTextDelta plain = plugins::stripFontAndSizeAttributes(delta);
  m_document->clear();
  QTextCursor cursor(m_document);
  cursor.beginEditBlock();
  // A "\n" ends its line but opens no block yet; the next text or break does. So "a\nb\n" gives
  // two blocks, not a third empty one, while "\n\n" gives two empty blocks.
  bool lineEnded = false;
  const auto startLine = [&] {
    if (!lineEnded) return;
    // Fresh formats, so that a heading, quote or list of the line before does not run on into the
    // new one.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    lineEnded = false;
  };
  for (const Json& operation : plain) {
    if (!operation.is_object()) continue;
    const auto insert = operation.find("insert");
    // Operations that insert something other than text are left out.
    if (insert == operation.end() || !insert->is_string()) continue;
    const auto found = operation.find("attributes");
    const Json attributes = found != operation.end() ? *found : Json::object();
    const QTextCharFormat format = charFormatOf(attributes);
    const QStringList lines = toQString(insert->get<std::string>()).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (!lines[i].isEmpty()) {
        startLine();
        cursor.insertText(lines[i], format);
      }
      if (i + 1 < lines.size()) {
        // A line break: its formats are the line's.
        startLine();
        // The line's text is already in the block when its break arrives: "Title" followed by "\n"
        // with header 1 turns the block holding "Title" into a heading.
        applyLineAttributes(cursor.block(), attributes);
        lineEnded = true;
      }
    }
  }
  cursor.endEditBlock();
}

// Decodes before touching the document, so a failure cannot leave it cleared. True says that the
// text was decoded, also when no document is attached.
bool RichTextDocument::loadDeltaJson(const QString& deltaJson) {
  const std::optional<plugins::RichTextDelta> delta = plugins::decodeRichTextDelta(deltaJson);
  if (!delta) return false;
  loadDelta(*delta);
  return true;
}

plugins::RichTextDelta RichTextDocument::delta() const {
  if (!m_document) return {};
  // The count includes the separator that ends the last block, so the last line gets its "\n" too.
  // An empty document has a count of 1 and gives a single "\n".
  return deltaOfRange(0, m_document->characterCount());
}

// The range includes `from` and excludes `to`. Text is cut to it character by character, and a
// line's formats appear only when the end of that line lies inside.
plugins::RichTextDelta RichTextDocument::deltaOfRange(int from, int to) const {
  plugins::RichTextDelta delta;
  if (!m_document) return delta;
  for (QTextBlock block = m_document->findBlock(std::max(0, from)); block.isValid() && block.position() < to;
       block = block.next()) {
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      // For a fragment at 10 with 5 characters and the range 12 to 14, this takes 2 characters
      // from offset 2.
      const int start = std::max(fragment.position(), from);
      const int end = std::min(fragment.position() + fragment.length(), to);
      if (start >= end) continue;
      QString text = fragment.text().mid(start - fragment.position(), end - start);
      // Embedded objects have no stored form here.
      text.remove(QChar::ObjectReplacementCharacter);
      // A soft break inside a block is stored as "\n" with the inline formats of its text; loading
      // it again makes a block of its own.
      text.replace(QChar::LineSeparator, QLatin1Char('\n'));
      appendOperation(delta, text, inlineAttributesOf(fragment.charFormat()));
    }
    // The length of a block counts its separator: "abc" at position 6 has length 4, so its line
    // ends at 9.
    const int lineEnd = block.position() + block.length() - 1;
    if (lineEnd >= from && lineEnd < to) appendOperation(delta, QStringLiteral("\n"), lineAttributesOf(block));
  }
  return delta;
}

QString RichTextDocument::deltaJson() const { return plugins::encodeRichTextDelta(delta()); }

void RichTextDocument::formatRange(int position, int length, const QString& attribute, const Json& value) {
  // A length of 0 is allowed: an inline attribute then changes nothing, a line attribute the line
  // at the position.
  if (!m_document || length < 0) return;
  const int end = position + length;
  QTextCursor edit(m_document);
  // Groups all changes of this call, so that one undo takes them back together.
  edit.beginEditBlock();
  if (isInlineAttribute(attribute)) {
    // Fragment by fragment, so a removal clears the property instead of merging over it.
    QList<std::pair<int, int>> spans;
    // The spans are collected first, because setting a format can split or join the fragments
    // being walked. With bold "ab" and plain "cd", the range 1 to 3 gives the spans 1 to 2 and 2
    // to 3.
    for (QTextBlock block = m_document->findBlock(position); block.isValid() && block.position() < end;
         block = block.next()) {
      for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = std::max(fragment.position(), position);
        const int stop = std::min(fragment.position() + fragment.length(), end);
        if (start < stop) spans.append({start, stop});
      }
    }
    for (const auto& span : spans) {
      QTextCursor cursor(m_document);
      cursor.setPosition(span.first);
      cursor.setPosition(span.second, QTextCursor::KeepAnchor);
      QTextCharFormat format = cursor.charFormat();
      // The format at the selection's end is the fragment's own.
      applyInline(format, attribute, value);
      // Replaces the whole format of the span. Starting from the span's own format is what keeps
      // its other attributes.
      cursor.setCharFormat(format);
    }
  } else {
    // With "<=" a range of length 0 at the start of a line still reaches that line. It also means
    // that a range ending where the next line starts includes that next line. Going downwards lets
    // each new list line join the one above.
    for (QTextBlock block = m_document->findBlock(position); block.isValid() && block.position() <= end;
         block = block.next()) {
      applyLine(block, attribute, value);
    }
  }
  edit.endEditBlock();
}

// ---- the font filter -----------------------------------------------------------------------

namespace {

// Looks only at whether the keys are there, as a cheap test before a clean-up is scheduled.
bool bringsFontOrSize(const plugins::RichTextDelta& delta) {
  return std::any_of(delta.cbegin(), delta.cend(), [](const Json& operation) {
    const auto attributes = operation.find("attributes");
    return attributes != operation.end() && attributes->is_object() &&
           (attributes->contains("font") || attributes->contains("size"));
  });
}

}  // namespace

// The controller is both sender and context, so the subscription ends with it at the latest.
QMetaObject::Connection keepEditorFontPlain(RichTextDocument& controller) {
  RichTextDocument* watched = &controller;
  return QObject::connect(watched, &RichTextDocument::changed, watched, [watched](int position, int, int added) {
    // Changes that only remove text bring no font. While a clean-up waits or runs, further changes
    // are ignored, including those the clean-up makes itself.
    if (watched->fontCleanupScheduled() || added <= 0) return;
    if (!bringsFontOrSize(watched->deltaOfRange(position, position + added))) return;
    watched->m_cleanupScheduled = true;
    // Queued, because the signal comes while the document is reporting a change; formatting it
    // here would alter it in the middle of that. The call is dropped if the controller is
    // destroyed first.
    QMetaObject::invokeMethod(
        watched, [watched] { runFontCleanup(*watched); }, Qt::QueuedConnection);
  });
}

bool removeFontAndSizeFormatting(RichTextDocument& controller) {
  struct Noted {
    int position;
    int length;
    QString key;
  };
  // Noted first and removed afterwards. Removing a format leaves the text as it is, so the noted
  // positions stay right. Plain "Hi " followed by "you" with font and size gives two entries, both
  // at position 3 with length 3.
  QList<Noted> noted;
  int position = 0;
  for (const Json& operation : controller.delta()) {
    const auto insert = operation.find("insert");
    const QString text =
        insert != operation.end() && insert->is_string() ? toQString(insert->get<std::string>()) : QString();
    const auto attributes = operation.find("attributes");
    if (attributes != operation.end() && attributes->is_object()) {
      for (const char* key : {"font", "size"}) {
        const auto found = attributes->find(key);
        if (found != attributes->end() && !found->is_null()) {
          noted.append({position, static_cast<int>(text.size()), QString::fromLatin1(key)});
        }
      }
    }
    // Counted on the QString, whose UTF-16 units are also those of document positions. The UTF-8
    // bytes of the JSON would drift: "ä" is one unit but two bytes.
    position += static_cast<int>(text.size());
  }
  for (const Noted& entry : noted) controller.formatRange(entry.position, entry.length, entry.key, Json(nullptr));
  return !noted.isEmpty();
}

void runFontCleanup(RichTextDocument& controller) {
  // Runs straight from the event loop, where no caller could handle an exception, so it is logged
  // here.
  try {
    removeFontAndSizeFormatting(controller);
  } catch (const std::exception& error) {
    log::devLog(QStringLiteral("Font cleanup failed: ") + QString::fromUtf8(error.what()));
  }
  // Cleared only after the removal, so the changes it caused do not schedule another clean-up. If
  // it stayed set after a failure, no later change could schedule one.
  controller.m_cleanupScheduled = false;
}

}  // namespace diz::plugins
