/*
 * Builds the printed list of account relations for the current mode and supplies the mask of the
 * grid's code column. A table with one row per mode gives the title, masks and columns;
 * relatorio() turns that row into report columns, then walks the tab's dataset to fill the lines,
 * and imprime() sends the result to a print destination. The walk moves the dataset's cursor, so
 * the current record's key is taken before it and restored after it.
 */
#include "vizid/RelacionamentoContas.h"

#include "data/BaseDados.h"
#include "data/Helpers.h"
#include "platform/text/EditMask.h"
#include "vizid/LayoutsRelatorio.h"

#include <span>

namespace {

struct ColunaRelacao
{
    const char* titulo;
    const char* campo;
    double largura; // millimetres
};

// The code is printed through the report's mask under a field of its own.
const QString kCodigoImpresso = QStringLiteral("CODIGO_VIZID_IMPRESSO");

// The widths add up to 190 here (30 + 16 + 38 + 106) and in the expense table (34 + 34 + 122), so
// widening one column means narrowing another to keep the total.
constexpr ColunaRelacao kColunasReceita[] = {
    {"Código Vizid", "CODIGO_VIZID_IMPRESSO", 30},
    {"Ficha", "FICHA", 16},
    {"Código da Receita", "CODRE", 38},
    {"Descrição da Receita", "NOMRE", 106},
};

constexpr ColunaRelacao kColunasDespesa[] = {
    {"Código Vizid", "CODIGO_VIZID_IMPRESSO", 34},
    {"Código da Despesa", "CATEC", 34},
    {"Descrição da Despesa", "NOME", 122},
};

struct RelatorioModo
{
    const char* nome;
    const char* titulo;
    const char* mascaraGrade;     // the code column of the current-exercise grid
    const char* mascaraRelatorio; // the code column of the relation report; empty: no report
    std::span<const ColunaRelacao> colunas;
};

// Indexed by ModoRelacionamento.
const RelatorioModo kRelatorios[] = {
    {"RelacionamentoReceita", "Relacionamento das Tabelas [Receita]", R"(9999\.99\.9\.9;0;_)",
     R"(0000\.00\.0\.0;0;_)", kColunasReceita},
    {"RelacionamentoDespesa", "Relacionamento das Tabelas [Despesa]", R"(9\.9\.99\.99\.99\.99;0;_)",
     R"(0\.0\.00\.00\.00\.00;0;_)", kColunasDespesa},
    {"", "", "", "", {}},
};

// The mode's numeric value is used without a range check, so a new mode needs its row at the same
// position in kRelatorios.
const RelatorioModo& relatorioDe(ModoRelacionamento modo)
{
    return kRelatorios[static_cast<int>(modo)];
}

} // namespace

QString RelacionamentoContas::mascaraCodigo(ExercicioRelacionamento exercicio) const
{
    return exercicio == ExercicioRelacionamento::Atual
               ? QString::fromLatin1(relatorioDe(modo_).mascaraGrade)
               : QString();
}

std::optional<rpt::Relatorio> RelacionamentoContas::relatorio(ExercicioRelacionamento exercicio)
{
    const RelatorioModo& modo = relatorioDe(modo_);
    if (modo.colunas.empty())
        return std::nullopt;
    rpt::Relatorio r;
    r.nome = QString::fromLatin1(modo.nome);
    r.titulo = QString::fromUtf8(modo.titulo);
    r.sumario = false;
    for (const ColunaRelacao& c : modo.colunas) {
        rpt::Coluna coluna;
        coluna.titulo = QString::fromUtf8(c.titulo);
        coluna.campo = QString::fromLatin1(c.campo);
        coluna.largura = c.largura;
        r.colunas.push_back(coluna);
        // The lines are filled by walking this list, which keeps each cell under its own column.
        r.dados.campos << coluna.campo;
    }
    r.cabecalho = cabecalhoEntidade(dm->Conexao);

    // Every record as the grid shows it, pending edits included; the current record stays.
    TClientDataSet& cds = dados(exercicio);
    // A tab that is not open still gives a report with header and columns, only without lines.
    if (!cds.active())
        return r;
    const QVariantList volta = cds.isEmpty() ? QVariantList() : chaveAtual(cds);
    const QString mascara = QString::fromLatin1(modo.mascaraRelatorio);
    for (cds.first(); !cds.eof(); cds.next()) {
        QVariantList linha;
        for (const QString& campo : r.dados.campos) {
            if (campo == kCodigoImpresso) {
                const QString codigo = cds.value(campoCodigo()).toString();
                // With the revenue mask a stored 17181101 prints as 1718.11.0.1; a record without
                // a code gets a blank cell instead of the mask's bare dots.
                linha << (codigo.isEmpty() ? QString() : text::formataMascara(mascara, codigo));
            } else {
                linha << cds.value(campo).toString().trimmed();
            }
        }
        r.dados.linhas.push_back(linha);
    }
    if (!volta.isEmpty())
        voltaAoRegistro(cds, volta);
    return r;
}

bool RelacionamentoContas::imprime(ExercicioRelacionamento exercicio, rpt::Destino& destino)
{
    std::optional<rpt::Relatorio> r = relatorio(exercicio);
    if (!r)
        return false;
    PreparaImpressao(*r, destino);
    return true;
}
