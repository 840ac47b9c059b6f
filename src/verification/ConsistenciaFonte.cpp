/*
 * Reports revenue and expense forms whose source or link data is empty or differs from the linked
 * extra form, after first filling gaps from one side to the other. A run fills the extra forms,
 * then works through revenue and expense in turn, and ends with checks that depend on the year and
 * the state; the report lines gather in one list. It is not a read-only check: the fills are
 * updates to the database, and the later queries see their effect. The hint text for a single pair
 * of forms can also be requested on its own.
 */
#include "verification/ConsistenciaFonte.h"

#include "common/FiltroEntidade.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/text/Convert.h"
#include "verification/LinhasConsulta.h"
#include "verification/Verificacoes_Cadastro.h"

#include <vector>

namespace consistenciafonte {
namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Null, empty and all-blank values count as empty. A zero does not, since its text is "0", so a
// use identifier of 0 is a filled one.
bool vazio(const QVariant& valor)
{
    return valor.isNull() || valor.toString().trimmed().isEmpty();
}

// The source-part columns that the extra forms take from their linked forms, in this order.
constexpr const char* kPartes[] = {"FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO"};

using linhasconsulta::Linha;
using linhasconsulta::linhas;

// A list of forms: the condition on A, when it runs and its heading (receita/despesa filled in).
enum class Quando { Sempre, RO, SP };
// One check run by lista for both sides; the alias A stands for RECDIS or DESDIS in turn, so a
// condition may only use columns that both tables have.
struct Lista
{
    // The entity filter is appended to this text with AND, so an OR at the outer level must stay
    // inside parentheses or part of the condition would escape the filter.
    const char* condicao;
    Quando quando;
    const char* titulo; // %1: receita or despesa
};
// Run before the detailed source is evened out, as none of these conditions looks at FONRO.
constexpr Lista kListasAntes[] = {
    {"A.FONINDUSO IS NULL AND (A.EXTRA = 'N' OR A.FICHA >= 9000) ", Quando::Sempre,
     "As seguintes fichas de %1 estão com a fonte iduso vazio !!!"},
    {"(TRIM(A.FONGRUPO) = '' OR A.FONGRUPO IS NULL) AND (A.EXTRA = 'N' OR A.FICHA >= 9000) ",
     Quando::Sempre, "As seguintes fichas de %1 estão com a fonte grupo vazio !!!"},
    {"(TRIM(A.FONCODIGO) = '' OR A.FONCODIGO IS NULL) AND (A.EXTRA = 'N' OR A.FICHA >= 9000) ",
     Quando::Sempre, "As seguintes fichas de %1 estão com a fonte código vazio !!!"},
};
// Run after acertaFonro, so the FONRO list names only forms that the fill could not complete.
constexpr Lista kListasDepois[] = {
    {"A.FONRO IS NULL AND (A.EXTRA = 'N' OR A.FICHA >= 9000) ", Quando::RO,
     "As seguintes fichas de %1 estão com a fonte detalhada vazia !!!"},
    {"(TRIM(A.VINGRUPO) = '' OR A.VINGRUPO IS NULL) AND (A.EXTRA = 'N' OR A.FICHA >= 9000) ",
     Quando::Sempre, "As seguintes fichas de %1 estão com a vínculo grupo vazio !!!"},
    {"(TRIM(A.VINCODIGO) = '' OR A.VINCODIGO IS NULL) AND (A.EXTRA = 'N' OR A.FICHA >= 9000) ",
     Quando::Sempre, "As seguintes fichas de %1 estão com a vínculo código vazio !!!"},
    {"(TRIM(A.VINGRUPO) = '001' AND TRIM(A.VINCODIGO) = '001') ", Quando::SP,
     "As seguintes fichas de %1 estão com a vínculo 001 001. Este vínculo é inválido para o "
     "AUDESP !!!"},
};

// One side of the report: revenue (RECDIS, prefix REC_) or expense (DESDIS, prefix DES_) forms.
struct Lado
{
    // Goes straight into the SQL text as a table name, so it has to remain a constant of the
    // program.
    const char* tabela;
    // Put before the column names of the linked form, so that they do not collide with the same
    // columns of EXTRA in one result row.
    const char* prefixo;
    const char* nome;  // in the headings
    const char* linha; // start of a divergence line
};
constexpr Lado kLados[] = {{"RECDIS", "REC_", "receita", "Ficha Rec. n.º "},
                           {"DESDIS", "DES_", "despesa", "Ficha Desp. n.º "}};

// Holds one run of the report: the sources of the data by reference and the lines collected so
// far. The object must not outlive the verification or the connection, and serves a single run,
// because the list is not emptied between runs.
class Relatorio
{
public:
    Relatorio(TVerificacoesCadastro& v, fb::Connection& c) : v_(v), c_(c), fdb_(v.FDB) {}

    // Runs the fills and checks in the order the report needs and returns the lines; an empty list
    // means that no check found a row.
    QStringList executa()
    {
        const QString habilFonro = parametro();
        // RO evens out the detailed source whatever the setting says; other states do so only when
        // the setting is S.
        const bool fonro = v_.UF == QLatin1String("RO") || habilFonro == QLatin1String("S");
        // Both sides fill the extra forms before either is reported, because the divergence query
        // compares forms with EXTRA and would otherwise list gaps that are about to be closed.
        for (const Lado& lado : kLados)
            preencheExtras(lado);
        for (const Lado& lado : kLados) {
            for (const Lista& l : kListasAntes)
                lista(lado, l);
            // A value that the revenue pass copies into an extra form is there for the expense
            // pass, which can hand it on to the linked expense forms.
            if (fonro)
                acertaFonro(lado);
            for (const Lista& l : kListasDepois)
                lista(lado, l);
            divergencias(lado);
        }
        // The year is converted only now, after the fills have been saved; if it is not a number,
        // the run fails here but those updates stay.
        const int ano = text::toInt32(v_.Mexer);
        if (ano >= 2019)
            fontesSTN();
        // MT and MG are left out of this check in every year.
        if (v_.UF != QLatin1String("MT") && v_.UF != QLatin1String("MG") && ano >= 2023)
            aplicacoesPermanentes();
        return lista_;
    }

private:
    QString filtro(const char* alias, const char* keyword) const
    {
        return filtroEntidade(fdb_, QString::fromLatin1(alias), QString::fromLatin1(keyword));
    }

    // Reads the whole result into memory, and the statement is gone on return. The callers can
    // therefore run updates on the same connection while looping, and those updates do not alter
    // the rows still to come.
    std::vector<Linha> consulta(const QString& sql)
    {
        fb::Statement st(c_, sql);
        return linhas(st);
    }

    // Looks up the setting that switches on the evening out of FONRO. Blanks around the value are
    // removed so that the comparison with S holds; without a row the result is an empty text,
    // which counts as switched off.
    QString parametro()
    {
        // The empty alias matches a statement whose table has none, so the filter must name its
        // column unqualified.
        fb::Statement st(c_, QStringLiteral("SELECT VALOR FROM CONFIG_TALV WHERE modulo = "
                                            ":MODULO AND parametro = :PARAMETRO ") +
                                 filtro("", "AND"));
        st.bind(QStringLiteral("MODULO"), QStringLiteral("CONTAS"))
            .bind(QStringLiteral("PARAMETRO"), QStringLiteral("HABIL_FONRO"));
        return st.fetch() ? st.value(0).toString().trimmed() : QString();
    }

    // Sets the column on every row of the table that the company and the extra form's number
    // select. The decision to fill is taken on the row read; the statement runs on the
    // connection and is saved on its own, so a later failure leaves it in place.
    void preenche(const QString& tabela, const QString& coluna, const QVariant& valor,
                  const QString& chave, const QVariant& empresa, const QVariant& extra)
    {
        // Table, column and key names cannot be bound as parameters and are joined into the text,
        // so callers should pass only fixed names; the values themselves are bound.
        fb::Statement(c_, QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + coluna +
                              QStringLiteral(" = :VALOR WHERE EMPRESA = :EMPRESA AND ") + chave +
                              QStringLiteral(" = :EXTRA") + filtro("", "AND"))
            .bind(QStringLiteral("VALOR"), valor)
            .bind(QStringLiteral("EMPRESA"), empresa)
            .bind(QStringLiteral("EXTRA"), extra)
            .execute();
    }

    // Copies source parts from linked forms into extra forms that lack them. A row is read when
    // the extra form misses use identifier, group or code and the linked form has at least one of
    // these. FONRO alone does not select a row, but is filled along with the others when one is
    // read.
    void preencheExtras(const Lado& lado)
    {
        const QString t = QString::fromLatin1(lado.tabela);
        const QString p = QString::fromLatin1(lado.prefixo);
        QString colunas;
        for (const char* c : kPartes)
            colunas += QStringLiteral(", C.") + QString::fromLatin1(c) + QStringLiteral(" AS ") +
                       p + QString::fromLatin1(c);
        const auto rows = consulta(
            QStringLiteral("SELECT A.EMPRESA, A.EXTRA, A.FONINDUSO, A.FONGRUPO, A.FONCODIGO, "
                           "A.FONRO") +
            colunas + QStringLiteral(" FROM EXTRA A LEFT JOIN ") + t +
            QStringLiteral(" C ON C.EMPRESA = A.EMPRESA AND C.FICHA_EXTRA = A.EXTRA AND C.DB=A.DB "
                           "WHERE ((A.FONINDUSO IS NULL) OR (TRIM(A.FONGRUPO) = '' OR A.FONGRUPO "
                           "IS NULL) OR (TRIM(A.FONCODIGO) = '' OR A.FONCODIGO IS NULL))  AND "
                           "((C.FONINDUSO IS NOT NULL) OR (TRIM(C.FONGRUPO) <> '' AND C.FONGRUPO "
                           "IS NOT NULL) OR (TRIM(C.FONCODIGO) <> '' AND C.FONCODIGO IS NOT "
                           "NULL)) ") +
            filtro("A", "AND"));
        // With several forms linked to one extra form each row fills in turn: the last one read
        // is what stays.
        for (const Linha& r : rows)
            for (const char* c : kPartes) {
                // Each part is decided separately, so an extra form that has a group but no code
                // keeps its group and receives only the code.
                const QString nome = QString::fromLatin1(c);
                const QVariant origem = r[p + nome];
                if (vazio(r[c]) && !vazio(origem))
                    preenche(QStringLiteral("EXTRA"), nome, origem, QStringLiteral("EXTRA"),
                             r["EMPRESA"], r["EXTRA"]);
            }
    }

    // The detailed source of an extra form and its linked forms: the empty side takes the other's;
    // an extra form's value goes to every form of the company linked to it.
    void acertaFonro(const Lado& lado)
    {
        const QString t = QString::fromLatin1(lado.tabela);
        const QString origem = QString::fromLatin1(lado.prefixo) + QStringLiteral("FONRO");
        const auto rows = consulta(
            QStringLiteral("SELECT A.EMPRESA, A.EXTRA, A.FONRO, B.FONRO AS ") + origem +
            QStringLiteral(" FROM EXTRA A LEFT JOIN ") + t +
            QStringLiteral(" B ON B.EMPRESA = A.EMPRESA AND B.FICHA_EXTRA = A.EXTRA AND B.DB=A.DB "
                           "WHERE ((A.FONRO IS NULL AND B.FONRO IS NOT NULL) OR (A.FONRO IS NOT "
                           "NULL AND B.FONRO IS NULL))  AND (B.EXTRA = 'N' OR B.FICHA >= 9000) ") +
            filtro("A", "AND"));
        // The query looks for nulls while vazio also counts blanks as empty. When one side is null
        // and the other only blanks, neither branch applies and nothing is written.
        for (const Linha& r : rows) {
            if (vazio(r["FONRO"]) && !vazio(r[origem]))
                preenche(QStringLiteral("EXTRA"), QStringLiteral("FONRO"), r[origem],
                         QStringLiteral("EXTRA"), r["EMPRESA"], r["EXTRA"]);
            else if (!vazio(r["FONRO"]) && vazio(r[origem]))
                preenche(t, QStringLiteral("FONRO"), r["FONRO"], QStringLiteral("FICHA_EXTRA"),
                         r["EMPRESA"], r["EXTRA"]);
        }
    }

    // Runs one list on one side and adds its heading and a line for each form found.
    void lista(const Lado& lado, const Lista& l)
    {
        // Tested before the query, so a list meant for another state does not touch the database.
        if ((l.quando == Quando::RO && v_.UF != QLatin1String("RO")) ||
            (l.quando == Quando::SP && v_.UF != QLatin1String("SP")))
            return;
        const auto rows = consulta(QStringLiteral("SELECT A.EMPRESA, A.FICHA FROM ") +
                                   QString::fromLatin1(lado.tabela) + QStringLiteral(" A WHERE ") +
                                   QString::fromLatin1(l.condicao) + filtro("A", "AND"));
        // The heading is decoded as UTF-8 because of its accents, and %1 takes the side's name,
        // receita or despesa.
        titulo(rows, QString::fromUtf8(l.titulo).arg(QString::fromLatin1(lado.nome)));
        for (const Linha& r : rows)
            fichaEntidade(r);
    }

    // Adds the heading only if rows follow, so a check that finds nothing leaves no trace in the
    // report. It has to be called before the lines are added.
    void titulo(const std::vector<Linha>& rows, const QString& texto)
    {
        if (!rows.empty())
            lista_ << texto;
    }
    void fichaEntidade(const Linha& r)
    {
        lista_ << QStringLiteral("Ficha n.º ") + r.txt("FICHA") +
                      QStringLiteral(" --- Entidade: ") + r.txt("EMPRESA");
    }

    // Lists forms numbered 9000 or higher that disagree with their extra form, each with a hint on
    // what to correct. The inner join leaves out forms that are linked to no extra form.
    void divergencias(const Lado& lado)
    {
        // COALESCE turns a null into -1, so for FONINDUSO and FONRO a null against a value counts
        // as a difference and two nulls as equal. The other columns use a plain comparison, which
        // in SQL is not true when either side is null; such a form appears only if another column
        // differs.
        const auto rows = consulta(
            QStringLiteral("SELECT A.EMPRESA, A.FICHA, A.FICHA_EXTRA FROM ") +
            QString::fromLatin1(lado.tabela) +
            QStringLiteral(
                " A INNER JOIN EXTRA B ON B.EMPRESA = A.EMPRESA AND B.EXTRA = A.FICHA_EXTRA AND "
                "B.DB=A.DB WHERE ((A.VINGRUPO <> B.VINGRUPO) OR (A.VINCODIGO <> B.VINCODIGO) OR "
                "(COALESCE(A.FONINDUSO,-1) <> COALESCE(B.FONINDUSO,-1)) OR (A.FONGRUPO <> "
                "B.FONGRUPO) OR (A.FONCODIGO <> B.FONCODIGO) OR (A.FONTE_STN <> B.FONTE_STN) OR "
                "(COALESCE(A.FONRO,-1) <> COALESCE(B.FONRO,-1))) AND (A.FICHA >= 9000) ") +
            filtro("A", "AND"));
        titulo(rows, QStringLiteral("Existe(m) divergência(s) entre vínculo ou fonte de recurso "
                                    "para as seguintes fichas de ") +
                         QString::fromLatin1(lado.nome) + QStringLiteral(" !!!"));
        // The hint runs up to seven queries for each form listed, so a long list of divergences
        // makes this the costly part of the run.
        for (const Linha& r : rows)
            lista_ << QString::fromUtf8(lado.linha) + r.txt("FICHA") +
                          QStringLiteral(" --- Ficha Extra: ") + r.txt("FICHA_EXTRA") +
                          QStringLiteral(" --- Entidade: ") + r.txt("EMPRESA") +
                          QStringLiteral("  ") + kCRLF +
                          dica(c_, fdb_, r.txt("FICHA"), r.txt("FICHA_EXTRA"));
    }

    // Runs four queries for records without an STN source, described by a local table so that they
    // share one loop.
    void fontesSTN()
    {
        const struct
        {
            const char* sql;
            // False sends the query as written, without an entity condition; the check on bank
            // account details does this and so covers every entity.
            bool filtrado;
            // The second heading is optional; nullptr marks it as absent.
            const char* titulos[2];
            const char* linha;
            // The column whose value identifies the record in the report line; the query must
            // select it together with EMPRESA.
            const char* numero;
        } listas[] = {
            {"SELECT A.EMPRESA, A.EXTRA FROM EXTRA A WHERE (TRIM(A.FONTE_STN) = '' OR A.FONTE_STN "
             "IS NULL) AND (SUBSTRING(A.BALCO FROM 1 FOR 4) NOT IN ('3211')) ",
             true,
             {"As seguintes Fichas Extras estão com a Fonte STN vazia!!! ", nullptr},
             "Extra n.º ",
             "EXTRA"},
            {"SELECT A.EMPRESA, A.FICHA FROM RECDIS A WHERE (TRIM(A.FONTE_STN) = '' OR "
             "A.FONTE_STN IS NULL) ",
             true,
             {"As seguintes Fichas Extras de Receitas estão com a Fonte STN vazia!!! ", nullptr},
             "Ficha n.º ",
             "FICHA"},
            {"SELECT A.EMPRESA, A.FICHA FROM DESDIS A WHERE (TRIM(A.FONTE_STN) = '' OR "
             "A.FONTE_STN IS NULL) AND (A.EXTRA = 'S' AND SUBSTRING(A.BALCO FROM 1 FOR 4) NOT IN "
             "('3211')) ",
             true,
             {"As seguintes Fichas Extras de Despesas estão com a Fonte STN vazia!!! ", nullptr},
             "Ficha n.º ",
             "FICHA"},
            {"SELECT DISTINCT B.EMPRESA, A.CONTA FROM DESCON_DETALHE A INNER JOIN DESCON B ON "
             "B.PK_DESCON = A.FK_DESCON WHERE (TRIM(A.FONTE_STN) = '' OR A.FONTE_STN IS NULL)",
             false,
             {"Detalhamentos de Contas Bancárias estão com a Fonte STN vazia!!! ",
              "Solução: Informe a Fonte STN para o Detalhamento da Conta através do cadastro de "
              "Conta Bancária."},
             "Conta n.º ",
             "CONTA"},
        };
        for (const auto& l : listas) {
            const auto rows =
                consulta(QString::fromUtf8(l.sql) + (l.filtrado ? filtro("A", "AND") : QString()));
            // Headings are added only when the query found something.
            if (rows.empty())
                continue;
            for (const char* t : l.titulos)
                if (t)
                    lista_ << QString::fromUtf8(t);
            for (const Linha& r : rows)
                lista_ << QString::fromUtf8(l.linha) + r.txt(l.numero) +
                              QStringLiteral(" --- Entidade: ") + r.txt("EMPRESA");
        }
    }

    // Looks for bank account details under accounts starting with 3114 that carry the indicator P,
    // either on the detail itself or on its account in CONPLA_TCE. No entity filter is added, so
    // the lines can refer to any entity.
    void aplicacoesPermanentes()
    {
        const auto rows = consulta(QStringLiteral(
            "SELECT DD.*,CASE WHEN (CT.IDENTIFICADOR_SUP_FINAN = 'P') THEN 'PLANO' ELSE 'DET' END "
            "AS ERRADO FROM DESCON_DETALHE DD INNER JOIN DESCON D ON D.PK_DESCON = DD.FK_DESCON "
            "INNER JOIN CONPLA_TCE CT ON CT.BALCO = DD.BALCO_TCE AND CT.DB = DD.DB WHERE "
            "((DD.ISF = 'P') OR (CT.IDENTIFICADOR_SUP_FINAN = 'P')) AND DD.BALCO_TALV LIKE "
            "'3114%' "));
        if (rows.empty())
            return;
        lista_ << QStringLiteral("ERRO: Existe Detalhamento de Aplicação Financeira (Conta "
                                 "Bancária) ou sua Conta Contábil com \"Identificador Superávit "
                                 "Financeiro\" igual a \"P\" ")
               << QStringLiteral("A partir de 2023 não é mais permitido!");
        for (const Linha& r : rows)
            lista_ << QStringLiteral("Conta Bancária n.º ") + r.txt("CONTA") +
                          QStringLiteral(" --- Detalhamento Número: ") + r.txt("CONTADNUM");
    }

public:
    // Builds the hint column by column: for each it compares the form, its extra form and the
    // auxiliary table, and adds text for the first problem that applies. It is static because it
    // needs no report state, which lets ReportFichaExtraMismatch call it without a run.
    static QString dica(fb::Connection& conexao, int fdb, const QString& Ficha,
                        const QString& FichaExtra)
    {
        // Each name serves both as the column and as the auxiliary table that lists its valid
        // values, so an entry works only if a table of that name exists. The order here is the
        // order of the hints.
        static const char* const kColunasDica[] = {
            "VINGRUPO", "VINCODIGO", "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONTE_STN", "FONRO"};
        QString resultado;
        for (const char* c : kColunasDica) {
            const QString col = QString::fromLatin1(c);
            const bool grupo = col == QLatin1String("VINGRUPO");
            // With the inner join, a VINGRUPO that lacks its extra form or its entry in the
            // auxiliary table gives no row and hence no hint. For the other columns the left join
            // keeps the row and leaves the missing side null, which the tests below turn into
            // text.
            const QString juncao =
                grupo ? QStringLiteral(" INNER JOIN ") : QStringLiteral(" LEFT JOIN ");
            // A VINCODIGO is looked up together with its group, so a code that exists only under
            // another group counts as not found.
            const QString condicaoV =
                col == QLatin1String("VINCODIGO")
                    ? QStringLiteral("V.VINGRUPO = A.VINGRUPO AND V.VINCODIGO = A.VINCODIGO")
                    : QStringLiteral("V.") + col + QStringLiteral(" = A.") + col;
            // The DB test of the auxiliary table belongs to the join condition and not to WHERE,
            // where it would drop the rows whose value has no entry.
            fb::Statement st(
                conexao, QStringLiteral("SELECT ") +
                             (grupo ? QString() : QStringLiteral("DISTINCT ")) +
                             QStringLiteral("A.") + col + QStringLiteral(" AS A, B.") + col +
                             QStringLiteral(" AS B, V.") + col +
                             QStringLiteral(" AS C FROM DESDIS A") + juncao +
                             QStringLiteral("EXTRA B ON B.EMPRESA = A.EMPRESA AND B.EXTRA = "
                                            "A.FICHA_EXTRA AND B.DB = A.DB") +
                             juncao + col + QStringLiteral(" V ON ") + condicaoV +
                             QStringLiteral(" AND V.DB = A.DB WHERE (A.FICHA = :FICHA OR B.EXTRA = "
                                            ":EXTRA)") +
                             filtroEntidade(fdb, QStringLiteral("A"), QStringLiteral("AND")));
            st.bind(QStringLiteral("FICHA"), Ficha).bind(QStringLiteral("EXTRA"), FichaExtra);
            // Only the first row is judged; a column without a row adds nothing.
            if (!st.fetch())
                continue;
            const QVariant a = st.value(0), b = st.value(1), cv = st.value(2);
            QString parte;
            // The form has to be tested first: the auxiliary table is joined on its value, so an
            // empty one leaves that side null as well and would be taken for an unknown entry.
            // Values are compared with each other only when all three are filled.
            if (vazio(a))
                parte = QStringLiteral("Informe o ") + col +
                        QStringLiteral(" nos dados da Ficha, em: menu Despesa -> 5 - Fichas "
                                       "de Despesa -> 1 - Manutenção de Ficha ") +
                        kCRLF;
            else if (vazio(b))
                parte = QStringLiteral("Informe o ") + col +
                        QStringLiteral(" nos dados da Ficha Extra, em: menu Despesa -> 5 - "
                                       "Fichas de Despesa -> 3 - Ficha Extra - Manutenção") +
                        kCRLF;
            else if (vazio(cv))
                parte = QStringLiteral("O ") + col +
                        QStringLiteral(" informado nas Ficha não existe em: menu Cadastros "
                                       "Auxiliares -> 6 - Vínculos (Código de Aplicação)") +
                        kCRLF;
            else if (a.toString() != b.toString())
                parte = QStringLiteral("Verrifique, os dados do ") + col +
                        QStringLiteral(" da Ficha e da Ficha Extra, os mesmo estão em "
                                       "desacordo. ") +
                        col + QStringLiteral(" Ficha: ") + a.toString() +
                        QStringLiteral(", Ficha Extra: ") + b.toString() + kCRLF;
            // The heading opens the hint at its first piece.
            if (!parte.isEmpty() && resultado.isEmpty())
                resultado =
                    QStringLiteral("Solução Ficha Desp. n° ") + Ficha + QStringLiteral(" - ");
            resultado += parte;
        }
        // Stays empty if no column produced a hint, without even the heading.
        return resultado;
    }

private:
    TVerificacoesCadastro& v_;
    fb::Connection& c_;
    // Copied when the report is created, so the same entity filter applies to the whole run.
    const int fdb_;
    QStringList lista_;
};

// Closes the verification's connections when it goes out of scope, also when the run ends in an
// exception. FechaConexoes must not throw here, because an exception leaving a destructor ends the
// program.
struct FechaConexoes
{
    TVerificacoesCadastro& verificacao;
    ~FechaConexoes() { verificacao.FechaConexoes(); }
};

} // namespace

QStringList VERIFICACOES_DESCON_DETALHE(TVerificacoesCadastro& verificacao)
{
    // Declared before the report so that it is destroyed after it: the connection stays open until
    // the report has returned its lines.
    FechaConexoes fecha{verificacao};
    return Relatorio(verificacao, verificacao.conexao()).executa();
}

// Gives the hint for one pair of forms without filling anything or running the report. Unlike the
// full run it does not close the connections afterwards.
QString ReportFichaExtraMismatch(TVerificacoesCadastro& verificacao, const QString& Ficha,
                                 const QString& FichaExtra)
{
    return Relatorio::dica(verificacao.conexao(), verificacao.FDB, Ficha, FichaExtra);
}

} // namespace consistenciafonte
