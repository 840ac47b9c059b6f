#include "PastaDaAmostra.h"

#include "platform/os/ErroSistema.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace amostra {

namespace {

[[noreturn]] void recusa(const QString& motivo)
{
    throw PastaRecusada(
        QStringLiteral("A instalação de exemplo não foi feita: %1.").arg(motivo).toStdString());
}

// What an act on a folder met (acao: "ler a pasta"): a refused permission is told as that
// permission refused.
[[noreturn]] void falhou(const char* acao, const QString& pasta, int erro)
{
    if (erro == EACCES || erro == EPERM)
        recusa(QStringLiteral("a permissão para %1 %2 foi negada").arg(QLatin1String(acao), pasta));
    recusa(QStringLiteral("não foi possível %1 %2 (%3)")
               .arg(QLatin1String(acao), pasta, os::textoErroSistema(erro)));
}

// Whether the folder holds any item; refused when it cannot be read.
bool temItens(const QString& pasta)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(QFile::encodeName(pasta).constData()),
                                                ::closedir);
    if (!d)
        falhou("ler a pasta", pasta, errno);
    errno = 0;
    while (const dirent* item = ::readdir(d.get())) {
        const QByteArray nome(item->d_name);
        if (nome != "." && nome != "..")
            return true;
    }
    if (errno != 0)
        falhou("ler a pasta", pasta, errno);
    return false;
}

// The user may make items in the folder.
void confereGravavel(const QString& pasta)
{
    if (::faccessat(AT_FDCWD, QFile::encodeName(pasta).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        falhou("gravar na pasta", pasta, errno);
}

} // namespace

void preparaPastaDaAmostra(const QString& pasta)
{
    const QString caminho = QDir::cleanPath(QDir(pasta).absolutePath());
    // The folders to make, from the first that is missing down to the one asked for.
    QStringList faltam;
    QString existente = caminho;
    for (;;) {
        struct stat info = {};
        if (::stat(QFile::encodeName(existente).constData(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                recusa(QStringLiteral("%1 existe e não é uma pasta").arg(existente));
            break;
        }
        // Below a file (ENOTDIR) the file is what refuses the folder.
        if (errno != ENOENT && errno != ENOTDIR)
            falhou("consultar a pasta", existente, errno);
        faltam.prepend(existente);
        existente = QDir::cleanPath(existente + QStringLiteral("/.."));
    }
    if (faltam.isEmpty() && temItens(caminho))
        recusa(QStringLiteral("a pasta %1 já existe e não está vazia; escolha uma pasta que não "
                              "exista ou uma pasta vazia")
                   .arg(caminho));
    confereGravavel(existente);
    for (const QString& nova : faltam)
        if (::mkdir(QFile::encodeName(nova).constData(), 0777) != 0)
            falhou("criar a pasta", nova, errno);
}

} // namespace amostra
