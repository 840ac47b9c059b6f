// The revenue sections: the budgeted and realised revenues with their deductions per VIZID code
// (section "1") and the complementary information on interest and other health revenues per
// code and resource source (section "96").

#include "vizid/UdmGeraBimestral.h"

#include "data/BaseDados.h"
#include "vizid/CargaReceita.h"
#include "vizid/GeraBimestralSQL.h"
#include "vizid/LinhaTrabalho.h"

using Gauge = ITelaGeracao::Gauge;

namespace {

const QString kTituloReceita = QStringLiteral("Previsão e Execução das Receitas Orçamentárias");
const QString kTituloRemuneracao =
    QStringLiteral("Informações Complementares-Remuneração de depósitos e outras receitas "
                   "vinculadas a saúde por fonte de recursos");

// The sums follow the positions of these cells: kSomasReceita fills V0 to V3 and V5, and the next
// exercise's budget fills V7. Positions 4 and 6 are of type Zero and get no sum, so a cell
// inserted in the middle has to be matched in the sums' columns.
constexpr ModeloCelula kCelulasReceita[] = {
    {17, "Previsão Inicial das Receitas Brutas (a)"},
    {15, "Previsão Atualizada das Receitas Brutas (b)"},
    {18, "Receitas Realizadas Brutas (c)"},
    {6, "Deduções das Receitas (d)"},
    {20, "Receitas Realizadas da base para cálculo do percentual de aplicacao em ASPS (e) = (c-d)",
     CelulaVIZID::Tipo::Zero},
    {5, "Dedução Para Formação do FUNDEB (f)"},
    {24, "Total Geral das Receitas Liquidas Realizadas (g) = (c-d-f)", CelulaVIZID::Tipo::Zero},
    {22, "Receitas Orçadas"}, // sixth bimester only
};
// Outside the sixth bimester only this many leading cells are taken. That leaves off the one at
// position 7, so that cell has to stay last in the table.
constexpr std::size_t kCelulasReceitaBimestre = 7;

constexpr ModeloCelula kCelulasRemuneracao[] = {
    {17, "Previsão Inicial das Receitas Brutas (a)"},
    {15, "Previsão Atualizada das Receitas Brutas (b)"},
    {18, "Receitas Realizadas Brutas (c)"},
};

constexpr Soma kSomasReceita[] = {{"ORCADA_INICIAL", "V0"},
                                  {"ORCADA_ATUAL", "V1"},
                                  {"REALIZADO", "V2"},
                                  {"DEDUCOES", "V3"},
                                  {"FUNDEB", "V5"}};
constexpr Soma kSomasRemuneracao[] = {
    {"ORCADA_INICIAL", "V0"}, {"ORCADA_ATUAL", "V1"}, {"REALIZADO", "V2"}};

// Adds the source row's amounts to the work row of its key, a new one when there is none.
void acumula(ds::DataSet& trabalho, bool existe, const QString& tipo, const QString& codigo,
             const ds::DataSet& tabela, const ds::DataSet& origem, std::span<const Soma> somas)
{
    // edit() works on the current row, so the caller's findKey must have been the last move of the
    // cursor of trabalho. The caller also leaves tabela on the row it has just found, for
    // novaLinhaTrabalho.
    if (existe)
        trabalho.edit();
    else
        novaLinhaTrabalho(trabalho, tipo, codigo, tabela);
    somaValores(trabalho, origem, somas);
    trabalho.post();
}

QString textoDe(const ds::DataSet& dados, const char* campo)
{
    return dados.value(QString::fromLatin1(campo)).toString();
}

} // namespace

void TdmGeraBimestral::CARREGA_RECEITA()
{
    ATUALIZA_GAUGE(Gauge::Parte, 0, 2, false);
    carregaTabelaVIZID(cdsXMLReceita, QStringLiteral("VIZID_RECEITA_2024.XML"),
                       QStringLiteral("CODIGO"));
    // Both ways fill receita with the same columns, so GERA_ARQUIVO_RECEITA need not know which
    // one ran.
    if (carga_ == Carga::Agrupada)
        abreReceitaAgrupada(receita, dm->Conexao, periodo(), FILTRO_CODRE);
    else
        receita.abre(geracaosql::receita(periodo(), FILTRO_CODRE));
    receita.cds.setIndexFieldNames(QStringLiteral("CODRE"));
    receita.cds.first();
    ATUALIZA_GAUGE(Gauge::Parte, kMantem, kMantem, true);
    // GERA_ARQUIVO_RECEITA tests the same two conditions before it walks receitaSEG, so a change
    // here has to be made there too.
    if (sextoBimestre() && EXISTE_BASE_SEGUINTE) {
        receitaSEG.abre(geracaosql::receitaSeguinte(periodo(), FILTRO_CODRE));
        receitaSEG.cds.setIndexFieldNames(QStringLiteral("CODRE"));
        receitaSEG.cds.first();
    }
}

void TdmGeraBimestral::CARREGA_REMUNERACAO()
{
    ATUALIZA_GAUGE(Gauge::Parte, 0, 2, false);
    // The lookup in GERA_ARQUIVO_REMUNERACAO gives only the first two fields of this index, so
    // code and source must stay in front.
    carregaTabelaVIZID(cdsXMLRemuneracao, QStringLiteral("VIZID_RECEITA_IC_2024.XML"),
                       QStringLiteral("CODIGO;FONTE_STN;LINHA_NUMERO;LINHA"));
    remuneracao.abre(geracaosql::remuneracao(periodo(), FILTRO_CODRE));
    remuneracao.cds.setIndexFieldNames(QStringLiteral("CODRE;FONTE_STN"));
    remuneracao.cds.first();
    ATUALIZA_GAUGE(Gauge::Parte, kMantem, kMantem, true);
}

// CARREGA_RECEITA must have run before: this walks receita and folds its rows into one work row
// per code returned by RETORNA_RECEITA. Two CODRE values that give the same code, with
// ORCADA_INICIAL 100 and 50, leave one row with V0 = 150. The source is closed afterwards, so
// another run needs a new load.
void TdmGeraBimestral::GERA_ARQUIVO_RECEITA()
{
    ds::DataSet& trabalho = cdsGeraArquivoRECEITA;
    ds::DataSet& origem = receita.cds;
    trabalho.emptyDataSet();
    trabalho.setIndexFieldNames(QStringLiteral("CODIGO"));
    for (origem.first(); !origem.eof(); origem.next()) {
        const QString codre = textoDe(origem, "CODRE");
        // A code missing from the table is left out of the section. When it is found, the lookup
        // also positions the table for acumula.
        if (!cdsXMLReceita.findKey({codre}))
            continue;
        const QString codigo = TdmVIZID::RETORNA_RECEITA(codre);
        acumula(trabalho, trabalho.findKey({codigo}), QStringLiteral("1"), codigo, cdsXMLReceita,
                origem, kSomasReceita);
    }
    receita.cds.close();

    if (sextoBimestre() && EXISTE_BASE_SEGUINTE) {
        // The next exercise's budget only completes the lines the current exercise has.
        constexpr Soma kOrcadaSeguinte[] = {{"ORCADA_INICIAL", "V7"}};
        ds::DataSet& seguinte = receitaSEG.cds;
        for (seguinte.first(); !seguinte.eof(); seguinte.next()) {
            const QString codre = textoDe(seguinte, "CODRE");
            // The table decides whether the code is reported at all; the second findKey then
            // places trabalho on the row that edit() changes, so it has to come last.
            if (cdsXMLReceita.findKey({codre}) &&
                trabalho.findKey({TdmVIZID::RETORNA_RECEITA(codre)})) {
                trabalho.edit();
                somaValores(trabalho, seguinte, kOrcadaSeguinte);
                trabalho.post();
            }
        }
        receitaSEG.cds.close();
    }

    const std::span<const ModeloCelula> celulas(
        kCelulasReceita, sextoBimestre() ? std::size(kCelulasReceita) : kCelulasReceitaBimestre);
    escreveArquivo(kTituloReceita, trabalho,
                   [&](const ds::DataSet& linha) { return linhaDoTrabalho(linha, celulas); });
}

void TdmGeraBimestral::GERA_ARQUIVO_REMUNERACAO()
{
    ds::DataSet& trabalho = cdsGeraArquivoREMUNERACAO;
    ds::DataSet& origem = remuneracao.cds;
    trabalho.emptyDataSet();
    trabalho.setIndexFieldNames(QStringLiteral("CODIGO;LINHA_NUMERO;LINHA"));
    for (origem.first(); !origem.eof(); origem.next()) {
        const QString codre = textoDe(origem, "CODRE");
        // Code and source both match exactly ("631" is not "6310"). The code table is ordered
        // by code, source, line number and line: the first row of the pair is the one met
        // first.
        if (!cdsXMLRemuneracao.findKey({codre, textoDe(origem, "FONTE_STN")}))
            continue;
        const QString codigo = TdmVIZID::RETORNA_RECEITA(codre);
        // The key takes the table's line as well as the code: one code under two lines keeps two
        // rows, while two sources whose table rows share line number and line add up in one.
        const bool existe =
            trabalho.findKey({codigo, cdsXMLRemuneracao.value(QStringLiteral("LINHA_NUMERO")),
                              cdsXMLRemuneracao.value(QStringLiteral("LINHA"))});
        acumula(trabalho, existe, QStringLiteral("96"), codigo, cdsXMLRemuneracao, origem,
                kSomasRemuneracao);
    }
    remuneracao.cds.close();

    // Lines of one code under several sources follow their line numbers.
    trabalho.setIndexFieldNames(QStringLiteral("CODIGO;LINHA_NUMERO;LINHA"));
    escreveArquivo(kTituloRemuneracao, trabalho, [](const ds::DataSet& linha) {
        return linhaDoTrabalho(linha, kCelulasRemuneracao);
    });
}

// Built from the same constants the two GERA_ARQUIVO methods pass to escreveArquivo, so the titles
// listed here match those of the sections written.
QStringList TdmGeraBimestral::titulosReceita()
{
    return {kTituloReceita, kTituloRemuneracao};
}
