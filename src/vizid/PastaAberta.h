#pragma once

#include "platform/os/UniqueFd.h"
#include "vizid/ArquivoVIZID.h"

#include <QString>
#include <QStringList>

#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

// A folder opened once, whose items are named relative to it and never followed: another user of
// a shared output folder, or a damaged disk, may have put anything there (a link to a folder
// elsewhere, a folder where a file should be). Every answer the system cannot give (an item that
// cannot be looked at, a listing that fails) is an ArquivoVIZIDError naming the item, never
// taken for an item that is not there.
class PastaAberta
{
public:
    // What an item of the folder is, its own kind: a link is never taken for what it names.
    enum class Tipo { Nenhum, Arquivo, Pasta, Link, Outro };

    // The folder at path, as the user names it (a link the user chose is followed).
    static PastaAberta abre(const QString& path);
    // The same; none when nothing has the path.
    static std::optional<PastaAberta> abreSeExiste(const QString& path);
    // A folder inside this one; a link, a file or any other kind of item is an error.
    PastaAberta abreDentro(const QString& nome) const;

    PastaAberta(PastaAberta&&) = default;
    PastaAberta& operator=(PastaAberta&&) = default;

    const QString& path() const { return path_; }
    int fd() const { return fd_.get(); }
    QString caminho(const QString& nome) const { return path_ + QLatin1Char('/') + nome; }

    Tipo tipo(const QString& nome) const;
    // A link's target is a folder (or a link that leads to one).
    bool levaAPasta(const QString& nome) const;
    // The names of the folder's items, "." and ".." left out.
    QStringList lista() const;
    // The device and inode of the open folder.
    struct stat estado() const;
    // The folder at path is still this one: nobody moved it away or put another in its place.
    bool aindaEm(const QString& path) const;
    // The name (or number) of the user who owns an item of the folder; empty when unknown.
    QString donoDe(const QString& nome) const;

    // Makes a folder with the mode the user's new folders get; false when the name is taken.
    bool criaPasta(const QString& nome) const;
    // Makes a new file (never one that is there, never through a link), open for writing, with
    // the mode the user's new files get.
    os::UniqueFd criaArquivo(const QString& nome) const;
    // Opens a file of the folder for reading, never through a link; it must be a regular file.
    os::UniqueFd abreArquivo(const QString& nome) const;
    // Gives the item another name, here or in another open folder; false with the cause in erro.
    bool renomeia(const QString& de, const PastaAberta& destino, const QString& para,
                  QString& erro) const;
    // Removes a file (or a link); one that is not there is no error.
    void removeArquivo(const QString& nome) const;
    // Removes a folder of this one with all it holds, following no link.
    void removePasta(const QString& nome) const;
    // Puts the folder's names (the moves into and out of it) on disk; false when it could not.
    bool sincroniza() const;

private:
    PastaAberta(os::UniqueFd fd, QString path) : fd_(std::move(fd)), path_(std::move(path)) {}
    void esvazia(int profundidade) const;
    [[noreturn]] void falha(const QString& acao, const QString& nome, int erro) const;

    os::UniqueFd fd_;
    QString path_;
};

// Reads the file of an open descriptor, up to maximo bytes; an error names the file as nome.
QByteArray leArquivo(int fd, const QString& nome, qsizetype maximo);
// Writes, syncs and closes the file; the cause of the first step that failed, none when all went
// well.
QString gravaEFecha(os::UniqueFd fd, const QByteArray& bytes);
