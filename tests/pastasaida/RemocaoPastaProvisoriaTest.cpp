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
    RenomeiaParaRemover, // the rename out of the hidden folders' pattern
    RemovePasta,         // the rmdir of the folder renamed to be removed
};

// Answers erro at that step of the removal of a hidden folder; every other call as the system.
// falhaC also makes the replacement fail at C, so that the run undoes it first.
ObservaPasta falhaNaRemocao(Passo passo, int erro, bool falhaC = false)
{
    return [=](const PassoPasta& p) {
        if (falhaC && falhaAoPorCAParte(p))
            return falhaAoPorCAParte(p);
        const bool descarte = p.item.contains(QStringLiteral("/.vizid-descarte-"));
        switch (passo) {
        case Passo::RenomeiaParaRemover:
            return p.operacao == OperacaoPasta::Renomeia && descarte ? erro : 0;
        case Passo::RemovePasta:
            return p.operacao == OperacaoPasta::RemovePasta && descarte ? erro : 0;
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
        {"rename, another disk", Passo::RenomeiaParaRemover, EXDEV, true, deNovo},
        {"rename, disk error", Passo::RenomeiaParaRemover, EIO, true, deNovo},
        {"rename, busy", Passo::RenomeiaParaRemover, EBUSY, false, aMao},
        {"rename, not permitted", Passo::RenomeiaParaRemover, EPERM, true, corrigir},
        {"rename, permission denied", Passo::RenomeiaParaRemover, EACCES, true, corrigir},
        {"rmdir, another disk", Passo::RemovePasta, EXDEV, true, deNovo},
        {"rmdir, disk error", Passo::RemovePasta, EIO, true, deNovo},
        {"rmdir, busy", Passo::RemovePasta, EBUSY, false, aMao},
        {"rmdir, read-only file system", Passo::RemovePasta, EROFS, true, corrigir},
    };
    for (const bool desfeita : {false, true}) {
        for (const Caso& caso : casos) {
            SCOPED_TRACE(std::string(caso.nome) + (desfeita ? ", after an undo" : ""));
            QTemporaryDir dir;
            const QString saida = dir.path();
            preparaAnterior(saida, kAnterior);
            int remocoesDepois = 0;
            bool removida = false;
            const ObservaPasta falha = falhaNaRemocao(caso.passo, caso.erro, desfeita);
            QString propria;
            RemocaoPasta r;
            {
                ConjuntoArquivosVIZID conjunto(saida, [&](const PassoPasta& p) {
                    if (removida && (p.operacao == OperacaoPasta::RemovePasta ||
                                     p.operacao == OperacaoPasta::Renomeia))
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
            // Where the folder is now: its name when the rename failed, the new one after.
            EXPECT_EQ(ocultas(saida), QStringList{r.pasta});
            EXPECT_EQ(r.pasta == propria, caso.passo == Passo::RenomeiaParaRemover) << r.pasta;
            EXPECT_TRUE(r.texto().startsWith(QStringLiteral("A pasta provisória %1 não pôde ser "
                                                            "removida (")
                                                 .arg(r.pasta)))
                << r.texto();
            EXPECT_TRUE(r.texto().contains(textoErro(caso.erro))) << r.texto();
            for (const QString* texto : {&aMao, &deNovo, &corrigir})
                EXPECT_EQ(r.texto().contains(*texto), texto == &caso.diz) << r.texto();
            // The folder to mend is the one whose names the refused call changes: the output
            // folder for the rename, the folder renamed to be removed for its "anteriores".
            if (&caso.diz == &corrigir) {
                const QString pasta = caso.passo == Passo::RenomeiaParaRemover ? saida : r.pasta;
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
        QTemporaryDir dir;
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
    QTemporaryDir dir;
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
        QTemporaryDir dir;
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
                    QStringLiteral("A pasta provisória %1 não pôde ser removida (").arg(ficou[0])))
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
        QTemporaryDir dir;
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
            QTemporaryDir dir;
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
    QTemporaryDir dir;
    const QString saida = dir.path();
    preparaAnterior(saida, kAnterior);
    bool removida = false;
    RemocaoPasta r;
    {
        ConjuntoArquivosVIZID conjunto(saida, [&](const PassoPasta& p) {
            if (p.operacao == OperacaoPasta::RemovePasta &&
                p.item.contains(QStringLiteral("/.vizid-descarte-")) &&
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
    EXPECT_TRUE(r.texto().startsWith(QStringLiteral("A pasta provisória %1 foi removida, mas a "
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
        {"undone, its removal refused", falhaNaRemocao(Passo::RenomeiaParaRemover, EIO, true),
         Desfecho::Restaurada, desfeita},
        {"completed, its removal refused", falhaNaRemocao(Passo::RenomeiaParaRemover, EIO),
         Desfecho::Concluida,
         "uma geração anterior nesta pasta pôs no lugar todos os seus arquivos, mas não removeu a "
         "sua pasta provisória (foi interrompida, ou não pôde removê-la)"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        movidos = 0;
        QTemporaryDir dir;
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
    QTemporaryDir dir;
    const QString saida = dir.path();
    ASSERT_TRUE(QDir().mkpath(saida + QStringLiteral("/.vizid-geracao-antiga")));
    const RecuperacaoPastaSaida r =
        recuperaPastaSaida(saida, falhaNaRemocao(Passo::RemovePasta, EIO));
    ASSERT_EQ(r.pastas.size(), 1u);
    EXPECT_FALSE(r.pastas[0].removida);
    const QStringList ficou = ocultas(saida);
    ASSERT_EQ(ficou.size(), 1);
    EXPECT_EQ(saida + QLatin1Char('/') + QFile::decodeName(r.pastas[0].nome), ficou[0]);
    EXPECT_TRUE(r.mensagem().contains(QStringLiteral("A pasta provisória %1: ").arg(ficou[0])))
        << r.mensagem();
}

// A file of the user's written into a hidden folder (or its "anteriores") while the run or the
// recovery that ends it is held at a step of its end is no item of the run's: the removal keeps
// the folder and names the file, which survives the removal and every later start, and no new
// run goes into the output folder until someone looks at it.
TEST(RemocaoPastaProvisoria, AFileNoRecordAccountsForKeepsTheFolder)
{
    enum class Quem { Geracao, Recuperacao };
    struct Caso
    {
        const char* nome;
        Quem quem;
        OperacaoPasta parada; // the step held: the rename to be removed, or a move
        const char* onde;     // where the user's file goes in the hidden folder
        const char* arquivo = "meu.txt";
    };
    const Caso casos[] = {
        {"run at its rename, hidden folder", Quem::Geracao, OperacaoPasta::Renomeia, ""},
        {"run at its rename, old files", Quem::Geracao, OperacaoPasta::Renomeia, "anteriores/"},
        {"run in its replacement, hidden folder", Quem::Geracao, OperacaoPasta::Movido, ""},
        {"run in its replacement, old files", Quem::Geracao, OperacaoPasta::Movido, "anteriores/"},
        {"recovery at its rename, hidden folder", Quem::Recuperacao, OperacaoPasta::Renomeia, ""},
        {"recovery at its rename, old files", Quem::Recuperacao, OperacaoPasta::Renomeia,
         "anteriores/"},
        // Once the check is made: the file comes in before the folder's own removal.
        {"run at its journal's removal", Quem::Geracao, OperacaoPasta::RemoveArquivo, ""},
        {"recovery at its journal's removal", Quem::Recuperacao, OperacaoPasta::RemoveArquivo, ""},
        // Named as a run names its files, of this user's alone, yet none the record lists: the
        // rules of a folder renamed to be removed would take it, so it is kept by its own name.
        {"run at its rename, a numbered file", Quem::Geracao, OperacaoPasta::Renomeia, "",
         "7.IMPT"},
        {"run at its rename, a numbered old file", Quem::Geracao, OperacaoPasta::Renomeia,
         "anteriores/", "1"},
        {"run at its journal's removal, a numbered file", Quem::Geracao,
         OperacaoPasta::RemoveArquivo, "", "7.IMPT"},
        {"recovery at its rename, a numbered file", Quem::Recuperacao, OperacaoPasta::Renomeia, "",
         "7.IMPT"},
        {"recovery at its rename, a numbered old file", Quem::Recuperacao, OperacaoPasta::Renomeia,
         "anteriores/", "1"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QTemporaryDir dir;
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
            grava(pasta + QLatin1Char('/') + QLatin1String(caso.onde) + QLatin1String(caso.arquivo),
                  "do usuário");
        };
        const auto observa = [&](const QString& pasta) {
            return [&, pasta](const PassoPasta& p) {
                const bool descarte = p.item.contains(QStringLiteral("/.vizid-descarte-"));
                if (p.operacao != caso.parada)
                    return 0;
                if (p.operacao == OperacaoPasta::Movido && p.item.contains("/anteriores/"))
                    escreve(pasta);
                if (p.operacao == OperacaoPasta::Renomeia && descarte)
                    escreve(pasta);
                // Already renamed: the file goes where the folder is now.
                if (p.operacao == OperacaoPasta::RemoveArquivo && descarte &&
                    p.item.endsWith(QStringLiteral("/diario")))
                    escreve(QFileInfo(p.item).path());
                return 0;
            };
        };
        QString ficou; // where the hidden folder stays
        QString texto; // what the user is told of it
        if (caso.quem == Quem::Geracao) {
            QString pasta;
            ConjuntoArquivosVIZID conjunto(saida,
                                           [&](const PassoPasta& p) { return observa(pasta)(p); });
            pasta = conjunto.pasta();
            ASSERT_EQ(gravaEPublica(conjunto, saida), QString());
            const RemocaoPasta r = conjunto.removePasta();
            EXPECT_FALSE(r.removida);
            EXPECT_TRUE(r.conferir);
            ficou = r.pasta;
            texto = r.texto();
        } else {
            const RecuperacaoPastaSaida r = recuperaPastaSaida(saida, observa(oculta));
            ASSERT_EQ(r.pastas.size(), 1u);
            EXPECT_EQ(r.pastas[0].desfecho, Desfecho::Concluida);
            EXPECT_FALSE(r.pastas[0].removida);
            EXPECT_TRUE(r.falhou()) << r.mensagem();
            ficou = saida + QLatin1Char('/') + QFile::decodeName(r.pastas[0].nome);
            texto = r.mensagem() + QLatin1Char('\n') + r.recusa();
        }
        ASSERT_TRUE(escrito);
        const QString meu =
            ficou + QLatin1Char('/') + QLatin1String(caso.onde) + QLatin1String(caso.arquivo);
        EXPECT_TRUE(texto.contains(QStringLiteral("a pasta provisória tem %1, que nenhuma geração "
                                                  "põe nela")
                                       .arg(meu)))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("até que alguém confira o que ela guarda")))
            << texto.toStdString();
        // The set is in place, the user's file where it was put, and the next start keeps it.
        for (int vez = 0; vez < 2; ++vez) {
            EXPECT_EQ(conteudo(ficou).count(QLatin1String(caso.arquivo)) +
                          conteudo(ficou + QStringLiteral("/anteriores"))
                              .count(QLatin1String(caso.arquivo)),
                      1u);
            QFile arquivo(meu);
            ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << meu.toStdString();
            EXPECT_EQ(arquivo.readAll(), "do usuário");
            Conteudo agora = semTrava(conteudo(saida));
            agora.erase(QFileInfo(ficou).fileName());
            EXPECT_EQ(agora, kNovo);
            const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida);
            EXPECT_TRUE(depois.falhou()) << depois.mensagem();
        }
    }
}

// An "anteriores" in a run's hidden folder before its replacement began is none of the run's,
// empty or holding a file of the user's: the folder stays by its own name, the item named, and no
// later start takes it away or lets a new run in.
TEST(RemocaoPastaProvisoria, AnAnterioresBeforeTheReplacementKeepsTheFolder)
{
    for (const bool comArquivo : {false, true}) {
        SCOPED_TRACE(comArquivo ? "holding a file" : "empty");
        QTemporaryDir dir;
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
        EXPECT_TRUE(r->conferir);
        EXPECT_EQ(r->pasta, pasta);
        EXPECT_TRUE(r->texto().contains(
            QStringLiteral("a pasta provisória tem %1/anteriores, que nenhuma geração põe nela")
                .arg(pasta)))
            << r->texto();
        for (int vez = 0; vez < 2; ++vez) {
            EXPECT_TRUE(QFileInfo(pasta + QStringLiteral("/anteriores")).isDir());
            EXPECT_EQ(QFile::exists(pasta + QStringLiteral("/anteriores/0")), comArquivo);
            const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida);
            EXPECT_TRUE(depois.falhou()) << depois.mensagem();
        }
        Conteudo agora = semTrava(conteudo(saida));
        agora.erase(QFileInfo(pasta).fileName());
        EXPECT_EQ(agora, kAnterior);
    }
}

// An item the runs name for themselves (the journal, "anteriores") that others may change is no
// longer the run's: the removal keeps the folder and names it.
TEST(RemocaoPastaProvisoria, AnItemOfTheRunsThatOthersMayChangeKeepsTheFolder)
{
    struct Caso
    {
        const char* item;
        int modo;
    };
    for (const Caso caso : {Caso{"anteriores", 0777}, Caso{"diario", 0666}}) {
        SCOPED_TRACE(caso.item);
        QTemporaryDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        ConjuntoArquivosVIZID conjunto(saida);
        ASSERT_EQ(gravaEPublica(conjunto, saida), QString());
        const QString item = conjunto.pasta() + QLatin1Char('/') + QLatin1String(caso.item);
        ASSERT_EQ(::chmod(QFile::encodeName(item).constData(), static_cast<mode_t>(caso.modo)), 0);
        const RemocaoPasta r = conjunto.removePasta();
        EXPECT_FALSE(r.removida);
        const QString onde = r.pasta + QLatin1Char('/') + QLatin1String(caso.item);
        EXPECT_TRUE(r.texto().contains(
            QStringLiteral("%1, que é de outro usuário ou pode ser mudado por outros").arg(onde)))
            << r.texto();
        EXPECT_TRUE(QFileInfo::exists(onde));
        EXPECT_EQ(semTrava(conteudo(saida)).count(QStringLiteral("A.IMPT")), 1u);
    }
}

// An old file set aside swapped for another file of the user's once the removal's check passed
// it, just before its own removal, is no item of the run's: it stays, the folder kept by its own
// name, and no later start takes it away. The new file may take the old one's inode number (a
// disk reuses it at once), and the old file may be written over in place, its inode kept: what
// the check saw is its identity, size and time together.
TEST(RemocaoPastaProvisoria, AFileSwappedAfterTheCheckIsNotRemoved)
{
    for (const bool noLugar : {false, true}) {
        SCOPED_TRACE(noLugar ? "written over in place" : "removed and made again");
        QTemporaryDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        QString trocado;
        int consultas = 0;
        QString oculta;
        std::optional<RemocaoPasta> r;
        {
            ConjuntoArquivosVIZID conjunto(saida, [&](const PassoPasta& p) {
                // The check's look at it, then the removal's own: the swap comes between them.
                if (p.operacao == OperacaoPasta::Consulta &&
                    p.item.contains(QStringLiteral("/.vizid-descarte-")) &&
                    p.item.endsWith(QStringLiteral("/anteriores/0")) && ++consultas == 2) {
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
        EXPECT_TRUE(r->conferir);
        EXPECT_EQ(r->pasta, oculta);
        const QString meu = oculta + QStringLiteral("/anteriores/0");
        EXPECT_TRUE(r->texto().contains(meu)) << r->texto();
        for (int vez = 0; vez < 2; ++vez) {
            QFile arquivo(meu);
            ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << meu.toStdString();
            EXPECT_EQ(arquivo.readAll(), "do usuário");
            const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida);
            EXPECT_TRUE(depois.falhou()) << depois.mensagem();
        }
    }
}

// A hidden folder that goes back to its own name goes only while the name it was given to be
// removed still holds it: a folder swapped in there meanwhile stays where it was put.
TEST(RemocaoPastaProvisoria, OnlyTheRunsOwnFolderGoesBackToItsName)
{
    QTemporaryDir dir;
    const QString saida = dir.path();
    preparaAnterior(saida, kAnterior);
    QString oculta;
    QString descarte;
    bool voltando = false;
    bool trocou = false;
    std::optional<RemocaoPasta> r;
    {
        ConjuntoArquivosVIZID conjunto(saida, [&](const PassoPasta& p) {
            if (p.operacao == OperacaoPasta::Renomeia && descarte.isEmpty() &&
                p.item.contains(QStringLiteral("/.vizid-descarte-"))) {
                descarte = p.item;
                // The file no record lists keeps the folder, which then goes back.
                grava(oculta + QStringLiteral("/7.IMPT"), "do usuário");
            }
            // The removal's look at its own folder, then at the name it would leave.
            if (!descarte.isEmpty() && p.operacao == OperacaoPasta::Consulta && p.item == oculta)
                voltando = true;
            if (voltando && !trocou && p.operacao == OperacaoPasta::Consulta &&
                p.item == descarte) {
                trocou = true;
                EXPECT_TRUE(QDir().rename(descarte, saida + QStringLiteral("/tirada")));
                EXPECT_TRUE(QDir().mkdir(descarte));
                grava(descarte + QStringLiteral("/meu.txt"), "do usuário");
            }
            return 0;
        });
        oculta = conjunto.pasta();
        ASSERT_EQ(gravaEPublica(conjunto, saida), QString());
        r = conjunto.removePasta();
    }
    ASSERT_TRUE(trocou);
    EXPECT_FALSE(r->removida);
    EXPECT_FALSE(QFileInfo::exists(oculta));
    EXPECT_EQ(conteudo(descarte), (Conteudo{{QStringLiteral("meu.txt"), "do usuário"}}));
    EXPECT_TRUE(QFileInfo::exists(saida + QStringLiteral("/tirada/7.IMPT")));
}

} // namespace
