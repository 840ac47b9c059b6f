/*
 * Keeps a generation run's progress as plain data: status lines in a vector whose last element is
 * the current one, and two gauges. A line must be added before its image or columns change,
 * otherwise std::logic_error is thrown. Discarding remarks lines by their image, then zeroes both
 * gauges.
 */
#include "vizid/TelaGeracao.h"

#include <algorithm>
#include <stdexcept>

void TelaGeracaoRegistro::limpaStatus()
{
    linhas.clear();
    gerando.clear();
}

void TelaGeracaoRegistro::adicionaStatus(const QString& titulo)
{
    linhas.push_back({titulo, static_cast<int>(Estado::Preenchendo), {}});
}

void TelaGeracaoRegistro::imagemStatus(int imagem)
{
    if (linhas.empty())
        throw std::logic_error("status line changed before any was added");
    linhas.back().imagem = imagem;
}

void TelaGeracaoRegistro::subItemStatus(const QString& texto)
{
    if (linhas.empty())
        throw std::logic_error("status line changed before any was added");
    linhas.back().subItens.push_back(texto);
}

void TelaGeracaoRegistro::descartaGerados()
{
    // Lines marked Incorreto keep their image and columns.
    for (Linha& linha : linhas)
        if (linha.imagem == static_cast<int>(Estado::Gerado) ||
            linha.imagem == static_cast<int>(Estado::Preenchendo)) {
            linha.imagem = static_cast<int>(Estado::NaoGravado);
            linha.subItens.clear();
        }
    setProgresso(Gauge::Todos, 0);
    setProgresso(Gauge::Parte, 0);
}

int TelaGeracaoRegistro::progresso(Gauge gauge) const
{
    return medidor(gauge).progresso;
}

int TelaGeracaoRegistro::maximo(Gauge gauge) const
{
    return medidor(gauge).maximo;
}

void TelaGeracaoRegistro::setProgresso(Gauge gauge, int valor)
{
    Medidor& m = medidor(gauge);
    // The maximum in force at the call limits the value: 13 with maximum 12 is stored as 12.
    m.progresso = std::clamp(valor, 0, m.maximo);
}

void TelaGeracaoRegistro::setMaximo(Gauge gauge, int valor)
{
    Medidor& m = medidor(gauge);
    if (valor <= 0)
        return; // the gauge keeps a maximum above its minimum
    m.maximo = valor;
    // A lowered maximum pulls the position down with it: 20 of 24 becomes 12 of 12.
    m.progresso = std::min(m.progresso, m.maximo);
}
