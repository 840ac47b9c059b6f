/*
 * Builds the lines of a declaration from a work dataset whose rows gather amounts by key.
 * novaLinhaTrabalho starts a row from the code table, somaValores adds source amounts to it, and
 * linhaDoTrabalho turns the current row into a LinhaVIZID. Each function works on the row where
 * the dataset stands and none posts it, so positioning, edit state and posting are up to the
 * caller.
 */
#include "vizid/LinhaTrabalho.h"

#include "common/AppException.h"
#include "data/Helpers.h"
#include "platform/dataset/DataSet.h"
#include "platform/text/Decimal.h"

namespace {

QString texto(const ds::DataSet& trabalho, const char* campo)
{
    const QString nome = QString::fromLatin1(campo);
    return trabalho.findField(nome) ? trabalho.value(nome).toString() : QString();
}

} // namespace

double valorDe(const QVariant& valor)
{
    if (valor.isNull())
        return 0.0;
    // QVariant cannot turn a custom type into a double unless a converter is registered, so a
    // Decimal is unwrapped by hand.
    if (valor.typeId() == qMetaTypeId<text::Decimal>())
        return valor.value<text::Decimal>().toDouble();
    return valor.toDouble();
}

double centavos(double valor)
{
    return Arredonda(valor, 2);
}

void novaLinhaTrabalho(ds::DataSet& trabalho, const QString& tipo, const QString& codigo,
                       const ds::DataSet& tabela)
{
    // A code-table row without its line number or tag would write a line the declaration
    // refuses: the run stops naming the code and the table.
    for (const char* campo : {"LINHA_NUMERO", "TAG"}) {
        const QVariant valor = tabela.value(QString::fromLatin1(campo));
        if (valor.isNull() || valor.toString().trimmed().isEmpty())
            throw AppException(QStringLiteral("O código %1 da tabela %2 está sem %3. Atualize a "
                                              "tabela e gere os arquivos novamente.")
                                   .arg(tabela.value(QStringLiteral("CODIGO")).toString(),
                                        tabela.name(), QString::fromLatin1(campo)));
    }
    // Appended only after both checks passed, so a refused code leaves no half-filled row behind.
    trabalho.append();
    trabalho.setValue(QStringLiteral("TIPO"), tipo);
    trabalho.setValue(QStringLiteral("CODIGO"), codigo);
    for (const char* campo : {"LINHA_NUMERO", "LINHA", "TAG"})
        trabalho.setValue(QString::fromLatin1(campo), tabela.value(QString::fromLatin1(campo)));
}

void somaValores(ds::DataSet& trabalho, const ds::DataSet& origem, std::span<const Soma> somas)
{
    for (const Soma& s : somas) {
        const QString destino = QString::fromLatin1(s.destino);
        // The stored amount is read again for each entry, so two entries with the same destination
        // add up. Rounding every sum drops the binary residue: 0.10 plus 0.20 is stored as 0.30,
        // not 0.30000000000000004.
        trabalho.setValue(destino, centavos(valorDe(trabalho.value(destino)) +
                                            valorDe(origem.value(QString::fromLatin1(s.origem)))));
    }
}

LinhaVIZID linhaDoTrabalho(const ds::DataSet& trabalho, std::span<const ModeloCelula> celulas)
{
    LinhaVIZID linha;
    linha.tipo = texto(trabalho, "TIPO");
    linha.codigo = texto(trabalho, "CODIGO");
    linha.linhaNumero = texto(trabalho, "LINHA_NUMERO");
    // Counts all cells, not just the amounts: if the first cell is not an amount and the next two
    // are, they read V1 and V2.
    int k = 0;
    for (const ModeloCelula& modelo : celulas) {
        CelulaVIZID celula;
        celula.tipo = modelo.tipo;
        celula.id = modelo.id;
        celula.rotulo = QString::fromUtf8(modelo.rotulo);
        if (modelo.tipo == CelulaVIZID::Tipo::Valor)
            celula.valor = trabalho.value(QStringLiteral("V%1").arg(k));
        linha.celulas.push_back(celula);
        ++k;
    }
    linha.linha = texto(trabalho, "LINHA");
    linha.tag = texto(trabalho, "TAG");
    return linha;
}
