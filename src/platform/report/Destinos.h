#pragma once

#include "platform/report/Relatorio.h"

#include <QString>

#include <vector>

class QPrinter;
class QWidget;

// The destinations of a printed report that need the window system: a PDF file, the preview on
// the screen and a printer.
namespace rpt {

// Writes each report as a PDF. A path naming an existing folder gets "<nome>.pdf" in it; any
// other path is the file itself.
class DestinoPdf : public Destino
{
public:
    explicit DestinoPdf(QString caminho);
    void imprime(const Relatorio& relatorio) override;

    std::vector<QString> arquivos; // the files written, in order

private:
    QString caminho_;
};

// The print preview over the window: A4 in the report's orientation, its zoom, pages one below
// the other; printing and saving as PDF are the preview's own. Blocks until it is closed.
class DestinoVisualizacao : public Destino
{
public:
    explicit DestinoVisualizacao(QWidget* parent);
    void imprime(const Relatorio& relatorio) override;

private:
    QWidget* parent_;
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
