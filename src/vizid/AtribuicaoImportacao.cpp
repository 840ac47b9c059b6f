// The assignment of a revenue relation file's rows to the tab's records.

#include "vizid/AtribuicaoImportacao.h"

#include <algorithm>
#include <iterator>

namespace {

using Cabe = bool (*)(const LinhaImportacao&, const RegistroImportacao&);

bool mesmaConta(const LinhaImportacao& linha, const RegistroImportacao& registro)
{
    return registro.conta.compare(linha.conta, Qt::CaseInsensitive) == 0;
}

bool daFicha(const LinhaImportacao& linha, const RegistroImportacao& registro)
{
    return linha.ficha == registro.ficha && mesmaConta(linha, registro);
}

bool abaixoDaConta(const LinhaImportacao& linha, const RegistroImportacao& registro)
{
    return registro.conta.startsWith(linha.conta, Qt::CaseInsensitive);
}

// The kinds of row, in the order they are given records. A row is of the first kind that some
// record fits, whether or not that record is still free.
constexpr Cabe kEspecies[] = {daFicha, mesmaConta, abaixoDaConta};
constexpr std::size_t kNenhuma = std::size(kEspecies);

std::size_t especieDa(const LinhaImportacao& linha,
                      const std::vector<RegistroImportacao>& registros)
{
    for (std::size_t especie = 0; especie < kNenhuma; ++especie)
        for (const RegistroImportacao& registro : registros)
            if (kEspecies[especie](linha, registro))
                return especie;
    return kNenhuma;
}

// The rows that have a kind, in the order they are served: kind by kind; among the rows of an
// account that only begins records, the longer account first, as it is the closer one to the
// records both begin. Rows of one same account keep the file's order.
std::vector<std::size_t> ordemDeAtendimento(const std::vector<LinhaImportacao>& linhas,
                                            const std::vector<std::size_t>& especies)
{
    std::vector<std::size_t> ordem;
    for (std::size_t l = 0; l < linhas.size(); ++l)
        if (especies[l] != kNenhuma)
            ordem.push_back(l);
    const auto comprimento = [&](std::size_t l) {
        return kEspecies[especies[l]] == abaixoDaConta ? linhas[l].conta.size() : 0;
    };
    std::stable_sort(ordem.begin(), ordem.end(), [&](std::size_t a, std::size_t b) {
        if (especies[a] != especies[b])
            return especies[a] < especies[b];
        return comprimento(a) > comprimento(b);
    });
    return ordem;
}

} // namespace

std::vector<std::optional<std::size_t>>
atribuiRegistros(const std::vector<RegistroImportacao>& registros,
                 const std::vector<LinhaImportacao>& linhas)
{
    std::vector<std::size_t> especies;
    for (const LinhaImportacao& linha : linhas)
        especies.push_back(especieDa(linha, registros));

    std::vector<std::optional<std::size_t>> destinos(linhas.size());
    std::vector<bool> tomado(registros.size(), false);
    for (const std::size_t l : ordemDeAtendimento(linhas, especies))
        for (std::size_t r = 0; r < registros.size(); ++r)
            if (!tomado[r] && kEspecies[especies[l]](linhas[l], registros[r])) {
                tomado[r] = true;
                destinos[l] = r;
                break;
            }
    return destinos;
}
