#pragma once

#include "pastasaida/PastaSaida.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>
#include <vector>

// The section files of the VIZID declaration: semicolon-separated lines in Windows-1252, each
// field followed by ";", each line ended by CR LF, no header, no signature.

// One amount of a line: "V<k>:[>R$<amount><]:-[<id>](<label>);".
struct CelulaVIZID
{
    enum class Tipo {
        Valor, // the amount of the work row
        Zero,  // always 0,00
        Vazia  // nothing between "R$" and "<"
    };
    Tipo tipo = Tipo::Valor;
    int id = 0;
    QString rotulo;
    QVariant valor; // double or text::Decimal; null reads as zero
};

struct LinhaVIZID
{
    QString tipo;
    QString codigo;
    QString linhaNumero;
    std::vector<CelulaVIZID> celulas; // written as V0, V1, ... in this order
    QString linha;
    QString tag;
};

// A declaration file that cannot be written, or a text it cannot hold.
class ArquivoVIZIDError : public std::runtime_error
{
public:
    explicit ArquivoVIZIDError(const QString& message) : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
};

// The amount with two decimals and a decimal comma, whatever the locale: 1234,50, -0,25, 0,00.
QString formataValorVIZID(const QVariant& valor);

// The bytes of one line, CR LF included. A character Windows-1252 cannot hold is an error naming
// the field.
QByteArray linhaVIZID(const LinhaVIZID& linha);

// Output folder + bimester prefix + section title + ".IMPT". A folder typed without its final
// separator is still taken as the folder.
QString nomeArquivoVIZID(const QString& caminho, const QString& bimestreRef, const QString& titulo);

// Refuses a path longer than a declaration file's path may be (ArquivoVIZIDError).
void confereNomeArquivoVIZID(const QString& path);

// A section file of a run, written through the file the output folder's module made for it in
// the run's hidden folder (never one with old content); each line goes to the system once
// written, and fecha() puts the whole file on disk through the descriptor that wrote it. A failed
// write, sync or close is the module's ErroPastaSaida naming the file by its final path.
class ArquivoVIZID
{
public:
    explicit ArquivoVIZID(pasta_saida::ArquivoNovo arquivo) : arquivo_(std::move(arquivo)) {}

    void escreve(const LinhaVIZID& linha) { arquivo_.escreve(linhaVIZID(linha)); }
    // Syncs the file to disk and closes it; a failed sync or close (a full disk that a network
    // share reports only then) is an error: the file is not whole.
    void fecha() { arquivo_.fecha(); }
    const QString& path() const { return arquivo_.path(); }

private:
    pasta_saida::ArquivoNovo arquivo_;
};
