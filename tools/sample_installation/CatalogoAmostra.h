#pragma once

// The code lists the sample exercise is made of: resource sources, health subfunctions, expense
// categories, revenue records and their deductions, with the VIZID codes they are related to.
// The generator crosses them to make the records; the VIZID code tables are written from the
// same lists, so every code the sample uses is in them.

#include <cstdint>

namespace amostra {

// A resource source of the 2022-on form with its complement (1002 health, 0 none).
struct FonteAmostra
{
    const char* fonte;
    int complemento;
    const char* tipoMsc; // null when the source carries none
};

// The sources of the health expense records, cash accounts and remaining payables: every source
// of every resource-source group of the declaration, source 1.500 also without the health
// complement, and one source of an earlier exercise (2.600).
constexpr FonteAmostra kFontesSaude[] = {
    {"1.501", 0, nullptr}, {"1.755", 0, nullptr}, {"1.500", 1002, "SD"}, {"1.502", 1002, "SD"},
    {"1.500", 0, nullptr}, {"1.761", 1002, "SD"}, {"1.600", 0, nullptr}, {"2.600", 0, nullptr},
    {"1.602", 0, nullptr}, {"1.601", 0, nullptr}, {"1.603", 0, nullptr}, {"1.604", 0, nullptr},
    {"1.605", 0, nullptr}, {"1.621", 0, nullptr}, {"1.631", 0, nullptr}, {"1.632", 0, nullptr},
    {"1.633", 0, nullptr}, {"1.636", 0, nullptr}, {"1.634", 0, nullptr}, {"1.635", 0, nullptr},
    {"1.622", 0, nullptr}, {"1.659", 0, nullptr}, {"1.706", 0, nullptr}, {"1.710", 0, nullptr},
    {"1.749", 0, nullptr}, {"1.754", 0, nullptr}, {"1.707", 0, nullptr},
};

// The source of the health minimum (taxes, complement 1002): the records funded by cancelled
// payables and by an unmet minimum.
constexpr FonteAmostra kFonteImpostosSaude = {"1.500", 1002, "SD"};
// The education records outside the health function.
constexpr FonteAmostra kFonteImpostosEducacao = {"1.500", 1001, "ED"};

// The consortium's budget lines: one per line of the per-source sections that a consortium can
// fund (kind 1 takes the health taxes with MSC type SD).
constexpr FonteAmostra kFontesConsorcio[] = {
    {"1.500", 1002, "SD"}, {"1.600", 0, nullptr}, {"1.602", 0, nullptr}, {"1.601", 0, nullptr},
    {"1.603", 0, nullptr}, {"1.604", 0, nullptr}, {"1.605", 0, nullptr}, {"1.621", 0, nullptr},
    {"1.631", 0, nullptr}, {"1.707", 0, nullptr}, {"1.634", 0, nullptr}, {"1.635", 0, nullptr},
    {"1.622", 0, nullptr},
};

// The names of the national treasury's sources the sample uses.
struct NomeFonte
{
    const char* fonte;
    const char* nome;
};

constexpr NomeFonte kNomesFontes[] = {
    {"1.500", "Recursos não Vinculados de Impostos"},
    {"1.501", "Outros Recursos não Vinculados"},
    {"1.502", "Recursos não Vinculados da Compensação de Impostos"},
    {"1.600", "Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal - "
              "Bloco de Manutenção das Ações e Serviços Públicos de Saúde"},
    {"2.600", "Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal - "
              "Bloco de Manutenção das Ações e Serviços Públicos de Saúde (Exerc.Anterior)"},
    {"1.601", "Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal - "
              "Bloco de Estruturação da Rede de Serviços Públicos de Saúde"},
    {"1.602", "Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal - "
              "Bloco de Manutenção - COVID-19"},
    {"1.603", "Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal - "
              "Bloco de Estruturação - COVID-19"},
    {"1.604", "Transferências provenientes do Governo Federal destinadas ao Vencimento dos "
              "Agentes Comunitários de Saúde e de Combate às Endemias"},
    {"1.605", "Assistência Financeira da União destinada à Complementação dos Pisos Salariais da "
              "Enfermagem"},
    {"1.621", "Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Estadual"},
    {"1.622", "Transferências Fundo a Fundo de Recursos do SUS provenientes dos Governos "
              "Municipais"},
    {"1.631", "Transferências do Governo Federal referentes a Convênios vinculados à Saúde"},
    {"1.632", "Transferências do Governo Estadual referentes a Convênios vinculados à Saúde"},
    {"1.633", "Transferências de Municípios referentes a Convênios vinculados à Saúde"},
    {"1.634", "Operações de Crédito vinculadas à Saúde"},
    {"1.635", "Royalties do Petróleo e Gás Natural vinculados à Saúde"},
    {"1.636", "Outras Transferências de Convênios vinculados à Saúde"},
    {"1.659", "Outros Recursos Vinculados à Saúde"},
    {"1.706", "Transferência Especial da União"},
    {"1.707", "Transferências da União - Inciso I do art. 5º da Lei Complementar 173/2020"},
    {"1.710", "Transferência Especial dos Estados"},
    {"1.749", "Outras Vinculações de Transferências"},
    {"1.754", "Recursos de Operações de Crédito"},
    {"1.755", "Recursos de Alienação de Bens/Ativos"},
    {"1.761", "Recursos Vinculados ao Fundo de Combate à Pobreza"},
};

// Health subfunctions: administration, the six health subfunctions and one of the
// complementary information.
struct SubfuncaoAmostra
{
    const char* subfuncao;
    const char* nome;
    const char* programa;
};

constexpr SubfuncaoAmostra kSubfuncoes[] = {
    {"122", "Administração Geral", "0001"},
    {"301", "Atenção Básica", "0010"},
    {"302", "Assistência Hospitalar e Ambulatorial", "0011"},
    {"303", "Suporte Profilático e Terapêutico", "0013"},
    {"304", "Vigilância Sanitária", "0014"},
    {"305", "Vigilância Epidemiológica", "0012"},
    {"306", "Alimentação e Nutrição", "0015"},
    {"244", "Assistência Comunitária", "0016"},
};

// An expense category (category.group.modality.element.detail) and its VIZID code; a null code
// marks a synthetic category no record uses.
struct CategoriaAmostra
{
    const char* catec;
    const char* nome;
    const char* vizid;
};

constexpr CategoriaAmostra kCategorias[] = {
    {"3.1.90.04.00", "Contratação por Tempo Determinado", "3190040000"},
    {"3.1.90.11.00", "Vencimentos e Vantagens Fixas - Pessoal Civil", "3190110000"},
    {"3.1.90.13.00", "Obrigações Patronais", "3190130000"},
    {"3.3.90.30.00", "Material de Consumo", "3390300000"},
    {"3.3.90.32.00", "Material, Bem ou Serviço para Distribuição Gratuita", "3390320000"},
    {"3.3.90.36.00", "Outros Serviços de Terceiros - Pessoa Física", "3390360000"},
    {"3.3.90.39.00", "Outros Serviços de Terceiros - Pessoa Jurídica", "3390390000"},
    {"3.3.90.40.00", "Serviços de TIC - Pessoa Jurídica", "3390400000"},
    {"3.3.71.70.00", "Rateio pela Participação em Consórcio Público", "3371700000"},
    {"3.3.50.43.00", "Subvenções Sociais", "3350430000"},
    {"4.4.90.51.00", "Obras e Instalações", "4490510000"},
    {"4.4.90.52.00", "Equipamentos e Material Permanente", "4490520000"},
};

// Details of a category that commitments use in place of their record's category.
constexpr CategoriaAmostra kDetalhes[] = {
    {"3.3.90.30.01", "Combustíveis e Lubrificantes Automotivos", "3390300000"},
    {"3.3.90.30.09", "Material Farmacológico", "3390300000"},
    {"3.3.90.39.05", "Serviços Técnicos Profissionais", "3390390000"},
};

// Synthetic categories of the chart, related to nothing.
constexpr CategoriaAmostra kCategoriasSinteticas[] = {
    {"3.1.90.00.00", "Aplicações Diretas - Pessoal", nullptr},
    {"3.3.90.00.00", "Aplicações Diretas", nullptr},
    {"4.4.90.00.00", "Aplicações Diretas - Investimentos", nullptr},
};

// The category of the education records, outside the health function.
constexpr CategoriaAmostra kCategoriaEducacao = {"3.3.90.33.00",
                                                 "Passagens e Despesas com "
                                                 "Locomoção",
                                                 "3390330000"};

// Records whose commitments carry the reference year of a health minimum: the expense funded by
// cancelled remaining payables (modalities 35, 45, 75, 95) and by an unmet minimum of earlier
// years (36, 46, 76, 96).
struct ModalidadeAmostra
{
    const char* catec;
    const char* nome;
    const char* vizid;
    bool cancelados; // false: unmet minimum
};

constexpr ModalidadeAmostra kModalidades[] = {
    {"3.3.35.41.00", "Contribuições - Restos a Pagar Cancelados", "3335410000", true},
    {"3.3.45.41.00", "Contribuições - Restos a Pagar Cancelados", "3345410000", true},
    {"3.3.75.41.00", "Contribuições - Restos a Pagar Cancelados", "3375410000", true},
    {"3.3.95.39.00", "Outros Serviços de Terceiros - Restos a Pagar Cancelados", "3395390000",
     true},
    {"3.3.36.41.00", "Contribuições - Limite não Cumprido", "3336410000", false},
    {"3.3.46.41.00", "Contribuições - Limite não Cumprido", "3346410000", false},
    {"3.3.76.41.00", "Contribuições - Limite não Cumprido", "3376410000", false},
    {"3.3.96.39.00", "Outros Serviços de Terceiros - Limite não Cumprido", "3396390000", false},
};

// Budget revenue records: the dotted revenue code (its first eight digits are the VIZID code),
// the name, the source, the unit (1 city hall, 2 health fund), the yearly forecast in reais and
// whether the record is one of the health revenues the complementary information lists by
// source (interest of the health accounts, refunds of agreements, royalties, ...).
struct ReceitaAmostra
{
    const char* codre;
    const char* nome;
    const char* fonte;
    int empresa;
    std::int64_t previsao;
    bool complementar = false; // a line of the complementary information on health revenues
};

constexpr ReceitaAmostra kReceitas[] = {
    {"1112.50.0.1.00", "IPTU - Principal", "1.500", 1, 4500000},
    {"1112.53.0.1.00", "ITBI - Principal", "1.500", 1, 1200000},
    {"1113.03.1.1.00", "IRRF - Rendimentos do Trabalho - Principal", "1.500", 1, 2400000},
    {"1114.51.1.1.00", "ISSQN - Principal", "1.500", 1, 6000000},
    {"1321.01.0.1.00", "Remuneração de Depósitos Bancários - Recursos não Vinculados", "1.500", 1,
     150000},
    {"1711.51.1.1.00", "Cota-Parte do FPM - Cota Mensal - Principal", "1.500", 1, 38000000},
    {"1711.52.0.1.00", "Cota-Parte do ITR - Principal", "1.500", 1, 300000},
    {"1721.50.0.1.00", "Cota-Parte do ICMS - Principal", "1.500", 1, 42000000},
    {"1721.51.0.1.00", "Cota-Parte do IPVA - Principal", "1.500", 1, 5500000},
    {"1721.52.0.1.00", "Cota-Parte do IPI - Exportação - Principal", "1.500", 1, 600000},
    {"1729.52.0.1.00", "Compensação de Perdas do ICMS - Principal", "1.502", 1, 800000},
    {"1713.50.0.1.00", "Transferências do SUS - Bloco de Manutenção - Principal", "1.600", 2,
     9000000},
    {"1713.50.1.1.00", "Transferências do SUS - Bloco de Manutenção - COVID-19", "1.602", 2,
     200000},
    {"1713.51.0.1.00", "Transferências do SUS - Bloco de Estruturação - Principal", "1.601", 2,
     900000},
    {"1713.51.1.1.00", "Transferências do SUS - Bloco de Estruturação - COVID-19", "1.603", 2,
     100000},
    {"1713.52.0.1.00", "Transferências para os Agentes Comunitários de Saúde", "1.604", 2, 1500000},
    {"1713.53.0.1.00", "Assistência Financeira para os Pisos da Enfermagem", "1.605", 2, 1100000},
    {"1713.99.0.1.00", "Outras Transferências do SUS", "1.600", 2, 120000, true},
    {"1722.50.0.1.00", "Transferências do Estado para o SUS - Principal", "1.621", 2, 3000000},
    {"1735.50.0.1.00", "Transferências de Municípios para o SUS", "1.622", 2, 250000},
    {"1715.50.0.1.00", "Convênios da União para a Saúde", "1.631", 2, 700000},
    {"1725.50.0.1.00", "Convênios do Estado para a Saúde", "1.632", 2, 400000},
    {"1735.51.0.1.00", "Convênios de Municípios para a Saúde", "1.633", 2, 100000},
    {"1759.50.0.1.00", "Outros Convênios para a Saúde", "1.636", 2, 150000},
    {"1712.52.1.1.00", "Royalties do Petróleo destinados à Saúde", "1.635", 2, 350000, true},
    {"1719.99.0.1.00", "Outras Transferências da União - Principal", "1.659", 2, 300000, true},
    {"1719.99.0.1.00", "Outras Transferências da União - Principal", "1.636", 2, 80000, true},
    {"1717.50.0.1.00", "Transferência Especial da União", "1.706", 1, 500000},
    {"1719.51.0.1.00", "Transferências da União - LC 173/2020", "1.707", 2, 50000},
    {"1727.50.0.1.00", "Transferência Especial do Estado", "1.710", 1, 300000},
    {"1799.99.0.1.00", "Outras Transferências Vinculadas", "1.749", 1, 200000},
    {"1729.51.0.1.00", "Transferências do Fundo de Combate à Pobreza", "1.761", 1, 150000},
    {"1310.11.0.1.00", "Aluguéis de Imóveis da Saúde", "1.659", 2, 60000, true},
    {"1922.01.0.1.00", "Restituições de Convênios da Saúde", "1.631", 2, 20000, true},
    {"1922.01.0.1.00", "Restituições de Convênios da Saúde", "1.632", 2, 15000, true},
    {"1922.01.0.1.00", "Restituições de Convênios da Saúde", "1.633", 2, 5000, true},
    {"1922.01.0.1.00", "Restituições de Convênios da Saúde", "1.636", 2, 5000, true},
    {"1922.99.0.1.00", "Outras Restituições da Saúde", "1.634", 2, 10000, true},
    {"1922.99.0.1.00", "Outras Restituições da Saúde", "1.636", 2, 8000, true},
    {"1922.99.0.1.00", "Outras Restituições da Saúde", "1.659", 2, 12000, true},
    {"2112.50.0.1.00", "Operações de Crédito Internas", "1.754", 1, 3000000},
    {"2119.50.0.1.00", "Operações de Crédito Internas para a Saúde", "1.634", 2, 2000000},
    {"2211.50.0.1.00", "Alienação de Bens Móveis", "1.755", 1, 250000},
    {"2411.99.0.1.00", "Transferências de Capital do SUS", "1.601", 2, 400000, true},
    // Interest of the health accounts, one record per source.
    {"1321.01.0.1.00", "Remuneração de Depósitos Bancários - Saúde", "1.600", 2, 90000, true},
    {"1321.01.0.1.00", "Remuneração de Depósitos Bancários - Saúde", "1.601", 2, 12000, true},
    {"1321.01.0.1.00", "Remuneração de Depósitos Bancários - Saúde", "1.602", 2, 3000, true},
    {"1321.01.0.1.00", "Remuneração de Depósitos Bancários - Saúde", "1.603", 2, 2000, true},
    {"1321.01.0.1.00", "Remuneração de Depósitos Bancários - Saúde", "1.604", 2, 8000, true},
    {"1321.01.0.1.00", "Remuneração de Depósitos Bancários - Saúde", "1.605", 2, 6000, true},
    {"1321.01.0.1.00", "Remuneração de Depósitos Bancários - Saúde", "1.631", 2, 4000, true},
    {"1321.01.0.1.00", "Remuneração de Depósitos Bancários - Saúde", "1.621", 2, 25000, true},
    {"1321.01.0.1.00", "Remuneração de Depósitos Bancários - Saúde", "1.632", 2, 3000, true},
    {"1321.01.0.1.00", "Remuneração de Depósitos Bancários - Saúde", "1.622", 2, 2000, true},
    {"1321.01.0.1.00", "Remuneração de Depósitos Bancários - Saúde", "1.633", 2, 1000, true},
};

// Deduction records: the deduction's code (95: formation of FUNDEB; 91 counts for neither; any
// other: deductions of the revenue) and the code of the record it deducts from, with the share
// of that record's postings it takes, in percent.
struct DeducaoAmostra
{
    const char* codre;
    const char* nome;
    const char* deduzDe;
    int percentual;
};

constexpr DeducaoAmostra kDeducoes[] = {
    {"9517.11.5.1.00", "Dedução para o FUNDEB - FPM", "1711.51.1.1.00", 20},
    {"9517.11.5.2.00", "Dedução para o FUNDEB - ITR", "1711.52.0.1.00", 20},
    {"9517.21.5.0.00", "Dedução para o FUNDEB - ICMS", "1721.50.0.1.00", 20},
    {"9517.21.5.1.00", "Dedução para o FUNDEB - IPVA", "1721.51.0.1.00", 20},
    {"9517.21.5.2.00", "Dedução para o FUNDEB - IPI", "1721.52.0.1.00", 20},
    {"9211.12.5.1.00", "Dedução - Restituições do IPTU", "1112.50.0.1.00", 1},
    {"9211.14.5.1.00", "Dedução - Restituições do ISSQN", "1114.51.1.1.00", 1},
    {"9217.13.5.0.00", "Dedução - Devolução de Transferências do SUS", "1713.50.0.1.00", 1},
    {"9111.12.5.1.00", "Dedução - Renúncia do IPTU", "1112.50.0.1.00", 2},
};

// Headings of the VIZID code tables (synthetic lines, related to nothing).
struct TituloVIZID
{
    const char* codigo;
    const char* descricao;
};

constexpr TituloVIZID kTitulosReceita[] = {
    {"10000000", "RECEITAS CORRENTES"},
    {"11000000", "IMPOSTOS, TAXAS E CONTRIBUIÇÕES DE MELHORIA"},
    {"13000000", "RECEITA PATRIMONIAL"},
    {"17000000", "TRANSFERÊNCIAS CORRENTES"},
    {"19000000", "OUTRAS RECEITAS CORRENTES"},
    {"20000000", "RECEITAS DE CAPITAL"},
    {"21000000", "OPERAÇÕES DE CRÉDITO"},
    {"22000000", "ALIENAÇÃO DE BENS"},
    {"24000000", "TRANSFERÊNCIAS DE CAPITAL"},
};

constexpr TituloVIZID kTitulosDespesa[] = {
    {"3000000000", "DESPESAS CORRENTES"},
    {"3100000000", "PESSOAL E ENCARGOS SOCIAIS"},
    {"3300000000", "OUTRAS DESPESAS CORRENTES"},
    {"4000000000", "DESPESAS DE CAPITAL"},
    {"4400000000", "INVESTIMENTOS"},
};

// The lines the expense query adds for sources 500 and 502 without the health complement.
constexpr TituloVIZID kDespesasNaoComputadas[] = {
    {"7000000000", "Despesas Correntes com Recursos não Vinculados não Computadas no Mínimo da "
                   "Saúde"},
    {"8000000000", "Despesas de Capital com Recursos não Vinculados não Computadas no Mínimo da "
                   "Saúde"},
};

} // namespace amostra
