#include "data/TrataErroBanco.h"

#include "data/ClasseCadcli.h"
#include "data/ConfigPaths.h"
#include "data/InstallationSettings.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>

namespace {

// Upper-casing that touches only the letters a to z: accented capitals must already be capitals
// in the text to match.
QString asciiUpper(QString text)
{
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return text;
}

// Input queued during the failed operation runs before the box.
void caixa(const QString& caption, const QString& texto, ui::Icon icon)
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    ui::messageBox(caption, texto, icon);
}

void atencao(const QString& texto)
{
    caixa(QStringLiteral("Atenção"), texto, ui::Icon::Warning);
}

void erro(const QString& texto)
{
    caixa(QStringLiteral("Erro"), texto, ui::Icon::Error);
}

// A line feed and the text from `inicio` (0-based) up to and including the next double quote,
// or to its end.
QString copiaAteAspas(const QString& Texto, qsizetype inicio)
{
    const qsizetype aspas = Texto.indexOf(QLatin1Char('"'), inicio);
    return QLatin1Char('\n') + Texto.mid(inicio, aspas < 0 ? -1 : aspas - inicio + 1);
}

// The exercise's accounting database, as the suite's ini file names it, on the module's account.
fb::ConnectionParams bancoDoExercicio()
{
    const QString pasta = getCaminhoIni(QStringLiteral("TALV.INI"));
    const ini::IniFile talv(ini::IniFile::findCaseInsensitive(pasta, QStringLiteral("talv.ini")));
    const QString ano = talv.readString(QStringLiteral("TALV"), QStringLiteral("Ano"));
    fb::ConnectionParams params;
    params.path = getCaminhoBanco(QStringLiteral("B")) + QStringLiteral("TALV") + ano +
                  QStringLiteral(".FDB");
    params.user = installation::databaseUser();
    params.password = installation::databasePassword();
    params.role = QStringLiteral("RoleName");
    params.dialect = 3;
    return params;
}

// VALOR of the module's parameter, trimmed; empty without a row.
QString parametroContas(fb::Connection& conexao, const char* parametro)
{
    fb::Statement consulta(
        conexao, QStringLiteral("SELECT A.* FROM CONFIG_TALV A WHERE A.modulo = 'CONTAS' AND "
                                "A.parametro = '%1' ")
                         .arg(QLatin1String(parametro)) +
                     filtroDBGlobal(QStringLiteral("A"), QStringLiteral("AND")));
    return consulta.fetch() ? consulta.value(QStringLiteral("VALOR")).toString().trimmed()
                            : QString();
}

// The unique key of the payment-discount details: explained only when the settings make the
// discount balance follow the revenue record's detail. Any failure ends the test unseen.
bool detalheDesconto(const QString& Texto)
{
    try {
        fb::Connection conexao(bancoDoExercicio());
        conexao.open();
        const QString receitaDetalhe = parametroContas(conexao, "RECEITA_DETALHE");
        const QString contaDesconto = parametroContas(conexao, "CTA_PAG_DESCO");
        bool mostrou = false;
        if (receitaDetalhe == QLatin1String("N") || receitaDetalhe == QLatin1String("ME") ||
            contaDesconto == QLatin1String("N")) {
            atencao(QStringLiteral(
                        "Violação de Chave Única de Detalhamento ao inserir descontos de "
                        "pagamento!\r\rConforme parametrizado, o sistema está controlando o saldo "
                        "financeiro do desconto pelo Detalhamento da Ficha de Receita. \r\r"
                        "Verifique se existe Detalhamento da Conta Corrente igual o Detalhamento "
                        "da Ficha de Receita. \r\rOBS: Esta verificação ocorre independente do "
                        "Detalhamento da Conta Corrente possuir data de encerramento. \r\r"
                        "Descrição do problema: \r") +
                    Texto);
            mostrou = true;
        }
        conexao.close();
        return mostrou;
    } catch (...) {
        return false;
    }
}

// The maintenance lock the suite's tools set in the registry row: who set it and why. False
// when the database cannot be read.
bool bancoBloqueado(const QString& Texto)
{
    try {
        fb::Connection conexao(bancoDoExercicio());
        conexao.open();
        {
            fb::Statement bloqueio(
                conexao, QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI"));
            const bool linha = bloqueio.fetch();
            auto campo = [&](const char* nome) {
                return linha ? bloqueio.value(QLatin1String(nome)).toString() : QString();
            };
            if (campo("BLOQBANCO") != QLatin1String("S"))
                erro(Texto);
            else
                erro(QStringLiteral("Atenção!!! \r\rOperação não permitida, banco de dados "
                                    "bloqueado para manutenção!\r\rA Operação será cancelada.\r\r"
                                    "Usuário responsável pelo bloqueio: ") +
                     campo("BLOQNOME") + QStringLiteral("\rMensagem do usuário: ") +
                     campo("BLOQMSG") + QStringLiteral("\r\rErro:") + Texto);
        }
        conexao.close();
        return true;
    } catch (...) {
        return false;
    }
}

// What follows a rule's fixed text.
enum class Anexo {
    Nada,
    Texto,      // the text as given
    AteAspas,   // from the rule's word up to and including the next double quote
    Maiusculas, // the upper-cased text
};

// The tests between the two that read the database; each that matches shows its box.
struct Regra
{
    const char* palavra;
    const char* outraPalavra; // also matches; may be null
    bool atencao;             // "Atenção" with the warning icon, else "Erro" with the error icon
    const char* texto;
    Anexo anexo;
};

constexpr Regra kRegras[] = {
    {"DEADLOCK", nullptr, true,
     "Ocorreram Problemas com conflito de transação! \r\rTente novamente! Se persistir o problema "
     "entre em contato com seu representante ou suporte técnico, informando o problema abaixo."
     "\r\rDescrição do problema: \r",
     Anexo::Texto},
    {"VALOR_MENOR_ANULADO", nullptr, false,
     "Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo devido já "
     "existir uma anulação! \rA Operação será cancelada.\r\r Checagem:",
     Anexo::AteAspas},
    {"FK_", nullptr, false,
     "Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar ou "
     "excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:",
     Anexo::AteAspas},
    {"UNIQUE INDEX", "PK_", false,
     "Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será "
     "cancelada.\r",
     Anexo::Maiusculas},
    {"MUST HAVE A VALUE", nullptr, false,
     "Atenção!!! \r\rCampo de Preenchimento Obrigatório!!!\r\rFavor Informar um Valor",
     Anexo::Nada},
    {"COLUMN UNKNOWN", nullptr, false,
     "Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar Atualização do "
     "TABDEF...\r\rPode ser Necessário Atualizar o Banco do Exercicio Anterior\r\rErro Campo Não "
     "Encontrado:",
     Anexo::Maiusculas},
};

QString anexo(const Regra& regra, const QString& Texto, const QString& maiusculas)
{
    switch (regra.anexo) {
    case Anexo::Nada:
        break;
    case Anexo::Texto:
        return Texto;
    case Anexo::AteAspas:
        return copiaAteAspas(Texto, maiusculas.indexOf(QString::fromUtf8(regra.palavra)));
    case Anexo::Maiusculas:
        return maiusculas;
    }
    return QString();
}

} // namespace

bool trataErroBanco(const QString& Texto)
{
    const QString maiusculas = asciiUpper(Texto);
    auto contem = [&](const char* palavra) {
        return palavra && maiusculas.contains(QString::fromUtf8(palavra));
    };
    bool mostrou = false;

    if (contem("UNQ1_DESCON_DETALHE") && contem("_RECEIT_DESCON_DETALHE") && contem("_DESCSUB") &&
        contem("_SUBORD"))
        mostrou = detalheDesconto(Texto);

    for (const Regra& regra : kRegras) {
        if (!contem(regra.palavra) && !contem(regra.outraPalavra))
            continue;
        const QString texto = QString::fromUtf8(regra.texto) + anexo(regra, Texto, maiusculas);
        if (regra.atencao)
            atencao(texto);
        else
            erro(texto);
        mostrou = true;
    }

    // A lock that cannot be read leaves the general box to close, whatever was shown before.
    if (contem("OPERAÇÃO NÃO PERMITIDA, BANCO DE DADOS BLOQUEADO!") || contem("FALHA CATASTRÓFICA"))
        mostrou = bancoBloqueado(Texto);

    if (!mostrou)
        erro(QStringLiteral("Ocorreram Problemas...\r") + Texto);
    return true;
}
