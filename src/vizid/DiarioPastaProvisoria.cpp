/*
 * Turns a run's phase and file names into lines of text and back, and keeps that text in the run's
 * folder. grava sends the output of texto through a side file and a rename, while le hands the
 * bytes to doTexto, which checks them against the layout texto writes, so the two must change
 * together. An absent journal comes back from le as an empty optional, but one that is present and
 * unusable is thrown, so a caller can tell the two apart.
 */
#include "vizid/DiarioPastaProvisoria.h"

#include <cerrno>

namespace {

using Fase = DiarioPastaProvisoria::Fase;

const QString kDiario = QStringLiteral("diario");
const QString kDiarioNovo = QStringLiteral("diario.novo");
const QByteArray kCabecalho = "VIZID diario 2";
const QByteArray kFim = "fim";

struct NomeFase
{
    Fase fase;
    const char* nome;
};

// These words are what is stored on disk: changing one makes journals already written with it read
// as damaged. A phase without an entry here would be written as an empty word, which faseDoNome
// does not recognise.
constexpr NomeFase kFases[] = {
    {Fase::Gravando, "gravando"},
    {Fase::Substituindo, "substituindo"},
    {Fase::Desfazendo, "desfazendo"},
};

const char* nomeDaFase(Fase fase)
{
    for (const NomeFase& f : kFases)
        if (f.fase == fase)
            return f.nome;
    return "";
}

std::optional<Fase> faseDoNome(const QByteArray& nome)
{
    for (const NomeFase& f : kFases)
        if (nome == f.nome)
            return f.fase;
    return std::nullopt;
}

// Far more than a journal of any set: a larger file is no journal, and is not read whole.
constexpr qsizetype kTamanhoMaximo = 1 << 20;

// A name the journal may give: a file right in the output folder, none of the runs' own items
// (the lock file, a hidden folder).
bool nomeValido(const QString& nome)
{
    // A slash or ".." could lead out of the output folder, and a null character would end the name
    // early in a system call.
    return !nome.isEmpty() && nome != QLatin1String(".") && nome != QLatin1String("..") &&
           !nome.contains(QLatin1Char('/')) && !nome.contains(QChar(0)) &&
           !nome.startsWith(QLatin1String(".vizid-geracao"));
}

// The value of a "<chave>=<valor>" line; none when the line is not one.
std::optional<QByteArray> valor(const QByteArray& linha, const QByteArray& chave)
{
    // The '=' is part of the match, so key "1" does not accept the line "10=x".
    if (!linha.startsWith(chave + '='))
        return std::nullopt;
    return linha.mid(chave.size() + 1);
}

std::optional<qsizetype> contagem(const QByteArray& texto)
{
    // Nine digits give at most 999999999, which fits even a 32-bit qsizetype. The digit check also
    // refuses the signs and blanks that toLongLong would accept.
    if (texto.isEmpty() || texto.size() > 9)
        return std::nullopt;
    for (const char c : texto)
        if (c < '0' || c > '9')
            return std::nullopt;
    return texto.toLongLong();
}

} // namespace

QByteArray DiarioPastaProvisoria::texto() const
{
    // Two names a and b while writing give the lines "VIZID diario 2", "fase=gravando", "nomes=2",
    // "0=a", "1=b" and "fim".
    QByteArray t = kCabecalho + "\nfase=" + nomeDaFase(fase) +
                   "\nnomes=" + QByteArray::number(nomes.size()) + '\n';
    for (qsizetype i = 0; i < nomes.size(); ++i)
        t += QByteArray::number(i) + '=' + nomes[i].toUtf8() + '\n';
    return t + kFim + '\n';
}

std::optional<DiarioPastaProvisoria> DiarioPastaProvisoria::doTexto(const QByteArray& texto)
{
    // The closing newline is required, so a text cut right after "fim" is refused; dropping it
    // before the split avoids an empty last line.
    if (!texto.endsWith('\n'))
        return std::nullopt;
    const QList<QByteArray> linhas = texto.chopped(1).split('\n');
    if (linhas.size() < 4 || linhas[0] != kCabecalho || linhas.last() != kFim)
        return std::nullopt;
    const std::optional<QByteArray> nomeFase = valor(linhas[1], "fase");
    const std::optional<Fase> fase = nomeFase ? faseDoNome(*nomeFase) : std::nullopt;
    const std::optional<QByteArray> textoContagem = valor(linhas[2], "nomes");
    const std::optional<qsizetype> total = textoContagem ? contagem(*textoContagem) : std::nullopt;
    // Four lines are fixed (header, phase, count, end), so nomes=2 needs exactly six. A name
    // holding a newline would add a line and be refused here.
    if (!fase || !total || *total != linhas.size() - 4)
        return std::nullopt;
    DiarioPastaProvisoria diario{*fase, {}};
    for (qsizetype i = 0; i < *total; ++i) {
        const std::optional<QByteArray> nome = valor(linhas[3 + i], QByteArray::number(i));
        if (!nome)
            return std::nullopt;
        const QString decodificado = QString::fromUtf8(*nome);
        // Decoding replaces invalid UTF-8, so encoding the name again and comparing refuses bytes
        // that would otherwise point to a different file.
        if (!nomeValido(decodificado) || decodificado.toUtf8() != *nome)
            return std::nullopt;
        diario.nomes << decodificado;
    }
    return diario;
}

std::optional<DiarioPastaProvisoria> DiarioPastaProvisoria::le(const PastaAberta& pasta)
{
    const auto naoLido = [](const ArquivoVIZIDError& e) {
        return ArquivoVIZIDError(
            QStringLiteral("o diário não pôde ser lido (%1)").arg(e.message()));
    };
    PastaAberta::Tipo tipo = PastaAberta::Tipo::Nenhum;
    try {
        tipo = pasta.tipo(kDiario);
    } catch (const ArquivoVIZIDError& e) {
        throw naoLido(e);
    }
    if (tipo == PastaAberta::Tipo::Nenhum)
        return std::nullopt;
    if (tipo != PastaAberta::Tipo::Arquivo)
        throw ArquivoVIZIDError(QStringLiteral("o diário não é um arquivo"));
    QByteArray conteudo;
    try {
        const os::UniqueFd fd = pasta.abreArquivo(kDiario);
        // One byte more than the limit is requested so that a journal of exactly kTamanhoMaximo
        // bytes can be told from a larger one.
        conteudo = leArquivo(fd.get(), pasta.caminho(kDiario), kTamanhoMaximo + 1);
    } catch (const ArquivoVIZIDError& e) {
        throw naoLido(e);
    }
    std::optional<DiarioPastaProvisoria> diario =
        conteudo.size() > kTamanhoMaximo ? std::nullopt : doTexto(conteudo);
    if (!diario)
        throw ArquivoVIZIDError(QStringLiteral("o diário está danificado"));
    return diario;
}

void DiarioPastaProvisoria::grava(const PastaAberta& pasta) const
{
    QString erro;
    try {
        // A journal left aside by a run stopped while writing it is replaced.
        pasta.removeArquivo(kDiarioNovo);
        erro = gravaEFecha(pasta.criaArquivo(kDiarioNovo), texto());
        // Each step runs only while erro is empty, so a failed write never reaches the rename and
        // the previous journal keeps its name.
        if (erro.isEmpty() && !pasta.renomeia(kDiarioNovo, pasta, kDiario, erro))
            erro = QStringLiteral("%1 (%2)").arg(pasta.caminho(kDiario), erro);
        // errno is read at once, before another call can change it. A failure here is reported
        // even though the new journal already has its final name.
        if (erro.isEmpty() && !pasta.sincroniza())
            erro = textoErroArquivo(errno);
    } catch (const ArquivoVIZIDError& e) {
        erro = e.message();
    }
    if (!erro.isEmpty())
        throw ArquivoVIZIDError(
            QStringLiteral("Não foi possível gravar o diário da pasta provisória %1: %2")
                .arg(pasta.path(), erro));
}

void DiarioPastaProvisoria::remove(const PastaAberta& pasta)
{
    pasta.removeArquivo(kDiario);
}
