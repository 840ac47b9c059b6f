#pragma once

#include "pastasaida/DiarioPastaProvisoria.h"
#include "pastasaida/PastaSaida.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>

#include <map>
#include <vector>

// Output folders of the tests of the files' replacement: their content, the previous and the
// new set, and runs killed at a given move.
namespace pasta_saida_teste {

using namespace pasta_saida;

// The output folder as a map: file name -> bytes, a folder as "<pasta>"; hidden items included.
using Conteudo = std::map<QString, QByteArray>;

inline Conteudo conteudo(const QString& pasta)
{
    Conteudo c;
    const QFileInfoList itens =
        QDir(pasta).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& item : itens) {
        QFile file(item.filePath());
        c[item.fileName()] = item.isDir()                     ? QByteArray("<pasta>")
                             : file.open(QIODevice::ReadOnly) ? file.readAll()
                                                              : QByteArray("<ilegível>");
    }
    return c;
}

// The same without the lock file, which a run may leave or take away.
inline Conteudo semTrava(Conteudo c)
{
    c.erase(QStringLiteral(".vizid-geracao.trava"));
    return c;
}

// The folder where a removal kept what no record accounts for ("vizid-guardados-*", in sight);
// empty when there is none.
inline QString guardada(const QString& saida)
{
    const QStringList achadas =
        QDir(saida).entryList({QStringLiteral("vizid-guardados-*")}, QDir::Dirs | QDir::Hidden);
    return achadas.size() == 1 ? saida + QLatin1Char('/') + achadas[0] : QString();
}

inline void grava(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    file.write(bytes);
}

// The item at path (not followed) as a run records it; none when nothing is there.
inline std::optional<Registro> registroDe(const QString& path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Registro{{info.st_dev, info.st_ino},
                    static_cast<mode_t>(info.st_mode & S_IFMT),
                    info.st_uid,
                    static_cast<qint64>(info.st_size),
                    static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                    static_cast<qint64>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
}

// The journal a run would write for the set of names, its files waiting as "<i>.IMPT" in the
// hidden folder oculta, each name of saida holding the old file it replaces (or "anteriores/<i>"
// holding it already).
inline DiarioPastaProvisoria diarioDe(DiarioPastaProvisoria::Fase fase, const QString& oculta,
                                      const QString& saida, const QStringList& nomes)
{
    DiarioPastaProvisoria diario{fase, {}};
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        const QString esperando = oculta + QStringLiteral("/%1.IMPT").arg(i);
        const std::optional<Registro> novo = registroDe(esperando);
        QFile arquivo(esperando);
        const QByteArray bytes = arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : "";
        std::optional<Registro> anterior = registroDe(saida + QLatin1Char('/') + nomes[i]);
        if (!anterior)
            anterior = registroDe(oculta + QStringLiteral("/anteriores/%1").arg(i));
        QByteArray resumoAnterior;
        const QString velho = saida + QLatin1Char('/') + nomes[i];
        if (QFileInfo(velho).isFile() && !QFileInfo(velho).isSymLink()) {
            QFile f(velho);
            if (f.open(QIODevice::ReadOnly))
                resumoAnterior = DiarioPastaProvisoria::resumoDe(f.readAll());
        }
        diario.arquivos.push_back({QFile::encodeName(nomes[i]), novo.value_or(Registro{{1, 1}}),
                                   anterior, DiarioPastaProvisoria::resumoDe(bytes),
                                   resumoAnterior});
    }
    return diario;
}

// The system calls of a whole run (or recovery) through the seam.
inline std::vector<PassoPasta> chamadas(const std::function<void(ObservaPasta)>& roda)
{
    std::vector<PassoPasta> passos;
    roda([&](const PassoPasta& passo) {
        if (passo.operacao != OperacaoPasta::Movido)
            passos.push_back(passo);
        return 0;
    });
    return passos;
}

// At the rename that gives a new journal its name, the phase that journal records; none at any
// other call.
inline std::optional<DiarioPastaProvisoria::Fase> faseDoDiarioNovo(const PassoPasta& passo)
{
    if (passo.operacao != OperacaoPasta::Renomeia ||
        !passo.item.endsWith(QStringLiteral("/diario")))
        return std::nullopt;
    QFile novo(passo.item + QStringLiteral(".novo"));
    if (!novo.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<DiarioPastaProvisoria> diario =
        DiarioPastaProvisoria::doTexto(novo.readAll());
    return diario ? std::optional(diario->fase) : std::nullopt;
}

// The operation's name, for the traces.
inline const char* nomeDa(OperacaoPasta operacao)
{
    static const char* const nomes[] = {"CriaPasta",       "Grava",       "SincronizaArquivo",
                                        "Fecha",           "Renomeia",    "Movido",
                                        "SincronizaPasta", "Trava",       "CriaArquivo",
                                        "RemoveArquivo",   "RemovePasta", "TravaPasta",
                                        "AbrePasta",       "AbreArquivo", "Le",
                                        "Lista",           "Consulta",    "Acesso"};
    return nomes[static_cast<int>(operacao)];
}

// A call that only reads (an open for reading, a read, a listing, a look-up): nothing on disk
// changes by it.
inline bool soLe(OperacaoPasta operacao)
{
    switch (operacao) {
    case OperacaoPasta::AbrePasta:
    case OperacaoPasta::AbreArquivo:
    case OperacaoPasta::Le:
    case OperacaoPasta::Lista:
    case OperacaoPasta::Consulta:
    case OperacaoPasta::Acesso:
        return true;
    default:
        return false;
    }
}

// Writes a file of the run's set as the run does: made in the hidden folder, written, closed.
inline void grava(ConjuntoArquivosVIZID& conjunto, const QString& final, const QByteArray& bytes)
{
    ArquivoNovo arquivo = conjunto.criaArquivo(final);
    arquivo.escreve(bytes);
    arquivo.fecha();
}

// Overwrites the file in place with bytes of its own size and puts its modification time back:
// its device, number, size and modification time are the ones recorded, its change time moved.
inline bool editaSemRastro(const QString& path, const QByteArray& bytes)
{
    const QByteArray nativo = QFile::encodeName(path);
    struct stat antes = {};
    if (::stat(nativo.constData(), &antes) != 0 || antes.st_size != bytes.size())
        return false;
    const int fd = ::open(nativo.constData(), O_WRONLY);
    if (fd < 0)
        return false;
    const bool escrito = ::pwrite(fd, bytes.constData(), bytes.size(), 0) == bytes.size();
    const struct timespec tempos[2] = {antes.st_atim, antes.st_mtim};
    const bool data = ::futimens(fd, tempos) == 0;
    ::close(fd);
    return escrito && data;
}

// The previous set: A and C had files, B had none; the run writes A, B and C anew.
inline const Conteudo kAnterior = {
    {"A.IMPT", "velho A"}, {"C.IMPT", "velho C"}, {"outro.txt", "fica"}};
inline const Conteudo kNovo = {
    {"A.IMPT", "novo A"}, {"B.IMPT", "novo B"}, {"C.IMPT", "novo C"}, {"outro.txt", "fica"}};
inline const char* const kNomes[] = {"A.IMPT", "B.IMPT", "C.IMPT"};

inline void preparaAnterior(const QString& saida, const Conteudo& anterior)
{
    for (const auto& [nome, bytes] : anterior) {
        if (bytes == "<pasta>")
            ASSERT_TRUE(QDir(saida).mkpath(nome + QStringLiteral("/dentro")));
        else
            grava(saida + QLatin1Char('/') + nome, bytes);
    }
}

// A hidden folder oculta of saida as a run killed right after its journal said it was replacing
// leaves it: the three new files waiting, nothing moved yet.
inline void preparaSubstituicao(const QString& oculta, const QString& saida)
{
    QStringList nomes;
    for (qsizetype i = 0; i < 3; ++i) {
        nomes << QLatin1String(kNomes[i]);
        grava(oculta + QStringLiteral("/%1.IMPT").arg(i), kNovo.at(QLatin1String(kNomes[i])));
    }
    grava(oculta + QStringLiteral("/diario"),
          diarioDe(DiarioPastaProvisoria::Fase::Substituindo, oculta, saida, nomes).texto());
}

// An output folder holding the previous set and an empty hidden folder ".vizid-geracao-antiga"
// that a killed run left in it (its path in oculta).
inline void preparaOcultaAntiga(const QString& saida, QString& oculta)
{
    preparaAnterior(saida, kAnterior);
    oculta = saida + QStringLiteral("/.vizid-geracao-antiga");
    ASSERT_TRUE(QDir().mkpath(oculta));
}

// A run started in a new output folder that holds the previous set; the run ends with run.reset().
struct GeracaoSobreAnterior
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    std::optional<ConjuntoArquivosVIZID> run;
    GeracaoSobreAnterior()
    {
        preparaAnterior(saida, kAnterior);
        run.emplace(saida);
    }
};

// The operations' seam of a run whose C cannot be set aside (a disk error): the replacement fails
// there and undoes what it moved.
inline int falhaAoPorCAParte(const PassoPasta& passo)
{
    return passo.operacao == OperacaoPasta::Renomeia &&
                   passo.item.endsWith(QStringLiteral("/anteriores/2"))
               ? EIO
               : 0;
}

// The seam of a run that calls aposMovimento after each move of the replacement and answers every
// other operation as falha does (none: as the system did).
inline ObservaPasta aposCadaMovimento(std::function<void()> aposMovimento,
                                      std::function<int(const PassoPasta&)> falha = {})
{
    return [aposMovimento, falha](const PassoPasta& passo) {
        if (passo.operacao == OperacaoPasta::Movido) {
            aposMovimento();
            return 0;
        }
        return falha ? falha(passo) : 0;
    };
}

// A run that the system ends after its n-th move (none: before the replacement starts), as
// SIGKILL or a power loss would: no destructor, no undo. falhaC: C cannot be set aside (a disk
// error), so the replacement fails there and undoes: B out (4), A out (5), old A back (6).
[[noreturn]] inline void rodaEMorre(const QString& saida, int morteApos, bool falhaC = false)
{
    int movimentos = 0;
    ConjuntoArquivosVIZID conjunto(saida, aposCadaMovimento(
                                              [&] {
                                                  if (++movimentos == morteApos)
                                                      ::_exit(9);
                                              },
                                              [falhaC](const PassoPasta& passo) {
                                                  return falhaC ? falhaAoPorCAParte(passo) : 0;
                                              }));
    for (const char* nome : kNomes)
        grava(conjunto, saida + QLatin1Char('/') + QLatin1String(nome),
              kNovo.at(QLatin1String(nome)));
    if (morteApos > 0) {
        try {
            conjunto.publica();
        } catch (...) {
        }
    }
    ::_exit(9);
}

// Writes the new set and puts it in place; the error raised, none when it succeeded.
inline QString gravaEPublica(ConjuntoArquivosVIZID& conjunto, const QString& saida)
{
    for (const char* nome : kNomes)
        grava(conjunto, saida + QLatin1Char('/') + QLatin1String(nome),
              kNovo.at(QLatin1String(nome)));
    try {
        conjunto.publica();
    } catch (const ErroPastaSaida& e) {
        return e.message();
    }
    return QString();
}

} // namespace pasta_saida_teste
