#pragma once

// The inventory's PDF: A4 portrait with margins of 2 cm, the heading, the date in grey, and the
// table of the shown items (number, name, kind, category, quantity, holder) under a bold header
// row on light grey. Every text is inserted as plain text.

#include "plugins/club/inventory/inventory_records.h"
#include "shared/pdf_document.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

namespace diz::club {

std::unique_ptr<shared::PdfDocument> inventoryPdf(const QString& name, const QList<InventoryExportRow>& rows,
                                                  const QString& dateText);
// The date as the skeleton "yMMMd" gives it in the language.
QString inventoryPdfDate(const QDate& date, const QString& languageCode);

}  // namespace diz::club
