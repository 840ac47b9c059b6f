#include "pastasaida/PastaAberta.h"
#include "pastasaida/PastaSaida.h"
#include "pastasaida/PastaSaidaFixture.h"
#include "pastasaida/TravaPastaSaida.h"
#include "support/OutroUsuario.h"
#include "support/QtPrinters.h"
#include "support/TinyDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

using namespace pasta_saida;

namespace {

using namespace pasta_saida_teste;
using Desfecho = PastaRecuperada::Desfecho;

void chmodR(const QString& raiz, mode_t mais)
{
    QStringList itens{raiz};
    for (qsizetype i = 0; i < itens.size(); ++i) {
        struct stat info = {};
        ASSERT_EQ(::lstat(QFile::encodeName(itens[i]).constData(), &info), 0) << itens[i];
        ASSERT_EQ(::chmod(QFile::encodeName(itens[i]).constData(), (info.st_mode & 07777) | mais),
                  0);
        if (S_ISDIR(info.st_mode))
            for (const QString& nome :
                 QDir(itens[i]).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                itens << itens[i] + QLatin1Char('/') + nome;
    }
}

// A killed run's hidden folder whose items the group, or every user, may write is no longer
// trusted: its recovery moves nothing and keeps it.
TEST(ConferenciasPastaSaida, AHiddenFolderOthersOrTheGroupMayChangeIsNotTrusted)
{
    for (const mode_t bit : {mode_t(S_IWGRP), mode_t(S_IWOTH)}) {
        SCOPED_TRACE(bit == S_IWGRP ? "g+w" : "o+w");
        testsupport::TempDir dir;
        const QString saida = dir.path();
        QString oculta;
        preparaOcultaAntiga(saida, oculta);
        preparaSubstituicao(oculta, saida);
        chmodR(oculta, bit);
        const Conteudo antes = conteudo(saida);
        const RecuperacaoPastaSaida r = recuperaPastaSaida(saida);
        ASSERT_EQ(r.pastas.size(), 1u);
        EXPECT_EQ(r.pastas[0].desfecho, Desfecho::Falhou) << r.mensagem();
        EXPECT_TRUE(semTrava(conteudo(saida)) == semTrava(antes));
    }
}

// A journal whose rename fails (the plain rename that replaces the journal) fails the step it
// records: no file moves while the journal still says the run is writing.
TEST(ConferenciasPastaSaida, AJournalThatCouldNotTakeItsNameMovesNothing)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    preparaAnterior(saida, kAnterior);
    int diarios = 0;
    QString erro;
    {
        ConjuntoArquivosVIZID conjunto(saida, [&](const PassoPasta& passo) {
            const bool diario =
                faseDoDiarioNovo(passo) == DiarioPastaProvisoria::Fase::Substituindo;
            return diario && ++diarios == 1 ? EIO : 0;
        });
        erro = gravaEPublica(conjunto, saida);
    }
    EXPECT_EQ(diarios, 1);
    EXPECT_TRUE(erro.contains(textoErro(EIO))) << erro;
    recuperaPastaSaida(saida);
    EXPECT_TRUE(semTrava(conteudo(saida)) == kAnterior);
}

// What a hidden folder with nothing left to move stays for: a cause no later run gets past is
// told as such (it must be removed by hand), never promised to the next run; a permission is told
// as one to mend, naming the folder. The seam answers for the removal of a file in it, and of
// the folder itself.
TEST(ConferenciasPastaSaida, AHiddenFolderThatCanNeverBeRemovedIsToldSo)
{
    struct Caso
    {
        const char* nome;
        OperacaoPasta operacao;
        int erro;
        bool removivel;
    };
    const Caso casos[] = {
        {"a file that cannot be removed", OperacaoPasta::RemoveArquivo, EPERM, true},
        {"the folder, busy", OperacaoPasta::RemovePasta, EBUSY, false},
        {"the folder, a disk error of the moment", OperacaoPasta::RemovePasta, EIO, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        testsupport::TempDir dir;
        const QString saida = dir.path();
        const QString sobra = saida + QStringLiteral("/.vizid-geracao-antiga");
        ASSERT_TRUE(QDir().mkpath(sobra));
        // A run killed while writing, its first file recorded.
        grava(sobra + QStringLiteral("/0.IMPT"), "novo A");
        const DiarioPastaProvisoria gravando{DiarioPastaProvisoria::Fase::Gravando,
                                             {{"A.IMPT",
                                               *registroDe(sobra + QStringLiteral("/0.IMPT")),
                                               std::nullopt,
                                               DiarioPastaProvisoria::resumoDe("novo A"),
                                               {}}}};
        grava(sobra + QStringLiteral("/diario"), gravando.texto());
        const RecuperacaoPastaSaida r = recuperaPastaSaida(saida, [&](const PassoPasta& passo) {
            return passo.operacao == caso.operacao && passo.item.startsWith(sobra) ? caso.erro : 0;
        });
        ASSERT_EQ(r.pastas.size(), 1u);
        EXPECT_EQ(r.pastas[0].desfecho, Desfecho::Descartada);
        EXPECT_FALSE(r.pastas[0].removida);
        EXPECT_EQ(r.pastas[0].removivel, caso.removivel) << r.mensagem();
        EXPECT_EQ(r.mensagem().contains(QStringLiteral("precisa ser removida à mão")),
                  !caso.removivel)
            << r.mensagem();
        EXPECT_EQ(r.mensagem().contains(
                      QStringLiteral("este usuário não pode mudar a pasta %1 (").arg(sobra)),
                  caso.erro == EPERM)
            << r.mensagem();
        EXPECT_TRUE(QFileInfo::exists(sobra));
    }
}

// A disk mounted inside a hidden folder stops its removal before anything on that disk goes.
TEST(ConferenciasPastaSaida, TheRemovalNeverEmptiesADiskMountedInside)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    const QString sobra = saida + QStringLiteral("/.vizid-descarte-antiga");
    const QString montada = sobra + QStringLiteral("/anteriores");
    ASSERT_TRUE(QDir().mkpath(montada));
    TinyDisk disco(montada, "64k,mode=0755");
    if (!disco.mounted())
        GTEST_SKIP() << disco.why();
    grava(montada + QStringLiteral("/0"), "do outro disco");
    const RecuperacaoPastaSaida r = recuperaPastaSaida(saida);
    ASSERT_EQ(r.pastas.size(), 1u);
    EXPECT_FALSE(r.pastas[0].removida) << r.mensagem();
    EXPECT_FALSE(r.pastas[0].removivel) << r.mensagem();
    EXPECT_TRUE(QFile::exists(montada + QStringLiteral("/0")));
}

// In a shared folder with the sticky bit, this user may remove another's item when the folder is
// this user's.
TEST(ConferenciasPastaSaida, TheStickyFoldersOwnerMayRemoveAnyItemInIt)
{
    if (!outro_usuario::doisUsuarios())
        GTEST_SKIP() << "another user's item needs root to make";
    testsupport::TempDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString pasta = dir.filePath(QStringLiteral("compartilhada"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    grava(pasta + QStringLiteral("/de-root"), "x");
    ASSERT_EQ(::chown(QFile::encodeName(pasta).constData(), outro_usuario::kNinguem,
                      outro_usuario::kNinguem),
              0);
    ASSERT_EQ(::chmod(QFile::encodeName(pasta).constData(), 01777), 0);
    const outro_usuario::Resposta resposta = outro_usuario::roda([&] {
        const PastaAberta aberta = PastaAberta::abre(pasta);
        return std::string(aberta.podeRemover(aberta.item("de-root")) ? "pode" : "não pode");
    });
    EXPECT_TRUE(resposta.rodou) << resposta.texto;
    EXPECT_EQ(resposta.texto, "pode");
}

// A file named as the output folder is refused as no folder, before any lock file is looked for
// in it.
TEST(ConferenciasPastaSaida, AFileAsTheOutputFolderIsNoFolder)
{
    testsupport::TempDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("saida"));
    grava(arquivo, "um arquivo");
    try {
        ConjuntoArquivosVIZID conjunto(arquivo);
        ADD_FAILURE() << "a run into a file";
    } catch (const PastaSaidaRecusada& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("não é uma pasta"))) << e.message();
        EXPECT_FALSE(e.message().contains(QStringLiteral(".trava"))) << e.message();
    }
    // Nothing there can hold a run's folder: the recovery says nothing.
    for (const QString& caminho : {arquivo, arquivo + QStringLiteral("/dentro")}) {
        const RecuperacaoPastaSaida r = recuperaPastaSaida(caminho);
        EXPECT_FALSE(r.erro.has_value()) << r.erro->message();
        EXPECT_TRUE(r.pastas.empty());
        EXPECT_EQ(r.mensagem(), QString());
    }
}

// The lock file goes while it is still locked: a run that comes at the moment of its removal
// finds it held, and after the unlock there is one holder at a time, every time.
TEST(ConferenciasPastaSaida, TheLockFileGoesBeforeTheLockIsReleased)
{
    testsupport::TempDir dir;
    const QString trava = dir.filePath(QStringLiteral(".vizid-geracao.trava"));
    std::optional<TravaPastaSaida> durante;
    bool tentou = false;
    const PastaAberta outra = PastaAberta::abre(dir.path());
    {
        const PastaAberta pasta = PastaAberta::abre(dir.path(), [&](const PassoPasta& passo) {
            if (passo.operacao == OperacaoPasta::RemoveArquivo && passo.item == trava) {
                tentou = true;
                try {
                    durante.emplace(outra);
                } catch (const ErroPastaSaida& e) {
                    EXPECT_EQ(e.causa(), ErroPastaSaida::Causa::EmUso) << e.message().toStdString();
                }
            }
            return 0;
        });
        const TravaPastaSaida primeira(pasta);
    }
    ASSERT_TRUE(tentou);
    // Whoever holds it now holds it alone.
    try {
        const TravaPastaSaida depois(outra);
        EXPECT_FALSE(durante.has_value()) << "two holders of the lock at once";
    } catch (const ErroPastaSaida& e) {
        EXPECT_EQ(e.causa(), ErroPastaSaida::Causa::EmUso) << e.message().toStdString();
        EXPECT_TRUE(durante.has_value());
    }
}

// The hidden folder's lock answers through the seam as the system would: held by another, a
// run's new folder is refused as in use, and a killed run's is left alone as a live run's.
TEST(ConferenciasPastaSaida, TheHiddenFoldersLockIsAskedOfTheSeam)
{
    const ObservaPasta ocupada = [](const PassoPasta& passo) {
        return passo.operacao == OperacaoPasta::TravaPasta ? EWOULDBLOCK : 0;
    };
    {
        testsupport::TempDir dir;
        try {
            ConjuntoArquivosVIZID conjunto(dir.path(), ocupada);
            ADD_FAILURE() << "a hidden folder locked by another was used";
        } catch (const ErroPastaSaida& e) {
            EXPECT_EQ(e.causa(), ErroPastaSaida::Causa::EmUso) << e.message().toStdString();
        }
    }
    testsupport::TempDir dir;
    const QString saida = dir.path();
    QString oculta;
    preparaOcultaAntiga(saida, oculta);
    preparaSubstituicao(oculta, saida);
    const Conteudo antes = conteudo(saida);
    const RecuperacaoPastaSaida r = recuperaPastaSaida(saida, ocupada);
    ASSERT_EQ(r.pastas.size(), 1u);
    EXPECT_EQ(r.pastas[0].desfecho, Desfecho::EmUso) << r.mensagem();
    EXPECT_TRUE(semTrava(conteudo(saida)) == semTrava(antes));
}

// Nor a disk mounted at the folder renamed to be removed itself.
TEST(ConferenciasPastaSaida, TheRemovalNeverEmptiesADiskMountedAtTheFolder)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    const QString sobra = saida + QStringLiteral("/.vizid-descarte-antiga");
    ASSERT_TRUE(QDir().mkpath(sobra));
    TinyDisk disco(sobra, "64k,mode=0755");
    if (!disco.mounted())
        GTEST_SKIP() << disco.why();
    grava(sobra + QStringLiteral("/0.IMPT"), "do outro disco");
    const RecuperacaoPastaSaida r = recuperaPastaSaida(saida);
    ASSERT_EQ(r.pastas.size(), 1u);
    EXPECT_FALSE(r.pastas[0].removida) << r.mensagem();
    EXPECT_FALSE(r.pastas[0].removivel) << r.mensagem();
    EXPECT_TRUE(QFile::exists(sobra + QStringLiteral("/0.IMPT")));
}

} // namespace

// An item swapped for a link at the moment it is opened is never followed out of the folder:
// the open itself refuses the link, whatever was seen of the name just before.
TEST(ConferenciasPastaSaida, AnItemSwappedForALinkAsItIsOpenedIsNotFollowed)
{
    struct Caso
    {
        const char* nome;
        OperacaoPasta operacao;
        bool pasta;
    };
    for (const Caso& caso : {Caso{"a file read", OperacaoPasta::AbreArquivo, false},
                             Caso{"a folder opened", OperacaoPasta::AbrePasta, true}}) {
        SCOPED_TRACE(caso.nome);
        testsupport::TempDir dir;
        const QString dentro = dir.filePath(QStringLiteral("dentro"));
        const QString fora = dir.filePath(QStringLiteral("fora"));
        const QString item = dentro + QStringLiteral("/item");
        ASSERT_TRUE(QDir().mkpath(dentro));
        if (caso.pasta) {
            ASSERT_TRUE(QDir().mkpath(fora));
            ASSERT_TRUE(QDir().mkpath(item));
        } else {
            grava(fora, "de fora");
            grava(item, "de dentro");
        }
        bool trocado = false;
        const PastaAberta aberta = PastaAberta::abre(dentro, [&](const PassoPasta& passo) {
            if (!trocado && passo.operacao == caso.operacao && passo.item == item) {
                trocado = true;
                const QByteArray nome = QFile::encodeName(item);
                EXPECT_EQ(caso.pasta ? ::rmdir(nome.constData()) : ::unlink(nome.constData()), 0);
                EXPECT_EQ(::symlink(QFile::encodeName(fora).constData(), nome.constData()), 0);
            }
            return 0;
        });
        if (caso.pasta)
            EXPECT_THROW(aberta.abreDentro("item"), ErroPastaSaida);
        else
            EXPECT_THROW(aberta.abreArquivo("item"), ErroPastaSaida);
        EXPECT_TRUE(trocado);
    }
}

// An item is the recorded one only when every field of its record is: its owner or its kind
// changed with all else kept is another item. Only the act the journal says was in flight may
// have moved its change time, and nothing else.
TEST(ConferenciasPastaSaida, AnItemIsTheRecordedOneOnlyWhenEveryFieldIs)
{
    const Registro gravado{{1, 2}, S_IFREG, 1000, 10, 20, 30};
    struct Caso
    {
        const char* nome;
        void (*muda)(Registro&);
        bool emCursoAceita; // the only difference a move in flight may have made
    };
    const Caso casos[] = {
        {"the same", [](Registro&) {}, true},
        {"another identity", [](Registro& r) { r.identidade.inode = 3; }, false},
        {"another kind", [](Registro& r) { r.tipo = S_IFLNK; }, false},
        {"another owner", [](Registro& r) { r.dono = 0; }, false},
        {"another size", [](Registro& r) { r.tamanho = 11; }, false},
        {"another modification time", [](Registro& r) { r.modificado = 21; }, false},
        {"another change time", [](Registro& r) { r.mudado = 31; }, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Registro agora = gravado;
        caso.muda(agora);
        EXPECT_EQ(confereRegistro(gravado, agora), agora == gravado);
        EXPECT_EQ(confereRegistro(gravado, agora, true), caso.emCursoAceita);
    }
}
