// What the recovery of an output folder tells and how it refuses, from what it found alone.

#include "pastasaida/PastaSaida.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <cerrno>

using namespace pasta_saida;

namespace {

using Desfecho = PastaRecuperada::Desfecho;
using Etapa = PastaRecuperada::Etapa;

// Builds one folder's finding as a recovery would report it. The stage starts at Substituindo, and
// fields not set here keep the defaults of PastaRecuperada, so a test spells out just what its
// case needs. The owner goes through fromLatin1: a name with accents written in UTF-8 would come
// out garbled, and the callers pass plain ASCII.
PastaRecuperada pasta(const char* nome, Desfecho desfecho, const char* dono = "maria")
{
    PastaRecuperada p;
    p.nome = nome;
    p.desfecho = desfecho;
    p.dono = QString::fromLatin1(dono);
    p.etapa = Etapa::Substituindo;
    return p;
}

// Wraps findings in a recovery of the fixed folder "/saida". The expected texts, and the later
// counts of how often "/saida" is said, rely on that path. The vector is taken by value and moved
// on, so a caller that passes a variable keeps its own copy and may call this again with it.
RecuperacaoPastaSaida recuperacao(std::vector<PastaRecuperada> pastas)
{
    RecuperacaoPastaSaida r;
    r.saida = QStringLiteral("/saida");
    r.pastas = std::move(pastas);
    return r;
}

// The same finding of many folders (another user planted hundreds) is told once, with their
// count and names; a different finding has a line of its own.
TEST(TextosRecuperacao, TheSameFindingOfSeveralFoldersIsToldOnce)
{
    // Three findings alike but for the folder's name, then a fourth that differs from them by its
    // owner too: what is grouped has to depend on the whole finding, not on its outcome alone.
    std::vector<PastaRecuperada> pastas;
    for (const char* nome : {".vizid-geracao-a", ".vizid-geracao-b", ".vizid-geracao-c"})
        pastas.push_back(pasta(nome, Desfecho::Alheia));
    pastas.push_back(pasta(".vizid-geracao-d", Desfecho::Alheia, "jose"));
    const QString texto = recuperacao(pastas).mensagem();
    // One sentence per folder would give 3 here. The count is tied to the owner's name, so the
    // line about jose does not add to it.
    EXPECT_EQ(texto.count(QStringLiteral("é do usuário maria")), 1) << texto;
    // The heading turns plural and carries the count and the names in the order they were given,
    // while the finding after the colon stays in the singular.
    EXPECT_TRUE(texto.contains(
        QStringLiteral("As 3 pastas provisórias ocultas .vizid-geracao-a, .vizid-geracao-b, "
                       ".vizid-geracao-c: é do usuário maria e não guarda")))
        << texto;
    EXPECT_TRUE(texto.contains(
        QStringLiteral("A pasta provisória oculta .vizid-geracao-d: é do usuário jose")))
        << texto;
    // An Alheia folder without pendente does not refuse new runs. The next test sets that flag on
    // the same outcome and expects the opposite.
    EXPECT_FALSE(recuperacao(pastas).falhou());
}

// Which folders refuse new runs, and the ways out the refusal gives: renaming in place only to
// whoever may do it (in a sticky shared folder, not another user's folder); a folder that
// could not be removed is promised to a later run only when a later run can remove it.
TEST(TextosRecuperacao, TheRefusalAndTheWaysOutAreTrueToTheReader)
{
    struct Caso
    {
        const char* nome;
        PastaRecuperada pasta;
        // Written over the finding's own renomeavel in the loop below, so one PastaRecuperada can
        // serve both the reader who may rename it and the one who may not.
        bool renomeavel;
        // The expected falhou(); recusa() must be empty exactly when this is false.
        bool impede;
        // Looked for in the message and the refusal joined together, so a case does not say which
        // of the two holds the phrase.
        const char* tem;
        // A phrase that neither text may hold, or nullptr when the case excludes none.
        const char* naoTem;
    };
    PastaRecuperada pendente = pasta(".vizid-geracao-a", Desfecho::Alheia);
    // This flag is what turns another user's folder from something merely told into something that
    // refuses new runs.
    pendente.pendente = true;
    PastaRecuperada falhou = pasta(".vizid-geracao-a", Desfecho::Falhou);
    // The error's message is worked into the text as the reason the folder was kept: the case
    // below expects "Foi mantida porque em /saida/A.IMPT", which is how this message begins.
    falhou.erro =
        ErroPastaSaida(QStringLiteral("em /saida/A.IMPT há uma pasta"),
                       ErroPastaSaida::Causa::Inesperado, 0, QStringLiteral("/saida/A.IMPT"));
    PastaRecuperada montada = pasta(".vizid-descarte-a", Desfecho::Sobra);
    montada.erro = ErroPastaSaida(QStringLiteral("ocupada"), ErroPastaSaida::Causa::Sistema, EBUSY);
    // With removivel false the text must ask for removal by hand and must not promise that a later
    // run tries again. The leftover still refuses nothing.
    montada.removivel = false;
    PastaRecuperada arquivo = pasta(".vizid-geracao-a", Desfecho::NaoPasta);
    arquivo.tipo = QStringLiteral("um arquivo");
    PastaRecuperada comAnteriores = pendente;
    comAnteriores.comAnteriores = true;
    PastaRecuperada reservada = pasta(".vizid-geracao-a", Desfecho::EmUso);
    PastaRecuperada concluida = pasta(".vizid-geracao-a", Desfecho::Concluida);
    concluida.arquivos = 3;
    concluida.removida = true;
    // A non-empty movidos is what tells a replacement that this recovery had to finish from one
    // already finished. Emptied in the copy below, the same outcome must read as "a substituição
    // estava concluída" instead of "não terminou".
    concluida.movidos = {QStringLiteral("/saida/.vizid-geracao-a/2.IMPT para /saida/C.IMPT")};
    // Killed after its last move: the recovery had nothing to move.
    PastaRecuperada terminada = concluida;
    // One file instead of three also brings in the singular wording, "o 1 arquivo dessa geração".
    terminada.arquivos = 1;
    terminada.movidos.clear();
    PastaRecuperada restaurada = pasta(".vizid-geracao-a", Desfecho::Restaurada);
    restaurada.removida = true;
    restaurada.movidos = {QStringLiteral("/saida/A.IMPT para /saida/.vizid-geracao-a/0.IMPT")};
    PastaRecuperada jaRestaurada = restaurada;
    // The same distinction for an undo: with a move listed the old files "foram restaurados" now,
    // and without one the earlier run had already undone its replacement.
    jaRestaurada.movidos.clear();
    PastaRecuperada falhouDepois = falhou;
    // The paths are absolute here, but the expected text gives them relative to the output folder:
    // "/saida/A.IMPT" is told as "A.IMPT". A failed recovery with a move listed must not claim
    // that nothing was moved.
    falhouDepois.movidos = {
        QStringLiteral("/saida/A.IMPT para /saida/.vizid-geracao-a/anteriores/0")};
    PastaRecuperada descarte = pasta(".vizid-descarte-a", Desfecho::Falhou);
    // Overrides the stage set by the helper. The expected text says that nothing in this folder
    // goes back to the output folder, and must not say that it may hold new files.
    descarte.etapa = Etapa::Desconhecida;
    descarte.erro = ErroPastaSaida(QStringLiteral("outros usuários podem mudar o que ela guarda"),
                                   ErroPastaSaida::Causa::Alheio);
    // Some findings come in more than once on purpose: pendente differs between its first two rows
    // by renomeavel alone, and its third checks the sentence about old files. A row holds one
    // wanted and one unwanted phrase, so a second pair for the same finding needs a second row.
    const Caso casos[] = {
        {"another user's, the reader may rename it", pendente, true, true, "renomeie-a aqui mesmo",
         nullptr},
        {"another user's in a sticky folder", pendente, false, true, "peça a quem pode mudar",
         "renomeie"},
        {"this user's, kept", falhou, true, true, "Foi mantida porque em /saida/A.IMPT", nullptr},
        {"stays, a mount inside", montada, true, false, "precisa ser removida à mão",
         "tenta removê-la de novo"},
        {"a file named like a hidden folder", arquivo, true, false,
         "mas é um arquivo do usuário maria: não guarda arquivos", "pode guardar"},
        {"a file named like a hidden folder is no folder", arquivo, true, false,
         "O item oculto .vizid-geracao-a: tem o nome de uma pasta provisória",
         "A pasta provisória"},
        {"replacing, old files set aside", comAnteriores, true, true,
         "em \"anteriores\", os que eles substituíram", nullptr},
        {"replacing, nothing set aside", pendente, true, true,
         "nenhum arquivo anterior foi posto à parte nela", "em \"anteriores\""},
        {"held by a process no lock names (refused by its own text)", reservada, true, false,
         "está reservada por outro processo, que não pôde ser identificado: ela não foi "
         "recuperada agora",
         "geração em andamento"},
        {"a replacement that did not end, completed (killed, or failed without its undo)",
         concluida, true, false, "não terminou a substituição dos arquivos",
         "foi interrompida "
         "durante"},
        {"a replacement that had ended when its run was killed", terminada, true, false,
         "pôs no lugar todos os seus arquivos, mas não removeu a sua pasta provisória (foi "
         "interrompida, ou não pôde removê-la): a substituição estava concluída, a pasta tem o 1 "
         "arquivo dessa geração",
         "não terminou"},
        {"an undo completed now", restaurada, true, false,
         "não terminou a substituição dos arquivos (foi interrompida, ou falhou sem poder "
         "desfazê-la): os arquivos anteriores foram restaurados",
         "já estavam restaurados"},
        {"an undo that had ended", jaRestaurada, true, false,
         "desfez a substituição dos arquivos, mas não removeu a sua pasta provisória",
         "foram restaurados"},
        {"nothing moved", falhou, true, true, "Ela foi mantida como estava, e nada foi movido.",
         nullptr},
        {"a recovery that moved a file before it stopped", falhouDepois, true, true,
         "Ela foi mantida; antes de parar, a recuperação moveu A.IMPT para "
         ".vizid-geracao-a/anteriores/0.",
         "nada foi movido"},
        {"renamed to be removed, others may change it", descarte, true, true,
         "foi renomeada para ser removida depois que a sua geração terminou: nada do que ela "
         "guarda volta para esta pasta de saída. Foi mantida porque outros usuários",
         "pode guardar arquivos novos"},
    };
    // Iterates by copy because the body changes the finding; the table itself is const.
    for (Caso caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.pasta.renomeavel = caso.renomeavel;
        const RecuperacaoPastaSaida r = recuperacao({caso.pasta});
        EXPECT_EQ(r.falhou(), caso.impede);
        // The carriage return keeps the two texts apart: no expected phrase contains one, so a
        // phrase cannot match by starting at the end of the message and finishing in the refusal.
        const QString texto = r.mensagem() + QLatin1Char('\r') + r.recusa();
        // The phrases are narrow literals with accented letters, hence fromUtf8; fromLatin1 would
        // split each accented letter in two and the search would fail.
        EXPECT_TRUE(texto.contains(QString::fromUtf8(caso.tem))) << texto;
        if (caso.naoTem) {
            EXPECT_FALSE(texto.contains(QString::fromUtf8(caso.naoTem))) << texto;
        }
        // Ties the two answers together: a refusal text exists exactly when falhou() is true. A
        // folder held by another process gives none here, since its refusal comes from
        // recusaPorReserva().
        EXPECT_EQ(r.recusa().isEmpty(), !caso.impede) << r.recusa();
    }
}

// Renaming in place is offered only when every folder that refuses may be renamed by the reader,
// whichever comes last.
TEST(TextosRecuperacao, RenamingIsOfferedOnlyWhenEveryRefusingFolderMayBeRenamed)
{
    PastaRecuperada livre = pasta(".vizid-geracao-a", Desfecho::Alheia);
    livre.pendente = true;
    livre.renomeavel = true;
    // Copied after pendente is set, so both folders refuse, and they differ in name and in whether
    // the reader may rename them.
    PastaRecuperada presa = livre;
    presa.nome = ".vizid-geracao-b";
    presa.renomeavel = false;
    // Both orders are needed: code that kept the answer of the last folder it looked at would pass
    // with presa last and offer the renaming with livre last.
    for (const auto& ordem : {std::vector{livre, presa}, std::vector{presa, livre}}) {
        const QString texto = recuperacao(ordem).recusa();
        EXPECT_FALSE(texto.contains(QStringLiteral("renomeie"))) << texto;
        EXPECT_TRUE(texto.contains(QStringLiteral("peça a quem pode mudar"))) << texto;
    }
    // The counterpart: when both may be renamed the offer does appear, in the plural. Without
    // this, a text that dropped the offer for several folders would pass the loop above.
    const QString ambas = recuperacao({livre, livre}).recusa();
    EXPECT_TRUE(ambas.contains(QStringLiteral("renomeie-as aqui mesmo"))) << ambas;
}

} // namespace

namespace {

// The refusal while other processes hold hidden folders tells only those, each once by the name
// the user looks for, says they are hidden, and stays short; no lock names their holders, so no
// run is claimed.
TEST(TextosRecuperacao, TheRefusalOfAHeldFolderNamesEachOnceAndBriefly)
{
    struct Caso
    {
        const char* nome;
        std::vector<const char*> reservadas;
        const char* tem;
    };
    const Caso casos[] = {
        {"one", {".vizid-geracao-a"}, "a pasta provisória oculta .vizid-geracao-a, nela, está"},
        {"two",
         {".vizid-geracao-a", ".vizid-geracao-b"},
         "as pastas provisórias ocultas .vizid-geracao-a, .vizid-geracao-b, nela, estão"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A completed folder stands beside the held ones, so that the check further down can show
        // it is left out of the refusal.
        std::vector<PastaRecuperada> pastas = {pasta(".vizid-geracao-x", Desfecho::Concluida)};
        for (const char* nome : caso.reservadas)
            pastas.push_back(pasta(nome, Desfecho::EmUso));
        const RecuperacaoPastaSaida r = recuperacao(pastas);
        EXPECT_TRUE(r.emUsoPorOutra());
        // Being held is not a failed recovery: this refusal is reached through emUsoPorOutra(),
        // and a caller that looked at falhou() alone would miss it.
        EXPECT_FALSE(r.falhou());
        const QString texto = r.recusaPorReserva();
        EXPECT_TRUE(texto.startsWith(QStringLiteral("A pasta de saída /saida está em uso: ")))
            << texto;
        EXPECT_TRUE(texto.contains(QString::fromUtf8(caso.tem))) << texto;
        // The opening checked above already uses the one mention allowed, so the folder names that
        // follow must come without the path.
        EXPECT_EQ(texto.count(QStringLiteral("/saida")), 1) << texto;
        for (const char* nome : caso.reservadas)
            EXPECT_EQ(texto.count(QLatin1String(nome)), 1) << texto;
        EXPECT_FALSE(texto.contains(QStringLiteral(".vizid-geracao-x"))) << texto;
        EXPECT_FALSE(texto.contains(QStringLiteral("geração em andamento"))) << texto;
        EXPECT_LE(texto.split(QLatin1Char(' '), Qt::SkipEmptyParts).size(), 80) << texto;
    }
}

} // namespace

namespace {

// Splits on any run of whitespace, so line breaks separate words too: "a  b\nc" counts 3, and an
// empty text counts 0.
qsizetype palavras(const QString& texto)
{
    return texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size();
}

// Every text a start, a run or a refusal shows of the output folder names the output folder
// once and each hidden or kept folder once, says a hidden one is hidden, and a refusal stays
// within 80 words.
TEST(TextosRecuperacao, EachTextNamesEachFolderOnceAndARefusalIsBrief)
{
    // The message names A.IMPT without its path. Error messages are carried into the texts, so
    // "/saida" in it would be counted as a second mention of the output folder.
    const ErroPastaSaida semPasta(QStringLiteral("há uma pasta no lugar de A.IMPT"),
                                  ErroPastaSaida::Causa::Inesperado);
    PastaRecuperada pendente = pasta(".vizid-geracao-a", Desfecho::Alheia);
    pendente.pendente = true;
    pendente.renomeavel = true;
    PastaRecuperada comAnteriores = pendente;
    comAnteriores.comAnteriores = true;
    PastaRecuperada outraPendente = comAnteriores;
    outraPendente.nome = ".vizid-geracao-b";
    PastaRecuperada falhou = pasta(".vizid-geracao-a", Desfecho::Falhou);
    falhou.erro = semPasta;
    falhou.comAnteriores = true;
    falhou.renomeavel = true;
    PastaRecuperada falhouDepois = falhou;
    // The folder's own name appears inside this path. The count below skips a name followed by a
    // slash, so telling the move does not count as naming the folder twice.
    falhouDepois.movidos = {
        QStringLiteral("/saida/A.IMPT para /saida/.vizid-geracao-a/anteriores/0")};
    PastaRecuperada aConferir = pasta(".vizid-geracao-a", Desfecho::Falhou);
    aConferir.erro = ErroPastaSaida(QStringLiteral("erro de entrada e saída"),
                                    ErroPastaSaida::Causa::Sistema, EIO);
    PastaRecuperada descarte = pasta(".vizid-descarte-a", Desfecho::Falhou);
    descarte.etapa = Etapa::Desconhecida;
    descarte.erro = ErroPastaSaida(QStringLiteral("outros usuários podem mudar o que ela guarda"),
                                   ErroPastaSaida::Causa::Alheio);
    PastaRecuperada montada = pasta(".vizid-descarte-a", Desfecho::Sobra);
    montada.erro = ErroPastaSaida(QStringLiteral("ocupada"), ErroPastaSaida::Causa::Sistema, EBUSY);
    montada.removivel = false;
    PastaRecuperada guardada = pasta(".vizid-geracao-a", Desfecho::Concluida);
    guardada.arquivos = 2;
    // A folder without the leading dot, hence in plain sight. Both kept files below lie in it, yet
    // its name may be told just once, so the text cannot list them by full path.
    guardada.guardada = QStringLiteral("/saida/vizid-guardados-k2Xq9a");
    guardada.guardados = {QStringLiteral("/saida/vizid-guardados-k2Xq9a/1.IMPT"),
                          QStringLiteral("/saida/vizid-guardados-k2Xq9a/anteriores/0")};
    PastaRecuperada concluida = pasta(".vizid-geracao-a", Desfecho::Concluida);
    concluida.arquivos = 3;
    concluida.removida = true;
    concluida.movidos = {QStringLiteral("/saida/.vizid-geracao-a/2.IMPT para /saida/C.IMPT")};
    PastaRecuperada outraConcluida = concluida;
    outraConcluida.nome = ".vizid-geracao-c";
    PastaRecuperada reservada = pasta(".vizid-geracao-r", Desfecho::EmUso);
    PastaRecuperada arquivo = pasta(".vizid-geracao-f", Desfecho::NaoPasta);
    arquivo.tipo = QStringLiteral("um arquivo");

    struct Caso
    {
        const char* nome;
        std::vector<PastaRecuperada> pastas;
    };
    const Caso casos[] = {
        {"another user's, replacing", {pendente}},
        {"another user's, old files set aside", {comAnteriores}},
        {"two of another user's", {comAnteriores, outraPendente}},
        {"this user's, kept", {falhou}},
        {"kept after a move", {falhouDepois}},
        {"not checked now", {aConferir}},
        {"renamed to be removed, kept", {descarte}},
        {"a kept one beside a completed one", {falhou, outraConcluida}},
        {"stays, a mount inside", {montada}},
        {"what no record accounts for, kept in sight", {guardada}},
        {"held by another process", {reservada, concluida}},
        {"a file named like a hidden folder", {arquivo}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const RecuperacaoPastaSaida r = recuperacao(caso.pastas);
        QStringList textos{r.mensagem()};
        QStringList recusas;
        // A refusal is read in two forms, the bare text and the message of the exception that
        // carries it, and both go through the same checks. The exception's message is added last,
        // which the test for two mentions below relies on.
        if (r.falhou())
            recusas << r.recusa()
                    << PastaSaidaRecusada(PastaSaidaRecusada::Motivo::RecuperacaoPendente,
                                          r.recusa(), r)
                           .message();
        if (r.emUsoPorOutra())
            recusas << r.recusaPorReserva();
        textos << recusas;
        for (const QString& texto : textos) {
            if (texto.isEmpty())
                continue;
            // A refusal beside another folder's finding heads each with the output folder.
            const bool junta =
                r.falhou() && texto == textos.last() &&
                !PastaSaidaRecusada(PastaSaidaRecusada::Motivo::RecuperacaoPendente, r.recusa(), r)
                     .contada()
                     .vazia();
            // Two mentions are allowed just for the last text, and just when the exception also
            // tells of folders other than the refusing ones, as may happen with a kept folder
            // beside a completed one. Elsewhere the limit is one.
            EXPECT_LE(texto.count(QStringLiteral("/saida")), junta ? 2 : 1) << texto;
            for (const PastaRecuperada& p : caso.pastas) {
                const QString nome = QString::fromLatin1(p.nome);
                // A file's path inside it names the file, not the folder again.
                EXPECT_LE(texto.count(QRegularExpression(QRegularExpression::escape(nome) +
                                                         QStringLiteral("(?!/)"))),
                          1)
                    << texto;
                if (texto.contains(nome)) {
                    // The stem matches "oculta", "ocultas" and "oculto", since an item that is not
                    // a folder takes the masculine form.
                    EXPECT_TRUE(texto.contains(QStringLiteral("ocult"))) << texto;
                }
                if (!p.guardada.isEmpty()) {
                    EXPECT_EQ(texto.count(QStringLiteral("vizid-guardados-k2Xq9a")), 1) << texto;
                }
            }
        }
        // Several folders that refuse are each told what they hold; the refusal is counted
        // apart from what was found of the other folders.
        if (std::count_if(caso.pastas.begin(), caso.pastas.end(),
                          [](const PastaRecuperada& p) { return p.impede(); }) <= 1) {
            // Checked only with at most one refusing folder; the case with two pending folders of
            // another user is exempt. An empty refusal counts 0 words and passes.
            EXPECT_LE(palavras(r.recusa()), 80) << r.recusa();
            if (r.emUsoPorOutra()) {
                EXPECT_LE(palavras(r.recusaPorReserva()), 80) << r.recusaPorReserva();
            }
        }
    }

    // What a run says of its own hidden folder once its files are in place.
    RemocaoPasta ficou;
    ficou.pasta = QStringLiteral("/saida/.vizid-geracao-a");
    // The same busy error as the leftover above, now met by a run removing its own folder instead
    // of by a recovery.
    ficou.erro = montada.erro;
    ficou.removivel = false;
    RemocaoPasta semDisco = ficou;
    // Differs from ficou by this flag alone: the folder is gone, though the error stays set.
    semDisco.removida = true;
    RemocaoPasta vista = ficou;
    vista.guardada = guardada.guardada;
    vista.guardados = guardada.guardados;
    for (const RemocaoPasta& remocao : {ficou, semDisco, vista}) {
        const QString texto = remocao.texto();
        // Exactly one mention, even for vista, whose folder, kept folder and kept files each hold
        // a path beginning with "/saida".
        EXPECT_EQ(texto.count(QStringLiteral("/saida")), 1) << texto;
        // The word is required only where the text gives the hidden path; a text that names just
        // the visible kept folder need not say it.
        if (texto.contains(QStringLiteral("/.vizid"))) {
            EXPECT_TRUE(texto.contains(QStringLiteral("oculta"))) << texto;
        }
    }
}

} // namespace
