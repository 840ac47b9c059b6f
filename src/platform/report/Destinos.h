#pragma once

#include "platform/report/Relatorio.h"

#include <QString>
#include <QStringList>

#include <vector>

class QPrinter;
class QWidget;

// The destinations of a printed report that need the window system: a PDF file, the preview on
// the screen and a printer.
namespace rpt {

// The first of the folders that exists, or can be made, and is a writable folder; the system's
// temporary folder when none is.
QString pastaGravavel(const QStringList& candidatas);

// Where a report's PDF is offered: the folder given, else the user's documents folder, else the
// home folder (the first that exists or can be made and takes files).
QString pastaDosPdfs(const QString& preferida = {});

// Asks through the dialogs in use for the PDF file of the report, proposing "<arquivo>.pdf"
// ("<nome>.pdf" when it has no file name) in the folder (pastaDosPdfs of it), and writes it; ".pdf"
// is added to a name without a suffix, and when that file exists the user is asked whether to
// replace it (No: back to the chooser; Cancel or Escape: nothing written). The file written, or
// an empty text when the user cancelled or the file could not be written (the user is told why).
QString salvaPdf(const Relatorio& relatorio, const QString& pasta = {});

// Prints the report on the printer the user sets up through the dialogs in use; false when
// printing is cancelled.
bool imprimeNaImpressora(const Relatorio& relatorio);

// Writes each report as a PDF. A path naming an existing folder gets the report's file name
// (as salvaPdf proposes it) in it; any other path is the file itself.
class DestinoPdf : public Destino
{
public:
    explicit DestinoPdf(QString caminho);
    void imprime(const Relatorio& relatorio) override;

    std::vector<QString> arquivos; // the files written, in order

private:
    QString caminho_;
};

// Writes each report as a PDF the user names (salvaPdf), offered in the folder given.
class DestinoSalvarPdf : public Destino
{
public:
    explicit DestinoSalvarPdf(QString pasta = {});
    void imprime(const Relatorio& relatorio) override;

    std::vector<QString> arquivos; // the files written, in order

private:
    QString pasta_;
};

// The preview over the window (JanelaVisualizacao): A4 in the report's orientation, its zoom,
// pages one below the other, printing and saving as PDF. Blocks until it is closed.
class DestinoVisualizacao : public Destino
{
public:
    // `pastaPdf`: where saving as PDF starts (pastaDosPdfs of it).
    explicit DestinoVisualizacao(QWidget* parent, QString pastaPdf = {});
    void imprime(const Relatorio& relatorio) override;

private:
    QWidget* parent_;
    QString pastaPdf_;
};

// Prints on a printer set up by the caller.
class DestinoImpressora : public Destino
{
public:
    explicit DestinoImpressora(QPrinter& impressora);
    void imprime(const Relatorio& relatorio) override;

private:
    QPrinter& impressora_;
};

} // namespace rpt
