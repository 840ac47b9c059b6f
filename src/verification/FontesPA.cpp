#include "verification/FontesEstados.h"

#include "data/TClientDataSet.h"

// The resource-source details of the ECONTAS table, one list per exercise. Each list is guarded
// by a count of its sentinel code; the statements carry no entity filter.

namespace carga {

namespace {

struct ListaPA
{
    int desde;
    int ate; // 0: every later exercise
    const char* lista;
    const char* sonda;
    // The code the count looks for, written after the other rows. Empty: the count looks at
    // the whole table.
    const char* sentinela;
    bool avisa;
};

const ListaPA kListas[] = {
    {2018, 2018, "2018.FONRO", "SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO ", "", true},
    {2020, 2020, "2020.FONRO",
     "SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO WHERE FONRO = 99999999", "99999999", false},
    {2021, 2021, "2021.FONRO",
     "SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO WHERE FONRO = 29400002", "29400002", false},
    {2022, 2022, "2022.FONRO",
     "SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO WHERE FONRO = 28990000", "28990000", false},
    {2023, 2024, "2023-2024.FONRO",
     "SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO WHERE FONRO = 16050000", "16050000", false},
    {2025, 0, "2025+.FONRO",
     "SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO WHERE FONRO = 28995001", "28995001", false},
};

} // namespace

void secaoPA(Carga& c)
{
    const int exercicio = c.exercicio();
    for (const ListaPA& p : kListas) {
        if (exercicio < p.desde || (p.ate != 0 && exercicio > p.ate))
            continue;
        const Lista& lista = listas(QStringLiteral("fontes_pa"))[QString::fromLatin1(p.lista)];
        // No index; the work dataset stays open on the table afterwards.
        const Desfecho feito = c.bloco(Bloco{.escritor = Escritor::FonRo,
                                             .sonda = Sonda::contagem(QString::fromLatin1(p.sonda)),
                                             .recarga = QStringLiteral("select * from FONRO"),
                                             .sentinela = QString::fromLatin1(p.sentinela),
                                             .leitura = kTodasAsEntidadesAberta},
                                       lista);
        if (!feito.correu)
            continue;
        c.salva(c.trabalho());
        // Said only when every row was stored.
        if (p.avisa && feito)
            c.avisa(QStringLiteral(
                        "TABELA DE FONTE DE RECURSO FOI ATUALIZADA DE ACORDO COM O ECONTAS!"),
                    TipoDialogo::Informacao);
    }
}

} // namespace carga
