#pragma once

#include <QFont>
#include <QString>

namespace diz::shared {

// The four text faces of the app's PDF documents.
struct PdfFontTheme {
  QString family;
  QFont regular;
  QFont bold;
  QFont italic;
  QFont boldItalic;
};

// The four Roboto faces shipped with the app ("assets/fonts/Roboto-*.ttf"), registered once
// and kept for the life of the process. Throws DizError when a face does not load.
const PdfFontTheme& loadPdfFonts();

}  // namespace diz::shared
