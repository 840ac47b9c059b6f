#pragma once

#include "verification/Carga.h"

// The state sections of the resource-source code-table load, one per state court, in the order
// the load runs them. Each chooses its blocks by the exercise and writes them through the load.
namespace carga {

// The reloads of a whole table (with the entity filter), indexed on its code, that several
// states' blocks share.
inline const Bloco kRecargaUsos{.escritor = Escritor::FonIduso,
                                .recarga = QStringLiteral("SELECT * FROM FONINDUSO "),
                                .indice = QStringLiteral("FONINDUSO")};
inline const Bloco kRecargaGrupos{.escritor = Escritor::FonGrupo,
                                  .recarga = QStringLiteral("SELECT * FROM FONGRUPO "),
                                  .indice = QStringLiteral("FONGRUPO")};
inline const Bloco kRecargaCodigos{.escritor = Escritor::FonCodigo,
                                   .recarga = QStringLiteral("SELECT * FROM FONCODIGO "),
                                   .indice = QStringLiteral("FONCODIGO")};
inline const Bloco kRecargaDetalhes{.escritor = Escritor::FonRo,
                                    .recarga = QStringLiteral("SELECT * FROM FONRO "),
                                    .indice = QStringLiteral("FONRO")};

// The use identifiers and the source groups of RR, PB and AM from 2023, written while `sonda`
// (with the entity filter) finds no row of the entity's group `grupo`; the group comes last, and
// only when no row before it failed.
inline void usosEGruposAte(Carga& c, const QString& sonda, const QString& grupo, const Lista& usos,
                           const Lista& grupos)
{
    c.sobSonda(Sonda::linhasDaEntidade(sonda), [&] {
        c.bloco(kRecargaUsos, usos);
        c.bloco(Bloco{.escritor = Escritor::FonGrupo,
                      .recarga = QStringLiteral("SELECT * FROM FONGRUPO "),
                      .indice = QStringLiteral("FONGRUPO"),
                      .sentinela = grupo},
                grupos);
    });
}

void secaoCE(Carga& carga);
void secaoRN(Carga& carga);
void secaoRR(Carga& carga);
void secaoPB(Carga& carga);
void secaoPI(Carga& carga);
void secaoTO(Carga& carga);
void secaoSE(Carga& carga);
void secaoBA(Carga& carga);
void secaoAL(Carga& carga);
void secaoSP(Carga& carga);
void secaoPA(Carga& carga);
void secaoPE(Carga& carga);
void secaoMG(Carga& carga);
void secaoRO(Carga& carga);
void secaoRS(Carga& carga);
void secaoGO(Carga& carga);
void secaoMA(Carga& carga);
void secaoMT(Carga& carga);
void secaoMS(Carga& carga);
void secaoAM(Carga& carga);

} // namespace carga
