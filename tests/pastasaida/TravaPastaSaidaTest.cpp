// The output folder's lock: one holder at a time, and a run it refuses told who holds it as the
// holder recorded itself in the lock file once it held it, the lock alone saying whether it lives.

#include "pastasaida/TravaPastaSaida.h"
#include "pastasaida/PastaAberta.h"
#include "pastasaida/PastaSaidaFixture.h"
#include "pastasaida/ProcessoQueSegura.h"
#include "platform/os/UniqueFd.h"
#include "support/OutroUsuario.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

using namespace pasta_saida;

namespace {

using namespace pasta_saida_teste;

const QString kTrava = QStringLiteral("/.vizid-geracao.trava");

// What a run refused by the folder's lock says of the holder: what follows "está reservado ".
QString reservante(const QString& saida, ObservaPasta observa = {})
{
    try {
        const TravaPastaSaida trava(PastaAberta::abre(saida, std::move(observa)));
        return QStringLiteral("<locked>");
    } catch (const ErroPastaSaida& e) {
        const QString inicio =
            QStringLiteral("o arquivo de trava oculto %1 está reservado ").arg(kTrava.mid(1));
        if (e.causa() != ErroPastaSaida::Causa::EmUso || !e.message().startsWith(inicio))
            return QStringLiteral("<not held> ") + e.message();
        return e.message().mid(inicio.size());
    }
}

QString computador()
{
    char nome[256] = {};
    ::gethostname(nome, sizeof nome - 1);
    return QString::fromLocal8Bit(nome);
}

QString espacoDeProcessos()
{
    char texto[64] = {};
    const ssize_t n = ::readlink("/proc/self/ns/pid", texto, sizeof texto - 1);
    return QString::fromLatin1(texto, n > 0 ? n : 0);
}

// The record of a holder as a run writes it, of this computer unless told.
QByteArray registro(qlonglong pid, const QString& onde = computador(),
                    const QString& espaco = espacoDeProcessos())
{
    return QStringLiteral("vizid-trava 1\n%1\n%2\n%3\n%4\n%5\nfim\n")
        .arg(pid)
        .arg(nomeDoUsuario(::geteuid()), QString::fromLocal8Bit(program_invocation_short_name),
             onde, espaco)
        .toUtf8();
}

// "processo <pid> (<this program>), do usuário <this user>"
QString processo(qlonglong pid)
{
    return QStringLiteral("processo %1 (%2), do usuário %3")
        .arg(pid)
        .arg(QString::fromLocal8Bit(program_invocation_short_name), nomeDoUsuario(::geteuid()));
}

// The number of a process that has ended.
pid_t terminado()
{
    const pid_t filho = ::fork();
    if (filho == 0)
        ::_exit(0);
    ::waitpid(filho, nullptr, 0);
    return filho;
}

// The folder's lock file, holding conteudo, locked as a program that is no run locks it (the
// user's `flock` on it): another open file of this process.
os::UniqueFd seguraComo(const QString& saida, const QByteArray& conteudo)
{
    grava(saida + kTrava, conteudo);
    os::UniqueFd fd(::open(QFile::encodeName(saida + kTrava).constData(), O_RDONLY | O_CLOEXEC));
    EXPECT_TRUE(fd.valid());
    EXPECT_EQ(::flock(fd.get(), LOCK_EX | LOCK_NB), 0);
    return fd;
}

// A holder is told as the lock file's record names it, and only as far as the record and the
// system tell: a file without a whole record (an earlier version's, empty or not, one cut short
// or far larger than a record) names nobody, what follows a whole one is no part of it; a recorded
// process that ended is not the holder; one this user may not signal (another user's) lives, and is
// named; one on another computer or in another pid namespace is named as recorded, said so, its
// number not looked up here. Every look-up goes through the seam, and one that fails leaves the
// holder not identified.
TEST(TravaPastaSaida, AHolderIsToldAsItsRecordNamesIt)
{
    struct Caso
    {
        const char* nome;
        QByteArray conteudo;
        OperacaoPasta operacao; // the seam answers erro to it on the lock file or its process
        int erro;
        QString texto;
    };
    const pid_t fim = terminado();
    const QString naoIdentificado =
        QStringLiteral("por um processo que não pôde ser identificado (%1)");
    const QString semRegistro =
        naoIdentificado.arg(QStringLiteral("o arquivo não registra quem o reservou"));
    const QByteArray esta = registro(::getpid());
    const QString nome = QStringLiteral("/proc/%1").arg(::getpid());
    const Caso casos[] = {
        {"an earlier version's empty file", {}, OperacaoPasta::Le, 0, semRegistro},
        {"an earlier version's file with text", "1234\n", OperacaoPasta::Le, 0, semRegistro},
        {"a record cut short", esta.left(esta.indexOf("fim")), OperacaoPasta::Le, 0, semRegistro},
        {"a record whose last field is not followed by its end, more lines after it",
         QByteArray(esta).replace("\nfim\n", "\nx\nfim\n"), OperacaoPasta::Le, 0, semRegistro},
        {"a record without a process number",
         QByteArray(esta).replace(QByteArray::number(::getpid()), "x"), OperacaoPasta::Le, 0,
         semRegistro},
        {"a file far larger than a record",
         QByteArray(esta).replace(program_invocation_short_name, QByteArray(5000, 'x')),
         OperacaoPasta::Le, 0, semRegistro},
        // The record written over a longer one, before the file is cut to its length.
        {"a record followed by what was there before", esta + "pid:[1]\nfim\n", OperacaoPasta::Le,
         0, QStringLiteral("pelo ") + processo(::getpid())},
        {"a live process", esta, OperacaoPasta::Le, 0,
         QStringLiteral("pelo ") + processo(::getpid())},
        {"a process of another user's, which this one may not signal", esta,
         OperacaoPasta::Consulta, EPERM, QStringLiteral("pelo ") + processo(::getpid())},
        {"a process that ended", registro(fim), OperacaoPasta::Le, 0,
         naoIdentificado.arg(
             QStringLiteral("o arquivo registra o %1, que já terminou").arg(processo(fim)))},
        {"whether it lives not known", esta, OperacaoPasta::Consulta, EIO,
         naoIdentificado.arg(QStringLiteral("não foi possível consultar o %1 (%2)")
                                 .arg(processo(::getpid()), textoErro(EIO)))},
        {"the record unread", esta, OperacaoPasta::Le, EIO,
         naoIdentificado.arg(
             QStringLiteral("não foi possível ler <trava> (%1)").arg(textoErro(EIO)))},
        {"another computer", registro(fim, QStringLiteral("outro-computador")), OperacaoPasta::Le,
         0, QStringLiteral("pelo %1, no computador outro-computador").arg(processo(fim))},
        {"another pid namespace", registro(fim, computador(), QStringLiteral("pid:[1]")),
         OperacaoPasta::Le, 0,
         QStringLiteral("pelo %1, de outro espaço de processos deste computador")
             .arg(processo(fim))},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        testsupport::TempDir dir;
        const QString trava = dir.path() + kTrava;
        const os::UniqueFd segura = seguraComo(dir.path(), caso.conteudo);
        const QString item = caso.operacao == OperacaoPasta::Le ? trava : nome;
        const QString texto = reservante(dir.path(), [&](const PassoPasta& passo) {
            return passo.operacao == caso.operacao && passo.item == item ? caso.erro : 0;
        });
        EXPECT_EQ(texto, QString(caso.texto).replace(QStringLiteral("<trava>"), trava));
        EXPECT_FALSE(texto.contains(QStringLiteral("geração em andamento"))) << texto;
    }
}

// The lock taken as the user it acts as.
ProcessoQueSegura::Toma trava(const QString& saida, uid_t real)
{
    return [saida, real]() -> std::shared_ptr<void> {
        if (::setresuid(real, ::geteuid(), ::geteuid()) != 0)
            return nullptr;
        try {
            return std::make_shared<TravaPastaSaida>(PastaAberta::abre(saida));
        } catch (const ErroPastaSaida&) {
            return nullptr;
        }
    };
}

// A run records itself where it takes the lock, and is named by it while it holds it. Killed, it
// leaves its record behind: a program that is no run holding that file then (the user's `flock`)
// is never taken for it. The next run's record replaces it; a lock file a run cannot remove at its
// end names nobody once it lets go.
TEST(TravaPastaSaida, ARunRecordsItselfWhereItTakesTheLock)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    {
        ProcessoQueSegura outra(trava(saida, ::getuid()));
        ASSERT_TRUE(outra.segura());
        EXPECT_EQ(reservante(saida), QStringLiteral("pelo ") + processo(outra.quem()));
        const pid_t morta = outra.quem();
        outra.mata();
        ASSERT_TRUE(QFile::exists(saida + kTrava));
        os::UniqueFd flock(
            ::open(QFile::encodeName(saida + kTrava).constData(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(flock.get(), LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(reservante(saida),
                  QStringLiteral("por um processo que não pôde ser identificado (o arquivo "
                                 "registra o %1, que já terminou)")
                      .arg(processo(morta)));
    }
    {
        const TravaPastaSaida trava(PastaAberta::abre(saida, [&](const PassoPasta& passo) {
            return passo.operacao == OperacaoPasta::RemoveArquivo ? EIO : 0;
        }));
        EXPECT_EQ(reservante(saida), QStringLiteral("pelo ") + processo(::getpid()));
    }
    ASSERT_TRUE(QFile::exists(saida + kTrava));
    EXPECT_EQ(conteudo(saida).at(kTrava.mid(1)), QByteArray());
}

// Root's run holds the folder's lock and another user's run is refused: that user may not signal
// root's process, which lives all the same and is named. A holder is of the user it acts as (its
// effective user), not of the one that started it.
TEST(TravaPastaSaida, AHolderOfAnotherUserIsNamedByItsNumber)
{
    if (!outro_usuario::doisUsuarios())
        GTEST_SKIP() << "acting as two users needs root";
    testsupport::TempDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
    const mode_t mascara = ::umask(022);
    {
        const TravaPastaSaida raiz(PastaAberta::abre(dir.path()));
        const outro_usuario::Resposta resposta =
            outro_usuario::roda([&] { return reservante(dir.path()).toStdString(); });
        EXPECT_TRUE(resposta.rodou) << resposta.texto;
        EXPECT_EQ(QString::fromStdString(resposta.texto),
                  QStringLiteral("pelo ") + processo(::getpid()));
    }
    ProcessoQueSegura efetivo(trava(dir.path(), outro_usuario::kNinguem));
    ::umask(mascara);
    ASSERT_TRUE(efetivo.segura());
    EXPECT_EQ(reservante(dir.path()), QStringLiteral("pelo ") + processo(efetivo.quem()));
}

// A run ends (its lock file removed, then unlocked) between another's open of that file and its
// lock: the other's lock is then on a file the folder's name no longer holds, and is taken again
// on the file the name holds, so that a third run is refused.
TEST(TravaPastaSaida, TheLockIsNeverKeptOnAFileItsPathNoLongerNames)
{
    testsupport::TempDir dir;
    std::optional<TravaPastaSaida> primeira;
    primeira.emplace(PastaAberta::abre(dir.path()));
    bool terminou = false;
    const TravaPastaSaida segunda(PastaAberta::abre(dir.path(), [&](const PassoPasta& passo) {
        if (passo.operacao == OperacaoPasta::Trava && !terminou) {
            terminou = true;
            primeira.reset();
        }
        return 0;
    }));
    ASSERT_TRUE(terminou);
    EXPECT_EQ(reservante(dir.path()), QStringLiteral("pelo ") + processo(::getpid()));
}

// A read that comes short (a pipe, a network share, a file of /proc) is no end of the file: what
// comes after it is read too.
TEST(TravaPastaSaida, AShortReadIsNoEndOfTheFile)
{
    int canal[2];
    ASSERT_EQ(::pipe(canal), 0);
    const os::UniqueFd le(canal[0]);
    std::optional<os::UniqueFd> escreve(std::in_place, canal[1]);
    const QByteArray inicio = "o começo, ", resto = "e o resto";
    ASSERT_EQ(::write(escreve->get(), inicio.constData(), inicio.size()), inicio.size());
    int leituras = 0;
    // The rest comes only once the first read took what there was.
    const ObservaPasta observa = [&](const PassoPasta& passo) {
        if (passo.operacao == OperacaoPasta::Le && ++leituras == 2) {
            EXPECT_EQ(::write(escreve->get(), resto.constData(), resto.size()), resto.size());
            escreve.reset();
        }
        return 0;
    };
    EXPECT_EQ(leArquivo(le.get(), QStringLiteral("canal"), QStringLiteral("canal"), 1000, &observa),
              inicio + resto);
    EXPECT_EQ(leituras, 3);
}

} // namespace
