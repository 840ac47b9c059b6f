#pragma once

#include "platform/report/Relatorio.h"

#include <QString>

class QPagedPaintDevice;

// Painting a report on A4 pages: the entity's header on every page with "Página n de m", column
// headings, detail, group and summary bands, or the lines of a text report.
namespace rpt {

// Sets the device to A4 in the report's orientation and margins.
void preparaPagina(const Relatorio& relatorio, QPagedPaintDevice& dispositivo);

// Sets the device to A4 in the report's orientation and margins and paints every page. A report
// without rows that is not printed blank paints nothing.
void desenha(const Relatorio& relatorio, QPagedPaintDevice& dispositivo);

// The pages the report takes on A4 at PDF resolution.
int contaPaginas(const Relatorio& relatorio);

// Writes the report as a PDF (title, author, PDF/A as its presentation says). The file appears
// whole or not at all; a file that cannot be written raises ErroRelatorio.
void exportaPdf(const Relatorio& relatorio, const QString& arquivo);

} // namespace rpt
