/*
 * Turns the journal of a hidden folder into text and back, and keeps it on disk. texto() writes a
 * header, the phase, the move in flight, a count, one line per file and a closing line; doTexto()
 * takes back that exact shape and gives no value for a text that departs from it. grava() puts the
 * text under a second name and renames it into place. le() checks kind, owner and size before
 * parsing, and keeps a missing journal (no value) apart from one that can't be used (an
 * exception).
 */
#include "pastasaida/DiarioPastaProvisoria.h"

#include "pastasaida/NomesPastaSaida.h"

#include <QCryptographicHash>
#include <QSet>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <limits>

namespace pasta_saida {

namespace {

using Fase = DiarioPastaProvisoria::Fase;
using namespace nomes;

// Compared whole with the first line. A change to the line format needs a new header here and this
// one moved to kCabecalhosAnteriores, or journals already on disk would be taken for damaged.
const QByteArray kCabecalho = "VIZID diario 6";
// The headers of the journals earlier versions wrote: 2 listed names alone, 3 identities, 4
// identities with size and time, 5 with the digests too. Their files wait under the same names.
const QByteArray kCabecalhosAnteriores[] = {"VIZID diario 2", "VIZID diario 3", "VIZID diario 4",
                                            "VIZID diario 5"};
// Bytes of a SHA-256 digest, written as 64 hex digits.
constexpr qsizetype kTamanhoResumo = 32;
// The last line of a whole journal: a text cut short lacks it and is refused.
const QByteArray kFim = "fim";

struct NomeFase
{
    Fase fase;
    const char* nome;
};

// Both directions read this table. A phase left out of it would be written as an empty "fase=",
// which faseDoNome() doesn't recognise, so the journal could not be read back.
constexpr NomeFase kFases[] = {
    {Fase::Gravando, "gravando"},     {Fase::Substituindo, "substituindo"},
    {Fase::Desfazendo, "desfazendo"}, {Fase::Concluida, "concluida"},
    {Fase::Desfeita, "desfeita"},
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

// The value of a "<chave>=<valor>" line; none when the line is not one.
std::optional<QByteArray> valor(const QByteArray& linha, const QByteArray& chave)
{
    // The '=' belongs to the match, so key "1" doesn't take the line "10=...". A line with nothing
    // after the '=' gives an empty value, which is not the same as none.
    if (!linha.startsWith(chave + '='))
        return std::nullopt;
    return linha.mid(chave.size() + 1);
}

// Plain decimal digits only: toULongLong() alone would also take a sign or surrounding spaces. The
// largest 64-bit value, 18446744073709551615, has 20 digits; a 20-digit text above it passes the
// length test and is caught by ok.
std::optional<qulonglong> numero(const QByteArray& texto)
{
    if (texto.isEmpty() || texto.size() > 20)
        return std::nullopt;
    for (const char c : texto)
        if (c < '0' || c > '9')
            return std::nullopt;
    bool ok = false;
    const qulonglong n = texto.toULongLong(&ok);
    return ok ? std::optional<qulonglong>(n) : std::nullopt;
}

constexpr int kCamposRegistro = 7;

// The fields go out in the order registroDoTexto() reads them by index, so the two must change
// together, along with kCamposRegistro.
QByteArray textoRegistro(const std::optional<Registro>& r)
{
    if (!r)
        return "-";
    const qulonglong campos[kCamposRegistro] = {static_cast<qulonglong>(r->identidade.dispositivo),
                                                static_cast<qulonglong>(r->identidade.inode),
                                                static_cast<qulonglong>(r->tipo),
                                                static_cast<qulonglong>(r->dono),
                                                static_cast<qulonglong>(r->tamanho),
                                                static_cast<qulonglong>(r->modificado),
                                                static_cast<qulonglong>(r->mudado)};
    QByteArray t;
    for (const qulonglong c : campos)
        t += (t.isEmpty() ? "" : ":") + QByteArray::number(c);
    return t;
}

// "<dispositivo>:<inode>:<tipo>:<dono>:<tamanho>:<modificado>:<mudado>", or "-" for none
// (anterior); no value when the text is neither.
std::optional<std::optional<Registro>> registroDoTexto(const QByteArray& texto, bool podeFaltar)
{
    // The outer optional tells whether the text is valid, the inner one whether there is a record.
    // With podeFaltar, "-" gives a set outer value holding an empty inner one; without it, "-" is
    // as invalid as garbage.
    if (texto == "-")
        return podeFaltar ? std::optional<std::optional<Registro>>(std::optional<Registro>())
                          : std::nullopt;
    const QList<QByteArray> campos = texto.split(':');
    if (campos.size() != kCamposRegistro)
        return std::nullopt;
    qulonglong n[kCamposRegistro];
    for (int i = 0; i < kCamposRegistro; ++i) {
        const std::optional<qulonglong> campo = numero(campos[i]);
        // Fields 4 to 6 (size and the two times) are kept as qint64, where a larger number would
        // turn negative in the cast below.
        if (!campo || (i >= 4 && *campo > qulonglong(std::numeric_limits<qint64>::max())))
            return std::nullopt;
        n[i] = *campo;
    }
    return std::optional<Registro>(Registro{{static_cast<dev_t>(n[0]), static_cast<ino_t>(n[1])},
                                            static_cast<mode_t>(n[2]),
                                            static_cast<uid_t>(n[3]),
                                            static_cast<qint64>(n[4]),
                                            static_cast<qint64>(n[5]),
                                            static_cast<qint64>(n[6])});
}

} // namespace

QByteArray DiarioPastaProvisoria::texto() const
{
    QByteArray t = kCabecalho + "\nfase=" + nomeDaFase(fase) +
                   "\nemCurso=" + (emCurso ? QByteArray::number(*emCurso) : QByteArray("-")) +
                   "\narquivos=" + QByteArray::number(arquivos.size()) + '\n';
    // A file's line reads "0=<novo> <anterior> <resumo> <resumoAnterior> <nome>". The name goes
    // last because doTexto() takes everything after the fourth space as the name, so a space in it
    // can't shift the other fields.
    for (qsizetype i = 0; i < arquivos.size(); ++i)
        t += QByteArray::number(i) + '=' + textoRegistro(arquivos[i].novo) + ' ' +
             textoRegistro(arquivos[i].anterior) + ' ' + arquivos[i].resumo.toHex() + ' ' +
             (arquivos[i].resumoAnterior.isEmpty() ? QByteArray("-")
                                                   : arquivos[i].resumoAnterior.toHex()) +
             ' ' + arquivos[i].nome + '\n';
    return t + kFim + '\n';
}

std::optional<DiarioPastaProvisoria> DiarioPastaProvisoria::doTexto(const QByteArray& texto)
{
    if (!texto.endsWith('\n'))
        return std::nullopt;
    // The final newline is dropped first, since split() would otherwise add an empty line after
    // "fim".
    const QList<QByteArray> linhas = texto.chopped(1).split('\n');
    constexpr qsizetype kAntes = 4; // header, phase, the act in flight, the count
    if (linhas.size() < kAntes + 1 || linhas[0] != kCabecalho || linhas.last() != kFim)
        return std::nullopt;
    const std::optional<QByteArray> nomeFase = valor(linhas[1], "fase");
    const std::optional<Fase> fase = nomeFase ? faseDoNome(*nomeFase) : std::nullopt;
    const std::optional<QByteArray> textoEmCurso = valor(linhas[2], "emCurso");
    // None here stands for "-", for a missing line and for a bad number alike; the test below
    // tells them apart through textoEmCurso.
    const std::optional<qulonglong> emCurso =
        textoEmCurso && *textoEmCurso != "-" ? numero(*textoEmCurso) : std::nullopt;
    const std::optional<QByteArray> textoContagem = valor(linhas[3], "arquivos");
    const std::optional<qulonglong> total = textoContagem ? numero(*textoContagem) : std::nullopt;
    // The count must agree with the lines present: 7 lines less the 4 at the head and "fim" leave
    // 2 files, so "arquivos=2" is the one count accepted, and emCurso may then be "-", 0 or 1.
    // This also bounds the loop below by the lines really there.
    if (!fase || !total || *total != static_cast<qulonglong>(linhas.size() - kAntes - 1) ||
        !textoEmCurso || (*textoEmCurso != "-" && (!emCurso || *emCurso >= *total)))
        return std::nullopt;
    // A replacement lists its whole set; while it is written, the files written so far, none of
    // them replacing anything yet, and no act of a move in flight.
    if (*fase != Fase::Gravando && *total == 0)
        return std::nullopt;
    DiarioPastaProvisoria diario{*fase, {}};
    if (emCurso)
        diario.emCurso = static_cast<qsizetype>(*emCurso);
    QSet<QByteArray> vistos;
    for (qsizetype i = 0; i < static_cast<qsizetype>(*total); ++i) {
        // The key must be the line's own position, so lines swapped, repeated or skipped are
        // refused.
        const std::optional<QByteArray> campos = valor(linhas[kAntes + i], QByteArray::number(i));
        if (!campos)
            return std::nullopt;
        // A separator not found makes those after it -1 too, so testing the fourth covers all
        // four.
        const qsizetype primeiro = campos->indexOf(' ');
        const qsizetype segundo = primeiro < 0 ? -1 : campos->indexOf(' ', primeiro + 1);
        const qsizetype terceiro = segundo < 0 ? -1 : campos->indexOf(' ', segundo + 1);
        const qsizetype quarto = terceiro < 0 ? -1 : campos->indexOf(' ', terceiro + 1);
        if (quarto < 0)
            return std::nullopt;
        const auto novo = registroDoTexto(campos->left(primeiro), false);
        const auto anterior =
            registroDoTexto(campos->mid(primeiro + 1, segundo - primeiro - 1), true);
        const QByteArray hex = campos->mid(segundo + 1, terceiro - segundo - 1);
        // fromHex() skips characters that aren't hex digits, so the digest is turned back into
        // text and compared with hex further down; that refuses stray characters, and capitals as
        // well.
        const QByteArray resumo = QByteArray::fromHex(hex);
        const QByteArray hexAnterior = campos->mid(terceiro + 1, quarto - terceiro - 1);
        const QByteArray resumoAnterior =
            hexAnterior == "-" ? QByteArray() : QByteArray::fromHex(hexAnterior);
        const QByteArray nome = campos->mid(quarto + 1);
        const bool resumoAnteriorValido =
            hexAnterior == "-" ? true
                               : *anterior && resumoAnterior.size() == kTamanhoResumo &&
                                     resumoAnterior.toHex() == hexAnterior;
        // A name listed twice is refused: two entries would claim the same file.
        if (!novo || !anterior ||
            (*fase == Fase::Gravando && (anterior->has_value() || diario.emCurso)) ||
            resumo.size() != kTamanhoResumo || resumo.toHex() != hex || !resumoAnteriorValido ||
            !nomeDeArquivoDoConjunto(nome) || vistos.contains(nome))
            return std::nullopt;
        vistos.insert(nome);
        // The first * opens the "valid text" optional, the second the record itself, which is
        // there because novo was read with podeFaltar false.
        diario.arquivos.push_back({nome, **novo, *anterior, resumo, resumoAnterior});
    }
    return diario;
}

// Expects the journal to belong to the effective user. With nowhere to report an earlier version's
// phase, such a journal throws here.
std::optional<DiarioPastaProvisoria> DiarioPastaProvisoria::le(const PastaAberta& pasta)
{
    return le(pasta, ::geteuid());
}

std::optional<DiarioPastaProvisoria::Fase>
DiarioPastaProvisoria::faseDeVersaoAnterior(const QByteArray& texto)
{
    // Each wrote its header, then its phase; what it lists is not read.
    const QList<QByteArray> linhas = texto.split('\n');
    // A text without a newline splits into one piece, so the size test comes before linhas[1] is
    // read.
    if (linhas.size() < 2 ||
        std::find(std::begin(kCabecalhosAnteriores), std::end(kCabecalhosAnteriores), linhas[0]) ==
            std::end(kCabecalhosAnteriores))
        return std::nullopt;
    const std::optional<QByteArray> nomeFase = valor(linhas[1], "fase");
    return nomeFase ? faseDoNome(*nomeFase) : std::nullopt;
}

// No value means no journal or, when versaoAnterior is given, one of an earlier version, whose
// phase is then stored there; otherwise versaoAnterior is left untouched.
std::optional<DiarioPastaProvisoria> DiarioPastaProvisoria::le(const PastaAberta& pasta, uid_t dono,
                                                               std::optional<Fase>* versaoAnterior)
{
    const QString path = pasta.caminho(kDiario);
    // Keeps the cause and error number, so callers can still tell a refused permission from
    // another failure, but names the journal as the item.
    const auto naoLido = [&path](const ErroPastaSaida& e) {
        return ErroPastaSaida(QStringLiteral("o diário não pôde ser lido (%1)").arg(e.message()),
                              e.causa(), e.erro(), path);
    };
    PastaAberta::Item item;
    try {
        item = pasta.item(kDiario);
    } catch (const ErroPastaSaida& e) {
        throw naoLido(e);
    }
    if (item.tipo == PastaAberta::Tipo::Nenhum)
        return std::nullopt;
    if (item.tipo != PastaAberta::Tipo::Arquivo)
        throw ErroPastaSaida(QStringLiteral("o diário não é um arquivo"),
                             ErroPastaSaida::Causa::Inesperado, 0, path);
    QByteArray conteudo;
    try {
        const os::UniqueFd fd = pasta.abreArquivo(kDiario);
        // Another user's journal, or one others may write, is no record of the folder's run.
        if (!itemDoDescritor(fd.get(), path, pasta.observador().get()).soDe(dono))
            throw ErroPastaSaida(
                QStringLiteral("o diário %1 pode ter sido mudado por outro usuário").arg(path),
                ErroPastaSaida::Causa::Alheio, 0, path);
        // One byte past the limit is asked for, so that a journal of exactly 1048576 bytes is told
        // from a larger one: 1048577 bytes read means too large, and it is not parsed.
        conteudo = leArquivo(fd.get(), path, path, kTamanhoMaximo + 1, pasta.observador().get());
    } catch (const ErroPastaSaida& e) {
        throw naoLido(e);
    }
    std::optional<DiarioPastaProvisoria> diario =
        conteudo.size() > kTamanhoMaximo ? std::nullopt : doTexto(conteudo);
    // Looked at only once the current format has failed.
    if (!diario && conteudo.size() <= kTamanhoMaximo) {
        if (const std::optional<Fase> fase = faseDeVersaoAnterior(conteudo)) {
            if (versaoAnterior) {
                *versaoAnterior = fase;
                return std::nullopt;
            }
            throw ErroPastaSaida(QStringLiteral("o diário é de uma versão anterior do programa"),
                                 ErroPastaSaida::Causa::Inesperado, 0, path);
        }
    }
    // Damage throws instead of giving no value, which a caller would read as a folder without a
    // journal.
    if (!diario)
        throw ErroPastaSaida(QStringLiteral("o diário está danificado"),
                             ErroPastaSaida::Causa::Inesperado, 0, path);
    return diario;
}

QByteArray DiarioPastaProvisoria::resumoDe(const QByteArray& conteudo)
{
    return QCryptographicHash::hash(conteudo, QCryptographicHash::Sha256);
}

// Gives an empty array when the opened file doesn't match its record; a real digest has 32 bytes,
// so the two can't be confused. The check uses what was seen on opening, so it concerns the very
// file that is read, even if the name is given to another meanwhile.
QByteArray DiarioPastaProvisoria::resumoDoArquivo(const PastaAberta& pasta, const QByteArray& nome,
                                                  const Registro& registro, bool emCurso)
{
    PastaAberta::Item aberto;
    const os::UniqueFd fd = pasta.abreArquivo(nome, &aberto);
    if (!confereRegistro(registro, aberto.registro(), emCurso))
        return QByteArray();
    const QString path = pasta.caminho(nome);
    // One byte more than recorded: if a file recorded with 10 bytes has grown since the check, an
    // 11th enters the digest and changes it.
    return resumoDe(
        leArquivo(fd.get(), path, path, registro.tamanho + 1, pasta.observador().get()));
}

// For callers that can do without an answer: a journal that is missing, unreadable, damaged or of
// an earlier version gives none, with no way to tell which.
std::optional<DiarioPastaProvisoria::Fase>
DiarioPastaProvisoria::faseGravada(const PastaAberta& pasta)
{
    try {
        if (const std::optional<DiarioPastaProvisoria> diario = le(pasta))
            return diario->fase;
    } catch (const ErroPastaSaida&) {
    }
    return std::nullopt;
}

void DiarioPastaProvisoria::grava(const PastaAberta& pasta) const
{
    try {
        try {
            pasta.gravaArquivo(kDiarioNovo, texto());
        } catch (const ErroPastaSaida& e) {
            // A journal left aside by a run stopped while writing it is replaced: it is this
            // user's file of this folder, which no other user may change.
            if (e.erro() != EEXIST)
                throw;
            // Removed by the record just taken, so a file put under the name in between doesn't
            // match and stays. A failure here or in the second write reaches the outer catch.
            pasta.removeArquivo(kDiarioNovo, pasta.item(kDiarioNovo).registro());
            pasta.gravaArquivo(kDiarioNovo, texto());
        }
        // Until this rename, kDiario still holds the previous journal whole, so a program stopped
        // while writing leaves that one readable. The folder is synced before returning, so that
        // the caller's next moves come after a journal that is on disk.
        pasta.renomeia(kDiarioNovo, pasta, kDiario, false);
        pasta.sincroniza();
    } catch (const ErroPastaSaida& e) {
        throw ErroPastaSaida(
            QStringLiteral("Não foi possível gravar o diário da pasta provisória %1: %2")
                .arg(pasta.path(), e.message()),
            e.causa(), e.erro(), e.path());
    }
}

} // namespace pasta_saida
