/*
 * Registers the bundled Roboto files with Qt's font database and builds four QFont descriptions
 * from the family name found there. The result is cached in loadPdfFonts, so later calls get the
 * same object.
 */
#include "shared/pdf_fonts.h"

#include "base/diz_error.h"

#include <QFontDatabase>
#include <QStringList>

#include <array>
#include <optional>

namespace diz::shared {

namespace {

QString familyOf(const char* asset) {
  const QString path = QStringLiteral(":/assets/fonts/") + QString::fromUtf8(asset);
  const int id = QFontDatabase::addApplicationFont(path);
  // addApplicationFont answers -1 on failure; that and a file without families both end in the
  // error below.
  const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) throw DizError(QStringLiteral("Schrift nicht geladen: ") + path);
  return families.first();
}

QFont face(const QString& family, QFont::Weight weight, bool italic) {
  QFont font(family);
  font.setWeight(weight);
  font.setItalic(italic);
  return font;
}

PdfFontTheme buildTheme() {
  const std::array<const char*, 4> assets = {"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf",
                                             "Roboto-BoldItalic.ttf"};
  QString family;
  // Each file is registered, but the last one's family name is kept: the faces are told apart by
  // weight and italic under one shared name.
  for (const char* asset : assets) family = familyOf(asset);
  return PdfFontTheme{family, face(family, QFont::Normal, false), face(family, QFont::Bold, false),
                      face(family, QFont::Normal, true), face(family, QFont::Bold, true)};
}

}  // namespace

const PdfFontTheme& loadPdfFonts() {
  // Only a theme whose four faces all loaded is kept; a failed load is tried again next time.
  static std::optional<PdfFontTheme> cached;
  if (!cached) cached = buildTheme();
  return *cached;
}

}  // namespace diz::shared
