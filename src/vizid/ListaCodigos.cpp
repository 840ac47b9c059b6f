/*
 * Loads a code table file into a client dataset, narrows it by a search, and decides how a row is
 * painted and whether it can be picked. preparaListaCodigos comes first, because the loads rely on
 * the columns and guards it sets up.
 */
#include "vizid/ListaCodigos.h"

#include "platform/dataset/DatabaseError.h"

namespace {

struct Coluna
{
    const char* nome;
    ds::FieldType tipo;
    int tamanho;
};

constexpr Coluna kColunas[] = {
    {"CODIGO", ds::FieldType::String, 30}, {"DESCRICAO", ds::FieldType::String, 255},
    {"LINHA", ds::FieldType::String, 5},   {"LINHA_NUMERO", ds::FieldType::Integer, 0},
    {"TAG", ds::FieldType::String, 3},
};

const QString kCodigo = QStringLiteral("CODIGO");
const QString kDescricao = QStringLiteral("DESCRICAO");

} // namespace

void preparaListaCodigos(ds::ClientDataSet& dados)
{
    dados.clearFields();
    for (const Coluna& coluna : kColunas) {
        ds::FieldDef def;
        def.name = QString::fromLatin1(coluna.nome);
        def.type = coluna.tipo;
        def.size = coluna.tamanho;
        dados.addField(def);
    }
    dados.events().afterInsert = [](ds::DataSet& lista) { lista.cancel(); };
    dados.events().beforeDelete = [](ds::DataSet&) { throw ds::Abort(); };
}

void abreListaCodigos(ds::ClientDataSet& dados, const QString& arquivo)
{
    dados.close();
    dados.loadFromFile(arquivo);
    dados.setIndexFieldNames(kCodigo);
    dados.first();
}

void pesquisaListaCodigos(ds::ClientDataSet& dados, const QString& arquivo,
                          const PesquisaCodigos& pesquisa)
{
    dados.close();
    // The earlier filter goes before the load, because an empty search installs none and must show
    // the whole table.
    dados.setFiltered(false);
    dados.setFilter(nullptr);
    dados.loadFromFile(arquivo);
    dados.setIndexFieldNames(kCodigo);
    if (ds::DataSet::Filter filtro = filtroPesquisaCodigos(pesquisa)) {
        dados.setFilter(std::move(filtro));
        dados.setFiltered(true);
    }
    dados.first();
}

ds::DataSet::Filter filtroPesquisaCodigos(const PesquisaCodigos& pesquisa)
{
    if (pesquisa.codigo.isEmpty() && pesquisa.palavra.isEmpty())
        return {};
    // The texts are copied into the predicate, which the dataset keeps using after the search
    // object is gone.
    const QString codigo = pesquisa.codigo;
    const QString palavra = pesquisa.palavra.toUpper();
    return [codigo, palavra](const ds::RowRef& linha) {
        // Both tests must pass and an empty text passes by itself: with code "31" and no word,
        // "3190" stays and "4490" goes.
        if (!codigo.isEmpty() &&
            !linha.value(kCodigo).toString().startsWith(codigo, Qt::CaseInsensitive))
            return false;
        return palavra.isEmpty() || linha.value(kDescricao).toString().toUpper().contains(palavra);
    };
}

bool linhaTitulo(const QVariant& linha)
{
    const QString texto = linha.toString();
    return texto.isEmpty() || texto == QLatin1String("N");
}

FundoLinha fundoLinha(int recNo, const QVariant& linha)
{
    // The title test comes first, so a title keeps its own background at odd and even positions
    // alike.
    if (linhaTitulo(linha))
        return FundoLinha::Titulo;
    return recNo % 2 != 0 ? FundoLinha::Impar : FundoLinha::Par;
}

EscolhaCodigo escolhaPorDuploClique(const QVariant& linha)
{
    // Narrower than linhaTitulo: a row with an empty LINHA is painted as a title but still closes
    // the list.
    if (linha.toString() == QLatin1String("N"))
        return {false, QStringLiteral("A Conta Relacionada Não Pode Ser Título.")};
    return {};
}
