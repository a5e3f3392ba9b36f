#pragma once

#include "base/diz_error.h"
#include "shared/pdf_document.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace diz::shared {

// The chosen PDF could not be written; the path and the file system's reason are in the message.
class PdfWriteError : public DizError {
 public:
  using DizError::DizError;
};

// The platform's save dialog: title, proposed file name and the only extensions offered; the
// chosen path, none when the user cancels.
using SaveDialog =
    std::function<QCoro::Task<std::optional<QString>>(QString title, QString proposedName, QStringList extensions)>;

// The proposed file name: every character that is neither an ASCII letter or digit, "_",
// white space nor "-" becomes "_"; then ".pdf".
QString pdfFileName(const QString& name);

// Renders the document, asks `dialog` for a path (only "pdf" offered) and writes the PDF there.
// The path, or none when the user cancelled; a failed write throws PdfWriteError.
QCoro::Task<std::optional<QString>> savePdfWithDialog(const PdfDocument& document, QString dialogTitle,
                                                      const QString& name, SaveDialog dialog);

}  // namespace diz::shared
