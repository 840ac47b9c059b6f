/*
 * Turns declaration rows into Windows-1252 bytes, and builds and checks the path of their file.
 * linhaVIZID formats amounts through formataValorVIZID and sends each text through campo, which
 * encodes it and adds the semicolon. Nothing here opens a file: results go back to the caller, and
 * failures found here are raised as ArquivoVIZIDError.
 */
#include "vizid/ArquivoVIZID.h"

#include "platform/text/Convert.h"
#include "platform/text/Decimal.h"
#include "platform/text/Win1252.h"

#include <QDir>

namespace {

// The longest path the declaration's files may have.
constexpr qsizetype kMaxPath = 259;

// Encoding field by field lets the error name the field at fault.
QByteArray campo(const QString& text, const char* nome)
{
    try {
        return text::toWin1252(text) + ';';
    } catch (const text::EncodingError& e) {
        throw ArquivoVIZIDError(QStringLiteral("O campo %1 (\"%2\") tem um caractere que o arquivo "
                                               "não comporta: %3")
                                    .arg(QLatin1String(nome), text, QString::fromUtf8(e.what())));
    }
}

} // namespace

QString formataValorVIZID(const QVariant& valor)
{
    if (valor.isNull())
        return QStringLiteral("0,00");
    if (valor.typeId() == qMetaTypeId<text::Decimal>())
        return text::formatDecimal(valor.value<text::Decimal>(), 2);
    return text::formatFixed(valor.toDouble(), 2);
}

QByteArray linhaVIZID(const LinhaVIZID& linha)
{
    QByteArray bytes = campo(linha.tipo, "TIPO") + campo(linha.codigo, "CODIGO") +
                       campo(linha.linhaNumero, "LINHA_NUMERO");
    int k = 0;
    for (const CelulaVIZID& celula : linha.celulas) {
        QString valor;
        if (celula.tipo == CelulaVIZID::Tipo::Valor)
            valor = formataValorVIZID(celula.valor);
        else if (celula.tipo == CelulaVIZID::Tipo::Zero)
            valor = formataValorVIZID(0.0);
        // The first cell with 1234.5, id 7 and label A gives V0:[>R$1234,50<]:-[7](A). Empty cells
        // use up a number too. The label is filled in last, so a "%1" inside it stays plain text.
        const QString texto = QStringLiteral("V%1:[>R$%2<]:-[%3](%4)")
                                  .arg(k++)
                                  .arg(valor)
                                  .arg(celula.id)
                                  .arg(celula.rotulo);
        bytes += campo(texto, "V");
    }
    bytes += campo(linha.linha, "LINHA") + campo(linha.tag, "TAG");
    return bytes + "\r\n";
}

QString nomeArquivoVIZID(const QString& caminho, const QString& bimestreRef, const QString& titulo)
{
    QString pasta = caminho;
    // An empty folder stays empty; adding a separator would point to the root.
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/')) && !pasta.endsWith(QDir::separator()))
        pasta += QLatin1Char('/');
    return pasta + bimestreRef + titulo + QStringLiteral(".IMPT");
}

void confereNomeArquivoVIZID(const QString& path)
{
    // A path of 259 characters passes, 260 is refused.
    if (path.size() > kMaxPath)
        throw ArquivoVIZIDError(
            QStringLiteral("Nome de arquivo inválido (mais de %1 caracteres): %2")
                .arg(kMaxPath)
                .arg(path));
}
