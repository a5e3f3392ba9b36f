/*
 * Supplies the legal screens with their content: legal texts read from resources and split into
 * blocks, a fixed table of components, and generated licence lists shown as plain text. Both
 * loading classes work alike: a setter stores its value and calls load(), which resets the state,
 * signals, and queues the reading of the file on the event loop. A generation counter lets only
 * the latest queued reading write its result. Link highlighting is separate and works on any text
 * handed to it.
 */
#include "settings/about/legal_text.h"

#include "base/diz_error.h"
#include "log/debug_log.h"
#include "settings/about/debug_protocol.h"
#include "settings/vynora_version.h"
#include "ui/i18n.h"
#include "ui/user_error_text.h"

#include <QFile>
#include <QMetaObject>
#include <QStringList>

namespace diz::about {

namespace {

// Escapes the characters <, >, & and the double quote, so the result fits both between tags and
// inside a quoted attribute.
QString escaped(const QString& text) { return text.toHtmlEscaped(); }

// All four are plain pointers to string literals. The table fills them by position, so two swapped
// texts would still compile.
struct Component {
  const char* name;
  const char* role;
  const char* licence;
  // Null where the table names no holder; categories() turns that into an empty string.
  const char* holder;
};

struct Category {
  const char* heading;
  QList<Component> entries;
};

// The main building blocks of this build, by area; German in every language.
const QList<Category>& componentTable() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const QList<Category> table = {
      {"KOMMUNIKATION & VERSCHLÜSSELUNG",
       {{"libolm", "Die Ende-zu-Ende-Verschlüsselung der Nachrichten und Schlüssel.", "Apache-2.0",
         "The Matrix.org Foundation"},
        {"OpenSSL", "Die verschlüsselte Verbindung zum Server und die Kryptografie der Schlüsselsicherung.",
         "Apache-2.0", "The OpenSSL Project Authors"},
        {"SQLCipher", "Der verschlüsselte Speicher der Nachrichten auf dem Gerät.", "BSD", "Zetetic LLC"},
        {"libcurl", "Die Verbindung zum Home-Server.", "curl", "Daniel Stenberg"},
        {"nlohmann/json", "Das Lesen und Schreiben der Ereignisse im JSON-Format.", "MIT", "Niels Lohmann"},
        {"simdjson", "Das schnelle Einlesen großer Abgleichsantworten.", "Apache-2.0", nullptr},
        {"QtKeychain", "Die Ablage der Zugangsdaten im Schlüsselbund des Systems.", "BSD", "Frank Osterfeld"}}},
      {"ANRUFE & MEDIEN",
       {{"Qt Multimedia", "Die Wiedergabe von Sprachnachrichten, der Klingelton und die Kamera des QR-Scanners.",
         "LGPL-3.0", "The Qt Company"},
        {"GStreamer", "Das Abspielen der Medien hinter Qt Multimedia.", "LGPL-2.1", nullptr},
        {"libopusenc", "Die Aufnahme von Sprachnachrichten im Opus-Format.", "BSD", "Xiph.Org Foundation"},
        {"libjpeg-turbo", "Die Vorschaubilder von Links und Bildern.", "BSD", nullptr}}},
      {"OBERFLÄCHE",
       {{"Qt", "Die Oberfläche, die Fenster und die Bedienelemente der App.", "LGPL-3.0", "The Qt Company"},
        {"QCoro", "Die Abläufe der App, die auf den Server warten.", "MIT", "Daniel Vrátil"},
        {"Qt Lottie", "Die animierten Sticker.", "GPL-3.0", "The Qt Company"},
        {"Material Design Icons", "Die Symbole der Oberfläche.", "Apache-2.0", "Google"},
        {"Noto Color Emoji", "Die Emojis in Nachrichten und Reaktionen.", "OFL-1.1", "Google"},
        {"DejaVu", "Die Schrift der App.", "Bitstream Vera", nullptr}}},
      {"GERÄT & SYSTEM",
       {{"libqrencode", "Die QR-Codes von Kontakt- und Einladungslinks.", "LGPL-2.1", "Kentaro Fukuchi"},
        {"ZXing-C++", "Das Lesen von QR-Codes mit der Kamera.", "Apache-2.0", nullptr},
        {"libsecret", "Der Zugang zum Schlüsselbund der Desktop-Sitzung.", "LGPL-2.1", nullptr},
        {"D-Bus", "Die Benachrichtigungen des Desktops.", "GPL-2.0", nullptr}}},
  };
  return table;
}

}  // namespace

// Only the exact code "de" selects German; "de-AT" would get the English text. "privacy" with "fr"
// gives ":/assets/legal/privacy_en.txt".
QString legalAssetPath(const QString& assetName, const QString& languageCode) {
  const QString language = languageCode == QLatin1String("de") ? QStringLiteral("de") : QStringLiteral("en");
  return QStringLiteral(":/assets/legal/") + assetName + QLatin1Char('_') + language + QStringLiteral(".txt");
}

// Each line stands alone: a paragraph wrapped over two lines becomes two blocks.
QList<LegalBlock> parseLegalMarkdown(const QString& text) {
  QList<LegalBlock> blocks;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    // The trimmed copy serves only this test; the tests below see the line with its leading
    // blanks. So "  - x" is a paragraph, not a bullet.
    if (line.trimmed().isEmpty()) continue;
    // "## " before "# ", on the line as it stands.
    if (line.startsWith(QLatin1String("## "))) {
      blocks.append({LegalBlock::Heading, line.mid(3)});
    } else if (line.startsWith(QLatin1String("# "))) {
      blocks.append({LegalBlock::Title, line.mid(2)});
    } else if (line.startsWith(QLatin1String("- "))) {
      blocks.append({LegalBlock::Bullet, QStringLiteral("• ") + line.mid(2)});
    } else {
      // Deeper headings end up here as well: "### x" matches neither marker and keeps its hash
      // signs.
      blocks.append({LegalBlock::Paragraph, line});
    }
  }
  return blocks;
}

const QRegularExpression& linkPattern() {
  // The option makes \w, \d and \s cover Unicode, so letters such as umlauts count in the mail
  // part. For a number, six characters must follow the first digit: "+49 30 12" has seven after
  // "+4" and matches, "+49 123" has five and does not.
  static const QRegularExpression pattern(QStringLiteral(R"((https?://[^\s]+|[\w.+-]+@[\w-]+\.[\w.]+|\+\d[\d\s]{6,}))"),
                                          QRegularExpression::UseUnicodePropertiesOption);
  return pattern;
}

// Matching runs on the raw text and escaping comes after, piece by piece; the other way round,
// entities such as "&amp;" could end up inside a match. The matches are only coloured, they are
// not anchors.
QString linkifiedHtml(const QString& text, const QString& linkColour) {
  QString out;
  // Everything before this position is already in the output. In "Tel. +49 30 1234567 & mehr" the
  // match runs from 5 to 20, its trailing blank included, and "& mehr" is left for the last step.
  qsizetype from = 0;
  QRegularExpressionMatchIterator it = linkPattern().globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    out += escaped(text.mid(from, match.capturedStart() - from));
    // The colour stands in a quoted attribute, where an unescaped quote would end the style early.
    out += QStringLiteral("<span style=\"color:") + escaped(linkColour) + QStringLiteral("\">") +
           escaped(match.captured()) + QStringLiteral("</span>");
    from = match.capturedEnd();
  }
  // The rest after the last match, or the whole text when nothing matched.
  out += escaped(text.mid(from));
  return out;
}

LegalTextState::LegalTextState(QObject* parent) : QObject(parent) {}

void LegalTextState::setAssetName(const QString& name) {
  if (name == m_assetName) return;
  // Has to be stored before load(), which builds the path from it.
  m_assetName = name;
  load();
}

void LegalTextState::load() {
  // Each load gets its own number. Two names set before the event loop turns make 1 and 2; the
  // first queued call then finds 2 and leaves the state alone.
  const int generation = ++m_generation;
  m_loading = true;
  m_errorText.clear();
  m_blocks.clear();
  // Signals the emptied state at once, so the old text is gone while the new one is waiting to be
  // read.
  emit changed();
  // Name and language are fixed here, at the time of the request, not when the queued call runs.
  const QString path = legalAssetPath(m_assetName, ui::I18n().languageCode());
  // After the first frame, so the progress shows the way every other loading does.
  QMetaObject::invokeMethod(
      this,
      [this, generation, path] {
        // Must come before the first write to a member, or an outdated call would end the progress
        // of a newer one.
        if (generation != m_generation) return;
        QFile file(path);
        m_loading = false;
        if (!file.open(QIODevice::ReadOnly)) {
          // The blocks were emptied when the load began, so an error never stands beside an old
          // text.
          m_errorText = file.errorString();
          emit changed();
          return;
        }
        // These names are what QML gets to see as a block's kind. A kind missing from this table
        // would come out as an empty string.
        static const QHash<LegalBlock::Kind, QString> kinds = {{LegalBlock::Title, QStringLiteral("title")},
                                                               {LegalBlock::Heading, QStringLiteral("heading")},
                                                               {LegalBlock::Bullet, QStringLiteral("bullet")},
                                                               {LegalBlock::Paragraph, QStringLiteral("paragraph")}};
        for (const LegalBlock& block : parseLegalMarkdown(QString::fromUtf8(file.readAll()))) {
          m_blocks.append(
              QVariantMap{{QStringLiteral("kind"), kinds.value(block.kind)}, {QStringLiteral("text"), block.text}});
        }
        emit changed();
      },
      Qt::QueuedConnection);
}

// Copies the table into nested maps, since QML cannot read the plain structs. The literals hold
// umlauts, so they are decoded as UTF-8.
QVariantList OpenSourceLicences::categories() {
  QVariantList out;
  for (const Category& category : componentTable()) {
    QVariantList entries;
    for (const Component& c : category.entries) {
      entries.append(QVariantMap{{QStringLiteral("name"), QString::fromUtf8(c.name)},
                                 {QStringLiteral("role"), QString::fromUtf8(c.role)},
                                 {QStringLiteral("licence"), QString::fromUtf8(c.licence)},
                                 {QStringLiteral("holder"), c.holder ? QString::fromUtf8(c.holder) : QString()}});
    }
    out.append(QVariantMap{{QStringLiteral("heading"), QString::fromUtf8(category.heading)},
                           {QStringLiteral("entries"), entries}});
  }
  return out;
}

QString OpenSourceLicences::appVersion() { return QStringLiteral(VYNORA_VERSION_TEXT "+" VYNORA_BUILD_NUMBER_TEXT); }

// Only the title follows the app's language; the other texts are German for everyone, like the
// component table.
QVariantMap OpenSourceLicences::texts() {
  return {
      {QStringLiteral("title"),
       ui::I18n::pickLocalized(ui::I18n::languageMap(
           {u"Open-Source-Lizenzen", u"Open Source Licenses", u"Opensourcelicenties", u"Licences open source",
            u"Licencias de código abierto", u"Licenze open source", u"Licenças de código aberto"}))},
      {QStringLiteral("intro"),
       QStringLiteral("Diese App baut auf Arbeit anderer auf. Die wichtigsten Bausteine stehen hier mit ihrer "
                      "Aufgabe und ihrer Lizenz.")},
      {QStringLiteral("fullTexts"), QStringLiteral("Vollständige Lizenztexte")},
      {QStringLiteral("fullNote"),
       QStringLiteral("Die vollständige Seite nennt die Bausteine der App mit den Abhängigkeiten, die sie "
                      "mitbringen, und die vollständigen Lizenztexte.")},
      {QStringLiteral("native"), kNativeWord + QStringLiteral("-Unterbau")},
      {QStringLiteral("nativeNote"),
       QStringLiteral("Die Bibliotheken, auf denen Verschlüsselung und Serververbindung aufbauen. Die Liste wird aus "
                      "den Bibliotheken selbst erzeugt, nicht von Hand gepflegt.")},
      {QStringLiteral("from"), QStringLiteral("von ")},
  };
}

LicenceListState::LicenceListState(QObject* parent) : QObject(parent) {}

QString LicenceListState::nativeListPath() { return QStringLiteral(":/assets/licenses/native-core.txt"); }
QString LicenceListState::appListPath() { return QStringLiteral(":/assets/licenses/app-packages.txt"); }

// "app" chooses the app's list and any other value the native one. Setting the value already held
// does not reload.
void LicenceListState::setList(const QString& list) {
  if (list == m_list) return;
  m_list = list;
  // A path given through setPath() that is neither built-in list survives a change of list; then
  // only the title and the handling of a failure change.
  if (m_path.isEmpty() || m_path == nativeListPath() || m_path == appListPath()) {
    m_path = list == QLatin1String("app") ? appListPath() : nativeListPath();
  }
  load();
}

// Makes no comparison with the current path, so setting the same one again reads the file anew.
void LicenceListState::setPath(const QString& path) {
  m_path = path;
  load();
}

QString LicenceListState::title() const {
  if (m_list == QLatin1String("app")) return QStringLiteral("Vollständige Lizenztexte");
  return ui::I18n::translate(kNativeWord + QStringLiteral("-Unterbau"));
}

// The path is not captured but read when the queued call runs. That gives the same result, since
// the setters that change it also start a new load and so outdate the earlier call.
void LicenceListState::load() {
  const int generation = ++m_generation;
  m_loading = true;
  m_text.clear();
  m_errorText.clear();
  emit changed();
  QMetaObject::invokeMethod(
      this,
      [this, generation] {
        if (generation != m_generation) return;
        QFile file(m_path);
        m_loading = false;
        if (file.open(QIODevice::ReadOnly)) {
          // The text stays one piece; unlike the legal texts it is not split into blocks.
          m_text = QString::fromUtf8(file.readAll());
          emit changed();
          return;
        }
        const QString reason = file.errorString();
        // Only the native list's failure is recorded, with the system's raw reason; the user sees
        // the reworded one below.
        if (m_list != QLatin1String("app")) {
          log::DebugLog::instance().recordFallback(QStringLiteral("lizenzen:anlage"), reason);
        }
        m_errorText = ui::I18n::translate(
            QStringLiteral("Die Liste konnte nicht geladen werden: {grund}"),
            {{QStringLiteral("grund"), ui::userErrorText(std::make_exception_ptr(DizError(reason)))}});
        emit changed();
      },
      Qt::QueuedConnection);
}

}  // namespace diz::about

#include "moc_legal_text.cpp"  // NOLINT(bugprone-suspicious-include): moc output
