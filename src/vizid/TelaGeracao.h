#pragma once

#include <QString>

#include <map>
#include <vector>

// What the generation run shows while it goes: the status list (one line per generated file,
// each with a state image and, when done, its date), the label of the section being generated,
// the two gauges and the wait window of the preparation. The generation screen implements it with
// its controls; TelaGeracaoRegistro keeps it in memory, so a run also goes without a screen.
class ITelaGeracao
{
public:
    enum class Gauge { Todos, Parte };
    // The state images of the status list. NaoGravado: a file the run wrote that its failure or
    // stop kept out of the folder.
    enum class Estado { Gerado = 1, Preenchendo = 2, Incorreto = 3, NaoGravado = 4 };
    // The controls the run may change: the label of the section being generated, the status
    // list and the two gauges.
    enum class Controle { Gerando, Status, Todos, Parte };
    // A gauge position or maximum that stays as it is.
    static constexpr int kMantem = -99;

    virtual ~ITelaGeracao() = default;

    // Empties the status list and the label before a run.
    virtual void limpaStatus() = 0;

    // A new status line with the caption and state image 2, made the current line and scrolled
    // into view.
    virtual void adicionaStatus(const QString& titulo) = 0;
    // The state image of the current line.
    virtual void imagemStatus(int imagem) = 0;
    // A sub-item (column) added to the current line.
    virtual void subItemStatus(const QString& texto) = 0;
    // The run failed or stopped and none of its files is in the folder: every line marked
    // generated or being filled is marked not written and loses its other columns (the date; a
    // screen says "Não gravado" in words there), and both gauges go back to zero.
    virtual void descartaGerados() = 0;
    virtual void textoGerando(const QString& texto) = 0;
    virtual void mostraControle(Controle controle, bool visivel) = 0;

    // Gauges clamp their progress into 0 .. maximum.
    virtual int progresso(Gauge gauge) const = 0;
    virtual void setProgresso(Gauge gauge, int valor) = 0;
    virtual void setMaximo(Gauge gauge, int valor) = 0;

    // The wait window of the preparation steps.
    virtual void abreAguarde() = 0;
    virtual void fechaAguarde() = 0;

    // Lets pending window messages run.
    virtual void processaMensagens() = 0;
};

// The run's progress kept in memory.
class TelaGeracaoRegistro : public ITelaGeracao
{
public:
    struct Linha
    {
        QString titulo;
        int imagem = 0;
        std::vector<QString> subItens;
    };

    void limpaStatus() override;
    void adicionaStatus(const QString& titulo) override;
    void imagemStatus(int imagem) override;
    void subItemStatus(const QString& texto) override;
    void descartaGerados() override;
    void textoGerando(const QString& texto) override { gerando = texto; }
    void mostraControle(Controle controle, bool visivel) override { visiveis[controle] = visivel; }
    int progresso(Gauge gauge) const override;
    void setProgresso(Gauge gauge, int valor) override;
    void setMaximo(Gauge gauge, int valor) override;
    void abreAguarde() override { ++aguardeAbertas; }
    void fechaAguarde() override { ++aguardeFechadas; }
    void processaMensagens() override {}

    int maximo(Gauge gauge) const;

    std::vector<Linha> linhas;
    QString gerando;
    std::map<Controle, bool> visiveis; // the controls the run showed or hid
    int aguardeAbertas = 0;
    int aguardeFechadas = 0;

private:
    struct Medidor
    {
        int progresso = 0;
        int maximo = 100;
    };
    Medidor& medidor(Gauge gauge) { return gauge == Gauge::Todos ? todos_ : parte_; }
    const Medidor& medidor(Gauge gauge) const { return gauge == Gauge::Todos ? todos_ : parte_; }
    Medidor todos_;
    Medidor parte_;
};
