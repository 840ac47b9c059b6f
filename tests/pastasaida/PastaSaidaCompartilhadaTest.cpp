#include "pastasaida/DiarioPastaProvisoria.h"
#include "pastasaida/PastaAberta.h"
#include "pastasaida/PastaSaida.h"
#include "pastasaida/PastaSaidaFixture.h"
#include "pastasaida/TravaPastaSaida.h"
#include "support/OutroUsuario.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <optional>
#include <vector>

using namespace pasta_saida;

// An output folder shared by several users, or damaged: whatever is found in it is outside
// input. Nothing in it is followed, an answer the system cannot give is never "nothing there",
// and only a hidden folder whose recovery would still move files refuses new runs.
namespace {

using namespace pasta_saida_teste;
using Desfecho = PastaRecuperada::Desfecho;
using Fase = DiarioPastaProvisoria::Fase;

// The set another run (another user's) writes.
const Conteudo kDoOutro = {
    {"A.IMPT", "outro A"}, {"B.IMPT", "outro B"}, {"C.IMPT", "outro C"}, {"outro.txt", "fica"}};

const char* nomeDe(Desfecho d)
{
    switch (d) {
    case Desfecho::Descartada:
        return "Descartada";
    case Desfecho::SemDiario:
        return "SemDiario";
    case Desfecho::Concluida:
        return "Concluida";
    case Desfecho::Restaurada:
        return "Restaurada";
    case Desfecho::Falhou:
        return "Falhou";
    case Desfecho::Sobra:
        return "Sobra";
    case Desfecho::Alheia:
        return "Alheia";
    case Desfecho::EmUso:
        return "EmUso";
    case Desfecho::NaoPasta:
        return "NaoPasta";
    }
    return "?";
}

QString descreve(const RecuperacaoPastaSaida& r)
{
    QStringList pastas;
    for (const PastaRecuperada& p : r.pastas)
        pastas << QStringLiteral("%1 %2%3").arg(QFile::decodeName(p.nome),
                                                QLatin1String(nomeDe(p.desfecho)),
                                                p.removida ? QString() : QStringLiteral(" (fica)"));
    return pastas.join(QStringLiteral(", "));
}

// Everything under a folder, by relative path, links not followed: a folder outside the output
// folder whose items nothing may move, change or remove.
Conteudo arvore(const QString& pasta)
{
    Conteudo c;
    QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo item(it.next());
        QFile file(item.filePath());
        c[QDir(pasta).relativeFilePath(item.filePath())] =
            item.isSymLink()                 ? "<link> " + item.symLinkTarget().toUtf8()
            : item.isDir()                   ? QByteArray("<pasta>")
            : file.open(QIODevice::ReadOnly) ? file.readAll()
                                             : QByteArray("<ilegível>");
    }
    return c;
}

// What a run into the folder saw, and then what a start's recovery of it says; so that a case
// run by another user (a child process) answers it as text.
struct Tentativa
{
    bool recusada = false;
    bool publicou = false;
    QString mensagem; // the refusal's, or the recovery's before the run
    QString pastas;   // what the recovery did with each hidden folder
    QString erro;     // the replacement's error
    QString partida;  // the message of a start's recovery afterwards

    std::string texto() const
    {
        return QStringList{
            QString::number(recusada), QString::number(publicou), mensagem, pastas, erro, partida}
            .join(QChar(0x1e))
            .toStdString();
    }
    static Tentativa de(const std::string& texto)
    {
        const QStringList partes = QString::fromStdString(texto).split(QChar(0x1e));
        Tentativa t;
        if (partes.size() != 6) {
            t.erro = QString::fromStdString(texto);
            return t;
        }
        t.recusada = partes[0] == QLatin1String("1");
        t.publicou = partes[1] == QLatin1String("1");
        t.mensagem = partes[2];
        t.pastas = partes[3];
        t.erro = partes[4];
        t.partida = partes[5];
        return t;
    }
};

// A run that writes the set and puts it in place, as far as the folder lets it.
Tentativa tenta(const QString& saida, const Conteudo& conjunto = kDoOutro)
{
    Tentativa t;
    try {
        ConjuntoArquivosVIZID run(saida);
        t.mensagem = run.recuperacao().mensagem();
        t.pastas = descreve(run.recuperacao());
        for (const char* nome : kNomes)
            grava(run, saida + QLatin1Char('/') + QLatin1String(nome),
                  conjunto.at(QLatin1String(nome)));
        run.publica();
        t.publicou = true;
    } catch (const PastaSaidaRecusada& e) {
        t.recusada = true;
        t.mensagem = e.message();
        t.pastas = descreve(e.recuperacao());
    } catch (const ErroPastaSaida& e) {
        t.erro = e.message();
    }
    t.partida = recuperaPastaSaida(saida).mensagem();
    return t;
}

// The same run as the other user (with the user's mask for new items).
Tentativa tentaComoOutro(const QString& saida, mode_t mascara = 022)
{
    const outro_usuario::Resposta resposta = outro_usuario::roda([&] {
        ::umask(mascara);
        return tenta(saida).texto();
    });
    EXPECT_TRUE(resposta.rodou) << resposta.texto;
    return Tentativa::de(resposta.texto);
}

QString usuarioAtual()
{
    const passwd* p = ::getpwuid(::geteuid());
    return p ? QString::fromLocal8Bit(p->pw_name) : QString::number(::geteuid());
}

void chmod(const QString& path, mode_t modo)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), modo), 0) << path.toStdString();
}

void link(const QString& alvo, const QString& nome)
{
    ASSERT_TRUE(QFile::link(alvo, nome)) << nome.toStdString();
}

// An output folder shared by two users ("saida", in a folder of its own), each folder of the mode
// given, holding the previous set.
struct SaidaCompartilhada
{
    QTemporaryDir dir;
    const QString saida = dir.filePath(QStringLiteral("saida"));
    SaidaCompartilhada(mode_t modoDaPasta, mode_t modoDaSaida)
    {
        EXPECT_TRUE(QDir().mkpath(saida));
        chmod(dir.path(), modoDaPasta);
        chmod(saida, modoDaSaida);
        preparaAnterior(saida, kAnterior);
    }
};

// A shared output folder holding the previous set and a hidden folder of a run killed right
// after its journal said it was replacing (the three new files, nothing moved yet); beside it a
// folder of someone else's files, open to all, that no run may touch.
struct Cenario
{
    QString saida, fora, oculta;

    explicit Cenario(const QString& raiz)
        : saida(raiz + QStringLiteral("/saida")), fora(raiz + QStringLiteral("/fora")),
          oculta(saida + QStringLiteral("/.vizid-geracao-antiga"))
    {
        QDir().mkpath(oculta + QStringLiteral("/anteriores"));
        QDir().mkpath(fora);
        for (const QString& pasta : {raiz, saida, fora})
            ::chmod(QFile::encodeName(pasta).constData(), 0777);
        preparaAnterior(saida, kAnterior);
        grava(fora + QStringLiteral("/x.txt"), "de fora");
        grava(fora + QStringLiteral("/0"), "de fora 0");
        preparaSubstituicao(oculta, saida);
    }
    QString item(const QString& nome) const { return oculta + QLatin1Char('/') + nome; }
};

// Every item of a hidden folder as it must be, or planted as another kind of item, missing, or
// one this user may not look at. Only the right kinds are used; anything else is a failed
// recovery that refuses the run and moves or removes nothing, here or outside.
struct CasoItem
{
    const char* nome;
    std::function<void(const Cenario&)> planta;
    bool restrito = false;         // a case of permissions: run by an unprivileged user
    std::optional<Desfecho> segue; // the run goes on, the folder so recovered; none: refused
    const char* oculta = "antiga"; // the hidden folder the refusal names (".vizid-geracao-…")
};

void PrintTo(const CasoItem& caso, std::ostream* os)
{
    *os << caso.nome;
}

class ItemDaPastaOculta : public testing::TestWithParam<CasoItem>
{
};

TEST_P(ItemDaPastaOculta, IsUsedOnlyWhenItIsTheKindOfItemItMustBe)
{
    const CasoItem& caso = GetParam();
    QTemporaryDir dir;
    const Cenario cenario(dir.path());
    caso.planta(cenario);
    const Conteudo antes = conteudo(cenario.saida);
    const Conteudo fora = arvore(cenario.fora);

    const Tentativa t = caso.restrito ? tentaComoOutro(cenario.saida) : tenta(cenario.saida);
    SCOPED_TRACE(t.mensagem.toStdString() + " | " + t.erro.toStdString());
    ::chmod(QFile::encodeName(cenario.oculta).constData(), 0755);
    for (const char* item : {"anteriores", "diario"})
        ::chmod(QFile::encodeName(cenario.item(QLatin1String(item))).constData(), 0755);

    EXPECT_EQ(arvore(cenario.fora), fora) << "an item outside the output folder changed";
    if (caso.segue) {
        EXPECT_TRUE(t.publicou);
        const QString nome = QStringLiteral(".vizid-geracao-") + QLatin1String(caso.oculta);
        EXPECT_TRUE(t.pastas.startsWith(nome + QLatin1Char(' ') + nomeDe(*caso.segue))) << t.pastas;
        // An item named like a hidden folder that is no folder stays as it was.
        Conteudo esperado = kDoOutro;
        if (caso.segue == Desfecho::NaoPasta)
            esperado[nome] = antes.at(nome);
        EXPECT_EQ(conteudo(cenario.saida), esperado);
        return;
    }
    EXPECT_TRUE(t.recusada);
    EXPECT_FALSE(t.publicou);
    const QString oculta =
        cenario.saida + QStringLiteral("/.vizid-geracao-") + QLatin1String(caso.oculta);
    EXPECT_TRUE(t.mensagem.contains(
        QStringLiteral("enquanto a pasta provisória %1 não for recuperada").arg(oculta)));
    EXPECT_FALSE(t.mensagem.contains(QStringLiteral("foi removida")));
    EXPECT_EQ(conteudo(cenario.saida), antes) << "the refused run changed the output folder";
}

// A case whose run is refused, naming the hidden folder ".vizid-geracao-<oculta>".
CasoItem recusa(const char* nome, std::function<void(const Cenario&)> planta, bool restrito = false,
                const char* oculta = "antiga")
{
    return CasoItem{nome, std::move(planta), restrito, std::nullopt, oculta};
}

// A case whose run goes on, the hidden folder recovered as desfecho.
CasoItem segue(const char* nome, std::function<void(const Cenario&)> planta, Desfecho desfecho)
{
    return CasoItem{nome, std::move(planta), false, desfecho, "antiga"};
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ItemDaPastaOculta,
    testing::Values(
        segue(
            "NothingPlanted", [](const Cenario&) {}, Desfecho::Concluida),
        recusa("JournalMissing", [](const Cenario& c) { QFile::remove(c.item("diario")); }),
        recusa("SetAsideFolderIsALinkOutside",
               [](const Cenario& c) {
                   QDir().rmdir(c.item("anteriores"));
                   link(c.fora, c.item("anteriores"));
               }),
        recusa("SetAsideFolderIsAFile",
               [](const Cenario& c) {
                   QDir().rmdir(c.item("anteriores"));
                   grava(c.item("anteriores"), "x");
               }),
        recusa("NumberedFileIsALinkOutside",
               [](const Cenario& c) {
                   QFile::remove(c.item("1.IMPT"));
                   link(c.fora + QStringLiteral("/x.txt"), c.item("1.IMPT"));
               }),
        recusa("NumberedFileIsAFolder",
               [](const Cenario& c) {
                   QFile::remove(c.item("1.IMPT"));
                   QDir().mkpath(c.item("1.IMPT"));
               }),
        recusa("NumberedFileBeyondTheJournal",
               [](const Cenario& c) { grava(c.item("3.IMPT"), "x"); }),
        recusa("SetAsideFileBeyondTheJournal",
               [](const Cenario& c) { grava(c.item("anteriores/3"), "x"); }),
        recusa("SetAsideFileIsAFolder",
               [](const Cenario& c) { QDir().mkpath(c.item("anteriores/0")); }),
        recusa("JournalIsALinkOutside",
               [](const Cenario& c) {
                   QFile::rename(c.item("diario"), c.fora + QStringLiteral("/diario"));
                   link(c.fora + QStringLiteral("/diario"), c.item("diario"));
               }),
        recusa("JournalIsAFolder",
               [](const Cenario& c) {
                   QFile::remove(c.item("diario"));
                   QDir().mkpath(c.item("diario/dentro"));
               }),
        CasoItem{"HiddenFolderIsALinkOutside",
                 [](const Cenario& c) {
                     QFile::rename(c.oculta, c.fora + QStringLiteral("/oculta"));
                     link(c.fora + QStringLiteral("/oculta"),
                          c.saida + QStringLiteral("/.vizid-geracao-link"));
                 },
                 false, Desfecho::NaoPasta, "link"},
        CasoItem{"HiddenFolderIsAFile",
                 [](const Cenario& c) {
                     QDir(c.oculta).removeRecursively();
                     grava(c.saida + QStringLiteral("/.vizid-geracao-arquivo"), "x");
                 },
                 false, Desfecho::NaoPasta, "arquivo"},
        recusa(
            "HiddenFolderThisUserMayNotOpen", [](const Cenario& c) { chmod(c.oculta, 0); }, true),
        recusa(
            "HiddenFolderThisUserMayReadButNotSearch",
            [](const Cenario& c) { chmod(c.oculta, 0644); }, true),
        recusa(
            "JournalThisUserMayNotRead", [](const Cenario& c) { chmod(c.item("diario"), 0); },
            true),
        recusa(
            "SetAsideFolderThisUserMayNotList",
            [](const Cenario& c) { chmod(c.item("anteriores"), 0333); }, true),
        recusa(
            "SetAsideFolderThisUserMayNotSearch",
            [](const Cenario& c) {
                QFile::rename(c.saida + QStringLiteral("/A.IMPT"), c.item("anteriores/0"));
                chmod(c.item("anteriores"), 0666);
            },
            true)),
    [](const testing::TestParamInfo<CasoItem>& info) { return info.param.nome; });

// A folder an earlier version renamed to be removed has nothing left to move: it goes when it
// holds nothing its record does not prove disposable; else what it holds (its journal of that
// version proves none of its files) goes, with it, where the user sees it, named, and refuses
// nothing: the run goes on, and nothing of it is removed.
TEST(PastaSaidaCompartilhada, AFolderRenamedToBeRemovedGoesOnlyWhenItHoldsWhatARunLeft)
{
    struct Caso
    {
        const char* nome;
        std::vector<const char*> itens; // a trailing '/' makes a folder
        const char* estranho;           // an item the message names; none: the folder goes
    };
    const Caso casos[] = {
        {"an earlier version's journal and files",
         {"anteriores/", "anteriores/0", "0.IMPT", "diario"},
         "0.IMPT"},
        {"nothing", {}, nullptr},
        {"a journal alone", {"diario"}, nullptr},
        {"the user's files", {"contrato.txt", "sub/", "sub/y.txt"}, "contrato.txt"},
        {"a folder among the old files",
         {"anteriores/", "anteriores/0/", "anteriores/0/y.txt"},
         "anteriores/0"},
        {"an old file of no number",
         {"anteriores/", "anteriores/planilha.xlsx"},
         "anteriores/planilha.xlsx"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        const QString saida = dir.path() + QStringLiteral("/saida");
        const QString sobra = saida + QStringLiteral("/.vizid-descarte-x");
        ASSERT_TRUE(QDir().mkpath(sobra));
        preparaAnterior(saida, kAnterior);
        chmod(sobra, 0755);
        for (const char* item : c.itens) {
            const QString path = sobra + QLatin1Char('/') + QLatin1String(item);
            if (path.endsWith(QLatin1Char('/'))) {
                ASSERT_TRUE(QDir().mkpath(path));
                chmod(path, 0755);
            } else {
                grava(path, "do usuário");
                chmod(path, 0644);
            }
        }
        Conteudo guardado = arvore(sobra);
        guardado.erase(QStringLiteral("diario"));

        const Tentativa t = tenta(saida);
        SCOPED_TRACE(t.mensagem.toStdString() + " | " + t.erro.toStdString());
        EXPECT_TRUE(t.publicou);
        EXPECT_FALSE(QFileInfo::exists(sobra));
        if (!c.estranho) {
            EXPECT_EQ(t.pastas, QStringLiteral(".vizid-descarte-x Sobra"));
            continue;
        }
        const QString vista = guardada(saida);
        EXPECT_EQ(arvore(vista), guardado);
        EXPECT_TRUE(t.mensagem.contains(QLatin1String(c.estranho))) << t.mensagem;
        EXPECT_TRUE(t.mensagem.contains(vista)) << t.mensagem;
        EXPECT_EQ(tenta(saida).pastas, QString()) << "a later run looked at it";
    }
}

// Another user of a group folder gives the run's hidden folder another name and puts a folder of
// theirs at its name before the run removes it: after the replacement, or between the run's look
// at the name and its removal. That folder is not removed; the run's own stays, under the name it
// was given, for a later run, and a later start keeps the other's in sight.
TEST(PastaSaidaCompartilhada, AFolderPutAtTheHiddenFolderNameIsNeverTakenForIt)
{
    for (const bool entreOlharERenomear : {false, true}) {
        SCOPED_TRACE(entreOlharERenomear ? "between the look and the rename"
                                         : "after the replacement");
        QTemporaryDir dir;
        const QString saida = dir.path() + QStringLiteral("/saida");
        ASSERT_TRUE(QDir().mkpath(saida));
        preparaAnterior(saida, kAnterior);
        const QString movida = saida + QStringLiteral("/.vizid-geracao-movida");
        QString oculta;
        bool trocou = false;
        const auto troca = [&] {
            trocou = true;
            ASSERT_EQ(::rename(QFile::encodeName(oculta).constData(),
                               QFile::encodeName(movida).constData()),
                      0);
            ASSERT_TRUE(QDir().mkpath(oculta + QStringLiteral("/do-outro")));
            grava(oculta + QStringLiteral("/do-outro/x.txt"), "do outro");
        };
        const ObservaPasta observa = [&](const PassoPasta& passo) {
            // The removal of the folder by its name, asked once the name was looked at.
            if (entreOlharERenomear && !trocou && passo.operacao == OperacaoPasta::RemovePasta &&
                passo.item == oculta)
                troca();
            return 0;
        };
        {
            ConjuntoArquivosVIZID run(saida, observa);
            oculta = run.pasta();
            for (const char* nome : kNomes)
                grava(run, saida + QLatin1Char('/') + QLatin1String(nome),
                      kNovo.at(QLatin1String(nome)));
            run.publica();
            if (!entreOlharERenomear)
                troca();
        }
        ASSERT_TRUE(trocou);

        const Conteudo doOutro = {{"do-outro", "<pasta>"}, {"do-outro/x.txt", "do outro"}};
        EXPECT_EQ(arvore(oculta), doOutro);
        Conteudo esperado = kNovo;
        esperado[QFileInfo(oculta).fileName()] = "<pasta>";
        esperado[QStringLiteral(".vizid-geracao-movida")] = "<pasta>";
        EXPECT_EQ(conteudo(saida), esperado);
        recuperaPastaSaida(saida);
        EXPECT_EQ(arvore(guardada(saida)), doOutro);
    }
}

// A lock file that cannot be used (a link, a folder, another user's file this one may neither
// write nor read) refuses the run, naming the file and when it may be removed; the start's
// recovery says so too instead of saying nothing.
TEST(PastaSaidaCompartilhada, ALockFileThatCannotBeUsedRefusesTheRunNamingIt)
{
    struct Caso
    {
        const char* nome;
        std::function<void(const QString& trava, const QString& fora)> planta;
        bool outro; // the lock file is another user's
    };
    const Caso casos[] = {
        // The file it leads to is one the other user may write: a lock file opened through the
        // link would be locked, and the run would go on.
        {"a link to a file outside",
         [](const QString& trava, const QString& fora) {
             chmod(fora + QStringLiteral("/x.txt"), 0666);
             link(fora + QStringLiteral("/x.txt"), trava);
         },
         false},
        {"a folder", [](const QString& trava, const QString&) { QDir().mkpath(trava); }, false},
        {"another user's, mode 0600",
         [](const QString& trava, const QString&) {
             grava(trava, {});
             chmod(trava, 0600);
         },
         true},
        {"mode 0000",
         [](const QString& trava, const QString&) {
             grava(trava, {});
             chmod(trava, 0);
         },
         false},
    };
    std::string sem;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (caso.outro && !outro_usuario::doisUsuarios()) {
            sem += std::string(" ") + caso.nome + ";";
            continue;
        }
        QTemporaryDir dir;
        const Cenario cenario(dir.path());
        QDir(cenario.oculta).removeRecursively();
        const QString trava = cenario.saida + QStringLiteral("/.vizid-geracao.trava");
        caso.planta(trava, cenario.fora);
        // The folder is read with the lock file readable, before and after the run alike (a
        // file of mode 0000 reads as unreadable to anyone but root); a link is never changed.
        struct stat planta = {};
        ::lstat(QFile::encodeName(trava).constData(), &planta);
        const bool arquivo = S_ISREG(planta.st_mode);
        const auto legivel = [&](bool sim) {
            if (arquivo)
                ::chmod(QFile::encodeName(trava).constData(), sim ? 0644 : planta.st_mode & 07777);
        };
        legivel(true);
        const Conteudo antes = conteudo(cenario.saida);
        legivel(false);
        const Conteudo fora = arvore(cenario.fora);
        struct stat modoFora = {};
        ::stat(QFile::encodeName(cenario.fora + QStringLiteral("/x.txt")).constData(), &modoFora);

        const Tentativa t = tentaComoOutro(cenario.saida);
        EXPECT_TRUE(t.recusada);
        const QString texto =
            QStringLiteral("o arquivo de trava %1 não pode ser usado (").arg(trava);
        EXPECT_TRUE(t.mensagem.startsWith(
            QStringLiteral("Não foi possível reservar a pasta de saída %1 para a geração: %2")
                .arg(cenario.saida, texto)))
            << t.mensagem;
        EXPECT_TRUE(t.mensagem.endsWith(QStringLiteral(
            "ele pode ser removido quando nenhuma geração estiver em andamento nesta pasta")))
            << t.mensagem;
        EXPECT_TRUE(t.partida.contains(texto)) << t.partida;
        legivel(true);
        EXPECT_EQ(conteudo(cenario.saida), antes);
        EXPECT_EQ(arvore(cenario.fora), fora);
        struct stat modoDepois = {};
        ::stat(QFile::encodeName(cenario.fora + QStringLiteral("/x.txt")).constData(), &modoDepois);
        EXPECT_EQ(modoDepois.st_mode, modoFora.st_mode);
    }
    if (!sem.empty())
        GTEST_SKIP() << "acting as two users needs root; cases left out:" << sem;
}

// A folder this user may write and search but not list (0733 of another user): the hidden folder
// of a killed run cannot be seen, so the run is refused, never taken for a folder without one.
TEST(PastaSaidaCompartilhada, AFolderThatCannotBeListedRefusesTheRun)
{
    QTemporaryDir dir;
    const Cenario cenario(dir.path());
    const Conteudo antes = conteudo(cenario.saida);
    // Root's folder that others may not read; without root, one the user may not read.
    chmod(cenario.saida, outro_usuario::doisUsuarios() ? 0733 : 0333);
    const Tentativa t = tentaComoOutro(cenario.saida);
    chmod(cenario.saida, 0777);
    EXPECT_TRUE(t.recusada);
    EXPECT_FALSE(t.publicou);
    const QString causa = QStringLiteral("não foi possível ler a pasta %1 (%2)")
                              .arg(cenario.saida, QStringLiteral("permissão negada"));
    EXPECT_TRUE(t.mensagem.contains(causa)) << t.mensagem;
    EXPECT_TRUE(t.mensagem.contains(QStringLiteral("escolha outra pasta de saída"))) << t.mensagem;
    EXPECT_TRUE(t.partida.contains(causa)) << t.partida;
    EXPECT_EQ(conteudo(cenario.saida), antes);
}

// The output folder removed, or moved away and made again, or a file of the set taken from the
// hidden folder, between two moves of the replacement: the run fails, nothing is said written,
// and the files it moved go back in the folder they were moved in.
TEST(PastaSaidaCompartilhada, AnOutputFolderRemovedOrReplacedDuringTheReplacementFailsTheRun)
{
    enum class Acao { Remove, Troca, TiraProvisorio };
    struct Caso
    {
        const char* nome;
        int apos; // the move after which it happens (5: the last one)
        Acao acao;
    };
    const Caso casos[] = {
        {"folder removed after the first move", 1, Acao::Remove},
        {"folder replaced after the second move", 2, Acao::Troca},
        {"folder replaced after the last move", 5, Acao::Troca},
        {"B's new file taken from the hidden folder after the first move", 1, Acao::TiraProvisorio},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QTemporaryDir dir;
        const QString saida = dir.filePath(QStringLiteral("saida"));
        const QString movida = dir.filePath(QStringLiteral("movida"));
        ASSERT_TRUE(QDir().mkpath(saida));
        preparaAnterior(saida, kAnterior);
        QString erro;
        {
            int movimentos = 0;
            QString oculta;
            ConjuntoArquivosVIZID conjunto(saida, aposCadaMovimento([&] {
                                               if (++movimentos != caso.apos)
                                                   return;
                                               switch (caso.acao) {
                                               case Acao::Remove:
                                                   QDir(saida).removeRecursively();
                                                   break;
                                               case Acao::Troca:
                                                   QFile::rename(saida, movida);
                                                   QDir().mkpath(saida);
                                                   break;
                                               case Acao::TiraProvisorio:
                                                   QFile::remove(oculta +
                                                                 QStringLiteral("/1.IMPT"));
                                                   break;
                                               }
                                           }));
            oculta = conjunto.pasta();
            erro = gravaEPublica(conjunto, saida);
        }
        EXPECT_FALSE(erro.isEmpty()) << "the replacement succeeded";
        switch (caso.acao) {
        case Acao::Remove:
            EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível substituir os arquivos: a "
                                                       "pasta de saída %1 foi removida ou trocada")
                                            .arg(saida)))
                << erro;
            EXPECT_FALSE(QFileInfo::exists(saida));
            break;
        case Acao::Troca:
            EXPECT_TRUE(erro.contains(QStringLiteral("foi removida ou trocada por outra"))) << erro;
            EXPECT_EQ(conteudo(saida), Conteudo{});
            EXPECT_EQ(conteudo(movida), kAnterior);
            break;
        case Acao::TiraProvisorio:
            EXPECT_TRUE(erro.contains(QStringLiteral("B.IMPT"))) << erro;
            EXPECT_EQ(conteudo(saida), kAnterior);
            break;
        }
    }
}

// A journal cut anywhere (after its phase, among its names, in the middle of a name, before its
// last line ends), whose count does not match its names, whose record of a file is not whole, that
// names a run's own item (the lock file, a hidden folder) or that is far larger than a journal, is
// damaged: the run is refused and nothing moves.
TEST(PastaSaidaCompartilhada, AJournalThatIsNotWholeRefusesTheRun)
{
    const QByteArray nome = "2\xc2\xba_Bimestre_B.IMPT";
    const QByteArray resumo = DiarioPastaProvisoria::resumoDe("novo B");
    const QByteArray hex = resumo.toHex();
    const DiarioPastaProvisoria inteiro{
        Fase::Substituindo,
        {{"A.IMPT",
          {{1, 11}, S_IFREG, 0, 5, 7, 9},
          Registro{{1, 21}, S_IFREG, 0, 6, 8, 10},
          DiarioPastaProvisoria::resumoDe("A"),
          DiarioPastaProvisoria::resumoDe("velho A")},
         {nome, {{1, 12}, S_IFREG, 0, 5, 7, 9}, std::nullopt, resumo, {}},
         {"C.IMPT",
          {{1, 13}, S_IFREG, 0, 5, 7, 9},
          Registro{{1, 23}, S_IFREG, 0, 6, 8, 10},
          DiarioPastaProvisoria::resumoDe("C"),
          {}}}};
    const QByteArray texto = inteiro.texto();
    ASSERT_TRUE(DiarioPastaProvisoria::doTexto(texto).has_value());
    EXPECT_EQ(DiarioPastaProvisoria::doTexto(texto)->arquivos, inteiro.arquivos);
    const QByteArray campos = "1=1:12:32768:0:5:7:9 - " + hex + " - ";
    const QByteArray linhaB = campos + nome;
    ASSERT_TRUE(texto.contains(linhaB));
    QList<QByteArray> danificados;
    for (qsizetype corte = 0; corte < texto.size(); ++corte)
        danificados << texto.left(corte);
    // A name that is not one a run gives (not UTF-8, a path, a run's own item), or one name
    // twice; an identity or a digest that is not one.
    const QByteArray nomesRuins[] = {"sub/B.IMPT",
                                     "../B.IMPT",
                                     "B\xff.IMPT",
                                     ".vizid-geracao-x.IMPT",
                                     ".vizid-geracao.trava",
                                     "A.IMPT",
                                     QByteArray("B\0.IMPT", 7),
                                     "..",
                                     ""};
    for (const QByteArray& ruim : nomesRuins)
        danificados << QByteArray(texto).replace(linhaB, campos + ruim);
    danificados << QByteArray(texto).replace("arquivos=3", "arquivos=2")
                << QByteArray(texto).replace("arquivos=3", "arquivos=4")
                << QByteArray(texto).replace("emCurso=-", "emCurso=3")
                << QByteArray(texto).replace("emCurso=-", "emCurso=x")
                << QByteArray(texto).replace("emCurso=-\n", "") << texto + "3=1:14:5:7 - D.IMPT\n"
                << texto + "fim\n"
                << QByteArray(texto).replace(linhaB, "1=1:x:32768:0:5:7:9 - " + hex + " - " + nome)
                << QByteArray(texto).replace(linhaB, "1=1:12 - " + hex + " - " + nome)
                << QByteArray(texto).replace(linhaB,
                                             "1=1:12:32768:0:5:7:9:11 - " + hex + " - " + nome)
                << QByteArray(texto).replace(linhaB, "1=- - " + hex + " - " + nome)
                << QByteArray(texto).replace(linhaB, "1=1:12:32768:0:5:7:9 " + hex + " - " + nome)
                << QByteArray(texto).replace(linhaB, "1=1:12:32768:0:5:7:9 - " + nome)
                << QByteArray(texto).replace(linhaB, "1=1:12:32768:0:5:7:9 - " + hex.left(62) +
                                                         " - " + nome)
                << QByteArray(texto).replace(linhaB, "1=1:12:32768:0:5:7:9 - " + hex.toUpper() +
                                                         " - " + nome)
                << QByteArray(texto).replace(linhaB, "1=1:12:32768:0:5:7:9 - " + hex.left(63) +
                                                         "g - " + nome)
                << QByteArray(texto).replace(linhaB, "1=1:12:32768:0:5:7:9 - " + hex + ' ' + hex +
                                                         ' ' + nome)
                << QByteArray(texto).replace(linhaB, "1=1:12:32768:0:5:7:9 - " + hex + ' ' + nome)
                << QByteArray(2 << 20, '\n') + texto;
    for (const QByteArray& danificado : danificados) {
        SCOPED_TRACE(danificado.left(200).toStdString());
        EXPECT_FALSE(DiarioPastaProvisoria::doTexto(danificado).has_value());
        QTemporaryDir dir;
        const Cenario cenario(dir.path());
        grava(cenario.item("diario"), danificado);
        const Conteudo antes = conteudo(cenario.saida);
        const Tentativa t = tenta(cenario.saida);
        EXPECT_TRUE(t.recusada);
        EXPECT_TRUE(t.mensagem.contains(QStringLiteral("o diário está danificado"))) << t.mensagem;
        EXPECT_EQ(conteudo(cenario.saida), antes);
    }
}

// Another user of the folder runs into it after a run of this user was killed. That user's run
// never changes this user's hidden folder: one whose recovery would move nothing more lets the
// run go on and is left for its owner, whose next recovery removes it without touching the
// other's set; one whose replacement or undo is unfinished refuses, naming its owner and saying
// what it holds.
struct CasoOutro
{
    const char* nome;
    int morteApos;
    bool falhaC;                   // C cannot be set aside: the replacement fails there and undoes
    bool semDiario;                // the journal goes before the other user's run
    std::optional<Desfecho> segue; // the other's run goes on; none: refused
    const char* trecho;            // of the refusal
};

void PrintTo(const CasoOutro& caso, std::ostream* os)
{
    *os << caso.nome;
}

class OutroUsuario : public testing::TestWithParam<CasoOutro>
{
};

TEST_P(OutroUsuario, IsRefusedOnlyWhileARecoveryWouldStillMoveFiles)
{
    const CasoOutro& caso = GetParam();
    if (!outro_usuario::doisUsuarios())
        GTEST_SKIP() << "acting as two users needs root";
    const SaidaCompartilhada compartilhada(0777, 0777);
    const QString& saida = compartilhada.saida;
    const Conteudo anterior = kAnterior;
    const mode_t mascara = ::umask(022);
    EXPECT_EXIT(rodaEMorre(saida, caso.morteApos, caso.falhaC), testing::ExitedWithCode(9), "");
    ::umask(mascara);
    const QStringList ocultas =
        QDir(saida).entryList({".vizid-geracao-*"}, QDir::Dirs | QDir::Hidden);
    ASSERT_EQ(ocultas.size(), 1);
    const QString oculta = saida + QLatin1Char('/') + ocultas[0];
    // Killed before its first journal: its hidden folder holds nothing.
    if (caso.semDiario) {
        for (const QString& item : QDir(oculta).entryList(QDir::Files))
            ASSERT_TRUE(QFile::remove(oculta + QLatin1Char('/') + item));
    }
    // The killed run's lock file goes with the next run that holds the lock.
    const Conteudo antes = semTrava(conteudo(saida));

    const Tentativa t = tentaComoOutro(saida);
    Conteudo esperado;
    if (caso.segue) {
        EXPECT_TRUE(t.publicou) << t.mensagem << t.erro;
        EXPECT_EQ(t.pastas, ocultas[0] + QStringLiteral(" Alheia (fica)"));
        EXPECT_TRUE(t.mensagem.contains(
            QStringLiteral("é do usuário %1 e não guarda nenhuma substituição a completar ou "
                           "desfazer: fica para o seu dono")
                .arg(usuarioAtual())))
            << t.mensagem;
        esperado = kDoOutro;
        esperado[ocultas[0]] = "<pasta>";
        EXPECT_EQ(conteudo(saida), esperado);
        esperado.erase(ocultas[0]);
    } else {
        EXPECT_TRUE(t.recusada);
        EXPECT_TRUE(t.mensagem.contains(
            QString::fromUtf8(caso.trecho).replace(QStringLiteral("%1"), oculta)))
            << t.mensagem;
        EXPECT_TRUE(t.mensagem.contains(
            QStringLiteral("A pasta provisória %1, do usuário %2, ").arg(oculta, usuarioAtual())))
            << t.mensagem;
        EXPECT_TRUE(t.mensagem.contains(QStringLiteral(
            "A próxima geração ou abertura do programa dele nesta pasta tenta recuperá-la.")))
            << t.mensagem;
        EXPECT_EQ(semTrava(conteudo(saida)), antes);
        esperado = caso.morteApos == 2 ? kNovo : anterior;
    }

    // The owner's next recovery leaves the set in place. Once the other's set took the names
    // the owner's journal records, what stands there is no file of that journal's: the hidden
    // folder is kept as it is, naming the item; otherwise it goes.
    const RecuperacaoPastaSaida dono = recuperaPastaSaida(saida);
    ASSERT_EQ(dono.pastas.size(), 1u);
    if (caso.segue && caso.morteApos > 0) {
        EXPECT_EQ(dono.pastas[0].desfecho, Desfecho::Falhou) << dono.mensagem();
        EXPECT_TRUE(dono.mensagem().contains(QStringLiteral(": não pôde ser recuperada: ")))
            << dono.mensagem();
        esperado[ocultas[0]] = "<pasta>";
    } else {
        EXPECT_TRUE(dono.pastas[0].removida) << dono.mensagem();
    }
    EXPECT_EQ(conteudo(saida), esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Momentos, OutroUsuario,
    testing::Values(
        CasoOutro{"StoppedWhileWriting", 0, false, false, Desfecho::Descartada, nullptr},
        CasoOutro{"WithoutAJournal", 0, false, true, Desfecho::SemDiario, nullptr},
        CasoOutro{"StoppedWhileReplacing", 2, false, false, std::nullopt,
                  "guarda uma substituição que não terminou: os arquivos novos "
                  "que ainda não tomaram o seu lugar e, em \"anteriores\", os arquivos que os "
                  "novos já substituíram."},
        CasoOutro{"ReplacementFinished", 5, false, false, Desfecho::Concluida, nullptr},
        CasoOutro{"UndoFinished", 6, true, false, Desfecho::Restaurada, nullptr},
        CasoOutro{"StoppedWhileUndoing", 5, true, false, std::nullopt,
                  "guarda uma substituição que estava sendo desfeita: os "
                  "arquivos novos que já foram retirados do seu lugar e, em \"anteriores\", os "
                  "arquivos anteriores que ainda não voltaram ao seu lugar."}),
    [](const testing::TestParamInfo<CasoOutro>& info) { return info.param.nome; });

// A run of this user's killed while removing its hidden folder, once its "anteriores" was emptied
// and before its journal went: nothing of it moves files any more, and another user's run goes
// on; the owner's next start removes it.
TEST(PastaSaidaCompartilhada, AnotherUsersFolderRenamedToBeRemovedRefusesNothing)
{
    if (!outro_usuario::doisUsuarios())
        GTEST_SKIP() << "acting as two users needs root";
    const SaidaCompartilhada compartilhada(0777, 0777);
    const QString& saida = compartilhada.saida;
    const mode_t mascara = ::umask(022);
    EXPECT_EXIT(
        {
            ConjuntoArquivosVIZID run(saida, [](const PassoPasta& p) {
                if (p.operacao == OperacaoPasta::RemoveArquivo &&
                    p.item.contains(QStringLiteral("/.vizid-geracao-")) &&
                    p.item.endsWith(QStringLiteral("/diario")))
                    ::_exit(9);
                return 0;
            });
            gravaEPublica(run, saida);
            run.removePasta();
            ::_exit(0);
        },
        testing::ExitedWithCode(9), "");
    ::umask(mascara);
    const QStringList sobras =
        QDir(saida).entryList({QStringLiteral(".vizid-geracao-*")}, QDir::Dirs | QDir::Hidden);
    ASSERT_EQ(sobras.size(), 1);
    const QString sobra = saida + QLatin1Char('/') + sobras[0];
    ASSERT_EQ(QDir(sobra).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("diario")});

    const Tentativa t = tentaComoOutro(saida);
    EXPECT_TRUE(t.publicou) << t.mensagem << t.erro;
    EXPECT_EQ(t.pastas, sobras[0] + QStringLiteral(" Alheia (fica)"));
    Conteudo esperado = kDoOutro;
    esperado[sobras[0]] = "<pasta>";
    EXPECT_EQ(semTrava(conteudo(saida)), esperado);

    const RecuperacaoPastaSaida dono = recuperaPastaSaida(saida);
    ASSERT_EQ(dono.pastas.size(), 1u);
    EXPECT_EQ(dono.pastas[0].desfecho, Desfecho::Concluida) << dono.mensagem();
    EXPECT_TRUE(dono.pastas[0].removida) << dono.mensagem();
}

// A failed replacement whose undo journal cannot be written leaves the journal that says it was
// replacing: its message says the next recovery completes the replacement, and it does.
TEST(PastaSaidaCompartilhada, AFailedReplacementThatCannotRecordItsUndoSaysItWillComplete)
{
    QTemporaryDir dir;
    const QString saida = dir.path();
    preparaAnterior(saida, kAnterior);
    QString oculta, erro;
    {
        // C cannot be set aside, and from then on the journal's new copy cannot be made: the
        // replacement fails, and its undo cannot be recorded.
        ConjuntoArquivosVIZID conjunto(saida, [&](const PassoPasta& p) {
            if (!falhaAoPorCAParte(p))
                return 0;
            QDir().mkpath(oculta + QStringLiteral("/diario.novo/dentro"));
            return EIO;
        });
        oculta = conjunto.pasta();
        erro = gravaEPublica(conjunto, saida);
        EXPECT_TRUE(conjunto.novosAguardando());
    }
    // The step that failed is the journal's, told once by its own error.
    EXPECT_TRUE(erro.contains(QStringLiteral("\rA substituição não pôde ser desfeita (Não foi "
                                             "possível gravar o diário da pasta provisória %1: ")
                                  .arg(oculta)))
        << erro;
    EXPECT_EQ(erro.count(oculta + QStringLiteral("/diario.novo")), 1) << erro;
    EXPECT_TRUE(erro.contains(
        QStringLiteral("os arquivos desta geração aguardam na pasta %1, e a próxima geração "
                       "nesta pasta, ou a próxima abertura do programa, completa a substituição "
                       "com eles")
            .arg(oculta)))
        << erro;
    EXPECT_FALSE(erro.contains(QStringLiteral("voltam na próxima geração"))) << erro;

    // The folder left where the journal's copy goes is no run's: nothing moves until it goes.
    EXPECT_TRUE(recuperaPastaSaida(saida).falhou());
    ASSERT_TRUE(QDir(oculta + QStringLiteral("/diario.novo")).removeRecursively());
    const RecuperacaoPastaSaida recuperacao = recuperaPastaSaida(saida);
    ASSERT_EQ(recuperacao.pastas.size(), 1u);
    EXPECT_EQ(recuperacao.pastas[0].desfecho, Desfecho::Concluida) << recuperacao.mensagem();
    EXPECT_EQ(conteudo(saida), kNovo);
}

} // namespace

namespace {

// Whose the process that holds a folder is: the test's user, another user, or the test's user
// only as its effective one (its real user another's).
enum class Dono { Este, Outro, SoEfetivo };

// A process that holds a shared lock on a folder until the test lets it go: the forked child
// itself or, when herdada, that child's child once the forked one has ended; as dono says.
class SeguraPasta
{
public:
    SeguraPasta(const QString& pasta, bool herdada, Dono dono)
    {
        if (::pipe(pronto_) != 0 || ::pipe(fim_) != 0)
            return;
        filho_ = ::fork();
        if (filho_ == 0) {
            ::close(pronto_[0]);
            ::close(fim_[1]);
            const uid_t outro = outro_usuario::kNinguem;
            const uid_t efetivo = dono == Dono::Outro ? outro : ::geteuid();
            if (dono != Dono::Este &&
                (::setgroups(0, nullptr) != 0 || ::setresgid(outro, outro, outro) != 0 ||
                 ::setresuid(outro, efetivo, efetivo) != 0))
                ::_exit(2);
            const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY);
            if (fd < 0 || ::flock(fd, LOCK_SH) != 0)
                ::_exit(3);
            if (herdada && ::fork() != 0)
                ::_exit(0);
            // The holder tells its number and holds the lock on, and the end of pronto, until
            // the test closes fim.
            const pid_t quem = ::getpid();
            if (::write(pronto_[1], &quem, sizeof quem) != sizeof quem)
                ::_exit(3);
            char c = 0;
            (void)!::read(fim_[0], &c, 1);
            // Let go before pronto closes at the exit.
            ::close(fd);
            ::_exit(0);
        }
        ::close(pronto_[1]);
        ::close(fim_[0]);
        if (herdada)
            ::waitpid(filho_, nullptr, 0);
        segura_ = ::read(pronto_[0], &quem_, sizeof quem_) == sizeof quem_;
    }
    SeguraPasta(const SeguraPasta&) = delete;
    SeguraPasta& operator=(const SeguraPasta&) = delete;
    ~SeguraPasta() { solta(); }

    bool segura() const { return segura_; }
    pid_t filho() const { return filho_; } // the process that took the lock
    pid_t quem() const { return quem_; }   // the process that holds it

    // Lets go, and returns once every holder is gone (the last end of pronto closed).
    void solta()
    {
        if (fim_[1] < 0)
            return;
        ::close(fim_[1]);
        fim_[1] = -1;
        char c = 0;
        while (::read(pronto_[0], &c, 1) > 0) {
        }
        ::close(pronto_[0]);
        if (filho_ > 0)
            ::waitpid(filho_, nullptr, 0);
    }

private:
    int pronto_[2] = {-1, -1};
    int fim_[2] = {-1, -1};
    pid_t filho_ = -1;
    pid_t quem_ = 0;
    bool segura_ = false;
};

// A killed run's hidden folder that another user's process holds a shared lock on (the folder
// can be opened by others under umask 022), itself or through a child that inherited it once the
// process that took it ended: no run of this user's holds it, and the refusal says who does,
// instead of a live run; once that process lets go, the next run recovers it.
TEST(PastaSaidaCompartilhada, AHiddenFolderHeldByAnotherUsersProcessIsNoLiveRun)
{
    if (!outro_usuario::doisUsuarios())
        GTEST_SKIP() << "acting as two users needs root";
    for (const bool herdada : {false, true}) {
        SCOPED_TRACE(herdada ? "held by the child of a process that ended" : "held by the process");
        QTemporaryDir dir;
        const Cenario cenario(dir.path());
        SeguraPasta trava(cenario.oculta, herdada, Dono::Outro);
        const pid_t filho = trava.filho();
        const bool segura = trava.segura();
        const Conteudo antes = conteudo(cenario.saida);
        const Tentativa t = segura ? tenta(cenario.saida) : Tentativa{};
        trava.solta();
        ASSERT_TRUE(segura) << "the other user's process could not hold the folder";
        EXPECT_TRUE(t.recusada);
        EXPECT_TRUE(t.mensagem.contains(QStringLiteral(", do usuário %1%2, que não é uma geração")
                                            .arg(nomeDoUsuario(outro_usuario::kNinguem),
                                                 herdada ? QStringLiteral(", que herdou a reserva "
                                                                          "do processo %1, já "
                                                                          "terminado")
                                                               .arg(filho)
                                                         : QString())))
            << t.mensagem;
        EXPECT_FALSE(t.mensagem.contains(QStringLiteral("geração em andamento"))) << t.mensagem;
        EXPECT_EQ(conteudo(cenario.saida), antes);
        const Tentativa depois = tenta(cenario.saida);
        EXPECT_TRUE(depois.publicou) << depois.mensagem << depois.erro;
        EXPECT_TRUE(depois.pastas.startsWith(QStringLiteral(".vizid-geracao-antiga Concluida")))
            << depois.pastas;
    }
}

// A killed run's hidden folder whose lock a child of this user's inherited from a process that
// ended: no live run holds it. The holder is found among the system's processes; a listing of
// them that fails is no "process the system does not show": the refusal says the holder could
// not be identified, and why.
TEST(PastaSaidaCompartilhada, ALockInheritedFromAnEndedProcessIsToldEvenWhenItsHolderCannotBeFound)
{
    QTemporaryDir dir;
    const Cenario cenario(dir.path());
    SeguraPasta trava(cenario.oculta, true, Dono::Este);
    const pid_t filho = trava.filho();
    const pid_t neto = trava.quem();
    const bool segura = trava.segura();
    const auto listaFalha = [](const PassoPasta& passo) {
        return passo.operacao == OperacaoPasta::Lista && passo.item == QStringLiteral("/proc") ? EIO
                                                                                               : 0;
    };
    const RecuperacaoPastaSaida achado =
        segura ? recuperaPastaSaida(cenario.saida) : RecuperacaoPastaSaida{};
    const RecuperacaoPastaSaida semLista =
        segura ? recuperaPastaSaida(cenario.saida, listaFalha) : RecuperacaoPastaSaida{};
    const auto listaCurta = [](const PassoPasta& passo) {
        return passo.operacao == OperacaoPasta::Lista && passo.item == QStringLiteral("/proc")
                   ? kFimDaLista
                   : 0;
    };
    const RecuperacaoPastaSaida listaSemEste =
        segura ? recuperaPastaSaida(cenario.saida, listaCurta) : RecuperacaoPastaSaida{};
    const auto leituraFalha = [](const PassoPasta& passo) {
        return passo.operacao == OperacaoPasta::Le && passo.item == QStringLiteral("/proc/locks")
                   ? EIO
                   : 0;
    };
    const RecuperacaoPastaSaida semTravas =
        segura ? recuperaPastaSaida(cenario.saida, leituraFalha) : RecuperacaoPastaSaida{};
    const Conteudo antes = conteudo(cenario.saida);
    const Tentativa t = segura ? tenta(cenario.saida) : Tentativa{};
    trava.solta();
    ASSERT_TRUE(segura) << "the child could not hold the folder";
    const QString herdou =
        QStringLiteral(", que herdou a reserva do processo %1, já terminado").arg(filho);
    ASSERT_EQ(achado.pastas.size(), 1u) << achado.mensagem();
    EXPECT_EQ(achado.pastas[0].desfecho, Desfecho::EmUso);
    EXPECT_TRUE(achado.pastas[0].reservadaPor.startsWith(QStringLiteral("processo %1").arg(neto)))
        << achado.pastas[0].reservadaPor;
    EXPECT_TRUE(achado.pastas[0].reservadaPor.endsWith(herdou)) << achado.pastas[0].reservadaPor;
    ASSERT_EQ(semLista.pastas.size(), 1u) << semLista.mensagem();
    EXPECT_EQ(semLista.pastas[0].desfecho, Desfecho::EmUso);
    EXPECT_TRUE(semLista.falhou());
    const QString naoIdentificado =
        QStringLiteral("processo que não pôde ser identificado (não foi possível ler a pasta /proc "
                       "(%1))%2")
            .arg(textoErro(EIO), herdou);
    EXPECT_EQ(semLista.pastas[0].reservadaPor, naoIdentificado);
    EXPECT_TRUE(semLista.recusa().contains(naoIdentificado)) << semLista.recusa();
    EXPECT_FALSE(semLista.recusa().contains(QStringLiteral("não mostra"))) << semLista.recusa();
    // A listing that ends before this process shows is no whole one.
    ASSERT_EQ(listaSemEste.pastas.size(), 1u) << listaSemEste.mensagem();
    EXPECT_EQ(listaSemEste.pastas[0].reservadaPor,
              QStringLiteral("processo que não pôde ser identificado (a lista da pasta /proc veio "
                             "sem este processo)") +
                  herdou);
    // The list of locks unread: who holds the folder is not known, and no run is said to.
    ASSERT_EQ(semTravas.pastas.size(), 1u) << semTravas.mensagem();
    EXPECT_EQ(semTravas.pastas[0].desfecho, Desfecho::EmUso);
    EXPECT_EQ(semTravas.pastas[0].reservadaPor,
              QStringLiteral("processo que não pôde ser identificado (não foi possível ler "
                             "/proc/locks (%1))")
                  .arg(textoErro(EIO)));
    EXPECT_FALSE(semTravas.mensagem().contains(QStringLiteral("geração em andamento")))
        << semTravas.mensagem();
    EXPECT_TRUE(t.recusada);
    EXPECT_FALSE(t.mensagem.contains(QStringLiteral("geração em andamento"))) << t.mensagem;
    EXPECT_EQ(conteudo(cenario.saida), antes);
    const Tentativa depois = tenta(cenario.saida);
    EXPECT_TRUE(depois.publicou) << depois.mensagem << depois.erro;
}

// A killed run's hidden folder that a process of this user's holds: taken for a live run. When
// the holder's status cannot be read, its user is not known (it may be anyone's): the holder is
// named, and no live run is claimed.
TEST(PastaSaidaCompartilhada, AHolderWhoseUserCannotBeReadIsNoLiveRun)
{
    QTemporaryDir dir;
    const Cenario cenario(dir.path());
    SeguraPasta trava(cenario.oculta, false, Dono::Este);
    const QString status = QStringLiteral("/proc/%1/status").arg(trava.quem());
    const auto statusFalha = [status](const PassoPasta& passo) {
        return passo.operacao == OperacaoPasta::Le && passo.item == status ? EIO : 0;
    };
    const RecuperacaoPastaSaida lido =
        trava.segura() ? recuperaPastaSaida(cenario.saida) : RecuperacaoPastaSaida{};
    const RecuperacaoPastaSaida semStatus =
        trava.segura() ? recuperaPastaSaida(cenario.saida, statusFalha) : RecuperacaoPastaSaida{};
    trava.solta();
    ASSERT_TRUE(trava.segura()) << "the child could not hold the folder";
    ASSERT_EQ(lido.pastas.size(), 1u) << lido.mensagem();
    EXPECT_EQ(lido.pastas[0].desfecho, Desfecho::EmUso);
    EXPECT_TRUE(lido.pastas[0].reservadaPor.isEmpty()) << lido.pastas[0].reservadaPor;
    EXPECT_TRUE(lido.mensagem().contains(QStringLiteral("geração em andamento")))
        << lido.mensagem();
    ASSERT_EQ(semStatus.pastas.size(), 1u) << semStatus.mensagem();
    EXPECT_EQ(semStatus.pastas[0].desfecho, Desfecho::EmUso);
    EXPECT_TRUE(semStatus.pastas[0].reservadaPor.startsWith(
        QStringLiteral("processo %1").arg(trava.quem())))
        << semStatus.pastas[0].reservadaPor;
    EXPECT_FALSE(semStatus.pastas[0].reservadaPor.contains(QStringLiteral("do usuário")))
        << semStatus.pastas[0].reservadaPor;
    EXPECT_FALSE(semStatus.mensagem().contains(QStringLiteral("geração em andamento")))
        << semStatus.mensagem();
}

// Every look-up of a holder goes through the seam, and each that fails is told as what it
// leaves known: a program or a user that cannot be read is left out (a holder whose user is not
// known), descriptors this user may not see leave the holder the one the system lists, any other
// failure leaves the holder not identified. A process that /proc does not show and that lives
// (a /proc that hides other users' processes) is told by its number, never as ended.
TEST(PastaSaidaCompartilhada, EveryLookUpOfAHolderGoesThroughTheSeam)
{
    struct Regra
    {
        OperacaoPasta operacao;
        const char* item; // after "/proc/<holder>"
        bool abaixo;      // every item under it
        int erro;
    };
    struct Caso
    {
        const char* nome;
        std::vector<Regra> regras;
        // %1 the holder, %2 its program, %3 its user, %4 the text of EIO, %5 "/proc/<holder>"
        const char* texto;
        bool inicio;       // the holder's text starts so (else it is so)
        bool desconhecido; // the holder is not known
    };
    const std::vector<Regra> oculto = {{OperacaoPasta::AbrePasta, "", false, ENOENT},
                                       {OperacaoPasta::AbrePasta, "/", true, ENOENT},
                                       {OperacaoPasta::AbreArquivo, "/", true, ENOENT},
                                       {OperacaoPasta::Consulta, "/", true, ENOENT}};
    std::vector<Regra> ocultoSemResposta = oculto;
    ocultoSemResposta.push_back({OperacaoPasta::Consulta, "", false, EIO});
    const Caso casos[] = {
        {"nothing fails", {}, "processo %1 (%2), do usuário %3", false, false},
        {"its program unread",
         {{OperacaoPasta::Le, "/comm", false, EIO}},
         "processo %1, do usuário %3",
         false,
         false},
        {"its program not opened",
         {{OperacaoPasta::AbreArquivo, "/comm", false, ENOENT}},
         "processo %1, do usuário %3",
         false,
         false},
        {"its status not opened",
         {{OperacaoPasta::AbreArquivo, "/status", false, EACCES}},
         "processo %1 (%2)",
         false,
         true},
        {"its status unread",
         {{OperacaoPasta::Le, "/status", false, EIO}},
         "processo %1 (%2)",
         false,
         true},
        {"its descriptors hidden from this user",
         {{OperacaoPasta::AbrePasta, "/fd", false, EACCES}},
         "processo %1 (%2), do usuário %3",
         false,
         false},
        {"its descriptors not opened",
         {{OperacaoPasta::AbrePasta, "/fd", false, EIO}},
         "processo que não pôde ser identificado (não foi possível abrir a pasta %5/fd (%4))",
         false,
         true},
        {"its descriptors not listed",
         {{OperacaoPasta::Lista, "/fd", false, EIO}},
         "processo que não pôde ser identificado (não foi possível ler a pasta %5/fd (%4))",
         false,
         true},
        {"a descriptor not looked at",
         {{OperacaoPasta::Consulta, "/fd/", true, EIO}},
         "processo que não pôde ser identificado (não foi possível consultar %5/fd/",
         true,
         true},
        {"a descriptor's state unread",
         {{OperacaoPasta::AbreArquivo, "/fdinfo/", true, EIO}},
         "processo que não pôde ser identificado (não foi possível ler %5/fdinfo/",
         true,
         true},
        {"the process hidden by /proc", oculto, "processo %1", false, true},
        {"the process hidden by /proc, and whether it lives not known", ocultoSemResposta,
         "processo que não pôde ser identificado (não foi possível consultar %5 (%4))", false,
         true},
    };
    QTemporaryDir dir;
    const Cenario cenario(dir.path());
    const PastaAberta::Item oculta = PastaAberta::abre(cenario.saida).item(".vizid-geracao-antiga");
    SeguraPasta trava(cenario.oculta, false, Dono::Este);
    ASSERT_TRUE(trava.segura()) << "the child could not hold the folder";
    const QString proc = QStringLiteral("/proc/%1").arg(trava.quem());
    QFile comm(QStringLiteral("/proc/self/comm"));
    ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
    const QString programa = QString::fromLocal8Bit(comm.readAll()).trimmed();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const ObservaPasta observa = [&](const PassoPasta& passo) {
            for (const Regra& r : caso.regras) {
                const QString item = proc + QLatin1String(r.item);
                if (passo.operacao == r.operacao &&
                    (r.abaixo ? passo.item.startsWith(item) : passo.item == item))
                    return r.erro;
            }
            return 0;
        };
        const Reservante quem = quemReserva(oculta.identidade, &observa);
        const QString valores[] = {QString::number(trava.quem()), programa,
                                   nomeDoUsuario(::geteuid()), textoErro(EIO), proc};
        QString esperado = QString::fromUtf8(caso.texto);
        for (int i = 0; i < 5; ++i)
            esperado.replace(QStringLiteral("%%1").arg(i + 1), valores[i]);
        if (caso.inicio)
            EXPECT_TRUE(quem.texto.startsWith(esperado)) << quem.texto;
        else
            EXPECT_EQ(quem.texto, esperado);
        EXPECT_EQ(quem.desconhecido, caso.desconhecido);
        EXPECT_FALSE(quem.herdada);
    }
}

// The user of a holder is the one it acts as (its effective user), not the one that started it:
// a process of this user's real user that acts as another is that other's.
TEST(PastaSaidaCompartilhada, AHolderIsOfTheUserItActsAs)
{
    if (!outro_usuario::doisUsuarios())
        GTEST_SKIP() << "a process of two users needs root";
    QTemporaryDir dir;
    const Cenario cenario(dir.path());
    const PastaAberta::Item oculta = PastaAberta::abre(cenario.saida).item(".vizid-geracao-antiga");
    SeguraPasta trava(cenario.oculta, false, Dono::SoEfetivo);
    const std::optional<Reservante> quem =
        trava.segura() ? std::optional(quemReserva(oculta.identidade, nullptr)) : std::nullopt;
    trava.solta();
    ASSERT_TRUE(quem) << "the child could not hold the folder";
    EXPECT_EQ(quem->usuario, std::optional<uid_t>(::geteuid())) << quem->texto;
}

// A killed run's hidden folder held by a process the system's list of locks does not show this
// user (a private /proc/locks, as a /proc of another pid namespace shows): its holder could not
// be identified, and no run is said to be in progress, neither by the recovery nor by the run.
TEST(PastaSaidaCompartilhada, AHolderTheSystemDoesNotListIsNoLiveRun)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a private /proc/locks needs root";
    QTemporaryDir dir;
    const Cenario cenario(dir.path());
    const QByteArray vazia = QFile::encodeName(dir.filePath(QStringLiteral("locks")));
    grava(QFile::decodeName(vazia), {});
    SeguraPasta trava(cenario.oculta, false, Dono::Este);
    const outro_usuario::Resposta resposta =
        trava.segura()
            ? outro_usuario::roda(
                  [&] {
                      if (::unshare(CLONE_NEWNS) != 0 ||
                          ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                          ::mount(vazia.constData(), "/proc/locks", nullptr, MS_BIND, nullptr) != 0)
                          return std::string("mount: ") + std::strerror(errno);
                      const RecuperacaoPastaSaida r = recuperaPastaSaida(cenario.saida);
                      const Tentativa t = tenta(cenario.saida);
                      return QStringList{r.pastas.size() == 1
                                             ? r.pastas[0].reservadaPor
                                             : QStringLiteral("pastas: %1").arg(r.pastas.size()),
                                         r.mensagem(), QString::number(t.recusada), t.mensagem}
                          .join(QLatin1Char('\n'))
                          .toStdString();
                  },
                  0)
            : outro_usuario::Resposta{};
    trava.solta();
    ASSERT_TRUE(trava.segura()) << "the child could not hold the folder";
    ASSERT_TRUE(resposta.rodou) << resposta.texto;
    const QStringList partes = QString::fromStdString(resposta.texto).split(QLatin1Char('\n'));
    ASSERT_EQ(partes.size(), 4) << resposta.texto;
    EXPECT_EQ(partes[0], QStringLiteral("processo que não pôde ser identificado (a reserva não "
                                        "aparece na lista /proc/locks)"));
    EXPECT_FALSE(partes[1].contains(QStringLiteral("geração em andamento"))) << partes[1];
    EXPECT_EQ(partes[2], QStringLiteral("1"));
    EXPECT_FALSE(partes[3].contains(QStringLiteral("geração em andamento"))) << partes[3];
    EXPECT_TRUE(partes[3].contains(partes[0])) << partes[3];
}

// Another user's hidden folder whose journal cannot be read (a disk error) could still move
// files: its record keeps what stopped the reading, its cause and item, for the screens that
// tell it.
TEST(PastaSaidaCompartilhada, AnotherUsersHiddenFolderThatCannotBeReadKeepsWhy)
{
    if (!outro_usuario::doisUsuarios())
        GTEST_SKIP() << "acting as two users needs root";
    QTemporaryDir dir;
    const Cenario cenario(dir.path());
    const QString diario = cenario.item(QStringLiteral("diario"));
    const outro_usuario::Resposta resposta = outro_usuario::roda([&] {
        const RecuperacaoPastaSaida r =
            recuperaPastaSaida(cenario.saida, [&](const PassoPasta& passo) {
                return passo.operacao == OperacaoPasta::AbreArquivo && passo.item == diario ? EIO
                                                                                            : 0;
            });
        if (r.pastas.size() != 1)
            return r.mensagem().toStdString();
        const PastaRecuperada& p = r.pastas[0];
        return QStringLiteral("%1 %2 %3 %4")
            .arg(QLatin1String(nomeDe(p.desfecho)))
            .arg(p.pendente)
            .arg(p.erro ? textoErro(p.erro->erro()) : QStringLiteral("sem causa"),
                 p.erro ? p.erro->path() : QString())
            .toStdString();
    });
    ASSERT_TRUE(resposta.rodou) << resposta.texto;
    EXPECT_EQ(QString::fromStdString(resposta.texto),
              QStringLiteral("Alheia 1 %1 %2").arg(textoErro(EIO), diario));
}

// What another user's items tell this user's run. Another user's hidden folder whose journal
// cannot say that nothing is left to move (one of an earlier version, or one others may change)
// refuses the run; this user's folder renamed to be removed that holds another user's link the
// journal does not account for is kept. Nothing of either is changed.
TEST(PastaSaidaCompartilhada, AnotherUsersItemThatProvesNothingRefusesTheRun)
{
    if (!outro_usuario::doisUsuarios())
        GTEST_SKIP() << "another user's items need root to make";
    struct Caso
    {
        const char* nome;
        const char* pasta; // the folder planted in the output folder
        bool alheia;       // it is the other user's (else this user's, mode 0700)
        QByteArray diario; // its journal, the other user's; empty: no journal
        mode_t modoDiario;
        const char* link; // a link of the other user's planted at this path in it
    };
    const Caso casos[] = {
        {"another user's journal of an earlier version", ".vizid-geracao-outro", true,
         "VIZID diario 4\nfase=substituindo\narquivos=1\n0=1:2:3:4 - A.IMPT\nfim\n", 0644, nullptr},
        {"another user's journal others may change", ".vizid-geracao-outro", true,
         DiarioPastaProvisoria{Fase::Gravando, {}}.texto(), 0666, nullptr},
        {"another user's link in a folder renamed to be removed",
         ".vizid-descarte-x",
         false,
         {},
         0,
         "anteriores/0"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QTemporaryDir dir;
        const QString saida = dir.filePath(QStringLiteral("saida"));
        const QString pasta = saida + QLatin1Char('/') + QLatin1String(caso.pasta);
        ASSERT_TRUE(QDir().mkpath(pasta + (caso.link ? QStringLiteral("/anteriores") : QString())));
        preparaAnterior(saida, kAnterior);
        const auto doOutro = [](const QString& item) {
            ASSERT_EQ(::lchown(QFile::encodeName(item).constData(), outro_usuario::kNinguem,
                               outro_usuario::kNinguem),
                      0)
                << item.toStdString();
        };
        if (!caso.diario.isEmpty()) {
            grava(pasta + QStringLiteral("/diario"), caso.diario);
            chmod(pasta + QStringLiteral("/diario"), caso.modoDiario);
            doOutro(pasta + QStringLiteral("/diario"));
        }
        if (caso.link) {
            chmod(pasta + QStringLiteral("/anteriores"), 0700);
            const QString link = pasta + QLatin1Char('/') + QLatin1String(caso.link);
            ASSERT_TRUE(QFile::link(QStringLiteral("A.IMPT"), link));
            doOutro(link);
        }
        chmod(pasta, caso.alheia ? 0755 : 0700);
        if (caso.alheia)
            doOutro(pasta);
        const Conteudo antes = conteudo(saida);
        const Conteudo guardado = arvore(pasta);
        const Tentativa t = tenta(saida);
        // A folder with nothing left to move keeps what it cannot prove in sight instead.
        if (QByteArray(caso.pasta).startsWith(".vizid-descarte-")) {
            EXPECT_TRUE(t.publicou) << t.pastas << t.mensagem;
            EXPECT_EQ(arvore(guardada(saida)).count(QStringLiteral("anteriores/0")), 1u);
            continue;
        }
        EXPECT_TRUE(t.recusada) << t.pastas << t.mensagem;
        EXPECT_FALSE(t.publicou);
        EXPECT_TRUE(t.mensagem.contains(
            QStringLiteral("enquanto a pasta provisória %1 não for recuperada").arg(pasta)))
            << t.mensagem;
        EXPECT_EQ(conteudo(saida), antes);
        EXPECT_EQ(arvore(pasta), guardado);
    }
}

// A killed run's lock file of mode 0600 (its user's umask 077) in a sticky shared folder: another
// user is told whose it is and that only its owner may take it away, never that they may.
TEST(PastaSaidaCompartilhada, ALockFileOfAnotherUserTellsTheReaderOnlyWhatTheyMayDo)
{
    if (!outro_usuario::doisUsuarios())
        GTEST_SKIP() << "acting as two users needs root";
    const SaidaCompartilhada compartilhada(0755, 01777);
    const QString& saida = compartilhada.saida;
    const QString trava = saida + QStringLiteral("/.vizid-geracao.trava");
    grava(trava, {});
    chmod(trava, 0600);
    const Tentativa t = tentaComoOutro(saida);
    EXPECT_TRUE(t.recusada);
    EXPECT_TRUE(t.mensagem.contains(
        QStringLiteral("é do usuário %1, e só ele (ou o dono desta pasta) pode removê-lo")
            .arg(nomeDoUsuario(::geteuid()))))
        << t.mensagem;
    EXPECT_FALSE(t.mensagem.contains(QStringLiteral("ele pode ser removido"))) << t.mensagem;
}

} // namespace
