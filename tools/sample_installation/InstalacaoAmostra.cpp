#include "InstalacaoAmostra.h"

#include "TabelasVIZIDAmostra.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseTools.h"
#include "platform/db/ScriptRunner.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace amostra {

namespace {

const QString kUsuario = QStringLiteral("MNHAWMO1");

QByteArray leArquivo(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + caminho.toStdString());
    return arquivo.readAll();
}

void gravaArquivo(const QString& caminho, const QByteArray& bytes)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        arquivo.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + caminho.toStdString());
}

QString fixture(const char* nome)
{
    return QStringLiteral(VIZID_FIXTURES_DIR "/") + QString::fromLatin1(nome);
}

void rodaScript(fb::Connection& conexao, const char* nome)
{
    fb::runScript(conexao, QString::fromUtf8(leArquivo(fixture(nome))));
}

// A new, empty database file with its schema; the filler writes the rows.
template <class Preenche>
auto criaBanco(const QString& caminho, const char* esquema, Preenche preenche)
{
    QDir().mkpath(QFileInfo(caminho).path());
    QFile::remove(caminho);
    fb::ConnectionParams params;
    params.path = caminho;
    params.user = kUsuario;
    fb::createDatabase(params);
    fb::Connection conexao(params);
    conexao.open();
    rodaScript(conexao, esquema);
    return preenche(conexao);
}

} // namespace

QString caminhoExercicio(const QString& raiz, int ano)
{
    return QDir(raiz).filePath(QStringLiteral("dados/ARQ%1/TALV%1.FDB").arg(ano));
}

Instalacao instalaAmostra(const QString& pasta, int escala)
{
    const QDir raiz(QDir(pasta).absolutePath());
    Instalacao instalacao;
    instalacao.raiz = raiz.path();
    instalacao.exercicio =
        criaBanco(caminhoExercicio(raiz.path(), kExercicio), "accounting_schema.sql",
                  [&](fb::Connection& c) { return preencheExercicio(c, escala); });
    instalacao.seguinte =
        criaBanco(caminhoExercicio(raiz.path(), kExercicio + 1), "accounting_schema.sql",
                  [&](fb::Connection& c) { return preencheExercicioSeguinte(c, escala); });

    // The code tables are the suite's, not the municipality's: the fixture's chart and states.
    const QString tabdef = raiz.filePath(QStringLiteral("dados/TABDEF"));
    criaBanco(tabdef + QStringLiteral("/TCE_PCASP.FDB"), "pcasp_schema.sql", [](fb::Connection& c) {
        rodaScript(c, "pcasp_data.sql");
        return 0;
    });
    escreveTabelasVIZID(tabdef);
    // The revenue codes of the earlier classification, which the relation screens show.
    gravaArquivo(tabdef + QStringLiteral("/VIZID_RECEITA_2016.XML"),
                 leArquivo(fixture("vizid/VIZID_RECEITA_2016.XML")));

    QDir().mkpath(raiz.filePath(QStringLiteral("exe")));
    gravaArquivo(raiz.filePath(QStringLiteral("exe/TALV.INI")),
                 "[TALV]\r\nAno=" + QByteArray::number(kExercicio) +
                     "\r\nServidor=\r\nCaminho_Base_Dados=" +
                     raiz.filePath(QStringLiteral("dados/")).toUtf8() + "\r\n");
    // The generation screen's output folder, remembered as the screen remembers a chosen one
    // (the folder and its separator), so a first generation has a folder to write into.
    instalacao.pastaDeclaracao = raiz.filePath(QStringLiteral("declaracao"));
    if (!QDir().mkpath(instalacao.pastaDeclaracao))
        throw std::runtime_error("cannot make " + instalacao.pastaDeclaracao.toStdString());
    ini::IniFile(QFileInfo(caminhoExercicio(raiz.path(), kExercicio)).path() +
                 QStringLiteral("/VIZIDTALV.INI"))
        .writeString(QStringLiteral("VIZID"), QStringLiteral("CAMINHO"),
                     QDir::toNativeSeparators(instalacao.pastaDeclaracao) + QDir::separator());
    // Sample values only: a real installation gives the ones agreed with its main module.
    gravaArquivo(raiz.filePath(QStringLiteral("vizid.ini")),
                 "[VIZID]\r\nPastaIni=" + raiz.filePath(QStringLiteral("exe")).toUtf8() +
                     "\r\nValorLancamento=xy\r\nClasseModuloPrincipal=AmostraModuloPrincipal\r\n"
                     "TextoAutenticacao=AMOSTRA0000000000A\r\nChaveAutenticacao=.,;:\r\n");
    return instalacao;
}

} // namespace amostra
