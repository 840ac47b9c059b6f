#include "vizid/GeraBimestralRegras.h"

#include "data/Helpers.h"

#include <QStringList>

#include <stdexcept>

namespace {

// The sources of one line kind. A kind whose sources are "-1" matches no source and always
// sums to zero.
struct FiltroFonte
{
    int tipo;
    const char* fontes;          // sources for any alias but the consortium's
    const char* fontesConsorcio; // sources for the consortium's alias, when they differ
};

constexpr FiltroFonte kFiltrosFonte[] = {
    {1, "501", nullptr},  // Recursos Ordinários (the consortium: 500, 502 with MSC type SD)
    {2, "-1", nullptr},   // Receitas de Impostos e de Transferências de Impostos - Saúde
    {3, "500 502", "-1"}, // ASPS
    {4, "-1", nullptr},   // NÃO ASPS
    {5, "-1", nullptr},   // Transferências Fundo a Fundo do Governo Federal (title line)
    {6, "600", nullptr},  // Bloco de Manutenção ASPS
    {7, "602", nullptr},  // Bloco de Manutenção ASPS - COVID-19
    {8, "601", nullptr},  // Bloco de Estruturação ASPS
    {9, "603", nullptr},  // Bloco de Estruturação ASPS - COVID-19
    {10, "604", nullptr}, // Vencimento dos Agentes Comunitários
    {11, "605", nullptr}, // Pisos Salariais da Enfermagem
    {12, "621", nullptr}, // Governo Estadual
    {13, "631 632 633 636", nullptr},         // Convênios
    {14, "707", nullptr},                     // Lei Complementar 173/2020
    {15, "634", nullptr},                     // Operações de Crédito
    {16, "635", nullptr},                     // Royalties do Petróleo
    {17, "622 659 706 710 749 754", nullptr}, // Outros Recursos
};

const QString kAliasConsorcio = QStringLiteral("CONS_FICHA");

QString padrao(const QString& fonte)
{
    return fonte == QLatin1String("-1") ? fonte : QStringLiteral("_.") + fonte + QLatin1Char('%');
}

// " (a.FONTE_STN LIKE '_.501%') " for one source; the alternatives joined by OR inside one pair
// of parentheses for more.
QString condicao(const QString& alias, const QString& fontes, const char* juncao)
{
    const QStringList lista = fontes.split(QLatin1Char(' '));
    QStringList testes;
    for (const QString& f : lista)
        testes << alias + QStringLiteral(".FONTE_STN LIKE '") + padrao(f) + QLatin1Char('\'');
    if (testes.size() == 1)
        return QStringLiteral(" (") + testes.first() + QStringLiteral(") ");
    return QStringLiteral(" (") + testes.join(QLatin1String(juncao)) + QStringLiteral(") ");
}

// The line codes and numbers that do not follow seq + 1.
struct LinhaFixa
{
    int seq;
    int codigo;
    int linha;
};

constexpr LinhaFixa kLinhasFixas[] = {
    {5, 12, 1625},  {6, 13, 1626}, {7, 14, 1627}, {8, 15, 1628},  {9, 17, 2136},
    {10, 18, 2137}, {11, 6, 6},    {12, 7, 7},    {13, 16, 2131}, {14, 8, 8},
    {15, 9, 9},     {16, 10, 10},  {17, 11, 11},
};

} // namespace

QString RETORNA_FILTRO_FONTE(int tipo, const QString& alias)
{
    if (tipo < 1 || tipo > static_cast<int>(std::size(kFiltrosFonte)))
        throw std::out_of_range("line kind of the per-source sections out of range");
    const FiltroFonte& f = kFiltrosFonte[tipo - 1];
    if (alias == kAliasConsorcio && tipo == 1)
        return QStringLiteral(" ((%1.FONTE_STN LIKE '_.500%' OR %1.FONTE_STN LIKE '_.502%')  AND "
                              "TRIM(COALESCE(%1.TIPO_MSC, '')) = 'SD') ")
            .arg(alias);
    const char* fontes =
        alias == kAliasConsorcio && f.fontesConsorcio ? f.fontesConsorcio : f.fontes;
    // The ASPS line of the other sections spells its OR in lower case.
    const char* juncao = tipo == 3 ? " or " : " OR ";
    return condicao(alias, QString::fromLatin1(fontes), juncao);
}

QString retornaCodigoLinha(const QString& campo, int seq)
{
    const bool codigo = campo == QLatin1String("C");
    for (const LinhaFixa& l : kLinhasFixas)
        if (l.seq == seq)
            return codigo ? ZerosEsquerda(l.codigo, 2) : QString::number(l.linha);
    return codigo ? ZerosEsquerda(seq + 1, 2) : QString::number(seq + 1);
}

PeriodoBimestre periodoDoBimestre(int bimestre, int ano)
{
    const int mes = 2 * bimestre;
    const QString exercicio = QString::number(ano);
    return {QStringLiteral("01.01.") + exercicio,
            QStringLiteral("%1.%2.%3")
                .arg(UltimoDiaMes(mes, ano), 2, 10, QLatin1Char('0'))
                .arg(mes, 2, 10, QLatin1Char('0'))
                .arg(exercicio)};
}
