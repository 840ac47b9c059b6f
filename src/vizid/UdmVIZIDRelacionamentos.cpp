// The check, before a generation, that the accounting records are related to VIZID codes that
// exist in the current code tables.

#include "vizid/UdmVIZID.h"

#include "data/BaseDados.h"
#include "data/ConfigPaths.h"
#include "data/Helpers.h"
#include "platform/ini/IniFile.h"

#include <QFileInfo>

namespace {

// The records a kind examines: the column that holds their VIZID code and the FROM/WHERE text
// that selects them (ending in a condition, so that more can be appended with AND).
struct Registros
{
    // Carries the table alias used in the FROM text, so the two must change together.
    QString coluna;
    QString origem;
};

// Budgetary revenue records of a revenue-table code, deductions left out.
Registros registrosReceita()
{
    // EXISTS is used rather than a join so that a code found several times in RECTAB does not
    // multiply the records. A null EXTRA counts as budgetary. FILTRO_CODRE is read at each call
    // and must already be filled: with an empty one the text would end in a bare AND.
    return {QStringLiteral("R.CONTA_VIZID_2016"),
            QStringLiteral(" FROM RECDIS R WHERE (COALESCE(R.EXTRA, 'N') = 'N')"
                           " AND EXISTS (SELECT 1 FROM RECTAB RT WHERE RT.CODRE = R.CODRE) AND ") +
                FILTRO_CODRE};
}

Registros registrosDespesa()
{
    return {QStringLiteral("T.CONTA_VIZID_2016"), origemDespesaSaude()};
}

Registros registrosDo(const QString& tipo)
{
    // The first letter alone decides; anything not starting with a capital R is treated as
    // expense.
    return tipo.startsWith(QLatin1Char('R')) ? registrosReceita() : registrosDespesa();
}

QString mensagemRelacionamento(const QString& tipo, const QString& problema, const QString& ano)
{
    // The kind that selects the records is also printed here, so its wording reaches the user.
    return QStringLiteral("Existe(m) Conta(s) de ") + tipo + QLatin1Char(' ') + problema +
           QStringLiteral(" em ") + ano +
           QStringLiteral("! Acesse o Menu Relacionamento das Tabelas!");
}

} // namespace

QString origemDespesaSaude()
{
    // The outer parentheses hold both EXISTS tests together, so a condition appended with AND
    // applies to the whole OR and not just its second half. Rows are categories, not expense
    // records: a category used by fifty records appears once. A null EXTRA is read as empty and so
    // stays in.
    return QStringLiteral(
        " FROM TABCATEC T WHERE (EXISTS (SELECT 1 FROM DESDIS D"
        " WHERE D.CATEGORIA = T.CATEGORIA AND D.GRUPO = T.GRUPO"
        " AND D.MODALIDADE = T.MODALIDADE AND D.ELEMENTO = T.ELEMENTO"
        " AND D.DESDOBRO = T.DESDOBRO AND COALESCE(D.EXTRA, '') <> 'S'"
        " AND D.FUNCAO = '10')"
        " OR EXISTS (SELECT 1 FROM DESPES E INNER JOIN DESDIS D ON D.FICHA = E.FICHA"
        " WHERE E.CATEGORIA = T.CATEGORIA AND E.GRUPO = T.GRUPO"
        " AND E.MODALIDADE = T.MODALIDADE AND E.ELEMENTO = T.ELEMENTO"
        " AND E.DESDOBRO = T.DESDOBRO AND COALESCE(D.EXTRA, '') <> 'S'"
        " AND D.FUNCAO = '10'))");
}

// The steps stop at the first failure, so the user sees one message at a time and expenses are not
// examined until revenue passes. Each table must load right before its invalid-code check, because
// both kinds share cdsXML. The result is inverted: true means a problem.
bool TdmVIZID::VERIFICA_RELACIONAMENTOS(const QString& ANO)
{
    const QString receita = QStringLiteral("Receita");
    const QString despesa = QStringLiteral("Despesa");
    const bool passou =
        VERIFICA_SEM_RELACIONAMENTO(receita, ANO) && CARREGA_TABELA_VIZID(ARQUIVO_SIOPE_RECEITA) &&
        VERIFICA_RELACIONAMENTO_INVALIDO(receita, ANO) &&
        VERIFICA_SEM_RELACIONAMENTO(despesa, ANO) && CARREGA_TABELA_VIZID(ARQUIVO_SIOPE_DESPESA) &&
        VERIFICA_RELACIONAMENTO_INVALIDO(despesa, ANO);
    return !passou;
}

// The year picks the connection only; the SQL text has no condition on it. An empty year stays on
// the exercise's database. Both checks reuse this one query, so opening it discards the previous
// rows.
void TdmVIZID::abreConsulta(const QString& sql, const QString& ano)
{
    // Another year than the exercise is the next exercise's, the only other database at hand.
    const bool seguinte = !ano.isEmpty() && ano != dm->Cadcli->Exercicio();
    qrAux_Atual.close();
    qrAux_Atual.setConnection(seguinte ? &dm->ConexaoSeg : &dm->Conexao);
    qrAux_Atual.setSql(sql);
    qrAux_Atual.open();
}

bool TdmVIZID::VERIFICA_SEM_RELACIONAMENTO(const QString& tipo, const QString& ano)
{
    const Registros r = registrosDo(tipo);
    // Null and empty text both count as unrelated. The condition is in parentheses so that its OR
    // does not escape the selection before it.
    abreConsulta(QStringLiteral("SELECT COUNT(*) AS TOT") + r.origem + QStringLiteral(" AND (") +
                     r.coluna + QStringLiteral(" IS NULL OR ") + r.coluna +
                     QStringLiteral(" = '')"),
                 ano);
    if (qrAux_Atual.value(QStringLiteral("TOT")).toLongLong() > 0) {
        MensagemOK(mensagemRelacionamento(tipo, QStringLiteral("sem relacionamento"), ano),
                   TipoDialogo::Informacao);
        return false;
    }
    return true;
}

bool TdmVIZID::CARREGA_TABELA_VIZID(const QString& arquivo)
{
    const QString caminho =
        ini::IniFile::findCaseInsensitive(getCaminhoBanco(QStringLiteral("TD")), arquivo);
    // An unset file name is reported as a missing table. Returning here leaves cdsXML with
    // whatever it held before, which is why the caller must not go on to the lookups.
    if (arquivo.isEmpty() || !QFileInfo(caminho).isFile()) {
        MensagemOK(mensagemTabelaAusente(caminho), TipoDialogo::Informacao);
        return false;
    }
    cdsXML.close();
    cdsXML.loadFromFile(caminho);
    // The lookup by code in the next check relies on this order.
    cdsXML.setIndexFieldNames(QStringLiteral("CODIGO"));
    cdsXML.first();
    return true;
}

// Takes up the records that have a code and looks each one up in cdsXML, which must already hold
// the table of the same kind. The field is read without its alias, so both kinds need a column
// named CONTA_VIZID_2016. Records sharing a bad code are each counted, but only zero or more
// matters.
bool TdmVIZID::VERIFICA_RELACIONAMENTO_INVALIDO(const QString& tipo, const QString& ano)
{
    const Registros r = registrosDo(tipo);
    abreConsulta(QStringLiteral("SELECT ") + r.coluna + r.origem + QStringLiteral(" AND (") +
                     r.coluna + QStringLiteral(" IS NOT NULL) AND (") + r.coluna +
                     QStringLiteral(" <> '')"),
                 ano);
    int invalidos = 0;
    for (qrAux_Atual.first(); !qrAux_Atual.eof(); qrAux_Atual.next())
        if (!cdsXML.findKey({qrAux_Atual.value(QStringLiteral("CONTA_VIZID_2016")).toString()}))
            ++invalidos;
    if (invalidos > 0) {
        MensagemOK(mensagemRelacionamento(tipo, QStringLiteral("com relacionamento inválido"), ano),
                   TipoDialogo::Informacao);
        return false;
    }
    return true;
}
