#pragma once

#include "platform/os/UniqueFd.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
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

// The cause of a failed file operation as the messages give it, in Portuguese whatever the
// locale: "disco cheio" for a full disk, "permissão negada", ...
QString textoErroArquivo(int erro);

// The operations of a section file's descriptor.
enum class OperacaoArquivoVIZID { Grava, Sincroniza, Fecha };

// A test seam asked after each write, flush and close of a section file that the system
// answered without error: an error number (ENOSPC, EIO) stands for the system's answer, 0 keeps
// it. A failed close has released the descriptor all the same.
using FalhaArquivoVIZID = std::function<int(OperacaoArquivoVIZID)>;

// A section file, made anew by the run in its hidden folder (never one with old content); each
// line goes to the system once written, and fecha() puts the whole file on disk through the
// descriptor that wrote it.
class ArquivoVIZID
{
public:
    // A new file already made and open for writing (a run's file in its hidden folder), its path
    // checked by the caller before it made it. The messages name the file as `nome` (the final
    // name of a file written aside), or path.
    ArquivoVIZID(os::UniqueFd aberto, const QString& path, const QString& nome,
                 FalhaArquivoVIZID falha = {});
    // Closes a file fecha() did not close (a run that failed while writing it).
    ~ArquivoVIZID();
    ArquivoVIZID(const ArquivoVIZID&) = delete;
    ArquivoVIZID& operator=(const ArquivoVIZID&) = delete;

    void escreve(const LinhaVIZID& linha);
    // Syncs the file to disk and closes it; a failed sync or close (a full disk that a network
    // share reports only then) is an error: the file is not whole.
    void fecha();
    const QString& path() const { return path_; }

private:
    // The error of an operation the system answered with retorno (negative: errno), or the one
    // the seam puts in its place; 0 when it went well.
    int erroDe(OperacaoArquivoVIZID operacao, long retorno) const;
    [[noreturn]] void erroGravacao(int erro) const;

    QString path_;
    QString nome_;
    FalhaArquivoVIZID falha_;
    int fd_ = -1;
};
