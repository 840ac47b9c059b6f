/*
 * Builds the names that runs give their items in an output folder and tells such names from
 * others. A random suffix from nomeNovo is retried by nomeLivre until the caller's toma accepts
 * one, since nothing here looks at the disk. The numbered names of nomeEsperando and nomeAnterior
 * are read back by reconheceItem and numeroAnterior through one strict parser.
 */
#include "pastasaida/NomesPastaSaida.h"

#include <QRandomGenerator>
#include <QString>

namespace pasta_saida::nomes {

namespace {

// The number of "<digits><sufixo>", written without leading zeros; none for any other name.
std::optional<qsizetype> numero(const QByteArray& nome, const QByteArray& sufixo)
{
    // At most 12 digits are taken, so toLongLong cannot overflow. A bare suffix is refused, and so
    // is an empty name when the suffix is empty.
    if (!nome.endsWith(sufixo) || nome.size() == sufixo.size() || nome.size() > 12 + sufixo.size())
        return std::nullopt;
    const QByteArray digitos = nome.chopped(sufixo.size());
    for (const char c : digitos)
        if (c < '0' || c > '9')
            return std::nullopt;
    // One number has one spelling: "0.IMPT" gives 0 and "7.IMPT" gives 7, but "07.IMPT" gives
    // none, as nomeEsperando(7) would not write it.
    if (digitos.size() > 1 && digitos.startsWith('0'))
        return std::nullopt;
    return digitos.toLongLong();
}

} // namespace

QByteArray nomeNovo(const QByteArray& prefixo)
{
    static const char kLetras[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray nome = prefixo;
    // The array's size counts its closing null, hence the minus one: bounded draws 0 to 61 over 62
    // characters.
    for (int i = 0; i < 6; ++i)
        nome += kLetras[QRandomGenerator::global()->bounded(int(sizeof kLetras) - 1)];
    return nome;
}

QByteArray nomeLivre(const QByteArray& prefixo, const std::function<bool(const QByteArray&)>& toma)
{
    for (int tentativa = 0; tentativa < kTentativasDeNome; ++tentativa) {
        const QByteArray nome = nomeNovo(prefixo);
        if (toma(nome))
            return nome;
    }
    return QByteArray();
}

QString textoNomesTomados(const QString& para)
{
    return para.isEmpty() ? QStringLiteral("os %1 nomes novos tentados já estavam tomados")
                                .arg(kTentativasDeNome)
                          : QStringLiteral("os %1 nomes novos tentados %2 já estavam tomados")
                                .arg(kTentativasDeNome)
                                .arg(para);
}

QByteArray nomeEsperando(qsizetype i)
{
    return QByteArray::number(i) + kSufixoEsperando;
}

QByteArray nomeAnterior(qsizetype i)
{
    return QByteArray::number(i);
}

std::optional<ItemReconhecido> reconheceItem(const QByteArray& nome)
{
    if (nome == kDiario)
        return ItemReconhecido{ItemOculta::Diario};
    if (nome == kDiarioNovo)
        return ItemReconhecido{ItemOculta::DiarioNovo};
    if (nome == kAnteriores)
        return ItemReconhecido{ItemOculta::Anteriores};
    if (const std::optional<qsizetype> i = numero(nome, kSufixoEsperando))
        return ItemReconhecido{ItemOculta::Esperando, *i};
    return std::nullopt;
}

std::optional<qsizetype> numeroAnterior(const QByteArray& nome)
{
    return numero(nome, QByteArray());
}

bool nomeDeArquivoDoConjunto(const QByteArray& nome)
{
    if (nome.isEmpty() || nome == "." || nome == ".." || nome.contains('/') ||
        nome.contains('\0') || nome.contains('\n') || nome.startsWith(kPrefixoDosItens))
        return false;
    // Bytes that are not valid UTF-8 decode to replacement characters, which encode to other
    // bytes, so the round trip differs.
    return QString::fromUtf8(nome).toUtf8() == nome;
}

} // namespace pasta_saida::nomes
