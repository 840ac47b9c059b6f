// The remaining payables of the twelve earlier exercises carried into 2025: extra-budget records
// per source, processed and not, with the commitments inscribed in each year, their payments,
// liquidations and cancellations during 2025.

#include "CatalogoAmostra.h"
#include "PartesAmostra.h"

namespace amostra::partes {

namespace {

// Records and extra-budget numbers advance together from these bases. Education has the fixed
// 90199, so the health sources with their two types may use at most 98 numbers, which means 49
// sources.
constexpr int kPrimeiraFicha = 90101;
constexpr int kPrimeiroExtra = 601;
constexpr int kFichaEducacao = 90199;
// The loop runs from kExercicio - 12 up to the year before the exercise: 2013 to 2024 for 2025.
constexpr int kAnos = 12;
// Payables up to this year are old enough to be prescribed.
constexpr int kUltimoAnoPrescrito = 2020;

// Processed and not processed payables: their account, category and share paid (or liquidated
// and then paid) during the year.
struct TipoResto
{
    // Besides being stored, this decides the movements: "S" is paid directly, anything else is
    // liquidated first.
    const char* rproc;
    const char* balco;
    const char* catec;
    const char* nome;
};

// The order matters: the index enters the record numbers, and the education payables take entry 0,
// the not processed type.
constexpr TipoResto kTipos[] = {
    {"N", "321110000000000", "3.3.90.30.00", "Restos a Pagar não Processados"},
    {"S", "321120000000000", "3.3.90.39.00", "Restos a Pagar Processados"},
};

// Writes a record per source and type, then the commitments that hang on it. Keys come from the
// caller's counter, while the commitment numbers are counted here from 1.
class Restos
{
public:
    Restos(fb::Transaction& tr, int escala, Contagem& contagem, int& ultimo)
        : escala_(escala), contagem_(contagem), ultimo_(ultimo),
          ficha_(tr, "DESDIS",
                 colunas("DB, FICHA, EMPRESA, EXTRA, CATEC, CATEGORIA, GRUPO, MODALIDADE, "
                         "ELEMENTO, DESDOBRO, CODLO, DOTAC, SATUA, FONTE_STN, COMPFR_STN, "
                         "TIPO_MSC, FONINDUSO, FONGRUPO, FONCODIGO, BALCO, RPROC, FICHA_EXTRA")),
          extra_(tr, "EXTRA",
                 colunas("DB, EMPRESA, EXTRA, NOME, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, "
                         "FONTE_STN")),
          empenho_(tr, "DESPES",
                   colunas("PKEMP, DB, FICHA, NEMPG, TPEM, DATAE, VADEM, CATEC, CATEGORIA, "
                           "GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONTE_STN, COMPFR_STN, "
                           "ANO_RESTO, CFPRO_ANT, HISTORICO")),
          liquidacao_(tr, "VIEWLIQ", colunas("DB, PKEMP, NUMSUB, DATAE, VADEM")),
          pagamento_(tr, "RATEIO_PAGAMENTO", colunas("DB, PKEMP, DTLAN, VALOR"))
    {
    }

    void gera()
    {
        for (std::size_t s = 0; s < std::size(kFontesSaude); ++s)
            for (std::size_t t = 0; t < std::size(kTipos); ++t) {
                // Numbers the pairs of source and type without gaps: source 1 with type 1 gives 3,
                // thus record 90104 and extra-budget number 604.
                const int numero = static_cast<int>(s * std::size(kTipos) + t);
                registro(kPrimeiraFicha + numero, kPrimeiroExtra + numero, kFontesSaude[s],
                         kTipos[t]);
                // The scale sets the commitments per year. Passing numero + r instead of r shifts
                // the months and the choice of cancelled payables from one record to the next.
                for (int ano = kExercicio - kAnos; ano < kExercicio; ++ano)
                    for (int r = 0; r < escala_; ++r)
                        inscrito(kPrimeiraFicha + numero, kFontesSaude[s], kTipos[t], ano,
                                 numero + r, saude(static_cast<int>(s) + ano + r));
            }
        // Payables of education: outside the health function where they were inscribed.
        registro(kFichaEducacao, kPrimeiroExtra + 99, kFonteImpostosEducacao, kTipos[0]);
        // Education carries just the last two years, 2023 and 2024 for exercise 2025, under a
        // single record.
        for (int ano = kExercicio - 2; ano < kExercicio; ++ano)
            for (int r = 0; r < escala_; ++r)
                inscrito(kFichaEducacao, kFonteImpostosEducacao, kTipos[0], ano, r,
                         QStringLiteral("12.361.0020.2040"));

        contagem_.fichasDespesa += ficha_.linhas();
        // Cancellations are rows of the same table, so they count as commitments here.
        contagem_.empenhos += empenho_.linhas();
        contagem_.liquidacoes += liquidacao_.linhas();
        contagem_.pagamentos += pagamento_.linhas();
    }

private:
    static QString saude(int n)
    {
        // The remainder wraps any sum of source, year and position into the table, so successive
        // years take successive subfunctions. The sum must not be negative, as the cast would turn
        // it into a huge index.
        const SubfuncaoAmostra& sub =
            kSubfuncoes[static_cast<std::size_t>(n) % std::size(kSubfuncoes)];
        return QStringLiteral("10.%1.%2.2010")
            .arg(QLatin1String(sub.subfuncao), QLatin1String(sub.programa));
    }

    void registro(int ficha, int numeroExtra, const FonteAmostra& f, const TipoResto& tipo)
    {
        // The category is split by the same function as in the commitments, so the record and its
        // commitments agree on the parts.
        const PartesCategoria p = partesCategoria(tipo.catec);
        const QString fonte = QString::fromLatin1(f.fonte);
        const QString complemento = complementoTexto(f.complemento);
        // Budget and balance are zero, as the amounts come from the commitments. The last value,
        // numeroExtra, must be the one given to the EXTRA row below.
        ficha_({kEntidade,
                ficha,
                kFundoSaude,
                QStringLiteral("S"),
                texto(tipo.catec),
                p.categoria,
                p.grupo,
                p.modalidade,
                p.elemento,
                p.desdobro,
                QStringLiteral("02.02.01"),
                reais(0),
                reais(0),
                fonte,
                f.complemento,
                texto(f.tipoMsc),
                2,
                fonte.mid(2, 3),
                complemento,
                texto(tipo.balco),
                texto(tipo.rproc),
                numeroExtra});
        extra_({kEntidade, kFundoSaude, numeroExtra,
                QStringLiteral("%1 - Fonte %2").arg(QString::fromUtf8(tipo.nome), fonte),
                texto(tipo.balco), 2, fonte.mid(2, 3), complemento, fonte});
    }

    // One commitment inscribed in the year and carried into 2025, with its movements in 2025.
    void inscrito(int ficha, const FonteAmostra& f, const TipoResto& tipo, int ano, int n,
                  const QString& funcional)
    {
        // Record, year and position take separate bits while n is below 256, so no two commitments
        // share a seed.
        const std::uint64_t semente = (static_cast<std::uint64_t>(ficha) << 24) ^
                                      (static_cast<std::uint64_t>(ano) << 8) ^
                                      static_cast<std::uint64_t>(n);
        // More recent years carry more.
        const std::int64_t valor =
            varia(800000 + (ano - (kExercicio - kAnos)) * 150000, semente, 40);
        // The base above grows by 150000 cents a year, from 800000 for 2013 to 2450000 for 2024,
        // before the spread of 40 percent.
        const bool processado = QLatin1String(tipo.rproc) == QLatin1String("S");
        // Spreads the movements over the year: 2024 with n = 0 leaves remainder 8, so month 9.
        const int mes = 1 + (ano + n) % 12;
        // Kept in a variable because the movements must name this commitment, and a cancellation
        // advances the counter again.
        const int chave = ++ultimo_;
        // Dated at the start of the exercise whatever the year of origin, which goes to ANO_RESTO
        // and the description.
        empenha(chave, ficha, f, tipo, ano, dia(kExercicio, 1, 2), valor, funcional,
                QStringLiteral("%1 de %2").arg(QString::fromUtf8(tipo.nome)).arg(ano));
        // At most 70 percent is paid and 20 percent cancelled, so a part of each payable stays
        // open at the year's end.
        if (processado) {
            pagamento_({kEntidade, chave, dia(kExercicio, mes, 15), reais(valor * 7 / 10)});
        } else {
            // The payment equals the liquidation and follows it by fifteen days in the same month,
            // so nothing is paid before it is liquidated.
            const std::int64_t liquidado = valor * 6 / 10;
            liquidacao_({kEntidade, chave, 1, dia(kExercicio, mes, 10), reais(liquidado)});
            pagamento_({kEntidade, chave, dia(kExercicio, mes, 25), reais(liquidado)});
        }
        // Half the payables of each year have a part cancelled, the older ones (prescribed) a
        // larger part.
        if ((n + ano) % 2 == 0)
            empenha(++ultimo_, ficha, f, tipo, ano, dia(kExercicio, 1 + (ano + n + 5) % 12, 28),
                    -valor * (ano <= kUltimoAnoPrescrito ? 20 : 10) / 100, funcional,
                    QStringLiteral("Cancelamento de restos a pagar de %1").arg(ano));
    }

    // Serves both the inscription and its cancellation, which is a further commitment with its own
    // key and number and a negative amount. Both carry the same record, year and funcional, and
    // these are what relate them.
    void empenha(int chave, int ficha, const FonteAmostra& f, const TipoResto& tipo, int ano,
                 const QDate& data, std::int64_t valor, const QString& funcional,
                 const QString& historico)
    {
        const PartesCategoria p = partesCategoria(tipo.catec);
        empenho_({chave, kEntidade, ficha, ++numeroEmpenho_, QStringLiteral("OR"), data,
                  reais(valor), texto(tipo.catec), p.categoria, p.grupo, p.modalidade, p.elemento,
                  p.desdobro, texto(f.fonte), f.complemento, ano, funcional, historico});
    }

    int escala_;
    Contagem& contagem_;
    // A reference to the caller's counter: keys used here are seen by whatever numbers commitments
    // next.
    int& ultimo_;
    int numeroEmpenho_ = 0;
    Insercao ficha_;
    Insercao extra_;
    Insercao empenho_;
    Insercao liquidacao_;
    Insercao pagamento_;
};

} // namespace

void restosAnteriores(fb::Transaction& transacao, int escala, Contagem& contagem,
                      int& ultimoEmpenho)
{
    // The object lasts for this one call; what remains is the rows, the added counts and the
    // advanced key.
    Restos(transacao, escala, contagem, ultimoEmpenho).gera();
}

} // namespace amostra::partes
