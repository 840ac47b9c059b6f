// The expense records of the sample: the health records of every source and subfunction with a
// year of monthly commitments, liquidations and payments; the records whose commitments carry
// the reference year of a health minimum; two education records outside the health function.

#include "CatalogoAmostra.h"
#include "PartesAmostra.h"

#include <vector>

namespace amostra::partes {

namespace {

// The yearly appropriation of a health record by the start of its category (first match).
struct DotacaoPorCategoria
{
    const char* prefixo;
    std::int64_t reais;
};

constexpr DotacaoPorCategoria kDotacoes[] = {
    {"3.1", 1200000}, {"4.4", 250000}, {"3.3.90.39", 600000}, {"", 300000}};

// The kind of commitment by the start of its category (first match).
struct TipoEmpenho
{
    const char* prefixo;
    const char* tipo;
};

constexpr TipoEmpenho kTiposEmpenho[] = {{"3.1", "GL"}, {"3.3.90.39", "ES"}, {"", "OR"}};

template <class Regra, std::size_t N>
const Regra& primeira(const Regra (&regras)[N], const char* catec)
{
    for (const Regra& r : regras)
        if (QLatin1String(catec).startsWith(QLatin1String(r.prefixo)))
            return r;
    return regras[N - 1];
}

// Record numbers: the health records of a scale up to 100 stay below those of the remaining
// payables (90101 on).
constexpr int kPrimeiraFichaSaude = 1001;
constexpr int kPrimeiraFichaModalidade = 901;
constexpr int kPrimeiraFichaEducacao = 801;
constexpr int kFichasEducacao = 2;

// The category the n-th commitment of a record uses: the record's own category, or for some of
// them one of its details.
const char* categoriaDoEmpenho(const char* catec, int ordem)
{
    std::vector<const char*> opcoes{catec};
    const QLatin1String raiz = QLatin1String(catec).left(10);
    for (const CategoriaAmostra& d : kDetalhes)
        if (QLatin1String(d.catec).startsWith(raiz))
            opcoes.push_back(d.catec);
    return opcoes[static_cast<std::size_t>(ordem) % opcoes.size()];
}

// A budget record to write: where it sits and what it may spend.
struct Ficha
{
    int ficha;
    int empresa;
    const char* funcao;
    const char* subfuncao;
    QString cfpro;
    const char* catec;
    const FonteAmostra* fonte;
    std::int64_t dotacao; // cents
};

// One commitment of the year with its liquidation and payment.
struct Empenho
{
    QDate data;
    std::int64_t valor;
    std::int64_t anulado = 0; // annulled the next month
    QVariant anoReferencia;
    QDate liquidacao;
    std::int64_t liquidado = 0;
    QDate pagamento; // null: not paid in the year
    std::int64_t pago = 0;
};

class Despesas
{
public:
    Despesas(fb::Transaction& tr, int escala, bool movimento, Contagem& contagem, int& ultimo)
        : escala_(escala), movimento_(movimento), contagem_(contagem), ultimo_(ultimo),
          ficha_(tr, "DESDIS",
                 colunas("DB, FICHA, EMPRESA, EXTRA, FUNCAO, SUBFUNCAO, CFPRO, CATEC, CATEGORIA, "
                         "GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, TIPO, CREDITO, CODLO, DOTAC, "
                         "SATUA, FONTE_STN, COMPFR_STN, TIPO_MSC, FONINDUSO, FONGRUPO, "
                         "FONCODIGO")),
          empenho_(tr, "DESPES",
                   colunas("PKEMP, DB, FICHA, NEMPG, TPEM, DATAE, VADEM, CATEC, CATEGORIA, "
                           "GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONTE_STN, COMPFR_STN, "
                           "ANO_REF, HISTORICO")),
          liquidacao_(tr, "VIEWLIQ", colunas("DB, PKEMP, NUMSUB, DATAE, VADEM")),
          pagamento_(tr, "RATEIO_PAGAMENTO", colunas("DB, PKEMP, DTLAN, VALOR")),
          alteracao_(tr, "DESALD", colunas("DB, FICHA, DTLAN, VALOR, HISTORICO"))
    {
    }

    void gera()
    {
        saude();
        modalidades();
        educacao();
        contagem_.fichasDespesa += ficha_.linhas();
        contagem_.empenhos += empenho_.linhas();
        contagem_.liquidacoes += liquidacao_.linhas();
        contagem_.pagamentos += pagamento_.linhas();
    }

private:
    // Every source crossed with every subfunction, once per step of the scale.
    void saude()
    {
        const int porEscala = static_cast<int>(std::size(kFontesSaude) * std::size(kSubfuncoes));
        for (int t = 0; t < porEscala * escala_; ++t) {
            const FonteAmostra& fonte =
                kFontesSaude[static_cast<std::size_t>(t) % std::size(kFontesSaude)];
            const SubfuncaoAmostra& sub =
                kSubfuncoes[static_cast<std::size_t>(t) / std::size(kFontesSaude) %
                            std::size(kSubfuncoes)];
            const CategoriaAmostra& cat =
                kCategorias[static_cast<std::size_t>(t + t / porEscala) % std::size(kCategorias)];
            const bool prefeitura = QLatin1String(sub.subfuncao) == QLatin1String("122") && t % 2;
            Ficha f{kPrimeiraFichaSaude + t,
                    prefeitura ? kPrefeitura : kFundoSaude,
                    "10",
                    sub.subfuncao,
                    QStringLiteral("10.%1.%2.%3")
                        .arg(QLatin1String(sub.subfuncao), QLatin1String(sub.programa))
                        .arg(2000 + t % 100, 4, 10, QLatin1Char('0')),
                    cat.catec,
                    &fonte,
                    varia(primeira(kDotacoes, cat.catec).reais, static_cast<std::uint64_t>(t), 30) *
                        100};
            std::vector<Empenho> ano;
            if (movimento_)
                ano = empenhosMensais(f, t);
            escreve(f, ano, t);
        }
    }

    // Twelve monthly commitments, each liquidated in its month and paid on the fifth of the
    // next; December's is liquidated in part and paid only on every other record, so that the
    // year ends with payables processed and not processed. Every fourth record has part of its
    // March commitment annulled in April.
    std::vector<Empenho> empenhosMensais(const Ficha& f, int t)
    {
        std::vector<Empenho> ano;
        for (int mes = 1; mes <= 12; ++mes) {
            Empenho e;
            e.data = dia(kExercicio, mes, 2 + t % 5);
            e.valor =
                varia(f.dotacao * 9 / 10 / 12,
                      static_cast<std::uint64_t>(t) * 13 + static_cast<std::uint64_t>(mes), 10);
            if (t % 4 == 0 && mes == 3)
                e.anulado = e.valor / 10;
            const std::int64_t liquido = e.valor - e.anulado;
            if (mes < 12) {
                e.liquidacao = dia(kExercicio, mes, 20);
                e.liquidado = liquido;
                e.pagamento = dia(kExercicio, mes + 1, 5);
                e.pago = liquido;
            } else {
                e.liquidacao = dia(kExercicio, 12, 15);
                e.liquidado = liquido * 7 / 10;
                if (t % 2 == 0) {
                    e.pagamento = dia(kExercicio, 12, 29);
                    e.pago = e.liquidado;
                }
            }
            ano.push_back(e);
        }
        return ano;
    }

    // The records funded by cancelled payables (reference years E to E-11) and by an unmet
    // minimum (E-1 to E-11), the years shared among the four modalities of each.
    void modalidades()
    {
        int cancelados = 0;
        int naoCumprido = 0;
        for (std::size_t i = 0; i < std::size(kModalidades); ++i) {
            const ModalidadeAmostra& m = kModalidades[i];
            const int k = m.cancelados ? cancelados++ : naoCumprido++;
            const int primeiroAno = m.cancelados ? kExercicio : kExercicio - 1;
            std::vector<Empenho> ano;
            if (movimento_)
                for (int y = primeiroAno; y >= kExercicio - 11; --y) {
                    if ((primeiroAno - y) % 4 != k)
                        continue;
                    for (int r = 0; r < escala_; ++r)
                        ano.push_back(empenhoReferencia(y, r, static_cast<int>(i)));
                }
            std::int64_t total = 0;
            for (const Empenho& e : ano)
                total += e.valor;
            const int ficha = kPrimeiraFichaModalidade + static_cast<int>(i);
            Ficha f{ficha,
                    kFundoSaude,
                    "10",
                    m.cancelados ? "301" : "302",
                    QStringLiteral("10.%1.0010.2090").arg(m.cancelados ? 301 : 302),
                    m.catec,
                    &kFonteImpostosSaude,
                    (total > 0 ? total * 6 / 5 : 20000000)};
            escreve(f, ano, ficha);
        }
    }

    Empenho empenhoReferencia(int ano, int r, int modalidade)
    {
        const int mes = 1 + ((kExercicio - ano) * 5 + r * 7) % 12;
        Empenho e;
        e.data = dia(kExercicio, mes, 8);
        e.valor = varia(1500000,
                        (static_cast<std::uint64_t>(modalidade) << 32) ^
                            (static_cast<std::uint64_t>(ano) << 16) ^ static_cast<std::uint64_t>(r),
                        30);
        e.anoReferencia = ano;
        e.liquidacao = dia(kExercicio, mes, 18);
        e.liquidado = e.valor;
        e.pagamento = dia(kExercicio, mes, 28);
        e.pago = e.valor * 4 / 5;
        return e;
    }

    void educacao()
    {
        for (int i = 0; i < kFichasEducacao; ++i) {
            Ficha f{kPrimeiraFichaEducacao + i,
                    kPrefeitura,
                    "12",
                    "361",
                    QStringLiteral("12.361.0020.%1").arg(2040 + i),
                    kCategoriaEducacao.catec,
                    &kFonteImpostosEducacao,
                    90000000};
            std::vector<Empenho> ano;
            if (movimento_)
                ano = empenhosMensais(f, i);
            escreve(f, ano, i);
        }
    }

    // The record (with its balance), its appropriation changes and its commitments.
    void escreve(const Ficha& f, const std::vector<Empenho>& ano, int t)
    {
        const std::int64_t dotacao = movimento_ ? f.dotacao : f.dotacao * 105 / 100;
        std::int64_t alteracoes = 0;
        std::int64_t empenhado = 0;
        struct Alteracao
        {
            int divisor;
            int mes;
            int percentual;
            const char* historico;
        };
        static constexpr Alteracao kAlteracoes[] = {
            {3, 3, 5, "Crédito suplementar"},
            {5, 7, -3, "Anulação de dotação"},
            {7, 10, 8, "Crédito suplementar"},
        };
        if (movimento_)
            for (const Alteracao& a : kAlteracoes)
                if (t % a.divisor == 0) {
                    const std::int64_t valor = dotacao * a.percentual / 100;
                    alteracoes += valor;
                    alteracao_({kEntidade, f.ficha, dia(kExercicio, a.mes, 15), reais(valor),
                                texto(a.historico)});
                }
        for (const Empenho& e : ano)
            empenhado += e.valor - e.anulado;

        const PartesCategoria p = partesCategoria(f.catec);
        const QString fonte = QString::fromLatin1(f.fonte->fonte);
        ficha_({kEntidade,
                f.ficha,
                f.empresa,
                QStringLiteral("N"),
                texto(f.funcao),
                texto(f.subfuncao),
                f.cfpro,
                texto(f.catec),
                p.categoria,
                p.grupo,
                p.modalidade,
                p.elemento,
                p.desdobro,
                p.categoria == QLatin1String("4") ? QStringLiteral("PJ") : QStringLiteral("AT"),
                QStringLiteral("OR"),
                f.empresa == kFundoSaude ? QStringLiteral("02.02.01") : QStringLiteral("02.01.01"),
                reais(dotacao),
                reais(dotacao + alteracoes - empenhado),
                fonte,
                f.fonte->complemento,
                texto(f.fonte->tipoMsc),
                fonte.left(1).toInt(),
                fonte.mid(2, 3),
                complementoTexto(f.fonte->complemento)});

        for (std::size_t i = 0; i < ano.size(); ++i)
            empenha(f, ano[i], static_cast<int>(i) + 1);
    }

    void empenha(const Ficha& f, const Empenho& e, int ordem)
    {
        const char* catec = categoriaDoEmpenho(f.catec, ordem);
        const PartesCategoria p = partesCategoria(catec);
        const QString fonte = QString::fromLatin1(f.fonte->fonte);
        const int numero = ++numeroEmpenho_;
        const int chave = ++ultimo_;
        const QString historico = QStringLiteral("Empenho %1 - ficha %2").arg(numero).arg(f.ficha);
        empenho_({chave, kEntidade, f.ficha, numero, texto(primeira(kTiposEmpenho, f.catec).tipo),
                  e.data, reais(e.valor), texto(catec), p.categoria, p.grupo, p.modalidade,
                  p.elemento, p.desdobro, fonte, f.fonte->complemento, e.anoReferencia, historico});
        if (e.anulado > 0)
            empenho_({++ultimo_, kEntidade, f.ficha, numero,
                      texto(primeira(kTiposEmpenho, f.catec).tipo), e.data.addMonths(1),
                      reais(-e.anulado), texto(catec), p.categoria, p.grupo, p.modalidade,
                      p.elemento, p.desdobro, fonte, f.fonte->complemento, e.anoReferencia,
                      QStringLiteral("Anulação parcial do empenho %1").arg(numero)});
        if (e.liquidado > 0)
            liquidacao_({kEntidade, chave, 1, e.liquidacao, reais(e.liquidado)});
        if (!e.pagamento.isNull())
            pagamento_({kEntidade, chave, e.pagamento, reais(e.pago)});
    }

    int escala_;
    bool movimento_;
    Contagem& contagem_;
    int& ultimo_;
    int numeroEmpenho_ = 0;
    Insercao ficha_;
    Insercao empenho_;
    Insercao liquidacao_;
    Insercao pagamento_;
    Insercao alteracao_;
};

} // namespace

void despesas(fb::Transaction& transacao, int escala, bool movimento, Contagem& contagem,
              int& ultimoEmpenho)
{
    Despesas(transacao, escala, movimento, contagem, ultimoEmpenho).gera();
}

} // namespace amostra::partes
