#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

// The literal lists of the code-table loads, kept in data files (src/verification/data/*.json)
// that are built into the program.
//
// A file holds one object "listas" whose members are the lists, by name. A list is an array of
// rows; a row is an array of texts, the writer's parameters in the writer's order (missing
// trailing texts are empty), or an object {"campos": [...], "desde": year, "ate": year} for a
// row written only from and/or up to an exercise.
namespace carga {

struct Linha
{
    QStringList campos;
    int desde = 0; // 0: no lower bound
    int ate = 0;   // 0: no upper bound

    // The text at the position, empty past the end.
    QString campo(int i) const { return i < campos.size() ? campos.at(i) : QString(); }
    bool vale(int exercicio) const
    {
        return (desde == 0 || exercicio >= desde) && (ate == 0 || exercicio <= ate);
    }
};

using Lista = std::vector<Linha>;

// The rows that hold for the exercise, in the list's order, except that the rows whose first
// text is `ultimo` (when given) come after all others.
std::vector<const Linha*> ordemDeEscrita(const Lista& lista, int exercicio,
                                         const QString& ultimo = {});

class Listas
{
public:
    Listas() = default;
    explicit Listas(std::map<QString, Lista> listas) : listas_(std::move(listas)) {}

    // Raises std::out_of_range naming the list when the file has no list of that name.
    const Lista& operator[](const QString& nome) const;
    QStringList nomes() const;

private:
    std::map<QString, Lista> listas_;
};

// The lists of the built-in file (its name without ".json", as "fontes_ce"), read once.
// A file that is missing or malformed raises std::runtime_error.
const Listas& listas(const QString& arquivo);

// The same reading, of any JSON text (the data tests read the files through it).
Listas leListas(const QByteArray& json, const QString& origem);

// The names of the built-in data files, without ".json".
QStringList arquivosDeListas();

} // namespace carga
