/*
 * Answers two lookups over fixed tables: the areas for a function and subfunction, and the
 * sub-areas for an area. Each lookup walks its whole table, keeps the matching rows in table order
 * and passes their text through one shared formatter that applies the requested kind. No state is
 * kept between calls, and a blank key or a key without rows gives an empty list.
 */
#include "verification/AreasOCA.h"

#include <string_view>

namespace oca {
namespace {

// The areas offered for a function and its subfunctions, in the order they are added; an empty
// subfunction list offers the area for any subfunction.
struct Area
{
    std::string_view funcao;
    // Codes are separated by exactly one space, as the lookup splits on it.
    std::string_view subfuncoes;
    std::string_view area;
};

// Several rows may match one pair: function "10" with subfunction "302" gives 1.1, 1.2, 1.3 and
// 1.7, in that order.
constexpr Area kAreas[] = {
    {"04", "", "1.10 - Atividades Administrativas"},
    {"08", "243", "3.2 - Exploração Sexual"},
    {"08", "243", "3.3 - Trabalho Infantil"},
    {"08", "243 244 234", "3.4 - Assistência Social"},
    {"08", "845", "3.5 - Transferência de Renda às Famílias"},
    {"08", "571 572 573", "3.6 - Pesquisas"},
    {"10", "301 302 306", "1.1 - Combate à Mortalidade na Infância e Materna"},
    {"10", "301 302 306", "1.2 - Promoção da Saúde"},
    {"10", "301 302 306", "1.3 - Desnutrição"},
    {"10", "303", "1.6 - Suporte Profilático/Terapêutico"},
    {"10", "302 303", "1.7 - Combate a Doenças e Agravos"},
    {"10", "304 305", "1.8 - Combate ao HIV/AIDS"},
    {"10", "304 571 572 573", "1.9 - Pesquisas"},
    {"12", "365 243", "2.1 - Educação Infantil"},
    {"12", "361", "2.2 - Ensino Fundamental"},
    {"12", "362", "2.3 - Ensino Médio"},
    {"12", "366", "2.4 - Alfabetização de Jovens e Adultos"},
    {"12", "363 367", "2.6 - Ações de Impossível Desagregação"},
    {"12", "306 845", "2.7 - Alimentação Escolar"},
    {"12", "361 362", "2.8 - Combate a Evasão Escolar"},
    {"12", "361 362 785", "2.9 - Material Didático e Transporte Escolar"},
    {"12", "128", "2.10 - Capacitação e Qualificação de Professores"},
    {"12", "571 572 573", "2.13 - Pesquisas"},
    {"13", "392", "2.11 - Difusão Cultural"},
    {"14", "421 422 243 846", "3.1 - Sistema de Garantias de Direitos"},
    {"14", "571 572 573", "3.6 - Pesquisas"},
    {"16", "481 482", "1.5 - Habitação"},
    {"17", "511 512", "1.4 - Saneamento"},
    {"27", "", "2.12 - Desporto e Lazer"},
};

struct SubArea
{
    // Holds the bare code, so a sub-area lookup needs the area in its "V" form, such as "3.4"; the
    // described form matches no row.
    std::string_view area;
    std::string_view subArea;
};

constexpr SubArea kSubAreas[] = {
    {"1.4", "1.4.1 - Abastecimento de Água"},
    {"1.4", "1.4.2 - Esgotamento Sanitário"},
    {"1.4", "1.4.3 - Coleta de Lixo"},
    {"1.4", "1.4.4 - Saneamento"},
    {"2.1", "2.1.1 - Creche"},
    {"2.1", "2.1.2 - Educação Pré-Escolar"},
    {"2.2", "2.2.1 - Ensino Fundamental"},
    {"2.2", "2.2.2 - FUNDEF"},
    {"3.1", "3.1.1 - Defesa dos Direitos das Crianças e Adolescentes"},
    {"3.1", "3.1.2 - Criança/Adolescente em Conflito com a Lei"},
    {"3.1", "3.1.3 - Conselhos Tutelares"},
    {"3.3", "3.3.1 - Erradicação do Trabalho Infantil"},
    {"3.3", "3.3.2 - Qualificação e Capacitação Profissional"},
    {"3.3", "3.3.3 - Educação Profissional"},
    {"3.4", "3.4.1 - Assistência à Criança e ao Adolescente"},
    {"3.4", "3.4.2 - Assistência Comunitária"},
    {"3.4", "3.4.3 - Geração de Renda"},
};

QString texto(std::string_view s)
{
    // The length is passed explicitly because a view cut from a longer text has no terminator at
    // its end. The literals hold accented letters, hence the UTF-8 decoding.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The entry in the kind's form; empty for an unknown kind.
QString entrada(std::string_view descrita, const QString& tp)
{
    if (tp == QLatin1String("D"))
        return texto(descrita);
    // Cuts before the first separator: "3.4 - Assistência Social" gives "3.4". A text without one
    // would be returned whole, since find then yields npos.
    if (tp == QLatin1String("V"))
        return texto(descrita.substr(0, descrita.find(" - ")));
    return {};
}

bool ofereceSubfuncao(std::string_view subfuncoes, const QString& subFuncao)
{
    if (subfuncoes.empty())
        return true;
    // Splitting compares whole codes, so "24" does not match inside "243 244 234" as a plain
    // substring search would.
    return texto(subfuncoes).split(QLatin1Char(' ')).contains(subFuncao);
}

} // namespace

QStringList CarregaComboarea_OCA(const QString& Funcao, const QString& SubFuncao, const QString& Tp,
                                 bool /*LimpaCampos*/)
{
    QStringList lista;
    // Trimming serves only this blank test. The comparisons below use the texts as given, so " 08"
    // passes here and then matches no row.
    if (Funcao.trimmed().isEmpty() || SubFuncao.trimmed().isEmpty())
        return lista;
    for (const Area& a : kAreas) {
        if (texto(a.funcao) != Funcao || !ofereceSubfuncao(a.subfuncoes, SubFuncao))
            continue;
        const QString e = entrada(a.area, Tp);
        // An unknown kind turns each matching row into an empty text; skipping those leaves the
        // list empty instead of filled with blank entries.
        if (!e.isEmpty())
            lista << e;
    }
    return lista;
}

QStringList CarregaComboSubArea_OCA(const QString& Area, const QString& Tp, bool /*LimpaCampos*/)
{
    QStringList lista;
    if (Area.trimmed().isEmpty())
        return lista;
    for (const SubArea& s : kSubAreas) {
        if (texto(s.area) != Area)
            continue;
        const QString e = entrada(s.subArea, Tp);
        if (!e.isEmpty())
            lista << e;
    }
    return lista;
}

} // namespace oca
