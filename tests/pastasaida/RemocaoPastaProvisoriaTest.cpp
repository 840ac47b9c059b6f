// The removal of a run's hidden folder once nothing is left to move in it, and the hidden folder
// that stays when the removal fails: named, and said truly whether a later run removes it.

#include "pastasaida/PastaSaida.h"
#include "pastasaida/PastaSaidaFixture.h"
#include "support/OutroUsuario.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <string>

using namespace pasta_saida;

namespace {

using namespace pasta_saida_teste;
using Desfecho = PastaRecuperada::Desfecho;

// The hidden folders of saida (".vizid-*" folders), by path.
QStringList ocultas(const QString& saida)
{
    QStringList caminhos;
    for (const QFileInfo& item :
         QDir(saida).entryInfoList({QStringLiteral(".vizid-*")}, QDir::Dirs | QDir::Hidden))
        caminhos << item.filePath();
    return caminhos;
}

enum class Passo {
    RemoveDiario, // the unlink of the hidden folder's journal, its last item
    RemovePasta,  // the rmdir of the hidden folder
};

// Answers erro at that step of the removal of a hidden folder; every other call as the system.
// falhaC also makes the replacement fail at C, so that the run undoes it first.
ObservaPasta falhaNaRemocao(Passo passo, int erro, bool falhaC = false)
{
    return [=](const PassoPasta& p) {
        if (falhaC && falhaAoPorCAParte(p))
            return falhaAoPorCAParte(p);
        const bool oculta = p.item.contains(QStringLiteral("/.vizid-geracao-"));
        switch (passo) {
        case Passo::RemoveDiario:
            return p.operacao == OperacaoPasta::RemoveArquivo && oculta &&
                           p.item.endsWith(QStringLiteral("/diario"))
                       ? erro
                       : 0;
        case Passo::RemovePasta:
            return p.operacao == OperacaoPasta::RemovePasta && oculta &&
                           !p.item.endsWith(QStringLiteral("/anteriores"))
                       ? erro
                       : 0;
        }
        return 0;
    };
}

// After a replacement that completed, or one that failed and was undone, a removal the system
// refuses leaves the folder where the answer says, tells it by its path, and tells a cause no
// later run gets past alone (EBUSY, a mount point) as one to be removed by hand; a permission
// (EACCES, EPERM) as one to mend, naming the folder, after which a later run removes it; a
// passing one (EIO, EXDEV) is promised to the next start, which keeps the promise. The object's
// end tries nothing more.
TEST(RemocaoPastaProvisoria, AFolderThatStaysIsNamedAndToldTruly)
{
    const QString aMao = QStringLiteral("precisa ser removida à mão");
    const QString deNovo = QStringLiteral("tenta removê-la de novo");
    const QString corrigir = QStringLiteral("este usuário não pode mudar a pasta ");
    struct Caso
    {
        const char* nome;
        Passo passo;
        int erro;
        bool removivel;
        const QString& diz; // of the three texts, the one said
    };
    const Caso casos[] = {
        {"journal, disk error", Passo::RemoveDiario, EIO, true, deNovo},
        {"journal, busy", Passo::RemoveDiario, EBUSY, false, aMao},
        {"journal, not permitted", Passo::RemoveDiario, EPERM, true, corrigir},
        {"journal, permission denied", Passo::RemoveDiario, EACCES, true, corrigir},
        {"rmdir, another disk", Passo::RemovePasta, EXDEV, true, deNovo},
        {"rmdir, disk error", Passo::RemovePasta, EIO, true, deNovo},
        {"rmdir, busy", Passo::RemovePasta, EBUSY, false, aMao},
        {"rmdir, read-only file system", Passo::RemovePasta, EROFS, true, corrigir},
    };
    for (const bool desfeita : {false, true}) {
        for (const Caso& caso : casos) {
            SCOPED_TRACE(std::string(caso.nome) + (desfeita ? ", after an undo" : ""));
            testsupport::TempDir dir;
            const QString saida = dir.path();
            preparaAnterior(saida, kAnterior);
            int remocoesDepois = 0;
            bool removida = false;
            const ObservaPasta falha = falhaNaRemocao(caso.passo, caso.erro, desfeita);
            QString propria;
            RemocaoPasta r;
            {
                ConjuntoArquivosVIZID conjunto(saida, [&](const PassoPasta& p) {
                    if (removida && p.item.contains(QStringLiteral("/.vizid-geracao-")) &&
                        (p.operacao == OperacaoPasta::RemovePasta ||
                         p.operacao == OperacaoPasta::RemoveArquivo))
                        ++remocoesDepois;
                    return falha(p);
                });
                propria = conjunto.pasta();
                const QString erro = gravaEPublica(conjunto, saida);
                EXPECT_EQ(erro.isEmpty(), !desfeita) << erro;
                ASSERT_FALSE(conjunto.novosAguardando());
                r = conjunto.removePasta();
                removida = true;
                // Asked again, the same answer, and nothing is tried again.
                EXPECT_EQ(conjunto.removePasta().pasta, r.pasta);
            }
            EXPECT_EQ(remocoesDepois, 0) << "the removal was tried again";
            EXPECT_FALSE(r.removida);
            ASSERT_TRUE(r.erro.has_value());
            EXPECT_EQ(r.erro->erro(), caso.erro) << r.erro->message();
            EXPECT_EQ(r.removivel, caso.removivel);
            // The folder stays at its own name.
            EXPECT_EQ(ocultas(saida), QStringList{r.pasta});
            EXPECT_EQ(r.pasta, propria);
            EXPECT_TRUE(
                r.texto().startsWith(QStringLiteral("A pasta provisória oculta %1 não pôde ser "
                                                    "removida (")
                                         .arg(r.pasta)))
                << r.texto();
            EXPECT_TRUE(r.texto().contains(textoErro(caso.erro))) << r.texto();
            for (const QString* texto : {&aMao, &deNovo, &corrigir})
                EXPECT_EQ(r.texto().contains(*texto), texto == &caso.diz) << r.texto();
            // The folder to mend is the one whose names the refused call changes: the hidden
            // folder for its journal, the output folder for the hidden folder.
            if (&caso.diz == &corrigir) {
                const QString pasta = caso.passo == Passo::RemoveDiario ? r.pasta : saida;
                EXPECT_TRUE(r.texto().contains(corrigir + pasta + QStringLiteral(" (")))
                    << r.texto();
                EXPECT_TRUE(r.texto().contains(QStringLiteral("a próxima geração ou abertura do "
                                                              "programa nesta pasta a remove.")))
                    << r.texto();
            }
            // The folder holds nothing of the output folder's: the next start removes it.
            const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida);
            EXPECT_FALSE(depois.falhou()) << depois.mensagem();
            EXPECT_TRUE(ocultas(saida).isEmpty());
            EXPECT_TRUE(semTrava(conteudo(saida)) == (desfeita ? kAnterior : kNovo));
        }
    }
}

// Without removePasta(), the object's end removes the folder; a removal that succeeds says so,
// and once the folder went nothing more is accepted of the run.
TEST(RemocaoPastaProvisoria, TheFolderGoesWithOrWithoutTheCall)
{
    for (const bool chamada : {false, true}) {
        SCOPED_TRACE(chamada ? "called" : "at the object's end");
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        {
            ConjuntoArquivosVIZID conjunto(saida);
            ASSERT_EQ(gravaEPublica(conjunto, saida), QString());
            if (chamada) {
                const RemocaoPasta r = conjunto.removePasta();
                EXPECT_TRUE(r.removida);
                EXPECT_FALSE(r.erro.has_value());
                EXPECT_TRUE(r.texto().isEmpty());
                EXPECT_TRUE(ocultas(saida).isEmpty());
                try {
                    conjunto.criaArquivo(saida + QStringLiteral("/D.IMPT"));
                    ADD_FAILURE() << "a file was made after the folder went";
                } catch (const ErroPastaSaida& e) {
                    EXPECT_EQ(e.causa(), ErroPastaSaida::Causa::Uso);
                }
            }
        }
        EXPECT_TRUE(ocultas(saida).isEmpty());
        EXPECT_TRUE(semTrava(conteudo(saida)) == kNovo);
    }
}

// While files of the output folder wait in the hidden folder (an undo that could not run), the
// folder is not removed on request: the next recovery needs it.
TEST(RemocaoPastaProvisoria, AFolderWhereFilesWaitIsNotRemoved)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    preparaAnterior(saida, kAnterior);
    bool falhou = false;
    // C cannot be set aside, and the undo's journal, the first after that, cannot be made.
    ConjuntoArquivosVIZID conjunto(saida, [&](const PassoPasta& p) {
        if (falhaAoPorCAParte(p)) {
            falhou = true;
            return EIO;
        }
        const bool diario =
            p.operacao == OperacaoPasta::CriaArquivo && p.item.contains(QStringLiteral("diario"));
        return diario && falhou ? EIO : 0;
    });
    const QString erro = gravaEPublica(conjunto, saida);
    ASSERT_FALSE(erro.isEmpty());
    ASSERT_TRUE(conjunto.novosAguardando()) << erro;
    try {
        conjunto.removePasta();
        ADD_FAILURE() << "a folder where files wait was removed";
    } catch (const ErroPastaSaida& e) {
        EXPECT_EQ(e.causa(), ErroPastaSaida::Causa::Uso);
    }
    EXPECT_TRUE(QFileInfo::exists(conjunto.pasta()));
}

// The new hidden folder's lock refused (interrupted every time, a disk error, held by another):
// the run fails and the folder it made goes; when its removal fails too, the text names where it
// stays and says truly whether the next start removes it.
TEST(RemocaoPastaProvisoria, ANewFolderWhoseLockFailsGoesOrIsNamed)
{
    struct Caso
    {
        const char* nome;
        int trava;   // the lock's answer
        int remocao; // the rmdir's answer (0: as the system)
    };
    const Caso casos[] = {
        {"interrupted", EINTR, 0},
        {"disk error", EIO, 0},
        {"held", EWOULDBLOCK, 0},
        {"interrupted, rmdir fails", EINTR, EIO},
        {"held, rmdir busy", EWOULDBLOCK, EBUSY},
        {"disk error, rmdir fails", EIO, EIO},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        bool travou = false;
        try {
            ConjuntoArquivosVIZID conjunto(saida, [&](const PassoPasta& p) {
                if (p.operacao == OperacaoPasta::TravaPasta) {
                    travou = true;
                    return caso.trava;
                }
                return p.operacao == OperacaoPasta::RemovePasta ? caso.remocao : 0;
            });
            ADD_FAILURE() << "the run went on with its folder unlocked";
        } catch (const ErroPastaSaida& e) {
            ASSERT_TRUE(travou);
            const QString texto = e.message();
            EXPECT_TRUE(texto.contains(textoErro(caso.trava)) ||
                        (caso.trava == EWOULDBLOCK && e.causa() == ErroPastaSaida::Causa::EmUso))
                << texto;
            const QStringList ficou = ocultas(saida);
            if (caso.remocao == 0) {
                EXPECT_TRUE(ficou.isEmpty()) << ficou.join(u' ');
                EXPECT_FALSE(texto.contains(QStringLiteral("não pôde ser removida"))) << texto;
            } else {
                ASSERT_EQ(ficou.size(), 1) << texto;
                EXPECT_TRUE(texto.contains(
                    QStringLiteral("A pasta provisória oculta %1 não pôde ser removida (")
                        .arg(ficou[0])))
                    << texto;
                EXPECT_TRUE(texto.contains(textoErro(caso.remocao))) << texto;
                const bool depois = caso.remocao != EBUSY;
                EXPECT_EQ(texto.contains(QStringLiteral("tenta removê-la de novo")), depois)
                    << texto;
                EXPECT_EQ(texto.contains(QStringLiteral("precisa ser removida à mão")), !depois)
                    << texto;
            }
        }
        const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida);
        EXPECT_FALSE(depois.falhou()) << depois.mensagem();
        EXPECT_TRUE(semTrava(conteudo(saida)) == kAnterior);
    }
}

// The output folder's sync after every file is in place answers EIO: the run undoes the
// replacement. Once, the undo completes and the hidden folder goes; every time, the old files are
// back but not on disk, and the text says so, names the hidden folder kept, and the next start
// keeps what it promises.
TEST(RemocaoPastaProvisoria, ASyncFailureAfterEveryFileIsInPlaceIsToldTruly)
{
    for (const bool sempre : {false, true}) {
        SCOPED_TRACE(sempre ? "always" : "once");
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        int movidos = 0;
        int falhas = 0;
        std::optional<ConjuntoArquivosVIZID> conjunto;
        conjunto.emplace(saida, [&](const PassoPasta& p) {
            if (p.operacao == OperacaoPasta::Movido)
                ++movidos;
            // A, B and C in, the old A and C set aside: five moves.
            const bool sincroniza = p.operacao == OperacaoPasta::SincronizaPasta && p.item == saida;
            return movidos >= 5 && sincroniza && (sempre || falhas == 0) && ++falhas ? EIO : 0;
        });
        const QString erro = gravaEPublica(*conjunto, saida);
        EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível substituir os arquivos: ")))
            << erro;
        EXPECT_TRUE(erro.contains(textoErro(EIO))) << erro;
        EXPECT_EQ(falhas, sempre ? 2 : 1);
        EXPECT_EQ(conjunto->novosAguardando(), sempre) << erro;
        if (sempre) {
            EXPECT_EQ(ocultas(saida), QStringList{conjunto->pasta()});
            EXPECT_TRUE(
                erro.contains(QStringLiteral("Os arquivos anteriores voltaram ao seu lugar, "
                                             "mas a volta não pôde ser gravada no disco")))
                << erro;
            EXPECT_TRUE(erro.contains(
                QStringLiteral("a pasta provisória %1 foi mantida").arg(conjunto->pasta())))
                << erro;
            EXPECT_FALSE(erro.contains(QStringLiteral("aguardam"))) << erro;
        } else {
            EXPECT_TRUE(conjunto->removePasta().removida);
            EXPECT_TRUE(ocultas(saida).isEmpty());
        }
        Conteudo agora = semTrava(conteudo(saida));
        for (const QString& oculta : ocultas(saida))
            agora.erase(QFileInfo(oculta).fileName());
        EXPECT_TRUE(agora == kAnterior);
        conjunto.reset();
        const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida);
        EXPECT_FALSE(depois.falhou()) << depois.mensagem();
        EXPECT_TRUE(ocultas(saida).isEmpty()) << depois.mensagem();
        EXPECT_TRUE(semTrava(conteudo(saida)) == kAnterior);
    }
}

// A run whose output folder, or its own hidden folder, is made read-only once its set is in
// place: the text names the folder this user may not change and says that a later run removes
// the hidden folder once that is mended, never that it must be removed by hand; mended, the next
// start removes it. Run as a user the permissions hold for.
TEST(RemocaoPastaProvisoria, APermissionThatKeepsTheFolderIsToldAsOneToMend)
{
    for (const bool daSaida : {true, false}) {
        SCOPED_TRACE(daSaida ? "the output folder read-only" : "the hidden folder read-only");
        const outro_usuario::Resposta resposta = outro_usuario::roda([daSaida] {
            std::string falhas;
            const auto confere = [&](bool ok, const QString& oque) {
                if (!ok)
                    falhas += oque.toStdString() + "\n";
            };
            testsupport::TempDir dir;
            const QString saida = dir.path();
            preparaAnterior(saida, kAnterior);
            RemocaoPasta r;
            QString fechada;
            {
                ConjuntoArquivosVIZID conjunto(saida);
                confere(gravaEPublica(conjunto, saida).isEmpty(), QStringLiteral("published"));
                fechada = daSaida ? saida : conjunto.pasta();
                ::chmod(QFile::encodeName(fechada).constData(), 0555);
                r = conjunto.removePasta();
            }
            // The hidden folder goes out of the pattern first: its new name is the one to mend.
            const QString corrige = daSaida ? saida : r.pasta;
            confere(!r.removida && r.removivel, QStringLiteral("removable: ") + r.texto());
            confere(r.texto().contains(
                        QStringLiteral("este usuário não pode mudar a pasta %1 (").arg(corrige)),
                    QStringLiteral("what to mend: ") + r.texto());
            confere(r.texto().contains(QStringLiteral("corrigido isso, a próxima geração ou "
                                                      "abertura do programa nesta pasta a "
                                                      "remove.")),
                    QStringLiteral("a later run: ") + r.texto());
            confere(!r.texto().contains(QStringLiteral("à mão")),
                    QStringLiteral("by hand: ") + r.texto());
            ::chmod(QFile::encodeName(fechada).constData(), 0700);
            ::chmod(QFile::encodeName(r.pasta).constData(), 0700);
            const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida);
            confere(!depois.falhou() && ocultas(saida).isEmpty(),
                    QStringLiteral("once mended: ") + depois.mensagem());
            confere(semTrava(conteudo(saida)) == kNovo, QStringLiteral("the set"));
            return falhas.empty() ? std::string("ok") : falhas;
        });
        EXPECT_TRUE(resposta.rodou) << resposta.texto;
        EXPECT_EQ(resposta.texto, "ok");
    }
}

// The output folder's sync after the hidden folder was removed answers EIO: the text says the
// folder was removed and what the failed sync may bring back, never that it stays; a start after
// it finds nothing.
TEST(RemocaoPastaProvisoria, ASyncFailureAfterTheFolderWentSaysItWent)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    preparaAnterior(saida, kAnterior);
    bool removida = false;
    RemocaoPasta r;
    {
        ConjuntoArquivosVIZID conjunto(saida, [&](const PassoPasta& p) {
            if (p.operacao == OperacaoPasta::RemovePasta &&
                p.item.contains(QStringLiteral("/.vizid-geracao-")) &&
                !p.item.contains(QStringLiteral("/anteriores")))
                removida = true;
            return removida && p.operacao == OperacaoPasta::SincronizaPasta && p.item == saida ? EIO
                                                                                               : 0;
        });
        ASSERT_EQ(gravaEPublica(conjunto, saida), QString());
        r = conjunto.removePasta();
    }
    ASSERT_TRUE(removida);
    EXPECT_TRUE(ocultas(saida).isEmpty());
    EXPECT_TRUE(r.removida);
    EXPECT_TRUE(
        r.texto().startsWith(QStringLiteral("A pasta provisória oculta %1 foi removida, mas a "
                                            "pasta de saída não pôde ser gravada no disco "
                                            "depois disso (")
                                 .arg(r.pasta)))
        << r.texto();
    EXPECT_TRUE(r.texto().contains(textoErro(EIO))) << r.texto();
    EXPECT_FALSE(r.texto().contains(QStringLiteral("não pôde ser removida"))) << r.texto();
    EXPECT_FALSE(r.texto().contains(QStringLiteral("tenta removê-la de novo"))) << r.texto();
    EXPECT_TRUE(recuperaPastaSaida(saida).vazia());
    EXPECT_TRUE(semTrava(conteudo(saida)) == kNovo);

    // A recovery's removal tells the same, whatever the sync answered (a disk remounted
    // read-only): the folder went, and no permission is left to mend for it.
    for (const int erro : {EIO, EROFS}) {
        SCOPED_TRACE(textoErro(erro).toStdString());
        const QString sobra = saida + QStringLiteral("/.vizid-descarte-x");
        ASSERT_TRUE(QDir().mkpath(sobra));
        removida = false;
        const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida, [&](const PassoPasta& p) {
            if (p.operacao == OperacaoPasta::RemovePasta && p.item == sobra)
                removida = true;
            return removida && p.operacao == OperacaoPasta::SincronizaPasta && p.item == saida
                       ? erro
                       : 0;
        });
        ASSERT_EQ(depois.pastas.size(), 1u);
        EXPECT_TRUE(depois.pastas[0].removida) << depois.mensagem();
        EXPECT_TRUE(depois.pastas[0].removivel);
        EXPECT_EQ(depois.pastas[0].semPermissao, QString());
        EXPECT_FALSE(QFileInfo::exists(sobra));
        EXPECT_TRUE(depois.mensagem().contains(QStringLiteral(
            "e a pasta provisória foi removida, mas a pasta de saída não pôde ser gravada no "
            "disco")))
            << depois.mensagem();
        EXPECT_FALSE(depois.mensagem().contains(QStringLiteral("não pôde ser removida")))
            << depois.mensagem();
    }
}

// A run that ended with an error and left its hidden folder (its undo not put on disk, or the
// folder's removal refused) is not told by the next start as one that was interrupted: nothing
// on disk tells the two apart, and the text says either.
TEST(RemocaoPastaProvisoria, ARunThatEndedWithAnErrorIsNotToldAsInterrupted)
{
    struct Caso
    {
        const char* nome;
        ObservaPasta falha;
        Desfecho desfecho;
        const char* diz;
    };
    int movidos = 0;
    // A, B and C in, the old A and C set aside (five moves): the output folder's sync after them
    // fails every time, and so does the undo's.
    const ObservaPasta sincronizacao = [&movidos](const PassoPasta& p) {
        if (p.operacao == OperacaoPasta::Movido)
            ++movidos;
        return movidos >= 5 && p.operacao == OperacaoPasta::SincronizaPasta &&
                       !p.item.contains(QStringLiteral("/.vizid-"))
                   ? EIO
                   : 0;
    };
    const char* desfeita = "uma geração anterior nesta pasta desfez a substituição dos arquivos, "
                           "mas não removeu a sua pasta provisória (foi interrompida, ou terminou "
                           "com um erro): os arquivos anteriores já estavam restaurados";
    const Caso casos[] = {
        {"the undo not on disk", sincronizacao, Desfecho::Restaurada, desfeita},
        {"undone, its removal refused", falhaNaRemocao(Passo::RemoveDiario, EIO, true),
         Desfecho::Restaurada, desfeita},
        {"completed, its removal refused", falhaNaRemocao(Passo::RemoveDiario, EIO),
         Desfecho::Concluida,
         "uma geração anterior nesta pasta pôs no lugar todos os seus arquivos, mas não removeu a "
         "sua pasta provisória (foi interrompida, ou não pôde removê-la)"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        movidos = 0;
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        {
            ConjuntoArquivosVIZID conjunto(saida, caso.falha);
            const QString erro = gravaEPublica(conjunto, saida);
            EXPECT_EQ(erro.isEmpty(), caso.desfecho == Desfecho::Concluida) << erro;
            if (!conjunto.novosAguardando())
                conjunto.removePasta();
        }
        ASSERT_EQ(ocultas(saida).size(), 1);
        const RecuperacaoPastaSaida r = recuperaPastaSaida(saida);
        ASSERT_EQ(r.pastas.size(), 1u);
        EXPECT_EQ(r.pastas[0].desfecho, caso.desfecho) << r.mensagem();
        EXPECT_TRUE(r.pastas[0].movidos.isEmpty()) << r.mensagem();
        EXPECT_TRUE(r.mensagem().contains(QString::fromUtf8(caso.diz))) << r.mensagem();
        EXPECT_FALSE(r.mensagem().contains(QStringLiteral("foi interrompida depois")))
            << r.mensagem();
        EXPECT_TRUE(semTrava(conteudo(saida)) ==
                    (caso.desfecho == Desfecho::Concluida ? kNovo : kAnterior));
    }
}

// A recovery whose removal fails after the folder was renamed to be removed names it where it
// stays.
TEST(RemocaoPastaProvisoria, ARecoveryNamesTheFolderWhereItStays)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    ASSERT_TRUE(QDir().mkpath(saida + QStringLiteral("/.vizid-geracao-antiga")));
    const RecuperacaoPastaSaida r =
        recuperaPastaSaida(saida, falhaNaRemocao(Passo::RemovePasta, EIO));
    ASSERT_EQ(r.pastas.size(), 1u);
    EXPECT_FALSE(r.pastas[0].removida);
    const QStringList ficou = ocultas(saida);
    ASSERT_EQ(ficou.size(), 1);
    EXPECT_EQ(saida + QLatin1Char('/') + QFile::decodeName(r.pastas[0].nome), ficou[0]);
    EXPECT_TRUE(r.mensagem().contains(
        QStringLiteral("A pasta provisória oculta %1: ").arg(QFileInfo(ficou[0]).fileName())))
        << r.mensagem();
}

// A file of the user's written into a hidden folder (or its "anteriores") while the run or the
// recovery that ends it is held at a step of its end is no item of the run's: the removal takes
// what the record proves and the file goes, with the folder, where a file manager shows it,
// named; it survives every later start, and refuses no run.
TEST(RemocaoPastaProvisoria, AFileNoRecordAccountsForKeepsTheFolder)
{
    enum class Quem { Geracao, Recuperacao };
    enum class Parada {
        Removendo,   // the journal that says the removal begins takes its name
        Movido,      // a move of the replacement
        RemoveDiario // the journal's own removal, once every other item went
    };
    struct Caso
    {
        const char* nome;
        Quem quem;
        Parada parada;
        const char* onde; // where the user's file goes in the hidden folder
        const char* arquivo = "meu.txt";
    };
    const Caso casos[] = {
        {"run as its removal begins, hidden folder", Quem::Geracao, Parada::Removendo, ""},
        {"run as its removal begins, old files", Quem::Geracao, Parada::Removendo, "anteriores/"},
        {"run in its replacement, hidden folder", Quem::Geracao, Parada::Movido, ""},
        {"run in its replacement, old files", Quem::Geracao, Parada::Movido, "anteriores/"},
        {"recovery as its removal begins, hidden folder", Quem::Recuperacao, Parada::Removendo, ""},
        {"recovery as its removal begins, old files", Quem::Recuperacao, Parada::Removendo,
         "anteriores/"},
        {"run at its journal's removal", Quem::Geracao, Parada::RemoveDiario, ""},
        {"recovery at its journal's removal", Quem::Recuperacao, Parada::RemoveDiario, ""},
        // Named as a run names its files, of this user's alone, yet none the record lists.
        {"run as its removal begins, a numbered file", Quem::Geracao, Parada::Removendo, "",
         "7.IMPT"},
        {"run as its removal begins, a numbered old file", Quem::Geracao, Parada::Removendo,
         "anteriores/", "1"},
        {"run at its journal's removal, a numbered file", Quem::Geracao, Parada::RemoveDiario, "",
         "7.IMPT"},
        {"recovery as its removal begins, a numbered file", Quem::Recuperacao, Parada::Removendo,
         "", "7.IMPT"},
        {"recovery as its removal begins, a numbered old file", Quem::Recuperacao,
         Parada::Removendo, "anteriores/", "1"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        testsupport::TempDir dir;
        const QString saida = dir.path();
        QString oculta;
        if (caso.quem == Quem::Recuperacao) {
            preparaOcultaAntiga(saida, oculta);
            preparaSubstituicao(oculta, saida);
        } else {
            preparaAnterior(saida, kAnterior);
        }
        bool escrito = false;
        // The user's file, written once the held step comes.
        const auto escreve = [&](const QString& pasta) {
            if (escrito || pasta.isEmpty())
                return;
            escrito = true;
            if (QString::fromLatin1(caso.onde) == QStringLiteral("anteriores/"))
                QDir().mkpath(pasta + QStringLiteral("/anteriores"));
            grava(pasta + QLatin1Char('/') + QLatin1String(caso.onde) + QLatin1String(caso.arquivo),
                  "do usuário");
        };
        const auto observa = [&](const QString& pasta) {
            return [&, pasta](const PassoPasta& p) {
                if (caso.parada == Parada::Movido && p.operacao == OperacaoPasta::Movido &&
                    p.item.contains("/anteriores/"))
                    escreve(pasta);
                if (caso.parada == Parada::Removendo &&
                    faseDoDiarioNovo(p) == DiarioPastaProvisoria::Fase::Concluida)
                    escreve(pasta);
                if (caso.parada == Parada::RemoveDiario &&
                    p.operacao == OperacaoPasta::RemoveArquivo &&
                    p.item == pasta + QStringLiteral("/diario"))
                    escreve(pasta);
                return 0;
            };
        };
        QString texto; // what the user is told of it
        if (caso.quem == Quem::Geracao) {
            QString pasta;
            ConjuntoArquivosVIZID conjunto(saida,
                                           [&](const PassoPasta& p) { return observa(pasta)(p); });
            pasta = conjunto.pasta();
            ASSERT_EQ(gravaEPublica(conjunto, saida), QString());
            const RemocaoPasta r = conjunto.removePasta();
            EXPECT_FALSE(r.removida);
            EXPECT_EQ(r.guardada, guardada(saida));
            texto = r.texto();
        } else {
            const RecuperacaoPastaSaida r = recuperaPastaSaida(saida, observa(oculta));
            ASSERT_EQ(r.pastas.size(), 1u);
            EXPECT_EQ(r.pastas[0].desfecho, Desfecho::Concluida);
            EXPECT_FALSE(r.pastas[0].removida);
            EXPECT_FALSE(r.falhou()) << r.mensagem();
            EXPECT_EQ(r.pastas[0].guardada, guardada(saida));
            texto = r.mensagem();
        }
        ASSERT_TRUE(escrito);
        const QString vista = guardada(saida);
        ASSERT_FALSE(vista.isEmpty()) << texto.toStdString();
        const QString item = QLatin1String(caso.onde) + QLatin1String(caso.arquivo);
        // By its path where the output folder is not named before it, else by its name.
        const QString ficouNa = QStringLiteral("O item %1, que nenhuma geração põe numa pasta "
                                               "provisória, ficou na pasta %2");
        EXPECT_TRUE(texto.contains(ficouNa.arg(item, vista)) ||
                    texto.contains(ficouNa.arg(item, QFileInfo(vista).fileName())))
            << texto.toStdString();
        // The set is in place, the user's file where it was put, and later starts leave it.
        for (int vez = 0; vez < 2; ++vez) {
            QFile arquivo(vista + QLatin1Char('/') + item);
            ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << item.toStdString();
            EXPECT_EQ(arquivo.readAll(), "do usuário");
            Conteudo agora = semTrava(conteudo(saida));
            agora.erase(QFileInfo(vista).fileName());
            EXPECT_EQ(agora, kNovo);
            const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida);
            EXPECT_TRUE(depois.vazia()) << depois.mensagem();
        }
    }
}

// An "anteriores" in a run's hidden folder before its replacement began is none of the run's,
// empty or holding a file of the user's: it goes, with the folder, where the user sees it, named,
// and no later start takes it away or refuses a new run for it.
TEST(RemocaoPastaProvisoria, AnAnterioresBeforeTheReplacementKeepsTheFolder)
{
    for (const bool comArquivo : {false, true}) {
        SCOPED_TRACE(comArquivo ? "holding a file" : "empty");
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        QString pasta;
        std::optional<RemocaoPasta> r;
        {
            ConjuntoArquivosVIZID conjunto(saida);
            pasta = conjunto.pasta();
            grava(conjunto, saida + QStringLiteral("/A.IMPT"), "novo A");
            ASSERT_TRUE(QDir().mkdir(pasta + QStringLiteral("/anteriores")));
            if (comArquivo)
                grava(pasta + QStringLiteral("/anteriores/0"), "do usuário");
            r = conjunto.removePasta();
        }
        EXPECT_FALSE(r->removida);
        const QString vista = guardada(saida);
        EXPECT_EQ(r->guardada, vista);
        EXPECT_TRUE(r->texto().contains(
            QStringLiteral("O item %1, que nenhuma geração põe numa pasta provisória, ficou na "
                           "pasta %2")
                .arg(comArquivo ? QStringLiteral("anteriores/0") : QStringLiteral("anteriores"),
                     vista)))
            << r->texto();
        for (int vez = 0; vez < 2; ++vez) {
            EXPECT_TRUE(QFileInfo(vista + QStringLiteral("/anteriores")).isDir());
            EXPECT_EQ(QFile::exists(vista + QStringLiteral("/anteriores/0")), comArquivo);
            const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida);
            EXPECT_TRUE(depois.vazia()) << depois.mensagem();
        }
        Conteudo agora = semTrava(conteudo(saida));
        agora.erase(QFileInfo(vista).fileName());
        EXPECT_EQ(agora, kAnterior);
    }
}

// An "anteriores" that others may change is no longer the run's: the removal keeps it in sight and
// names it. A journal others may change is replaced whole by the run's last one before the
// removal, which then takes it.
TEST(RemocaoPastaProvisoria, AnItemOfTheRunsThatOthersMayChangeKeepsTheFolder)
{
    struct Caso
    {
        const char* item;
        int modo;
        bool guardado;
    };
    for (const Caso caso : {Caso{"anteriores", 0777, true}, Caso{"diario", 0666, false}}) {
        SCOPED_TRACE(caso.item);
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        ConjuntoArquivosVIZID conjunto(saida);
        ASSERT_EQ(gravaEPublica(conjunto, saida), QString());
        const QString item = conjunto.pasta() + QLatin1Char('/') + QLatin1String(caso.item);
        ASSERT_EQ(::chmod(QFile::encodeName(item).constData(), static_cast<mode_t>(caso.modo)), 0);
        const RemocaoPasta r = conjunto.removePasta();
        EXPECT_EQ(r.removida, !caso.guardado) << r.texto();
        EXPECT_EQ(semTrava(conteudo(saida)).count(QStringLiteral("A.IMPT")), 1u);
        if (!caso.guardado)
            continue;
        const QString vista = guardada(saida);
        EXPECT_EQ(r.guardada, vista);
        EXPECT_TRUE(r.texto().contains(QLatin1String(caso.item))) << r.texto();
        EXPECT_TRUE(QFileInfo::exists(vista + QLatin1Char('/') + QLatin1String(caso.item)));
    }
}

// An old file set aside swapped for another file of the user's just before its removal's look at
// it is no item of the run's: it stays, kept in sight with the folder, and no later start takes
// it away. The new file may take the old one's inode number (a disk reuses it at once), and the
// old file may be written over in place, its inode kept: its record tells either.
TEST(RemocaoPastaProvisoria, AFileSwappedAfterTheCheckIsNotRemoved)
{
    for (const bool noLugar : {false, true}) {
        SCOPED_TRACE(noLugar ? "written over in place" : "removed and made again");
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        QString trocado;
        QString oculta;
        std::optional<RemocaoPasta> r;
        {
            ConjuntoArquivosVIZID conjunto(saida, [&](const PassoPasta& p) {
                // The removal's look at it, asked before it is made.
                if (p.operacao == OperacaoPasta::Consulta && trocado.isEmpty() &&
                    !oculta.isEmpty() && p.item == oculta + QStringLiteral("/anteriores/0")) {
                    trocado = p.item;
                    if (!noLugar) {
                        EXPECT_TRUE(QFile::remove(trocado));
                    }
                    grava(trocado, "do usuário");
                }
                return 0;
            });
            ASSERT_EQ(gravaEPublica(conjunto, saida), QString());
            oculta = conjunto.pasta();
            r = conjunto.removePasta();
        }
        ASSERT_FALSE(trocado.isEmpty());
        EXPECT_FALSE(r->removida);
        EXPECT_EQ(r->guardada, guardada(saida));
        const QString meu = guardada(saida) + QStringLiteral("/anteriores/0");
        EXPECT_TRUE(r->texto().contains(QStringLiteral("anteriores/0"))) << r->texto();
        for (int vez = 0; vez < 2; ++vez) {
            QFile arquivo(meu);
            ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << meu.toStdString();
            EXPECT_EQ(arquivo.readAll(), "do usuário");
            const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida);
            EXPECT_TRUE(depois.vazia()) << depois.mensagem();
        }
    }
}

} // namespace
