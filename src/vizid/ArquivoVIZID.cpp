#include "vizid/ArquivoVIZID.h"

#include "platform/text/Convert.h"
#include "platform/text/Decimal.h"
#include "platform/text/Win1252.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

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

ArquivoVIZID::ArquivoVIZID(const QString& path, const QString& nome)
    : path_(path), nome_(nome.isEmpty() ? path : nome), file_(path)
{
    confereNomeArquivoVIZID(path);
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw ArquivoVIZIDError(
            QStringLiteral("Não foi possível substituir o arquivo %1.").arg(nome_));
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ArquivoVIZIDError(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                                    .arg(nome_, file_.errorString()));
}

void ArquivoVIZID::escreve(const LinhaVIZID& linha)
{
    const QByteArray bytes = linhaVIZID(linha);
    errno = 0;
    if (file_.write(bytes) != bytes.size() || !file_.flush())
        throw ArquivoVIZIDError(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                .arg(nome_, errno == ENOSPC ? QStringLiteral("disco cheio") : file_.errorString()));
}

namespace {

const QString kPrefixoProvisorio = QStringLiteral(".vizid-geracao-");

QString pastaDe(const QString& caminho)
{
    return QFileInfo(nomeArquivoVIZID(caminho, QString(), QString())).absolutePath();
}

// Writes the file's data to the disk, so that no cut file can take a final name.
void sincroniza(const QString& path, const QString& nome)
{
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadWrite) || ::fsync(file.handle()) != 0)
        throw ArquivoVIZIDError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                    .arg(nome, errno == ENOSPC
                                                   ? QStringLiteral("disco cheio")
                                                   : QString::fromLocal8Bit(std::strerror(errno))));
}

bool move(const QString& de, const QString& para, QString& erro)
{
    std::error_code codigo;
    std::filesystem::rename(QFile::encodeName(de).toStdString(),
                            QFile::encodeName(para).toStdString(), codigo);
    if (codigo)
        erro = QString::fromLocal8Bit(codigo.message());
    return !codigo;
}

} // namespace

ConjuntoArquivosVIZID::ConjuntoArquivosVIZID(const QString& caminho)
{
    const QString saida = pastaDe(caminho);
    QTemporaryDir pasta(saida + QLatin1Char('/') + kPrefixoProvisorio + QStringLiteral("XXXXXX"));
    if (!pasta.isValid())
        throw ArquivoVIZIDError(
            QStringLiteral("Não foi possível criar a pasta provisória dos arquivos em %1: %2")
                .arg(saida, pasta.errorString()));
    pasta.setAutoRemove(false);
    pasta_ = pasta.path();
}

ConjuntoArquivosVIZID::~ConjuntoArquivosVIZID()
{
    QDir(pasta_).removeRecursively();
}

QString ConjuntoArquivosVIZID::provisorio(const QString& final)
{
    // Short names in the hidden folder: its path must not push a final name over the limit.
    const QString path =
        pasta_ + QLatin1Char('/') + QString::number(finais_.size()) + QStringLiteral(".IMPT");
    finais_ << final;
    provisorios_ << path;
    return path;
}

void ConjuntoArquivosVIZID::publica()
{
    for (qsizetype i = 0; i < provisorios_.size(); ++i)
        sincroniza(provisorios_[i], finais_[i]);
    const QString antigos = pasta_ + QStringLiteral("/anteriores");
    QDir().mkpath(antigos);
    struct Troca
    {
        QString final;
        QString antigo; // where the file it replaced waits; empty when there was none
    };
    std::vector<Troca> feitas;
    for (qsizetype i = 0; i < finais_.size(); ++i) {
        const QString& final = finais_[i];
        Troca troca{final, QString()};
        QString erro;
        bool ok = true;
        const QFileInfo existente(final);
        if (existente.exists() && !existente.isFile()) {
            // Only a file is replaced: whatever else has the name stays where it is.
            ok = false;
            erro = QStringLiteral("o nome pertence a uma pasta ou a outro tipo de item");
        } else if (existente.exists() || existente.isSymLink()) {
            troca.antigo = antigos + QLatin1Char('/') + QString::number(i);
            ok = move(final, troca.antigo, erro);
        }
        if (ok && !move(provisorios_[i], final, erro)) {
            ok = false;
            if (!troca.antigo.isEmpty()) {
                QString ignorado;
                move(troca.antigo, final, ignorado);
            }
        }
        if (!ok) {
            // Back to the old set: the new files leave, the old ones return.
            for (auto it = feitas.rbegin(); it != feitas.rend(); ++it) {
                QString ignorado;
                QFile::remove(it->final);
                if (!it->antigo.isEmpty())
                    move(it->antigo, it->final, ignorado);
            }
            throw ArquivoVIZIDError(
                QStringLiteral("Não foi possível substituir o arquivo %1: %2").arg(final, erro));
        }
        feitas.push_back(troca);
    }
}
