/*
 * Describes the conference reports and supplies what they print: the layout chosen by name, the
 * entity's header and the rows of a dataset. The layouts are constant tables that
 * layoutConferencia turns into a report description. dadosDoRelatorio then takes that description
 * and reads from the dataset exactly the fields it names, so a layout's field names must exist in
 * the dataset given with it. The header is independent of both and comes from the database.
 */
#include "vizid/LayoutsRelatorio.h"

#include "common/FiltroEntidade.h"
#include "data/TClientDataSet.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Statement.h"
#include "vizid/LinhaTrabalho.h"

#include <span>
#include <stdexcept>

namespace {

// One printed column. The field name is the key into the dataset, and valor decides whether
// dadosDoRelatorio treats the content as an amount or as trimmed text.
struct ColunaLayout
{
    const char* titulo;
    const char* campo;
    double largura;
    bool valor;
};

// The widths add up to 190 (25 + 55 + 5 × 22), as they do in the other portrait layout. A wider
// column has to take its room from another to keep that total.
constexpr ColunaLayout kReceita[] = {
    {"Código Antigo", "CODRE_FORMATADO", 25, false},
    {"Descrição", "NOME_RECEITA", 55, false},
    {"Previsão Inicial das Receitas Brutas (a)", "ORCADA_INICIAL", 22, true},
    {"Previsão Atualizada das Receitas Brutas (b)", "ORCADA_ATUAL", 22, true},
    {"Receitas Realizadas Brutas (c)", "REALIZADO", 22, true},
    {"Deduções das Receitas (d)", "DEDUCOES", 22, true},
    {"Dedução Para Formação do FUNDEB (f)", "FUNDEB", 22, true},
};

// Landscape layouts add up to 277: here 25 + 90 + 6 × 27. The added column is the next year's
// budget, which only the sixth bimester's layouts carry.
constexpr ColunaLayout kReceitaSexto[] = {
    {"Código Antigo", "CODRE_FORMATADO", 25, false},
    {"Descrição", "NOME_RECEITA", 90, false},
    {"Previsão Inicial das Receitas Brutas (a)", "ORCADA_INICIAL", 27, true},
    {"Previsão Atualizada das Receitas Brutas (b)", "ORCADA_ATUAL", 27, true},
    {"Receitas Realizadas Brutas (c)", "REALIZADO", 27, true},
    {"Deduções das Receitas (d)", "DEDUCOES", 27, true},
    {"Dedução Para Formação do FUNDEB (f)", "FUNDEB", 27, true},
    {"Receitas Orçadas", "ORCADA_ANO_SEGUINTE", 27, true},
};

constexpr ColunaLayout kDespesa[] = {
    {"Código - Catec", "CATEC_FORMATADO", 25, false},
    {"Descrição", "NOME_DESPESA_VIZID", 60, false},
    {"Dotação\nInicial", "PREV_INICIAL", 21, true},
    {"Dotação\nAtualizada", "PREV_ATUAL", 21, true},
    {"Despesas\nEmpenhadas", "EMPENHADO", 21, true},
    {"Despesas\nLiquidadas", "LIQUIDADO", 21, true},
    {"Despesas\nPagas", "PAGO", 21, true},
};

// Two amounts more than the portrait version, so each is 26 wide and the total stays at 277 (25 +
// 70 + 7 × 26).
constexpr ColunaLayout kDespesaSexto[] = {
    {"Código - Catec", "CATEC_FORMATADO", 25, false},
    {"Descrição", "NOME_DESPESA_VIZID", 70, false},
    {"Dotação\nInicial", "PREV_INICIAL", 26, true},
    {"Dotação\nAtualizada", "PREV_ATUAL", 26, true},
    {"Despesas\nEmpenhadas", "EMPENHADO", 26, true},
    {"Despesas\nLiquidadas", "LIQUIDADO", 26, true},
    {"Despesas\nPagas", "PAGO", 26, true},
    {"Inscritas em Restos a\nPagar Não Processados", "RESTOS", 26, true},
    {"Despesas\nOrçadas", "ORCADA_ANO_SEGUINTE", 26, true},
};

struct Layout
{
    // The comparison with this name is exact, including upper and lower case.
    const char* nome;
    rpt::Orientacao orientacao;
    // A view that owns nothing; it is valid because the column tables live as long as the program.
    std::span<const ColunaLayout> colunas;
    bool agrupaPorFonte; // groups: source, then subfunction
};

const Layout kLayouts[] = {
    {"RelReceita", rpt::Orientacao::Retrato, kReceita, false},
    {"RelReceitaSexto", rpt::Orientacao::Paisagem, kReceitaSexto, false},
    {"RelDespesa", rpt::Orientacao::Retrato, kDespesa, true},
    {"RelDespesaSexto", rpt::Orientacao::Paisagem, kDespesaSexto, true},
};

} // namespace

rpt::Relatorio layoutConferencia(const QString& nome)
{
    for (const Layout& layout : kLayouts) {
        if (nome != QLatin1String(layout.nome))
            continue;
        rpt::Relatorio relatorio;
        relatorio.nome = nome;
        relatorio.orientacao = layout.orientacao;
        for (const ColunaLayout& c : layout.colunas) {
            rpt::Coluna coluna;
            // Titles carry accents and line breaks and must be read as UTF-8; the field names are
            // plain ASCII, for which Latin-1 gives the same text.
            coluna.titulo = QString::fromUtf8(c.titulo);
            coluna.campo = QString::fromLatin1(c.campo);
            coluna.largura = c.largura;
            coluna.valor = c.valor;
            relatorio.colunas.push_back(coluna);
        }
        if (layout.agrupaPorFonte) {
            // Each total names what it closes, so a subfunction's and its source's totals, one
            // above the other, read apart: "Total da Subfunção 301", "Total da Fonte 1.500".
            rpt::Grupo fonte;
            fonte.campo = QStringLiteral("FONTE_RECURSO_STN");
            fonte.campoNome = QStringLiteral("NOME_FONTE_STN");
            fonte.rotuloRodape = QStringLiteral("Total da Fonte");
            rpt::Grupo subfuncao;
            subfuncao.campo = QStringLiteral("SUBFUNCAO");
            subfuncao.campoNome = QStringLiteral("NOME_SUBFUNCAO");
            subfuncao.rotuloRodape = QStringLiteral("Total da Subfunção");
            // The order is the nesting: the source is the outer group and the subfunction the
            // inner one, so a subfunction's total comes before its source's.
            relatorio.grupos = {fonte, subfuncao};
        }
        return relatorio;
    }
    // Reached only when no name matched. Throwing keeps a mistyped name from producing a report
    // without columns.
    throw std::invalid_argument("unknown conference report " + nome.toStdString());
}

rpt::Cabecalho cabecalhoEntidade(fb::Connection& conexao)
{
    rpt::Cabecalho cabecalho;
    // The same filter serves both queries, so the header's texts and its logo belong to the same
    // entity.
    const QString filtro = filtroEntidade(entityNumber(), QString(), QStringLiteral("WHERE"));
    fb::Statement cliente(conexao, QStringLiteral("SELECT * FROM CADCLI ") + filtro);
    if (cliente.fetch()) {
        // Reads from the statement's current row, so it may be called only after a successful
        // fetch. A null field gives an empty text.
        const auto texto = [&](const char* campo) {
            return cliente.value(QString::fromLatin1(campo)).toString().trimmed();
        };
        cabecalho.entidade = texto("CLNT1");
        cabecalho.endereco = texto("ENDERE");
        cabecalho.cnpj = texto("CGC");
        cabecalho.exercicio = texto("MEXER");
    }
    fb::Statement logo(conexao, QStringLiteral("SELECT FIRST 1 LOGO FROM LOGO ") + filtro);
    // A missing row is no error: without a logo, or without the entity's record above, the fields
    // concerned keep their initial values.
    if (logo.fetch())
        cabecalho.logo = logo.value(QStringLiteral("LOGO")).toByteArray();
    return cabecalho;
}

rpt::Dados dadosDoRelatorio(const rpt::Relatorio& layout, ds::DataSet& conjunto)
{
    rpt::Dados dados;
    // Runs parallel to dados.campos, one flag for each field. Whatever is added to one must be
    // added to the other, or amounts and texts would be taken for each other.
    std::vector<bool> valores;
    for (const rpt::Coluna& c : layout.colunas) {
        dados.campos << c.campo;
        valores.push_back(c.valor);
    }
    for (const rpt::Grupo& g : layout.grupos) {
        // Each group brings two fields, its code and its name, both text, hence the two flags
        // below. RelDespesa thus reads 7 + 2 × 2 = 11 fields a row.
        dados.campos << g.campo << g.campoNome;
        valores.push_back(false);
        valores.push_back(false);
    }
    // Starts from the first record wherever the cursor stood; an empty dataset gives the field
    // list with no rows.
    for (conjunto.first(); !conjunto.eof(); conjunto.next()) {
        QVariantList linha;
        for (int i = 0; i < dados.campos.size(); ++i) {
            const QVariant v = conjunto.value(dados.campos[i]);
            // A null stays an empty cell and does not become zero, so the report can tell a
            // missing amount from one of 0.
            if (valores[static_cast<size_t>(i)])
                linha << (v.isNull() ? QVariant() : QVariant(centavos(valorDe(v))));
            else
                linha << (v.isNull() ? QVariant() : QVariant(v.toString().trimmed()));
        }
        dados.linhas.push_back(linha);
    }
    // The walk moved the caller's own cursor to the end, so it is put back on the first record;
    // its former position is not restored.
    conjunto.first();
    return dados;
}
