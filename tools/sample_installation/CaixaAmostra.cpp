// The bank accounts of the sample with one detail per resource source and their ledger entries,
// and the statements of the health consortium the municipality belongs to.

#include "CatalogoAmostra.h"
#include "PartesAmostra.h"

namespace amostra::partes {

namespace {

// A bank account and the start of the sources it keeps a detail for.
struct ContaAmostra
{
    // Key of the DESCON row, repeated in its details as FK_DESCON and part of the seed of the
    // amounts. It must be unique, and changing it changes the account's receipts.
    int chave;
    const char* conta;
    int empresa;
    const char* nome;
    const char* fontes; // sources starting so
};

// The health fund's accounts hold every source; the city hall's only the unbound ones, which
// the cash availability of the fund leaves out.
constexpr ContaAmostra kContas[] = {
    {1, "2001", kFundoSaude, "FMS - Conta Movimento", ""},
    {2, "2002", kFundoSaude, "FMS - Aplicação Financeira", "1.6"},
    {3, "1001", kPrefeitura, "PM - Conta Movimento", "1.5"},
};

// Statements are numbered by their month, 1 to 12, which leaves 13 for the one of the previous
// year.
constexpr int kMesesConsorcio = 12;

} // namespace

// Each account gets its own row, then a detail per matching source, and each detail gets a full
// year of entries. With a scale of 1 that is two entries a month, 24 per detail.
void caixa(fb::Transaction& tr, int escala, Contagem& contagem)
{
    Insercao conta(tr, "DESCON", colunas("PK_DESCON, DB, CONTA, EMPRESA, NOME"));
    Insercao detalhe(tr, "DESCON_DETALHE",
                     colunas("FK_DESCON, DB, CONTA, CONTAD, CONTADNUM, FONTE_STN, COMPFR_STN, "
                             "FONINDUSO, FONGRUPO, FONCODIGO, BALCO_TALV, ISF"));
    Insercao lancamento(tr, "ORDCAI", colunas("DB, CONTA, CONTAD, DTLAN, DEBIT, CREDI, HISTORICO"));
    // Always even, so every receipt is followed by its payment within the same month.
    const int porMes = 2 * escala;
    for (const ContaAmostra& c : kContas) {
        conta({c.chave, kEntidade, texto(c.conta), c.empresa, texto(c.nome)});
        int contad = 0;
        for (const FonteAmostra& f : kFontesSaude) {
            const QString fonte = QString::fromLatin1(f.fonte);
            // The match covers the digit before the dot as well: 1.6 takes 1.600 but not 2.600.
            if (!fonte.startsWith(QLatin1String(c.fontes)))
                continue;
            // Counts only the sources kept, restarting for each account, so 1.5 numbers its four
            // details 1 to 4 without gaps.
            ++contad;
            // The source is stored whole and in parts: 1.500 with complement 1002 gives 1, 500 and
            // 1002, matching the lists fontes fills.
            detalhe({c.chave, kEntidade, texto(c.conta), contad,
                     QStringLiteral("%1-%2").arg(QLatin1String(c.conta)).arg(contad), fonte,
                     f.complemento, fonte.left(1).toInt(), fonte.mid(2, 3),
                     complementoTexto(f.complemento), QStringLiteral("111110200000000"),
                     QStringLiteral("F")});
            // Receipts, and payments of most of what came in.
            std::int64_t recebido = 0;
            for (int mes = 1; mes <= 12; ++mes)
                for (int j = 0; j < porMes; ++j) {
                    // Spreads the entries evenly and never passes day 27, so every month can hold
                    // them. Two entries fall on days 1 and 14, four on days 1, 7, 14 and 21.
                    const QDate data = dia(kExercicio, mes, 1 + j * 27 / porMes);
                    if (j % 2 == 0) {
                        // Account, detail and month with entry occupy separate parts of the seed,
                        // so each receipt varies on its own yet repeats on every run. The last
                        // part keeps months apart while there are at most 100 entries a month.
                        recebido = varia(4000000,
                                         (static_cast<std::uint64_t>(c.chave) << 32) ^
                                             (static_cast<std::uint64_t>(contad) << 16) ^
                                             static_cast<std::uint64_t>(mes * 100 + j),
                                         30);
                        lancamento({kEntidade, texto(c.conta), contad, data, reais(0),
                                    reais(recebido), QStringLiteral("Recebimento de recursos")});
                    } else {
                        // Uses the receipt left by the previous pass: 4000000 received gives
                        // 3400000 paid, so each pair adds 15 percent to the balance.
                        lancamento({kEntidade, texto(c.conta), contad, data,
                                    reais(recebido * 85 / 100), reais(0),
                                    QStringLiteral("Pagamentos")});
                    }
                }
        }
    }
    // One Insercao serves all accounts, so its rows are added once, after the loops.
    contagem.lancamentosCaixa += lancamento.linhas();
}

// Budget lines and monthly statements are written first, then a detail for every pair of them. The
// codes run without gaps from 1, which is what lets the later loops rebuild them by counting.
void consorcio(fb::Transaction& tr)
{
    Insercao ficha(tr, "CONSORCIO_FICHA",
                   colunas("CODIGO, DB, NOME, CFPRO, FONTE_STN, COMPFR_STN, TIPO_MSC"));
    Insercao prestacao(tr, "CONSORCIO_PREST", colunas("CODIGO, DB, ANOREF, MESREF"));
    Insercao detalhe(tr, "CONSORCIO_PDETALHE",
                     colunas("DB, CODFICHA, CODIGOPREST, VLR_EMPENHADO, VLR_EMPENHADOA, "
                             "VLR_LIQUIDADO, VLR_LIQUIDADOA, VLR_PAGO, VLR_PAGOA"));
    int codigo = 0;
    for (const FonteAmostra& f : kFontesConsorcio) {
        ++codigo;
        ficha({codigo, kEntidade,
               QStringLiteral("Consórcio Intermunicipal de Saúde - Fonte %1")
                   .arg(QLatin1String(f.fonte)),
               QStringLiteral("10.302.0011.%1").arg(2100 + codigo), texto(f.fonte), f.complemento,
               texto(f.tipoMsc)});
    }
    // A consortium of another function, which the health section leaves out.
    const int outraFuncao = ++codigo;
    ficha({outraFuncao, kEntidade, QStringLiteral("Consórcio Intermunicipal de Assistência Social"),
           QStringLiteral("08.244.0030.2050"), QStringLiteral("1.501"), 0, QVariant()});

    for (int mes = 1; mes <= kMesesConsorcio; ++mes)
        prestacao(
            {mes, kEntidade, kExercicio, QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0'))});
    // December of the previous exercise, outside the year.
    const int anterior = kMesesConsorcio + 1;
    prestacao({anterior, kEntidade, kExercicio - 1, QStringLiteral("12")});

    // Includes the line of the other function, so it has amounts too and not just a header.
    for (int c = 1; c <= outraFuncao; ++c)
        for (int mes = 1; mes <= kMesesConsorcio; ++mes) {
            const std::int64_t empenhado = varia(
                1200000, static_cast<std::uint64_t>(c) * 100 + static_cast<std::uint64_t>(mes), 30);
            // Every fourth month cancels 5 percent. In April a commitment of 1200000 loses 60000,
            // 1026000 is liquidated and 974700 paid, so each stage stays within the one before it.
            const std::int64_t anulado = mes % 4 == 0 ? empenhado / 20 : 0;
            const std::int64_t liquidado = (empenhado - anulado) * 9 / 10;
            detalhe({kEntidade, c, mes, reais(empenhado), reais(anulado), reais(liquidado),
                     reais(0), reais(liquidado * 95 / 100), reais(0)});
        }
    // Belongs to the first budget line, with the same amount committed, liquidated and paid. A sum
    // that ignores the statement's year would be 900000 too high in each.
    detalhe({kEntidade, 1, anterior, reais(900000), reais(0), reais(900000), reais(0),
             reais(900000), reais(0)});
}

} // namespace amostra::partes
