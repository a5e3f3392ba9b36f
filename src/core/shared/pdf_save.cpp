#include "shared/pdf_save.h"

#include <QRegularExpression>
#include <QSaveFile>

namespace diz::shared {

namespace {

QCoro::Task<std::optional<QString>> saveBytes(QByteArray bytes, QString dialogTitle, QString fileName,
                                              SaveDialog dialog) {
  const QStringList onlyPdf{QStringLiteral("pdf")};
  std::optional<QString> path = co_await dialog(std::move(dialogTitle), std::move(fileName), onlyPdf);
  if (!path) co_return std::nullopt;
  QSaveFile file(*path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    throw PdfWriteError(QStringLiteral("PDF nicht gespeichert: %1: %2").arg(*path, file.errorString()));
  }
  co_return path;
}

}  // namespace

QString pdfFileName(const QString& name) {
  // With Unicode properties \s is every kind of white space, and each code point is one match.
  static const QRegularExpression kOther(QStringLiteral("[^A-Za-z0-9_\\s-]"),
                                         QRegularExpression::UseUnicodePropertiesOption);
  QString cleaned = name;
  cleaned.replace(kOther, QStringLiteral("_"));
  return cleaned + QStringLiteral(".pdf");
}

QCoro::Task<std::optional<QString>> savePdfWithDialog(const PdfDocument& document, QString dialogTitle,
                                                      const QString& name, SaveDialog dialog) {
  // Rendered before the first wait, so the caller's document need not outlive the dialog.
  return saveBytes(renderPdf(document), std::move(dialogTitle), pdfFileName(name), std::move(dialog));
}

}  // namespace diz::shared
