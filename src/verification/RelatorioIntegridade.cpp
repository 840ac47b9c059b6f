/*
 * Builds the list of text lines that reports inconsistencies in an exercise's accounting database.
 * A Relatorio object runs a fixed sequence of checks; a check sends SQL over the current
 * connection, reads the rows into memory and appends headings and detail lines to one shared list.
 * Some checks test whether that list already has content before adding blank separator lines, so
 * their order affects the layout as well as the sequence of messages. Late in the sequence a
 * correction step also uses the previous exercise's connection, and the current connection is
 * taken again after it. Amounts pass through formataMascara on their way into the text.
 */
#include "verification/RelatorioIntegridade.h"

#include "common/FiltroEntidade.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/text/Convert.h"
#include "platform/text/Decimal.h"
#include "verification/CorrecaoEmpenhoExtra.h"
#include "verification/LinhasConsulta.h"
#include "verification/Verificacoes_Cadastro.h"

#include <QDate>
#include <QRegularExpression>

#include <utility>
#include <vector>

namespace integridade {
namespace {

// A carriage return placed inside a list entry, so that one entry can span several printed lines
// and still count as one element of the list.
const QChar kCR(13);
// Frames the urgent blocks: it is written before the block's text and, in the negative-balance and
// withholding checks, once more as a closing line.
const QString kUrgente =
    QStringLiteral("  ********************    URGENTE ***************************");

QString data(const QVariant& valor)
{
    return text::formatDateSlashes(valor.toDate());
}

// Brings a database value of unknown type to a decimal, so that formataMascara has one numeric
// path for every column.
text::Decimal decimalDe(const QVariant& valor)
{
    // A null amount counts as zero, which keeps sums and columns without a value printable.
    if (valor.isNull())
        return text::Decimal::fromInt(0);
    // A value that is already a Decimal is taken as it is; other types go through their text form
    // below.
    if (valor.metaType() == QMetaType::fromType<text::Decimal>())
        return valor.value<text::Decimal>();
    return text::Decimal::parse(valor.toString());
}

using linhasconsulta::Linha;
using linhasconsulta::linhas;

// Runs a statement without parameters and returns its rows as a vector, so the statement can end
// here while the caller walks the rows more than once. Queries with parameters build their own
// Statement, because the binds must come before the rows are read.
std::vector<Linha> consulta(fb::Connection& conexao, const QString& sql)
{
    fb::Statement st(conexao, sql);
    return linhas(st);
}

// Closes the object's connections however the report ends.
struct FechaConexoes
{
    TVerificacoesCadastro& verificacao;
    ~FechaConexoes() { verificacao.FechaConexoes(); }
};

class Relatorio
{
public:
    // Only stores references and the database number; no query runs until executa. Both arguments
    // must outlive the object.
    Relatorio(TVerificacoesCadastro& v, fb::Connection& anterior)
        : v_(v), anterior_(anterior), fdb_(v.FDB)
    {
    }

    // Runs the checks in report order and returns the collected lines. The connection pointer must
    // be set before the first check, since the checks dereference it without testing for null.
    QStringList executa()
    {
        // Declared before the first use of the connection, so its destructor runs last on a normal
        // return and also when a query throws.
        FechaConexoes fecha{v_};
        conexao_ = &v_.conexao();
        saldosNegativos();
        situacaoEmpenhos();
        receitasForaDoExercicio();
        empenhosForaDoExercicio();
        empenhosExtraEmFichaOrcamentaria();
        ordensSemEmpenho();
        if (v_.PCASP == QLatin1String("S"))
            controleVariacao();
        // The year is compared as text here, so this check runs for SP with exactly "2020" and for
        // no other spelling of the year.
        if (v_.UF == QLatin1String("SP") && v_.Mexer == QLatin1String("2020"))
            categoriasExcluidas();
        retencoes();
        lista_ += correcaoextra::corrige(v_, anterior_).linhas;
        // The correction may have closed and reopened the accounting connection.
        conexao_ = &v_.conexao();
        // The state is tested first, so the year is converted here for RR alone; 2018 itself is
        // included.
        if (v_.UF == QLatin1String("RR") && text::toInt32(v_.Mexer) >= 2018)
            fontesDivergentesRR();
        return lista_;
    }

private:
    // Produces the entity condition that callers append to their WHERE clause. They pass "AND"
    // because a condition already stands before it, and an empty alias where the query reads a
    // single table. Several callers join "order by" or "and not exists" directly to the result
    // without a leading blank, so a non-empty fragment has to end in a way that keeps the next
    // word apart.
    QString filtro(const char* alias, const char* keyword) const
    {
        return filtroEntidade(fdb_, QString::fromLatin1(alias), QString::fromLatin1(keyword));
    }

    // Lists the budget records whose balance is below zero, with instructions for the user ahead
    // of them.
    void saldosNegativos()
    {
        // The cast rounds to cents before the comparison, so a residue such as -0.001 becomes 0.00
        // and is not reported, while -0.01 is.
        const auto rows =
            consulta(*conexao_, QStringLiteral("SELECT A.EMPRESA, A.FICHA, A.SATUA FROM DESDIS "
                                               "A WHERE CAST(SATUA AS NUMERIC(14,2))<0 AND "
                                               "(A.EXTRA = 'N') ") +
                                    filtro("", "AND"));
        if (rows.empty())
            return;
        // The heading is written after the test for rows, so a database without negative balances
        // adds nothing to the report.
        lista_ << kUrgente
               << QStringLiteral("  As seguintes fichas de despesa estão com SALDOS DE DOTAÇÃO "
                                 "NEGATIVOS!!!")
               << QStringLiteral("  Providencie a correção da dotação através de decretos de "
                                 "suplementação ou com anulação de empenhos!!!")
               << QStringLiteral("  Esse erro só ocorre em casos que o banco de dados esta com "
                                 "problemas estruturais e com triggers de verificação de saldos "
                                 "desligadas ou com mal funcionamento!!!")
               << QStringLiteral("  O banco deve ser enviado ao suporte técnico ou Representação "
                                 "para correção e inspeção para verificar possível correção do "
                                 "problema!!!")
               << QStringLiteral("  Após corrigir os saldos o script 8943 deve ser executado "
                                 "novamente até que o banco possa ser enviado para correção !!!")
               << kUrgente;
        // The mask splits at its first '.', leaving "#" for the whole part and "0,00" for the
        // fraction. The three zeros there give three decimals and the comma turns on thousands:
        // -1234.5 is written as -1.234,500.
        for (const Linha& r : rows)
            lista_ << QStringLiteral("Ficha n.º ") + r.txt("FICHA") +
                          QStringLiteral(" --- Entidade: ") + r.txt("EMPRESA") +
                          QStringLiteral(" --SALDO DE DOTAÇÃO ") +
                          formataMascara(r["SATUA"], QStringLiteral("#.0,00"));
    }

    // Finds commitments whose committed, settled and paid totals contradict each other, then
    // writes up to three groups from a single query. A commitment can appear in more than one
    // group.
    void situacaoEmpenhos()
    {
        // The condition and the bind further down test the same thing, so the EMPRESA parameter is
        // in the SQL exactly when a value is bound to it. Change both together.
        const QString empresa =
            v_.Empresa.isEmpty() ? QString() : QStringLiteral(" AND DD.EMPRESA = :EMPRESA");
        // A totals each commitment and B adds one flag per kind of error. Algebraically PROCESSADO
        // equals VALIQ - VAPAG, the same as APROCESSAR, and NPROCESSADO equals VADEM - VALIQ, the
        // same as ALIQUIDAR. With VADEM 100, VALIQ 120 and VAPAG 50, APAGAR is 50, PROCESSADO 70
        // and NPROCESSADO -20, so C_APAGAR and C_ALIQUIDAR are 1 and C_APROCESSAR is 0.
        const QString sql =
            QStringLiteral(
                "WITH A AS (SELECT CS.PKEMP, CS.NEMPG, CS.TPEM, DD.EMPRESA, "
                "CAST(SUM(COALESCE(CS.VADEM,0)) AS NUMERIC(15,2)) AS VADEM, "
                "CAST(SUM(COALESCE(CS.VALIQ,0)) AS NUMERIC(15,2)) AS VALIQ, "
                "CAST(SUM(COALESCE(CS.VAPAG,0)) AS NUMERIC(15,2)) AS VAPAG, "
                "CAST(SUM(COALESCE(CS.VALIQ,0)) - SUM(COALESCE(CS.VAPAG,0)) AS NUMERIC(15,2)) "
                "AS APROCESSAR, "
                "CAST(SUM(COALESCE(CS.VADEM,0)) - SUM(COALESCE(CS.VAPAG,0)) AS NUMERIC(15,2)) "
                "AS APAGAR, "
                "CAST(SUM(COALESCE(CS.VADEM,0)) - SUM(COALESCE(CS.VALIQ,0)) AS NUMERIC(15,2)) "
                "AS ALIQUIDAR, "
                "CAST((SUM(COALESCE(CS.VADEM,0)) - SUM(COALESCE(CS.VAPAG,0))) - "
                "(SUM(COALESCE(CS.VADEM,0)) - SUM(COALESCE(CS.VALIQ,0))) AS NUMERIC(15,2)) "
                "AS PROCESSADO, "
                "CAST((SUM(COALESCE(CS.VADEM,0)) - SUM(COALESCE(CS.VAPAG,0))) - "
                "(SUM(COALESCE(CS.VALIQ,0)) - SUM(COALESCE(CS.VAPAG,0))) AS NUMERIC(15,2)) "
                "AS NPROCESSADO "
                "FROM CALCULA_SITUACAO(:DATA) CS "
                "INNER JOIN DESDIS DD ON DD.FICHA = CS.FICHA AND DD.DB = CS.DB "
                "WHERE (DD.EXTRA = 'N' OR (DD.EXTRA = 'S' AND DD.BALCO LIKE '3211%'))") +
            empresa + filtro("DD", "AND") +
            QStringLiteral(
                " GROUP BY CS.PKEMP, CS.NEMPG, CS.TPEM, DD.EMPRESA), "
                "B AS (SELECT A.*, "
                "CASE WHEN A.APAGAR < 0 OR A.PROCESSADO < 0 OR A.NPROCESSADO < 0 THEN 1 ELSE 0 "
                "END AS C_APAGAR, "
                "CASE WHEN A.APROCESSAR < 0 THEN 1 ELSE 0 END AS C_APROCESSAR, "
                "CASE WHEN A.ALIQUIDAR < 0 THEN 1 ELSE 0 END AS C_ALIQUIDAR FROM A) "
                "SELECT B.* FROM B WHERE B.C_APAGAR >= 1 OR B.C_APROCESSAR >= 1 OR "
                "B.C_ALIQUIDAR >= 1");
        fb::Statement st(*conexao_, sql);
        // The procedure gets the last day of the exercise as day.month.year text, for example
        // 31.12.2020, so the totals refer to the year's end.
        st.bind(QStringLiteral("DATA"), QStringLiteral("31.12.") + v_.Mexer);
        if (!v_.Empresa.isEmpty())
            st.bind(QStringLiteral("EMPRESA"), v_.Empresa);
        // The rows are read once and then walked three times, one pass per flag, which keeps the
        // lines of each kind together under their heading.
        const auto rows = linhas(st);
        const QString m = QStringLiteral("#,##0.00");
        // Tells whether the current group's heading has been written; it is reset before each
        // later pass.
        bool titulo = false;
        for (const Linha& r : rows)
            if (r["C_APAGAR"].toInt() >= 1) {
                // std::exchange returns the old value and stores true, so the heading goes out
                // before the first matching row and is skipped for the rest. A group without
                // matches gets no heading.
                if (!std::exchange(titulo, true))
                    lista_ << QStringLiteral(
                        "Inconsistência encontrada com o valor a pagar dos seguintes empenhos! "
                        "Tire a situação do empenho e verifique a possível solução!");
                lista_ << QStringLiteral("EMPENHO:") + r.txt("NEMPG") +
                              QStringLiteral(" A PAGAR:") + formataMascara(r["APAGAR"], m) +
                              QStringLiteral(" A PAGAR PROCESSADO:") +
                              formataMascara(r["PROCESSADO"], m) +
                              QStringLiteral(" A PAGAR NÃO PROCESSADO: ") +
                              formataMascara(r["NPROCESSADO"], m);
            }
        titulo = false;
        for (const Linha& r : rows)
            if (r["C_APROCESSAR"].toInt() >= 1) {
                if (!std::exchange(titulo, true))
                    lista_ << QStringLiteral("Inconsistência encontrada com o valor a pagar "
                                             "processado dos seguintes empenhos! Tire a situação "
                                             "do empenho e verifique a possível solução!");
                // The flag comes from APROCESSAR but the amount printed is PROCESSADO; both reduce
                // to settled minus paid, so the figure is the negative one that raised the flag.
                lista_ << QStringLiteral("ENTIDADE:") + r.txt("EMPRESA") +
                              QStringLiteral("->   EMPENHO:") + r.txt("NEMPG") +
                              QStringLiteral("     VALOR A PAGAR PROCESSADO ESTÁ NEGATIVO:") +
                              formataMascara(r["PROCESSADO"], m);
            }
        titulo = false;
        for (const Linha& r : rows)
            if (r["C_ALIQUIDAR"].toInt() >= 1) {
                if (!std::exchange(titulo, true))
                    lista_ << QStringLiteral(
                        "Inconsistência encontrada com o valor Liquidado maior que o empenhado "
                        "dos seguintes empenhos! Tire a situação do empenho e verifique a "
                        "possível solução!");
                // One list entry holds the whole block, split by carriage returns and closed by
                // two of them as a gap before the next. The six zeros pad the commitment number:
                // 42 becomes 000042.
                lista_ << QStringLiteral("ENTIDADE:") + r.txt("EMPRESA") +
                              QStringLiteral("->   EMPENHO:") +
                              formataMascara(r["NEMPG"], QStringLiteral("000000")) +
                              QLatin1Char('/') + r.txt("TPEM") + kCR +
                              QStringLiteral("     EMPENHADO:") + formataMascara(r["VADEM"], m) +
                              kCR + QStringLiteral("     LIQUIDADO:") +
                              formataMascara(r["VALIQ"], m) + kCR + kCR;
            }
    }

    // The exercise's first and last day; a year that is not a whole number fails.
    std::pair<QDate, QDate> exercicio() const
    {
        // The two date checks take their limits from here, so a year that cannot be converted
        // stops the report at the first of them.
        const int ano = text::toInt32(v_.Mexer);
        return {QDate(ano, 1, 1), QDate(ano, 12, 31)};
    }

    // Lists receipts dated outside the exercise. There is no heading, because each line carries
    // its own instruction.
    void receitasForaDoExercicio()
    {
        // Both limits belong to the exercise: the query looks for dates strictly before the first
        // or strictly after the last, so 1 January and 31 December pass. A null date satisfies
        // neither comparison and is not listed.
        const auto [inicio, fim] = exercicio();
        fb::Statement st(*conexao_,
                         QStringLiteral("SELECT NLANC, FICHA, DTLAN FROM RECEIT WHERE (DTLAN < "
                                        ":INICIO OR DTLAN > :FIM)") +
                             filtro("", "AND"));
        st.bind(QStringLiteral("INICIO"), inicio).bind(QStringLiteral("FIM"), fim);
        for (const Linha& r : linhas(st))
            lista_ << QStringLiteral("Receita Numero ") + r.txt("NLANC") +
                          QStringLiteral(" no dia ") + data(r["DTLAN"]) +
                          QStringLiteral("! Não podem haver receitas efetuadas fora do "
                                         "exercício! Altere a data ou zere a receita!");
    }

    // Lists commitments dated outside the exercise, in a block with a blank line before and after
    // it.
    void empenhosForaDoExercicio()
    {
        const auto [inicio, fim] = exercicio();
        // The join to DESDIS supplies the EXTRA flag and the entity filter's columns; the DB
        // column is part of the match because FICHA alone does not tell the databases apart.
        fb::Statement st(
            *conexao_,
            QStringLiteral("SELECT DESPES.NEMPG,despes.TPEM,despes.DATAE,despes.VADEM FROM DESPES "
                           "INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA AND "
                           "DESDIS.DB=DESPES.DB WHERE EXTRA='N' AND (DATAE<:INICIO OR "
                           "DATAE>:FIM) ") +
                filtro("DESDIS", "AND"));
        st.bind(QStringLiteral("INICIO"), inicio).bind(QStringLiteral("FIM"), fim);
        const auto rows = linhas(st);
        if (!rows.empty()) {
            lista_ << QString()
                   << QStringLiteral("ERRO:EXISTEM EMPENHOS COM DATA FORA DO EXERCÍCIO!")
                   << QStringLiteral("SOLUÇÃO: Altere a data dos empenhos abaixo para o data "
                                     "correta ou zere o valor do empenho!");
            for (const Linha& r : rows)
                lista_ << QStringLiteral("Empenho Numero ") + r.txt("NEMPG") + QLatin1Char('-') +
                              r.txt("TPEM") + QStringLiteral(" no valor de ") +
                              formataMascara(r["VADEM"], QStringLiteral("#,0.00")) +
                              QStringLiteral(" !");
            lista_ << QString();
        }
        // This looks at the whole list, not at this check's rows. Three blank lines therefore
        // follow whenever an earlier step has written something, even if no commitment was found
        // here.
        if (!lista_.isEmpty())
            lista_ << QString() << QString() << QString();
    }

    // Looks for commitments of type EX booked on a record whose EXTRA flag is 'N', that is, where
    // the two classifications contradict each other.
    void empenhosExtraEmFichaOrcamentaria()
    {
        // The sort by FICHA and then by commitment number keeps the commitments of one record next
        // to each other in the list.
        const auto rows = consulta(
            *conexao_, QStringLiteral("select a.*, b.empresa from despes a inner join desdis b on "
                                      "b.ficha = a.ficha and b.db=a.db where b.extra ='N' and "
                                      "a.tpem = 'EX' ") +
                           filtro("b", "AND") + QStringLiteral("order by b.ficha, a.nempg"));
        if (rows.empty())
            return;
        lista_ << QStringLiteral("Os seguintes empenhos estão classificadas com fichas "
                                 "Orçamentárias e com o Tipo do Empenho Extra-Orçamentário!!! ")
               << QStringLiteral(
                      "Entre na tela de empenho e efetue a alteração ou reincorpore!!! ");
        for (const Linha& r : rows)
            lista_ << QStringLiteral("Empenho n.º ") + r.txt("NEMPG") +
                          QStringLiteral(" - Entidade: ") + r.txt("EMPRESA");
    }

    // Lists payment orders marked COMP = 'S' that have no SUBORD row with the same order number
    // and DB.
    void ordensSemEmpenho()
    {
        // NOT EXISTS keeps one row per order; the match is made on ORDPG, whereas the line shown
        // to the user carries ORDPGSEQ.
        const auto rows = consulta(
            *conexao_, QStringLiteral("select a.* from ordpag a where a.comp = 'S' ") +
                           filtro("a", "AND") +
                           QStringLiteral("and not exists (select b.ordpg from subord b where "
                                          "b.ordpg = a.ordpg and b.db=a.db)"));
        if (rows.empty())
            return;
        lista_ << QStringLiteral("As seguintes Ordens de Pagamento estão pagas e não constam os "
                                 "empenhos!!! ")
               << QStringLiteral("Entre na Ordem de Pagamento (tecla F10) e efetue a correção!!! ");
        for (const Linha& r : rows)
            lista_ << QStringLiteral("Ordem de Pagamento n.º ") + r.txt("ORDPGSEQ") +
                          QStringLiteral(" - Entidade: ") + r.txt("EMPRESA");
    }

    // Compares the variation control of a revenue record between RECDIS and RECORC, matched by
    // FICHA and DB.
    void controleVariacao()
    {
        // COALESCE makes null and '0' the same value. Without it a null on one side would make the
        // comparison unknown and the row would drop out, even against '1'. The inner join to
        // RECTAB limits the list to records whose code has a row there.
        const auto rows = consulta(
            *conexao_,
            QStringLiteral("SELECT A.FICHA, B.CODRE, C.NOMRE, a.empresa FROM RECDIS A INNER JOIN "
                           "RECORC B ON B.FICHA = A.FICHA and  B.DB=A.DB INNER JOIN RECTAB C ON "
                           "C.CODRE = A.CODRE AND C.DB=A.DB WHERE "
                           "COALESCE(A.CONTR_VARIACAO,'0') <> COALESCE(B.CONTR_VARIACAO,'0') ") +
                filtro("A", "AND"));
        if (rows.empty())
            return;
        lista_ << QStringLiteral("As seguintes Fichas de Receita estão com o Controle de Variação "
                                 "divergente do Orçamento com o Contas!!! ");
        for (const Linha& r : rows)
            lista_ << QStringLiteral("Ficha n.º ") + r.txt("FICHA") + QLatin1Char('-') +
                          r.txt("CODRE") + QStringLiteral(" --- Entidade: ") + r.txt("EMPRESA");
    }

    // Lists commitments whose economic category is marked as excluded in TABCATEC.
    void categoriasExcluidas()
    {
        const QString empresa =
            v_.Empresa.isEmpty() ? QString() : QStringLiteral(" AND C.EMPRESA = :EMPRESA");
        // A category is matched on all five of its parts plus DB; leaving one out would pair a
        // commitment with neighbouring categories. A null EXCLUIDO counts as 'N', so only an
        // explicit 'S' is reported.
        fb::Statement st(
            *conexao_,
            QStringLiteral("SELECT A.NEMPG, A.FICHA, A.CATEC FROM DESPES A INNER JOIN TABCATEC B "
                           "ON B.CATEGORIA = A.CATEGORIA AND B.GRUPO = A.GRUPO AND B.MODALIDADE "
                           "= A.MODALIDADE AND B.ELEMENTO = A.ELEMENTO AND B.DESDOBRO = "
                           "A.DESDOBRO AND A.DB=B.DB INNER JOIN DESDIS C ON C.FICHA = A.FICHA "
                           "AND C.DB=A.DB WHERE COALESCE(B.EXCLUIDO,'N') = 'S' ") +
                empresa + filtro("A", "AND") + QStringLiteral(" ORDER BY A.NEMPG "));
        if (!v_.Empresa.isEmpty())
            st.bind(QStringLiteral("EMPRESA"), v_.Empresa);
        const auto rows = linhas(st);
        if (rows.empty())
            return;
        lista_ << QStringLiteral(
            "Os Empenhos abaixo estão com Categoria Econômica inválida para o AUDESP!!! ");
        for (const Linha& r : rows)
            lista_ << QStringLiteral("Empenho n.º ") + r.txt("NEMPG") +
                          QStringLiteral("- Ficha: ") + r.txt("FICHA") +
                          QStringLiteral(" --- Categoria: ") + r.txt("CATEC");
    }

    // Reports instalments that have a discount amount but no discount detail rows behind it.
    void retencoes()
    {
        // The left join with the null test keeps exactly the DESSUB rows that have no DESCSUB
        // partner. Two NUMSUB columns are selected, and the alias PARCELA keeps them apart because
        // rows are read by column name. COALESCE keeps entities whose INCORPORADO is null, which a
        // plain <> 'S' would drop. The closing sort is by entity, then commitment.
        const auto rows = consulta(
            *conexao_,
            QStringLiteral("select     desdis.empresa, despes.nempg, despes.tpem, viewliq.numsub, "
                           "dessub.numsub parcela, dessub.desco from dessub inner join viewliq "
                           "on viewliq.pk_viewliq=dessub.fk_viewliq inner join despes on "
                           "despes.pk_despes=viewliq.fk_despes inner join desdis on "
                           "desdis.pk_desdis=despes.fk_desdis inner join tabempresa E on "
                           "E.empresa = DESDIS.empresa left join descsub on "
                           "dessub.pk_dessub=descsub.fk_dessub where dessub.desco>0 and "
                           "descsub.fk_dessub is null and coalesce(E.Incorporado,'')<>'S' ") +
                filtro("dessub", "AND") + QStringLiteral("order by 1,2 "));
        if (rows.empty())
            return;
        // A separator is added when something precedes this block; as the first content of the
        // report it starts without a blank line.
        if (!lista_.isEmpty())
            lista_ << QString();
        lista_ << kUrgente
               << QStringLiteral("      As Liquidações e Parcelas listadas abaixo apresentam "
                                 "divergências nas retenções ")
               << QStringLiteral("  a princípio informadas na liquidação e que NÃO foram "
                                 "transportadas para a Parcela. ")
               << QStringLiteral("  Favor revisar as mesmas e fazer os ajustes na(s) Parcela(s) "
                                 "incluindo a(s) retenção(ões) ")
               << QStringLiteral("  necessária(s). Essa divergência afeta a Ordem de Pagamento, "
                                 "Baixa Empenho e Borderô também.");
        // Each arg call fills the lowest placeholders still open, so the calls must stay in the
        // order %1 to %6. The call with two texts fills %2 and %3 in one pass, so a percent sign
        // in the first cannot be taken for a placeholder by the second.
        for (const Linha& r : rows)
            lista_ << QStringLiteral("  - Entidade: %1 Liquidação %2 %3/%4 Parc. %5, valor "
                                     "descontos não encontrados na parcela R$ %6 ")
                          .arg(r["EMPRESA"].toLongLong())
                          .arg(r.txt("TPEM"), r.txt("NEMPG"))
                          .arg(r["NUMSUB"].toLongLong())
                          .arg(r["PARCELA"].toLongLong())
                          .arg(formataMascara(r["DESCO"], QStringLiteral("0.00")));
        lista_ << kUrgente;
    }

    // Compares six funding columns between the accounting and the budget tables and writes one
    // sentence per differing record, naming the parts that differ.
    void fontesDivergentesRR()
    {
        // The position in this array ties a column to its wording in kPecas, so the two arrays
        // must keep the same length and order.
        static const char* const kColunas[] = {"FONINDUSO", "FONCODIGO", "FONGRUPO",
                                               "FONRO",     "VINGRUPO",  "VINCODIGO"};
        // Builds one half of the query, for revenue or for expense. The two halves return the same
        // columns in the same order, which UNION ALL requires.
        auto parte = [](const char* tabela, const char* orcamento, const char* tipo) {
            QString flags;
            QString condicao;
            for (const char* c : kColunas) {
                const QString col = QString::fromLatin1(c);
                // IS DISTINCT FROM treats two nulls as equal and null against a value as
                // different, so a code filled in on one side only is reported; a plain <> would
                // miss it.
                const QString difere =
                    QStringLiteral("A.") + col + QStringLiteral(" IS DISTINCT FROM B.") + col;
                flags += QStringLiteral(", CASE WHEN ") + difere +
                         QStringLiteral(" THEN 'S' ELSE 'N' END AS ") + col.toLower() +
                         QStringLiteral("_Diferente");
                // The OR goes in from the second column on, so the condition begins with a
                // comparison and one differing column is enough to select the record.
                condicao += (condicao.isEmpty() ? QString() : QStringLiteral(" OR ")) + difere;
            }
            return QStringLiteral("SELECT '") + QString::fromLatin1(tipo) +
                   QStringLiteral("' AS TIPO, A.FICHA") + flags + QStringLiteral(" FROM ") +
                   QString::fromLatin1(tabela) + QStringLiteral(" A INNER JOIN ") +
                   QString::fromLatin1(orcamento) +
                   QStringLiteral(" B ON B.FICHA = A.FICHA WHERE ") + condicao;
        };
        // The sort by type and then by FICHA uses column positions, since a sort on a union refers
        // to the combined result.
        const auto rows = consulta(
            *conexao_, parte("RECDIS", "RECORC", "RECEITA") + QStringLiteral(" UNION ALL ") +
                           parte("DESDIS", "DESORC", "DESPESA") + QStringLiteral(" ORDER BY 1, 2"));
        // The pieces of a line, in the order of the flags.
        static const char* const kPecas[] = {
            "\"Identificador de Uso\" da Fonte de Recurso (IDUSO),",
            "\"Código\" da Fonte de Recurso,",
            "\"Grupo\" da Fonte de Recurso,",
            "\"Detalhamento\" da Fonte de Recurso (FONRO),",
            "\"Grupo\" do Código de Aplicação,",
            "\"Código\" do Código de Aplicação."};
        const struct
        {
            const char* tipo;
            const char* titulo;
        } passos[] = {{"DESPESA", "As seguintes Fichas da Despesa estão com informações "
                                  "divergentes no módulo contas e no módulo orçamento:"},
                      {"RECEITA", "As seguintes Fichas da Receita estão com informações "
                                  "divergentes no módulo contas e no módulo orçamento:"}};
        // Goes through the rows twice, expense first and revenue second, so the order of this
        // table sets the order of the groups.
        for (const auto& passo : passos) {
            bool titulo = false;
            for (const Linha& r : rows) {
                if (r.txt("TIPO").trimmed() != QLatin1String(passo.tipo))
                    continue;
                if (!std::exchange(titulo, true)) {
                    if (!lista_.isEmpty())
                        lista_ << QString();
                    lista_ << QString::fromUtf8(passo.titulo);
                }
                QString linha = QStringLiteral("Ficha ") + r.txt("FICHA") + QLatin1Char(':');
                for (int i = 0; i < 6; ++i) {
                    // Rebuilds the alias given in the query, for example foninduso_diferente for
                    // FONINDUSO. The case differs from the SQL text, so the lookup depends on
                    // Linha matching column names regardless of case.
                    const QByteArray flag = QByteArray(kColunas[i]).toLower() + "_diferente";
                    if (r.txt(flag.constData()).trimmed() == QLatin1String("S"))
                        linha += QLatin1Char(' ') + QString::fromUtf8(kPecas[i]);
                }
                // The pieces end in a comma except the last, which has its own full stop. If
                // FONINDUSO and FONCODIGO differ, the comma after the second piece becomes the
                // full stop; if VINCODIGO differs, the line already ends correctly.
                if (linha.endsWith(QLatin1Char(',')))
                    linha[linha.size() - 1] = QLatin1Char('.');
                lista_ << linha;
            }
        }
    }

    TVerificacoesCadastro& v_;
    // Passed on to the correction step; the checks themselves do not read from it.
    fb::Connection& anterior_;
    // Copied when the object is built, so the entity filter uses the same number for the whole
    // report.
    const int fdb_;
    // Null until executa sets it, and a plain pointer so that it can be set again after the
    // correction.
    fb::Connection* conexao_ = nullptr;
    QStringList lista_;
};

} // namespace

// Splits the mask at its first '.', rounds the value to the number of places after it, then
// rebuilds the whole part. With "#,##0.00", 1234.5 gives 1.234,50; with "0.00", which has no
// comma, it gives 1234,50.
QString formataMascara(const QVariant& valor, const QString& mascara)
{
    const qsizetype ponto = mascara.indexOf(QLatin1Char('.'));
    const QString inteira = ponto < 0 ? mascara : mascara.left(ponto);
    const QString fracao = ponto < 0 ? QString() : mascara.mid(ponto + 1);
    const bool milhares = mascara.contains(QLatin1Char(','));
    int decimais = 0;
    // Only '0' and '#' count as decimal places, so a comma after the point adds none. Both signs
    // print a digit here; the difference between them applies to the whole part.
    for (QChar c : fracao)
        if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            ++decimais;
    // The zeros before the point give the least number of whole digits: 1 for "#,##0.00", 6 for
    // "000000", 0 for "#.0,00".
    const int minimo = static_cast<int>(inteira.count(QLatin1Char('0')));

    QString digitos =
        text::formatDecimal(decimalDe(valor).rescaled(decimais), decimais, QLatin1Char(','));
    // The sign is taken off first, so that padding and grouping below count digits only.
    const bool negativo = digitos.startsWith(QLatin1Char('-'));
    if (negativo)
        digitos.remove(0, 1);
    const qsizetype virgula = digitos.indexOf(QLatin1Char(','));
    QString parteInteira = virgula < 0 ? digitos : digitos.left(virgula);
    // Keeps its leading comma, so it can be joined to the whole part as it stands.
    const QString parteFracao = virgula < 0 ? QString() : digitos.mid(virgula);
    // '#' places show only significant digits: "0" alone disappears when no '0' place asks.
    if (parteInteira == QLatin1String("0") && minimo == 0)
        parteInteira.clear();
    while (parteInteira.size() < minimo)
        parteInteira.prepend(QLatin1Char('0'));
    // Works from the right, so an inserted point does not shift the positions still to come. For
    // 1234567 the points go in at 4 and then at 1, giving 1.234.567; stopping at 0 prevents a
    // leading point.
    if (milhares)
        for (qsizetype i = parteInteira.size() - 3; i > 0; i -= 3)
            parteInteira.insert(i, QLatin1Char('.'));
    const QString resultado = parteInteira + parteFracao;
    // A negative value that has become zero at the mask's precision loses its sign, so the report
    // does not show -0,00.
    const bool zero = !resultado.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (negativo && !zero ? QStringLiteral("-") : QString()) + resultado;
}

QStringList VERIFICACOES_COM_ERRO(TVerificacoesCadastro& verificacao, fb::Connection& ConexaoAnt)
{
    return Relatorio(verificacao, ConexaoAnt).executa();
}

QStringList VERIFICACOES_COM_ERRO(TVerificacoesCadastro& verificacao)
{
    // The second connection takes over the current one's parameters except the path, which is
    // cleared so that it does not point at the current exercise's database.
    fb::ConnectionParams params = verificacao.conexao().params();
    params.path.clear();
    // A local object, so it stays alive until the report has been built and is destroyed on
    // return.
    fb::Connection anterior(params);
    return VERIFICACOES_COM_ERRO(verificacao, anterior);
}

} // namespace integridade
