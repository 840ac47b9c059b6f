#include "pastasaida/DiarioPastaProvisoria.h"
#include "pastasaida/PastaAberta.h"
#include "pastasaida/PastaSaida.h"
#include "pastasaida/PastaSaidaFixture.h"
#include "pastasaida/ProcessoQueSegura.h"
#include "platform/os/UniqueFd.h"
#include "support/OutroUsuario.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
    testsupport::TempDir dir;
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
    testsupport::TempDir dir;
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
        QStringLiteral("guarda a pasta provisória oculta %1, que ainda não foi recuperada")
            .arg(QFileInfo(oculta).fileName())));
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
        testsupport::TempDir dir;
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
        EXPECT_TRUE(t.mensagem.contains(QFileInfo(vista).fileName())) << t.mensagem;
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
        testsupport::TempDir dir;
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
        testsupport::TempDir dir;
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
        const QString texto = QStringLiteral("o arquivo de trava oculto %1 não pode ser usado (")
                                  .arg(QFileInfo(trava).fileName());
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
    testsupport::TempDir dir;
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
        testsupport::TempDir dir;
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
        testsupport::TempDir dir;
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
            QStringLiteral("a pasta provisória oculta %1, que ainda não foi recuperada. Ela é do "
                           "usuário %2 e ")
                .arg(QFileInfo(oculta).fileName(), usuarioAtual())))
            << t.mensagem;
        EXPECT_TRUE(t.mensagem.contains(QStringLiteral("Só o seu dono pode recuperá-la.")))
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
                  "guarda uma substituição que não terminou: arquivos novos que não tomaram o seu "
                  "lugar e, em \"anteriores\", os que eles substituíram."},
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
    testsupport::TempDir dir;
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

// A shared lock on a folder, as a process that is no run takes one (`flock`).
std::shared_ptr<void> seguraPasta(const QString& pasta)
{
    auto fd = std::make_shared<os::UniqueFd>(
        ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd->valid() && ::flock(fd->get(), LOCK_SH) == 0 ? fd : nullptr;
}

qsizetype palavras(const QString& texto)
{
    return texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size();
}

// A killed run's hidden folder that a process holds a shared lock on, itself or through a child
// that inherited it once the process that took it ended, while no run holds the output folder's
// lock: no lock names that process, so it is never told as a live run, by the start's recovery
// or by the run it refuses. The refusal names the hidden folder once, says it is hidden, and is
// short; once that process lets go, the next run recovers the folder.
void confereReservada(bool outro)
{
    for (const bool herdada : {false, true}) {
        SCOPED_TRACE(herdada ? "held by the child of a process that ended" : "held by the process");
        testsupport::TempDir dir;
        const Cenario cenario(dir.path());
        ProcessoQueSegura trava([&] { return seguraPasta(cenario.oculta); }, outro, herdada);
        const bool segura = trava.segura();
        const Conteudo antes = conteudo(cenario.saida);
        const RecuperacaoPastaSaida r =
            segura ? recuperaPastaSaida(cenario.saida) : RecuperacaoPastaSaida{};
        const Tentativa t = segura ? tenta(cenario.saida) : Tentativa{};
        trava.solta();
        ASSERT_TRUE(segura) << "the process could not hold the folder";
        ASSERT_EQ(r.pastas.size(), 1u) << r.mensagem();
        EXPECT_EQ(r.pastas[0].desfecho, Desfecho::EmUso);
        EXPECT_FALSE(r.falhou());
        EXPECT_TRUE(r.emUsoPorOutra());
        EXPECT_TRUE(r.mensagem().contains(
            QStringLiteral("oculta %1: está reservada por outro processo, que não pôde ser "
                           "identificado")
                .arg(QFileInfo(cenario.oculta).fileName())))
            << r.mensagem();
        EXPECT_TRUE(t.recusada);
        EXPECT_EQ(t.mensagem,
                  QStringLiteral("A pasta de saída %1 está em uso: a pasta provisória oculta "
                                 ".vizid-geracao-antiga, nela, está reservada por outro processo, "
                                 "que não pôde ser identificado, e não pode ser recuperada "
                                 "enquanto ele a reservar. Os arquivos não foram gerados; gere-os "
                                 "de novo quando esse processo tiver terminado, ou escolha outra "
                                 "pasta de saída.")
                      .arg(cenario.saida));
        EXPECT_LE(palavras(t.mensagem), 80) << t.mensagem;
        for (const QString& texto : {r.mensagem(), t.mensagem, t.partida})
            EXPECT_FALSE(texto.contains(QStringLiteral("geração em andamento"))) << texto;
        EXPECT_EQ(conteudo(cenario.saida), antes);
        const Tentativa depois = tenta(cenario.saida);
        EXPECT_TRUE(depois.publicou) << depois.mensagem << depois.erro;
        EXPECT_TRUE(depois.pastas.startsWith(QStringLiteral(".vizid-geracao-antiga Concluida")))
            << depois.pastas;
    }
}

TEST(PastaSaidaCompartilhada, AHiddenFolderThisUsersProcessHoldsIsNoLiveRun)
{
    confereReservada(false);
}

// The folder can be opened by others under umask 022.
TEST(PastaSaidaCompartilhada, AHiddenFolderHeldByAnotherUsersProcessIsNoLiveRun)
{
    if (!outro_usuario::doisUsuarios())
        GTEST_SKIP() << "acting as two users needs root";
    confereReservada(true);
}

// Another user's hidden folder whose journal cannot be read (a disk error) could still move
// files: its record keeps what stopped the reading, its cause and item, for the screens that
// tell it.
TEST(PastaSaidaCompartilhada, AnotherUsersHiddenFolderThatCannotBeReadKeepsWhy)
{
    if (!outro_usuario::doisUsuarios())
        GTEST_SKIP() << "acting as two users needs root";
    testsupport::TempDir dir;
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
        testsupport::TempDir dir;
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
            QStringLiteral("guarda a pasta provisória oculta %1, que ainda não foi recuperada")
                .arg(QFileInfo(pasta).fileName())))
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
