// The revenue records of the sample with their postings, forecast changes and deductions.

#include "CatalogoAmostra.h"
#include "PartesAmostra.h"

#include <array>
#include <map>

namespace amostra::partes {

namespace {

// Copies of the revenue records (one per collecting point of a larger municipality) and
// postings per record and month.
int replicas(int escala)
{
    // Integer division rounds the half up, so scales 1 and 2 give one copy, 3 and 4 two, and 5
    // three.
    return (escala + 1) / 2;
}

int lancamentosPorMes(int escala)
{
    // A posting is added at each fifth step of the scale: scales 1 to 4 post twice a month, scale
    // 5 three times.
    return 2 + escala / 5;
}

// Record numbers: each copy takes a block of a hundred, revenues first, deductions after.
constexpr int kBloco = 100;
constexpr int kPrimeiraDeducao = 70;
// Lies outside the blocks while there are at most 90 copies: copy 89 ends at 9000, and copy 90
// would begin at 9001.
constexpr int kFichaConsignacoes = 9001;
// Keeps the numbers unique when a table grows: past 70 revenues they would run into the
// deductions, and past 30 deductions into the next copy's block.
static_assert(std::size(kReceitas) <= kPrimeiraDeducao &&
              kPrimeiraDeducao + std::size(kDeducoes) <= kBloco);

int fichaReceita(int copia, std::size_t indice)
{
    return copia * kBloco + static_cast<int>(indice) + 1;
}

int fichaDeducao(int copia, std::size_t indice)
{
    // Copy 1, index 0 gives 171, while the first revenue of the same copy is 101.
    return copia * kBloco + kPrimeiraDeducao + static_cast<int>(indice) + 1;
}

// The first revenue record of the code, which the deduction deducts from.
std::size_t receitaDeduzida(const DeducaoAmostra& d)
{
    // The codes are wrapped so that their text is compared, not their pointers. The index returned
    // also serves as the key into the monthly totals.
    for (std::size_t i = 0; i < std::size(kReceitas); ++i)
        if (QLatin1String(kReceitas[i].codre) == QLatin1String(d.deduzDe))
            return i;
    throw std::logic_error("deduction of a revenue code the sample does not have");
}

// Writes the revenue side of one exercise. The revenues of a copy leave their monthly totals in
// arrecadado_, and the deductions of that copy are worked out from them.
class Receitas
{
public:
    // The column lists fix the order of the values in the calls below, so a column added or moved
    // here has to change there too.
    Receitas(fb::Transaction& tr, int escala, bool movimento, Contagem& contagem)
        : escala_(escala), movimento_(movimento), contagem_(contagem),
          ficha_(tr, "RECDIS",
                 colunas("DB, FICHA, EMPRESA, CODRE, EXTRA, ORCADA, CONTA_VIZID_2016, FONTE_STN, "
                         "COMPFR_STN, FONINDUSO, FONGRUPO, FONCODIGO, FICHA_EXTRA")),
          lancamento_(tr, "RECEIT", colunas("DB, FICHA, FICHADEDUZ, DTLAN, VAREC, HISTORICO")),
          alteracao_(tr, "RECALP", colunas("DB, FICHA, DTLAN, VALOR, HISTORICO")),
          deducaoOrcada_(tr, "RECORC_DEDUCOES",
                         colunas("DB, FICHA, CODRE, CODRE_REF, COD_TCE, CONTA_VIZID"))
    {
    }

    void gera(fb::Transaction& tr)
    {
        for (int copia = 0; copia < replicas(escala_); ++copia) {
            // The totals are keyed by the index in the table, which repeats in each copy, so they
            // are dropped before the next copy starts.
            arrecadado_.clear();
            for (std::size_t i = 0; i < std::size(kReceitas); ++i)
                receita(copia, i);
            // Deductions come after the revenues, since with movement they read the totals that
            // the revenues leave.
            for (std::size_t i = 0; i < std::size(kDeducoes); ++i)
                deducao(copia, i);
        }
        // Written once, outside the copies, because its record number is fixed. It must come
        // before the counts below to be included in them.
        if (movimento_)
            consignacoes(tr);
        contagem_.fichasReceita += ficha_.linhas();
        contagem_.lancamentosReceita += lancamento_.linhas();
    }

private:
    // Next year's forecast grows six percent.
    std::int64_t previsao(std::int64_t reaisNoAno) const
    {
        // Takes whole reais and returns cents. The growth is cut to whole reais before the
        // conversion: 55 gives 55 * 106 / 100 = 58, thus 5800 cents and not 5830.
        return (movimento_ ? reaisNoAno : reaisNoAno * 106 / 100) * 100;
    }

    void receita(int copia, std::size_t i)
    {
        const ReceitaAmostra& r = kReceitas[i];
        const int ficha = fichaReceita(copia, i);
        const QString fonte = QString::fromLatin1(r.fonte);
        // The source is split by position: "1.500" gives 1 for FONINDUSO and "500" for FONGRUPO.
        ficha_({kEntidade, ficha, r.empresa, texto(r.codre), QStringLiteral("N"),
                reais(previsao(r.previsao)), vizidReceita(r.codre), fonte, 0, fonte.left(1).toInt(),
                fonte.mid(2, 3), QStringLiteral("0000"), QVariant()});
        if (!movimento_)
            return;

        const int n = lancamentosPorMes(escala_);
        std::array<std::int64_t, 12>& porMes = arrecadado_[i];
        for (int mes = 1; mes <= 12; ++mes) {
            porMes[mes - 1] = 0;
            for (int j = 0; j < n; ++j) {
                // The record number sits above the month and posting bits, so copies of one
                // revenue get different seeds. Month * 64 + j stays distinct while a month has at
                // most 64 postings.
                const std::uint64_t semente = (static_cast<std::uint64_t>(ficha) << 20) ^
                                              static_cast<std::uint64_t>(mes * 64 + j);
                // The yearly forecast in cents is shared over months and postings before it is
                // varied: 120000 reais with two postings gives a base of 500000 cents, so between
                // 375000 and 625000.
                const std::int64_t valor = varia(r.previsao * 100 / 12 / n, semente, 25);
                porMes[mes - 1] += valor;
                // The postings are spread over days 1 to 27, which exist in any month: two fall on
                // days 1 and 14, three on days 1, 10 and 19.
                lancamento_({kEntidade, ficha, QVariant(), dia(kExercicio, mes, 1 + j * 27 / n),
                             reais(valor), texto(r.nome)});
            }
        }
        // Excess of collection on some records, a new estimate on others.
        if (i % 5 == 0)
            alteracao_({kEntidade, ficha, dia(kExercicio, 5, 15), reais(r.previsao * 10),
                        QStringLiteral("Excesso de arrecadação")});
        // With the forecast in reais and the amount in cents, the factor reads as a percentage: -5
        // takes off five percent, as the 10 above adds ten. Both conditions hold for index 10.
        if (i % 7 == 3)
            alteracao_({kEntidade, ficha, dia(kExercicio, 9, 20), reais(-r.previsao * 5),
                        QStringLiteral("Reestimativa da receita")});
    }

    void deducao(int copia, std::size_t i)
    {
        const DeducaoAmostra& d = kDeducoes[i];
        const std::size_t deduzida = receitaDeduzida(d);
        const ReceitaAmostra& r = kReceitas[deduzida];
        const int ficha = fichaDeducao(copia, i);
        const QString fonte = QString::fromLatin1(r.fonte);
        // Deduction records have no VIZID code of their own: they count for the record they
        // deduct from.
        ficha_({kEntidade, ficha, r.empresa, texto(d.codre), QStringLiteral("N"),
                reais(-previsao(r.previsao) * d.percentual / 100), QVariant(), fonte, 0,
                fonte.left(1).toInt(), fonte.mid(2, 3), QStringLiteral("0000"), QVariant()});
        // Here CODRE is the revenue deducted from and CODRE_REF the deduction's own code, whereas
        // the RECDIS row above has the deduction's own code in CODRE. Written for the next
        // exercise too.
        deducaoOrcada_({kEntidade, ficha, texto(d.deduzDe), texto(d.codre), vizidReceita(d.codre),
                        QVariant()});
        if (!movimento_)
            return;
        // at() throws if the revenue has no totals, so a wrong order of calls fails instead of
        // deducting zero.
        const std::array<std::int64_t, 12>& porMes = arrecadado_.at(deduzida);
        // Each month deducts its share of what was really collected, not of the forecast: 1000000
        // cents at 20 percent posts -200000. Day 28 falls after the last revenue posting of the
        // month.
        for (int mes = 1; mes <= 12; ++mes)
            lancamento_({kEntidade, ficha, fichaReceita(copia, deduzida), dia(kExercicio, mes, 28),
                         reais(-porMes[mes - 1] * d.percentual / 100), texto(d.nome)});
    }

    // An extra-budget record: withholdings, with no VIZID code.
    void consignacoes(fb::Transaction& tr)
    {
        ficha_({kEntidade, kFichaConsignacoes, kPrefeitura, QStringLiteral("2188.01.1.1.00"),
                QStringLiteral("S"), reais(0), QVariant(), QStringLiteral("1.500"), 0, 1,
                QStringLiteral("500"), QStringLiteral("0000"), 503});
        // The seed is the month alone, so these amounts are the same at any scale: between 40500
        // and 49500 reais.
        for (int mes = 1; mes <= 12; ++mes)
            lancamento_({kEntidade, kFichaConsignacoes, QVariant(), dia(kExercicio, mes, 10),
                         reais(varia(4500000, static_cast<std::uint64_t>(mes), 10)),
                         QStringLiteral("Retenção INSS")});
        // The number 503 ties this row to FICHA_EXTRA of the record above; the payables number
        // their own EXTRA rows from 601.
        Insercao(tr, "EXTRA",
                 colunas("DB, EMPRESA, EXTRA, NOME, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, "
                         "FONTE_STN"))({kEntidade, kPrefeitura, 503,
                                        QStringLiteral("Consignações - INSS"),
                                        QStringLiteral("218810101000000"), 1, QStringLiteral("500"),
                                        QStringLiteral("0000"), QStringLiteral("1.500")});
    }

    int escala_;
    bool movimento_;
    Contagem& contagem_;
    Insercao ficha_;
    Insercao lancamento_;
    Insercao alteracao_;
    Insercao deducaoOrcada_;
    // Per revenue of the copy being written, what it collected each month.
    std::map<std::size_t, std::array<std::int64_t, 12>> arrecadado_;
};

} // namespace

void receitas(fb::Transaction& transacao, int escala, bool movimento, Contagem& contagem)
{
    Receitas(transacao, escala, movimento, contagem).gera(transacao);
}

} // namespace amostra::partes
