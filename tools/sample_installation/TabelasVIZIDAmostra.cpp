/*
 * Derives the code tables from the same catalogue the sample records are made from, so that a code
 * used by a record has its line. Revenue and expense codes are first gathered in sorted maps,
 * which drop repeated codes, then merged with their headings and numbered. The complementary table
 * is built apart, since its lines are told apart by code and source together. The resulting
 * packets are written as XML files under fixed names.
 */
#include "TabelasVIZIDAmostra.h"

#include "CatalogoAmostra.h"

#include "platform/dataset/DataPacket.h"
#include "platform/dataset/XmlPacket.h"

#include <QDir>

#include <map>

namespace amostra {

namespace {

// The type is left at the field's default; just the size is set.
ds::FieldDef campoTexto(const char* nome, int tamanho)
{
    ds::FieldDef f;
    f.name = QString::fromLatin1(nome);
    f.size = tamanho;
    return f;
}

ds::FieldDef campoInteiro(const char* nome)
{
    ds::FieldDef f;
    f.name = QString::fromLatin1(nome);
    f.type = ds::FieldType::Integer;
    return f;
}

// A code and its description, in code order.
using Codigos = std::map<QString, QString>;

QString digitos(const char* codigo, int tamanho)
{
    // Dots go before the cut, so the length counts digits: "1321.01.0.1.00" cut to 8 gives
    // "13210101". A shorter code is returned whole.
    return QString::fromLatin1(codigo).remove(QLatin1Char('.')).left(tamanho);
}

// Headings and analytic lines of a code table: headings take no line tag, analytic lines their
// line "L<n>" and tag "#C1"; the line numbers follow the code order.
ds::DataPacket tabelaDeCodigos(const Codigos& titulos, const Codigos& analiticos, int largura)
{
    // The width applies to LINHA alone: 5 leaves room for "L" and four digits.
    ds::DataPacket p;
    p.fields = {campoTexto("CODIGO", 30), campoTexto("DESCRICAO", 255),
                campoTexto("LINHA", largura), campoInteiro("LINHA_NUMERO"), campoTexto("TAG", 3)};
    Codigos todos = analiticos;
    // insert keeps an entry already there: a code in both maps keeps its analytic description, yet
    // is marked as a heading below.
    todos.insert(titulos.begin(), titulos.end());
    int numero = 0;
    for (const auto& [codigo, descricao] : todos) {
        // Headings use up a number too: an analytic line right after a first heading is "L2", not
        // "L1".
        ++numero;
        const bool titulo = titulos.count(codigo) > 0;
        ds::PacketRow row;
        row.values = {codigo, descricao,
                      titulo ? QStringLiteral("N") : QStringLiteral("L%1").arg(numero), numero,
                      titulo ? QStringLiteral("") : QStringLiteral("#C1")};
        p.rows.push_back(std::move(row));
    }
    return p;
}

Codigos titulos(const TituloVIZID* inicio, const TituloVIZID* fim)
{
    Codigos c;
    for (const TituloVIZID* t = inicio; t != fim; ++t)
        c.emplace(QString::fromLatin1(t->codigo), QString::fromUtf8(t->descricao));
    return c;
}

ds::DataPacket receita()
{
    // Revenues that agree in the first eight digits become one line, named after the first of them
    // in the catalogue.
    Codigos analiticos;
    for (const ReceitaAmostra& r : kReceitas)
        analiticos.emplace(digitos(r.codre, 8), QString::fromUtf8(r.nome));
    return tabelaDeCodigos(titulos(std::begin(kTitulosReceita), std::end(kTitulosReceita)),
                           analiticos, 5);
}

// One line per health revenue code and source of the complementary information.
ds::DataPacket receitaComplementar()
{
    ds::DataPacket p;
    p.fields = {campoTexto("TIPO", 20),       campoTexto("CODIGO", 30),
                campoTexto("DESCRICAO", 255), campoTexto("LINHA", 4),
                campoInteiro("LINHA_NUMERO"), campoTexto("TAG", 3),
                campoTexto("FONTE_STN", 30)};
    // The key drops the first digit of the source: "1.500" and "2.500" both give "500" and share a
    // line for the same code. The pointers refer to the catalogue's own entries.
    std::map<std::pair<QString, QString>, const ReceitaAmostra*> linhas;
    for (const ReceitaAmostra& r : kReceitas)
        if (r.complementar)
            linhas.emplace(std::pair(digitos(r.codre, 8), QString::fromLatin1(r.fonte).mid(2, 3)),
                           &r);
    int numero = 0;
    for (const auto& [chave, r] : linhas) {
        ++numero;
        // The code prefix alone decides the type; anything not starting with "1321" falls under
        // the other revenues.
        const bool remuneracao = chave.first.startsWith(QLatin1String("1321"));
        ds::PacketRow row;
        row.values = {remuneracao ? QStringLiteral("Remuneração")
                                  : QStringLiteral("Outras Receitas"),
                      chave.first,
                      QString::fromUtf8(r->nome) + QStringLiteral(" - Fonte ") + chave.second,
                      QStringLiteral("L%1").arg(numero),
                      numero,
                      QStringLiteral("#C3"),
                      chave.second};
        p.rows.push_back(std::move(row));
    }
    return p;
}

ds::DataPacket despesa()
{
    Codigos analiticos;
    // Entries with no VIZID code are skipped. For a repeated code the first name stays, so the
    // order of the calls below decides the description.
    auto junta = [&](const char* vizid, const char* nome) {
        if (vizid)
            analiticos.emplace(QString::fromLatin1(vizid), QString::fromUtf8(nome));
    };
    for (const CategoriaAmostra& c : kCategorias)
        junta(c.vizid, c.nome);
    for (const CategoriaAmostra& c : kDetalhes)
        junta(c.vizid, c.nome);
    for (const ModalidadeAmostra& m : kModalidades)
        junta(m.vizid, m.nome);
    junta(kCategoriaEducacao.vizid, kCategoriaEducacao.nome);
    for (const TituloVIZID& t : kDespesasNaoComputadas)
        junta(t.codigo, t.descricao);
    return tabelaDeCodigos(titulos(std::begin(kTitulosDespesa), std::end(kTitulosDespesa)),
                           analiticos, 5);
}

} // namespace

// The file names are part of the contract with the reader of the tables, and their years differ:
// 2024 for revenue, 2023 for expense.
void escreveTabelasVIZID(const QString& pasta)
{
    const QDir dir(pasta);
    ds::writePacketFile(receita(), dir.filePath(QStringLiteral("VIZID_RECEITA_2024.XML")));
    ds::writePacketFile(receitaComplementar(),
                        dir.filePath(QStringLiteral("VIZID_RECEITA_IC_2024.XML")));
    ds::writePacketFile(despesa(), dir.filePath(QStringLiteral("VIZID_DESPESA_2023.XML")));
}

} // namespace amostra
