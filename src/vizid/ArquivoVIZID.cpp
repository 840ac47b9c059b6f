#include "vizid/ArquivoVIZID.h"

#include "platform/os/ErroSistema.h"
#include "platform/text/Convert.h"
#include "platform/text/Decimal.h"
#include "platform/text/Win1252.h"

#include <QDir>

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

// The longest path the declaration's files may have.
constexpr qsizetype kMaxPath = 259;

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

QString textoErroArquivo(int erro)
{
    return os::textoErroSistema(erro);
}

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
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/')) && !pasta.endsWith(QDir::separator()))
        pasta += QLatin1Char('/');
    return pasta + bimestreRef + titulo + QStringLiteral(".IMPT");
}

void confereNomeArquivoVIZID(const QString& path)
{
    if (path.size() > kMaxPath)
        throw ArquivoVIZIDError(
            QStringLiteral("Nome de arquivo inválido (mais de %1 caracteres): %2")
                .arg(kMaxPath)
                .arg(path));
}

ArquivoVIZID::ArquivoVIZID(os::UniqueFd aberto, const QString& path, const QString& nome,
                           FalhaArquivoVIZID falha)
    : path_(path), nome_(nome.isEmpty() ? path : nome), falha_(std::move(falha)),
      fd_(aberto.release())
{
}

ArquivoVIZID::~ArquivoVIZID()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int ArquivoVIZID::erroDe(OperacaoArquivoVIZID operacao, long retorno) const
{
    if (retorno < 0)
        return errno;
    return falha_ ? falha_(operacao) : 0;
}

void ArquivoVIZID::erroGravacao(int erro) const
{
    throw ArquivoVIZIDError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                .arg(nome_, textoErroArquivo(erro)));
}

void ArquivoVIZID::escreve(const LinhaVIZID& linha)
{
    if (fd_ < 0)
        throw std::logic_error("a line written to a closed section file");
    const QByteArray bytes = linhaVIZID(linha);
    const char* dados = bytes.constData();
    qsizetype resta = bytes.size();
    while (resta > 0) {
        const ssize_t gravados = ::write(fd_, dados, static_cast<size_t>(resta));
        if (gravados < 0 && errno == EINTR)
            continue;
        if (const int erro = erroDe(OperacaoArquivoVIZID::Grava, gravados))
            erroGravacao(erro);
        if (gravados == 0)
            erroGravacao(ENOSPC);
        dados += gravados;
        resta -= gravados;
    }
}

void ArquivoVIZID::fecha()
{
    if (fd_ < 0)
        return;
    if (const int erro = erroDe(OperacaoArquivoVIZID::Sincroniza, ::fsync(fd_)))
        erroGravacao(erro);
    // The descriptor is released whatever close answers: trying it again could close another.
    const int fd = std::exchange(fd_, -1);
    if (const int erro = erroDe(OperacaoArquivoVIZID::Fecha, ::close(fd)))
        erroGravacao(erro);
}
