#include "vizid/GeraBimestralSQLLinhasFixas.h"

#include "vizid/GeraBimestralRegras.h"

#include <QStringList>

namespace geracaosql {

namespace {

// Committed, liquidated and paid of the health commitments of the modalities whose reference
// year of the minimum limit is the line's year.
QString execucaoPorModalidade(const Periodo& p, const char* modalidades, int ano)
{
    return QStringLiteral(
               "SELECT COALESCE(SUM(Y.VADEM),0) AS EMPENHADO,\n"
               "       COALESCE((SELECT SUM(V.VADEM)\n"
               "                   FROM VIEWLIQ V\n"
               "                  INNER JOIN DESPES Y ON Y.PKEMP = V.PKEMP\n"
               "                  INNER JOIN DESDIS D ON D.FICHA = Y.FICHA\n"
               "                  WHERE D.MODALIDADE IN (%1) AND D.FUNCAO = '10'\n"
               "                    AND COALESCE(D.EXTRA, 'N') = 'N'\n"
               "                    AND V.DATAE <= '%2' AND Y.ANO_REF = '%3'),0) AS LIQUIDADO,\n"
               "       COALESCE((SELECT SUM(V.VALOR)\n"
               "                   FROM RATEIO_PAGAMENTO V\n"
               "                  INNER JOIN DESPES Y ON Y.PKEMP = V.PKEMP\n"
               "                  INNER JOIN DESDIS D ON D.FICHA = Y.FICHA\n"
               "                  WHERE D.MODALIDADE IN (%1) AND D.FUNCAO = '10'\n"
               "                    AND COALESCE(D.EXTRA, 'N') = 'N'\n"
               "                    AND V.DTLAN <= '%2' AND Y.ANO_REF = '%3'),0) AS PAGO\n"
               "  FROM DESPES Y\n"
               " INNER JOIN DESDIS D ON D.FICHA = Y.FICHA\n"
               " WHERE D.MODALIDADE IN (%1) AND D.FUNCAO = '10'\n"
               "   AND Y.DATAE <= '%2' AND COALESCE(D.EXTRA, 'N') = 'N'\n"
               "   AND Y.ANO_REF = '%3'")
        .arg(QLatin1String(modalidades), p.final, QString::number(ano));
}

// The lines of the cash-availability section: the name the query gives the line and its line
// kind, or 0 for a line that is always zero. The names of the federal SUS blocks repeat the
// federal transfers' name before their own.
struct LinhaCaixa
{
    const char* nome;
    int tipo;
    bool blocoFederal = false;
};

constexpr const char* kFundoAFundoFederal =
    "Fonte: Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal";

constexpr LinhaCaixa kLinhasCaixa[] = {
    {"Fonte: Recursos Ordinários", 1},
    {"Fonte: Receitas de Impostos e de Transferências de Impostos - Saúde", 0},
    {"ASPS", 3},
    {"NÃO ASPS", 0},
    {kFundoAFundoFederal, 0},
    {"Bloco de Manutenção ASPS", 6, true},
    {"Bloco de Manutenção ASPS - COVID-19 - 21CO", 7, true},
    {"Bloco de Estruturação ASPS", 8, true},
    {"Bloco de Estruturação ASPS - COVID-19 - 21CO", 9, true},
    {"Fonte: Transferências provenientes do Governo Federal - Vencimento dos Agentes "
     "Comunitários",
     10},
    {"Fonte: Assistência Financeira destinada a complementação dos Pisos Salariais da "
     "Enfermagem",
     11},
    {"Fonte: Transferências Fundo a Fundo de recursos do SUS provenientes do Governo Estadual", 12},
    {"Fonte: Transferências de Convênios destinadas à Saúde", 13},
    {"Fonte: Transferências da União - Inciso I do art. 5º da Lei Complementar 173/2020", 14},
    {"Fonte: Operações de Crédito destinadas à Saúde", 15},
    {"Fonte: Royalties do Petróleo destinados à Saúde", 16},
    {"Outros Recursos Destinados à Saúde", 17},
};

const QString kAliasCaixa = QStringLiteral("Z");
const QString kAliasConsorcio = QStringLiteral("CONS_FICHA");
const QString kAliasRestos = QStringLiteral("DESPES");
const QString kAliasAgrupado = QStringLiteral("G");

// A per-year amount of the remaining-payables sections: what is summed, from which rows, under
// which conditions; the processing kind and the inscription year are added per column.
struct SomaRestos
{
    QString soma;
    QStringList origem;    // the FROM table and its joins
    QStringList condicoes; // joined by AND
};

// FROM and WHERE of one year's amount, indented by recuo: the joins and WHERE one column
// before FROM, each further condition on a line of its own.
QString corpo(const SomaRestos& s, const char* rproc, int ano, const QString& recuo)
{
    QStringList condicoes = s.condicoes;
    condicoes << QStringLiteral("(DESDIS.RPROC = '%1')").arg(QLatin1String(rproc))
              << QStringLiteral("(COALESCE(DESPES.ANO_RESTO,EXTRACT(YEAR FROM DESPES.DATAE))) "
                                "= '%1'")
                     .arg(ano);
    return QStringLiteral("%1  FROM %2\n%1 WHERE %3")
        .arg(recuo, s.origem.join(QLatin1Char('\n') + recuo + QLatin1Char(' ')),
             condicoes.join(QLatin1Char('\n') + recuo + QStringLiteral("   AND ")));
}

// "COALESCE((SELECT SUM(..) FROM .. WHERE ..),0)", indented under its column.
QString subSelect(const SomaRestos& s, const char* rproc, int ano)
{
    return QStringLiteral("COALESCE((SELECT %1\n%2),0)")
        .arg(s.soma, corpo(s, rproc, ano, QString(17, QLatin1Char(' '))));
}

// The pairs (processed, unprocessed) of the twelve inscription years before the exercise, in
// the columns V<primeira>, V<primeira + 1>, then every three numbers further. The processed
// amount of the first year is the main select's own aggregate.
QString porAnoDeInscricao(const Periodo& p, const SomaRestos& s, int primeira,
                          const QStringList& colunasAntes)
{
    QStringList colunas = colunasAntes;
    for (int j = 0; j < 12; ++j) {
        const int ano = p.ano - 1 - j;
        const int v = primeira + 3 * j;
        colunas << (j == 0 ? QStringLiteral("COALESCE(%1,0)").arg(s.soma)
                           : subSelect(s, "S", ano)) +
                       QStringLiteral(" AS V%1").arg(v);
        colunas << subSelect(s, "N", ano) + QStringLiteral(" AS V%1").arg(v + 1);
    }
    return QStringLiteral("SELECT %1\n%2")
        .arg(colunas.join(QStringLiteral(",\n       ")), corpo(s, "S", p.ano - 1, QString()));
}

// Commitments and their movements on the extra-budget records of the earlier years' health
// payables, of the sources of the line kind (any source for kind 0).
SomaRestos movimentosRestos(const Periodo& p, int tipo, const char* soma, const char* sinal)
{
    SomaRestos s{QLatin1String(soma),
                 {QStringLiteral("DESPES"), QStringLiteral("INNER JOIN DESDIS ON DESDIS.FICHA = "
                                                           "DESPES.FICHA")},
                 {QStringLiteral("DESPES.VADEM %1 0").arg(QLatin1String(sinal)),
                  QStringLiteral("DESPES.DATAE <= '%1'").arg(p.final),
                  QStringLiteral("DESDIS.EXTRA = 'S'"), QStringLiteral("DESDIS.BALCO LIKE '3211%'"),
                  QStringLiteral("DESPES.CFPRO_ANT LIKE '10%'")}};
    if (tipo != 0) // after the balance account, where the sections' statements have it
        s.condicoes.insert(4, RETORNA_FILTRO_FONTE(tipo, kAliasRestos).trimmed());
    return s;
}

// Payments of the earlier years' health payables, of the sources of the line kind (any source
// for kind 0).
SomaRestos pagamentosRestos(const Periodo& p, int tipo)
{
    SomaRestos s{QStringLiteral("SUM(RATEIO_PAGAMENTO.VALOR)"),
                 {QStringLiteral("RATEIO_PAGAMENTO"),
                  QStringLiteral("INNER JOIN DESPES ON DESPES.PKEMP = RATEIO_PAGAMENTO.PKEMP"),
                  QStringLiteral("INNER JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA")},
                 {QStringLiteral("(RATEIO_PAGAMENTO.DTLAN <= '%1')").arg(p.final),
                  QStringLiteral("(DESDIS.EXTRA = 'S' AND DESDIS.BALCO LIKE '3211%')"),
                  QStringLiteral("(DESPES.CFPRO_ANT LIKE '10%')")}};
    if (tipo != 0)
        s.condicoes << RETORNA_FILTRO_FONTE(tipo, kAliasRestos).trimmed();
    return s;
}

// The marks of the line kinds a grouped row's source (column FONTE_STN of alias G) is of: T1 to
// T17, 1 or 0, worked out by the database with the kinds' own conditions.
QString marcasDosTipos()
{
    QStringList marcas;
    for (int tipo = 1; tipo <= kTiposLinhaFonte; ++tipo)
        marcas << QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END AS T%2")
                      .arg(RETORNA_FILTRO_FONTE(tipo, kAliasAgrupado).trimmed())
                      .arg(tipo);
    return marcas.join(QStringLiteral(",\n       "));
}

// The amounts of a per-year section grouped by source, processing kind and inscription year,
// each row with its line-kind marks.
QString porFonteEAno(const SomaRestos& s)
{
    return QStringLiteral(
               "SELECT %1,\n"
               "       CASE WHEN G.RPROC = 'S' THEN 'S' WHEN G.RPROC = 'N' THEN 'N' END AS RPROC,\n"
               "       G.ANO, G.VALOR\n"
               "  FROM (SELECT DESPES.FONTE_STN, DESDIS.RPROC,\n"
               "               (COALESCE(DESPES.ANO_RESTO,EXTRACT(YEAR FROM DESPES.DATAE))) AS "
               "ANO,\n"
               "               %2 AS VALOR\n"
               "          FROM %3\n"
               "         WHERE %4\n"
               "         GROUP BY 1, 2, 3) G")
        .arg(marcasDosTipos(), s.soma, s.origem.join(QStringLiteral("\n         ")),
             s.condicoes.join(QStringLiteral("\n           AND ")));
}

// Processed or unprocessed payables of the health function at 31 December of the exercise.
QString aPagarNoFimDoAno(const char* coluna, const QString& filtroFonte)
{
    return QStringLiteral(
               "COALESCE((SELECT SUM(A.%1)\n"
               "                   FROM CALCULA_APAGAR('31.12.'||(SELECT MEXER FROM CADCLI)) A\n"
               "                  INNER JOIN DESPES ON DESPES.PKEMP = A.PKEMP\n"
               "                  INNER JOIN DESDIS ON DESDIS.FICHA = A.FICHA\n"
               "                  WHERE ((DESDIS.CFPRO LIKE '10%'\n"
               "                          AND COALESCE(DESDIS.EXTRA, 'N') = 'N') OR\n"
               "                         (DESPES.CFPRO_ANT LIKE '10%' AND DESDIS.EXTRA = 'S'))\n"
               "                    AND %2),0)")
        .arg(QLatin1String(coluna), filtroFonte);
}

} // namespace

QString rapCancelados(const Periodo& p, int ano)
{
    return execucaoPorModalidade(p, "35,45,75,95", ano);
}

QString rapNaoCumprido(const Periodo& p, int ano)
{
    return execucaoPorModalidade(p, "36,46,76,96", ano);
}

QString dispCaixa(const Periodo& p, const QString& filtroFundo)
{
    QStringList selects;
    for (const LinhaCaixa& linha : kLinhasCaixa) {
        const QString nome = linha.blocoFederal
                                 ? QString::fromUtf8(kFundoAFundoFederal) + QStringLiteral(" - ") +
                                       QString::fromUtf8(linha.nome)
                                 : QString::fromUtf8(linha.nome);
        if (linha.tipo == 0) {
            selects << QStringLiteral("SELECT '%1' AS NOME_LINHA,0 AS FUNDO, 0 AS CONSORCIO "
                                      "FROM CADCLI")
                           .arg(nome);
            continue;
        }
        selects << QStringLiteral("SELECT '%1' AS NOME_LINHA,\n"
                                  "       COALESCE(SUM(OD.CREDI - OD.DEBIT),0) AS FUNDO,\n"
                                  "       0 AS CONSORCIO\n"
                                  "  FROM ORDCAI OD\n"
                                  " INNER JOIN DESCON_DETALHE Z ON Z.CONTA = OD.CONTA AND "
                                  "Z.CONTAD = OD.CONTAD\n"
                                  " INNER JOIN DESCON Y ON Y.CONTA = Z.CONTA\n"
                                  " WHERE %2 %3 AND OD.DTLAN <= '%4'")
                       .arg(nome, RETORNA_FILTRO_FONTE(linha.tipo, kAliasCaixa).trimmed(),
                            filtroFundo.trimmed(), p.final);
    }
    return selects.join(QStringLiteral("\nUNION ALL\n"));
}

QString fonteCons(const Periodo& p, int tipo)
{
    // The statements are monthly: the month of the period's last day closes the period.
    const QString mes = p.final.mid(3, 2);
    return QStringLiteral(
               "SELECT COALESCE(SUM(CONS_P.VLR_EMPENHADO - CONS_P.VLR_EMPENHADOA), 0) AS "
               "EMPENHADO,\n"
               "       COALESCE(SUM(CONS_P.VLR_LIQUIDADO - CONS_P.VLR_LIQUIDADOA), 0) AS "
               "LIQUIDADO,\n"
               "       COALESCE(SUM(CONS_P.VLR_PAGO - CONS_P.VLR_PAGOA), 0) AS PAGO\n"
               "  FROM CONSORCIO_PDETALHE CONS_P\n"
               " INNER JOIN CONSORCIO_FICHA CONS_FICHA ON CONS_FICHA.CODIGO = CONS_P.CODFICHA\n"
               " INNER JOIN CONSORCIO_PREST CONS_PRE ON CONS_PRE.CODIGO = CONS_P.CODIGOPREST\n"
               " WHERE CONS_PRE.MESREF <= '%1'\n"
               "   AND CONS_FICHA.CFPRO LIKE '10%'\n"
               "   AND %2\n"
               "   AND CONS_PRE.ANOREF = %3")
        .arg(mes, RETORNA_FILTRO_FONTE(tipo, kAliasConsorcio).trimmed(), QString::number(p.ano));
}

QString rapInscritos(const Periodo& p, int tipo)
{
    const QString fonte = RETORNA_FILTRO_FONTE(tipo, kAliasRestos).trimmed();
    return porAnoDeInscricao(p, movimentosRestos(p, tipo, "SUM(DESPES.VADEM)", ">"), 3,
                             {aPagarNoFimDoAno("PROCESSADO", fonte) + QStringLiteral(" AS V0"),
                              aPagarNoFimDoAno("NPROCESSADO", fonte) + QStringLiteral(" AS V1")});
}

QString rapPagos(const Periodo& p, int tipo)
{
    return porAnoDeInscricao(p, pagamentosRestos(p, tipo), 0, {});
}

QString rapCancelPres(const Periodo& p, int tipo)
{
    return porAnoDeInscricao(p, movimentosRestos(p, tipo, "SUM(DESPES.VADEM * -1)", "<"), 0, {});
}

QString rapInscritosAgrupado(const Periodo& p)
{
    return porFonteEAno(movimentosRestos(p, 0, "SUM(DESPES.VADEM)", ">"));
}

QString rapPagosAgrupado(const Periodo& p)
{
    return porFonteEAno(pagamentosRestos(p, 0));
}

QString rapCancelPresAgrupado(const Periodo& p)
{
    return porFonteEAno(movimentosRestos(p, 0, "SUM(DESPES.VADEM * -1)", "<"));
}

QString aPagarNoFimDoAnoAgrupado()
{
    return QStringLiteral("SELECT %1,\n"
                          "       G.PROCESSADO, G.NPROCESSADO\n"
                          "  FROM (SELECT DESPES.FONTE_STN,\n"
                          "               SUM(A.PROCESSADO) AS PROCESSADO,\n"
                          "               SUM(A.NPROCESSADO) AS NPROCESSADO\n"
                          "          FROM CALCULA_APAGAR('31.12.'||(SELECT MEXER FROM CADCLI)) A\n"
                          "         INNER JOIN DESPES ON DESPES.PKEMP = A.PKEMP\n"
                          "         INNER JOIN DESDIS ON DESDIS.FICHA = A.FICHA\n"
                          "         WHERE ((DESDIS.CFPRO LIKE '10%'\n"
                          "                 AND COALESCE(DESDIS.EXTRA, 'N') = 'N') OR\n"
                          "                (DESPES.CFPRO_ANT LIKE '10%' AND DESDIS.EXTRA = 'S'))\n"
                          "         GROUP BY 1) G")
        .arg(marcasDosTipos());
}

} // namespace geracaosql
