#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The names the runs give their own items in an output folder, declared once. Names are bytes,
// as the system keeps them.
namespace pasta_saida::nomes {

// Every item the runs give a name of the output folder begins so.
inline const QByteArray kPrefixoDosItens = ".vizid-";
// A run's hidden folder: the prefix and six letters of its own.
inline const QByteArray kPrefixoOculta = kPrefixoDosItens + "geracao-";
// A hidden folder that had nothing left to move, as earlier versions renamed it before its
// removal: a start still finds such folders.
inline const QByteArray kPrefixoDescarte = kPrefixoDosItens + "descarte-";
// A folder that held what no record accounts for, kept where a file manager shows it: no run or
// start looks at it again.
inline const QByteArray kPrefixoGuardada = "vizid-guardados-";
// Outside both patterns: no recovery takes it for a hidden folder.
inline const QByteArray kArquivoTrava = kPrefixoDosItens + "geracao.trava";
// In a hidden folder: the journal, the journal being written, the old files set aside.
inline const QByteArray kDiario = "diario";
inline const QByteArray kDiarioNovo = "diario.novo";
inline const QByteArray kAnteriores = "anteriores";
// The suffix of the numbered files that wait in a hidden folder.
inline const QByteArray kSufixoEsperando = ".IMPT";

// A new name under the prefix: six letters of its own (the caller finds out whether it is free).
QByteArray nomeNovo(const QByteArray& prefixo);

// New names tried under a prefix before a run gives up: each is taken only by chance.
constexpr int kTentativasDeNome = 100;
// The first new name under the prefix that toma takes (answers true for), kTentativasDeNome tried
// at most; empty when every one was taken.
QByteArray nomeLivre(const QByteArray& prefixo, const std::function<bool(const QByteArray&)>& toma);
// Why no new name could be had, for what (empty, or "para remover <path>").
QString textoNomesTomados(const QString& para);

// File i of a set waits in the hidden folder as "<i>.IMPT" (a short name: its path must not push
// a final name over the limit); the old file it replaces waits as "anteriores/<i>".
QByteArray nomeEsperando(qsizetype i);
QByteArray nomeAnterior(qsizetype i);

// The items a hidden folder may hold, and of which kind; anything else is no run's.
enum class ItemOculta { Diario, DiarioNovo, Esperando, Anteriores };
struct ItemReconhecido
{
    ItemOculta item;
    qsizetype numero = -1; // of a numbered file
};
std::optional<ItemReconhecido> reconheceItem(const QByteArray& nome);
// The number of an item of "anteriores"; none for any other name.
std::optional<qsizetype> numeroAnterior(const QByteArray& nome);

// A name a run may give a file of its set: a file right in the output folder, valid UTF-8, never
// one of the runs' own items. The journal takes no other, and criaArquivo gives no other.
bool nomeDeArquivoDoConjunto(const QByteArray& nome);

} // namespace pasta_saida::nomes
