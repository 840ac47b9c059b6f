// Walks every state a run can leave an output folder in: a run killed after each operation it
// makes there (every journal write, sync, move in both directions), times every outside change
// of every item its journal names, then its user's recovery. Each combination must leave no
// file outside the folder touched, nothing someone else put there moved or removed, no old
// file's content lost unless the whole new set is in place, the set whole or the hidden folder
// kept, and a text true to what is on disk.

#include "pastasaida/PastaSaida.h"
#include "pastasaida/PastaSaidaFixture.h"
#include "support/OutroUsuario.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

using namespace pasta_saida;

namespace {

using namespace pasta_saida_teste;
using Desfecho = PastaRecuperada::Desfecho;

// A whole run into saida; its operations that change the disk counted, the process ended at the
// morte-th (a stop at a look-up leaves what the stop before it left).
int roda(const QString& saida, bool falha, int morte)
{
    int passos = 0;
    try {
        ConjuntoArquivosVIZID conjunto(saida, [&](const PassoPasta& passo) {
            if (!soLe(passo.operacao) && ++passos == morte)
                ::_exit(9);
            return falha ? falhaAoPorCAParte(passo) : 0;
        });
        for (const char* nome : kNomes)
            grava(conjunto, saida + QLatin1Char('/') + QLatin1String(nome),
                  kNovo.at(QLatin1String(nome)));
        conjunto.publica();
    } catch (const ErroPastaSaida&) {
    }
    return passos;
}

// Every item under a folder, hidden ones too: path -> content ("<pasta>", "-> target").
Conteudo arvore(const QString& raiz)
{
    Conteudo c;
    QDirIterator it(raiz, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        if (info.isSymLink())
            c[path] = "-> " + QFile::encodeName(info.symLinkTarget());
        else if (info.isDir())
            c[path] = "<pasta>";
        else {
            QFile f(path);
            c[path] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ilegível>");
        }
    }
    return c;
}

// Puts bytes at path as another program would replace a file: written aside, then renamed over
// it (the item it replaces is another file, never one that reuses its number).
bool poe(const QString& path, const QByteArray& bytes)
{
    const QString aParte = path + QStringLiteral(".novo-de-fora");
    QFile f(aParte);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return ::rename(QFile::encodeName(aParte).constData(), QFile::encodeName(path).constData()) ==
           0;
}

void remove(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// An outside change of one item: none, or what it plants (the path it leaves something at).
struct Mudanca
{
    const char* nome;
    std::function<bool(const QString& item, const QString& fora)> aplica; // planted something
    bool precisaDeRaiz = false;
};

const Mudanca kMudancas[] = {
    {"removido",
     [](const QString& item, const QString&) {
         remove(item);
         return false;
     }},
    {"outro arquivo", [](const QString& item, const QString&) { return poe(item, "intruso"); }},
    {"editado no lugar",
     [](const QString& item, const QString&) {
         // The same file, a line longer: its device and number stay, its size and time change.
         const QFileInfo info(item);
         QFile f(item);
         return info.isFile() && !info.isSymLink() && f.open(QIODevice::Append) &&
                f.write("mais uma linha\r\n") > 0;
     }},
    {"editado sem rastro",
     [](const QString& item, const QString&) {
         // The same file, a digit corrected: its device, number, size and time stay.
         const QByteArray nativo = QFile::encodeName(item);
         struct stat antes = {};
         if (::lstat(nativo.constData(), &antes) != 0 || !S_ISREG(antes.st_mode) ||
             antes.st_size == 0)
             return false;
         const int fd = ::open(nativo.constData(), O_WRONLY);
         if (fd < 0)
             return false;
         const QByteArray bytes(static_cast<qsizetype>(antes.st_size), 'Z');
         const bool escrito = ::pwrite(fd, bytes.constData(), bytes.size(), 0) == bytes.size();
         const struct timespec tempos[2] = {antes.st_atim, antes.st_mtim};
         const bool data = ::futimens(fd, tempos) == 0;
         ::close(fd);
         return escrito && data;
     }},
    {"pasta",
     [](const QString& item, const QString&) {
         remove(item);
         return QDir().mkpath(item) && poe(item + QStringLiteral("/dentro"), "intruso");
     }},
    {"link",
     [](const QString& item, const QString& fora) {
         const QString aParte = item + QStringLiteral(".link-de-fora");
         return QFile::link(fora + QStringLiteral("/alvo.txt"), aParte) &&
                ::rename(QFile::encodeName(aParte).constData(),
                         QFile::encodeName(item).constData()) == 0;
     }},
    {"de outro usuário",
     [](const QString& item, const QString&) {
         ::lchown(QFile::encodeName(item).constData(), outro_usuario::kNinguem,
                  outro_usuario::kNinguem);
         return false;
     },
     true},
};

class EstadosPastaSaida : public testing::TestWithParam<bool>
{
protected:
    // The run killed after its operation morte, the change of the alvo-th item, a recovery killed
    // after its operation morteNaRecuperacao (0: none), then the recovery looked at. Whether
    // that killed recovery ran to its end before the kill.
    bool confere(int morte, const char* mudanca, int alvo, int morteNaRecuperacao = 0);
    int falhas_ = 0;
};

QString ocultaDe(const QString& saida)
{
    const QStringList ocultas =
        QDir(saida).entryList({".vizid-geracao-*"}, QDir::Dirs | QDir::Hidden | QDir::System);
    return ocultas.isEmpty() ? QString() : saida + QLatin1Char('/') + ocultas[0];
}

// The items a journal names: the final names, the files waiting, the old files set aside.
QStringList itensDoDiario(const QString& saida, const QString& oculta)
{
    QStringList itens;
    for (int i = 0; i < 3; ++i) {
        itens << saida + QLatin1Char('/') + QLatin1String(kNomes[i]);
        if (!oculta.isEmpty())
            itens << oculta + QStringLiteral("/%1.IMPT").arg(i)
                  << oculta + QStringLiteral("/anteriores/%1").arg(i);
    }
    return itens;
}

bool EstadosPastaSaida::confere(int morte, const char* nomeMudanca, int alvo,
                                int morteNaRecuperacao)
{
    const bool falha = GetParam();
    testsupport::TempDir dir;
    const QString saida = dir.filePath(QStringLiteral("saida"));
    const QString fora = dir.filePath(QStringLiteral("fora"));
    QDir().mkpath(saida);
    QDir().mkpath(fora);
    grava(fora + QStringLiteral("/alvo.txt"), "de fora");
    preparaAnterior(saida, kAnterior);

    const pid_t filho = ::fork();
    if (filho == 0) {
        roda(saida, falha, morte);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(filho, &status, 0);

    const QString oculta = ocultaDe(saida);
    QByteArray fase;
    if (!oculta.isEmpty()) {
        QFile diario(oculta + QStringLiteral("/diario"));
        if (diario.open(QIODevice::ReadOnly))
            fase = diario.readAll();
    }
    const bool listaOsArquivos =
        fase.contains("fase=substituindo") || fase.contains("fase=desfazendo");
    const QStringList itens = itensDoDiario(saida, oculta);
    QString item;
    // The file of the set whose item the change touched: its old content may be the change's.
    const int tocado = !nomeMudanca ? -1 : oculta.isEmpty() ? alvo : alvo / 3;
    bool plantou = false;
    if (nomeMudanca) {
        if (alvo >= itens.size())
            return true;
        item = itens[alvo];
        for (const Mudanca& m : kMudancas)
            if (qstrcmp(m.nome, nomeMudanca) == 0)
                plantou = m.aplica(item, fora);
    }
    const Conteudo plantado = plantou ? arvore(item) : Conteudo{};
    const QByteArray conteudoPlantado = [&] {
        QFile f(item);
        return plantou && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const Conteudo foraAntes = arvore(fora);

    bool recuperou = true;
    if (morteNaRecuperacao > 0) {
        const pid_t recuperacao = ::fork();
        if (recuperacao == 0) {
            int passos = 0;
            recuperaPastaSaida(saida, [&](const PassoPasta& passo) {
                if (!soLe(passo.operacao) && ++passos == morteNaRecuperacao)
                    ::_exit(9);
                return 0;
            });
            ::_exit(0);
        }
        int fim = 0;
        ::waitpid(recuperacao, &fim, 0);
        recuperou = WIFEXITED(fim) && WEXITSTATUS(fim) == 0;
    }
    const RecuperacaoPastaSaida r = recuperaPastaSaida(saida);

    QStringList erros;
    if (arvore(fora) != foraAntes)
        erros << QStringLiteral("a file outside the folder changed");
    const Conteudo agora = conteudo(saida);
    if (agora.count(QStringLiteral("outro.txt")) == 0 ||
        agora.at(QStringLiteral("outro.txt")) != "fica")
        erros << QStringLiteral("the user's own file changed");
    const bool naSaida = item.startsWith(saida + QLatin1Char('/')) &&
                         !item.mid(saida.size() + 1).contains(QLatin1Char('/'));
    const QString restante = ocultaDe(saida);
    // What someone put at a name of the output folder, or in a hidden folder whose journal lists
    // the set, is never moved or removed.
    if (plantou && (naSaida || (listaOsArquivos && restante.isEmpty()))) {
        const QFileInfo info(item);
        QFile f(item);
        const bool igual = (info.exists() || info.isSymLink()) &&
                           (!info.isFile() || info.isSymLink() ||
                            (f.open(QIODevice::ReadOnly) && f.readAll() == conteudoPlantado)) &&
                           arvore(item) == plantado;
        if (!igual)
            erros << QStringLiteral("the planted item %1 was moved or removed").arg(item);
    }
    // The set: every name the change did not touch holds the old file, or every one the new.
    int novos = 0, velhos = 0, contados = 0;
    for (int i = 0; i < 3; ++i) {
        const char* nome = kNomes[i];
        if (i == tocado)
            continue;
        ++contados;
        const QByteArray atual =
            agora.count(QLatin1String(nome)) ? agora.at(QLatin1String(nome)) : QByteArray("<nada>");
        const QByteArray anterior = kAnterior.count(QLatin1String(nome))
                                        ? kAnterior.at(QLatin1String(nome))
                                        : QByteArray("<nada>");
        novos += atual == kNovo.at(QLatin1String(nome));
        velhos += atual == anterior;
    }
    const bool todoNovo = novos == contados, todoVelho = velhos == contados;
    if (restante.isEmpty() && !todoNovo && !todoVelho)
        erros << QStringLiteral("no hidden folder is left and the set is not whole");
    // No old file's content lost unless the whole new set is in place.
    if (!todoNovo) {
        const Conteudo tudo = arvore(saida);
        for (const auto& [nome, velho] : kAnterior) {
            if ((tocado >= 0 && nome == QLatin1String(kNomes[tocado])) ||
                nome == QLatin1String("outro.txt"))
                continue;
            bool achou = false;
            for (const auto& [p, bytes] : tudo)
                achou = achou || bytes == velho;
            if (!achou)
                erros << QStringLiteral("the old content of %1 is lost").arg(nome);
        }
    }
    // The text says what is on disk.
    for (const PastaRecuperada& p : r.pastas) {
        if (p.desfecho == Desfecho::Concluida && !todoNovo)
            erros << QStringLiteral("told completed over a set that is not the new one");
        if (p.desfecho == Desfecho::Restaurada && !todoVelho)
            erros << QStringLiteral("told restored over a set that is not the old one");
        if (p.desfecho == Desfecho::Falhou && restante.isEmpty())
            erros << QStringLiteral("told kept, and no hidden folder is there");
        if (p.removida && !restante.isEmpty() && r.pastas.size() == 1)
            erros << QStringLiteral("told removed, and the hidden folder is there");
    }
    if (!erros.isEmpty() && ++falhas_ <= 20)
        ADD_FAILURE() << "killed after operation " << morte << " (its recovery after "
                      << morteNaRecuperacao << "), " << (nomeMudanca ? nomeMudanca : "no change")
                      << " of " << item.toStdString() << ": "
                      << erros.join(QStringLiteral("; ")).toStdString() << "\n"
                      << r.mensagem().toStdString();
    return recuperou;
}

TEST_P(EstadosPastaSaida, EveryStopTimesEveryOutsideChangeLeavesWhatTheRecoveryTells)
{
    const bool falha = GetParam();
    testsupport::TempDir contagem;
    preparaAnterior(contagem.path(), kAnterior);
    const int total = roda(contagem.path(), falha, 0);
    ASSERT_GT(total, 10);
    for (int morte = 1; morte <= total + 1; ++morte) {
        confere(morte, nullptr, 0);
        for (const Mudanca& m : kMudancas) {
            if (m.precisaDeRaiz && ::geteuid() != 0)
                continue;
            for (int alvo = 0; alvo < 9; ++alvo)
                confere(morte, m.nome, alvo);
        }
    }
}

// A recovery killed after each of its own operations (every move back or forth, journal write,
// sync and the removal's rename), for every stop of the run: the next recovery still leaves what
// it tells.
TEST_P(EstadosPastaSaida, EveryStopOfItsRecoveryLeavesWhatTheNextTells)
{
    const bool falha = GetParam();
    testsupport::TempDir contagem;
    preparaAnterior(contagem.path(), kAnterior);
    const int total = roda(contagem.path(), falha, 0);
    for (int morte = 1; morte <= total; ++morte)
        for (int naRecuperacao = 1; naRecuperacao < 200; ++naRecuperacao)
            if (confere(morte, nullptr, 0, naRecuperacao))
                break; // the recovery ended before that operation: every stop of it was walked
}

INSTANTIATE_TEST_SUITE_P(Execucoes, EstadosPastaSaida, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "QueDesfaz" : "QueConclui";
                         });

} // namespace
