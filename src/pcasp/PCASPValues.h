#pragma once

#include "pcasp/PCASPUF.h"

#include <QString>

#include <memory>

// An expense-nature code ("3.3.90.39.01") in its parts.
class TCatec
{
public:
    explicit TCatec(const QString& value);

    // The dotted form; the detail and sub-detail only when present.
    QString ToString() const;
    // The undotted form a state's tables key: the five first parts, then the sub-detail or the
    // state's default one. The exercise is not used.
    QString ToString(TPCASPUF uf, const QString& exercicio) const;

    QString Categoria, Grupo, Modalidade, Elemento, Desdobro, Subdesdobro;
};

// The default sub-detail suffix of a state.
QString SubdesdobroPadrao(TPCASPUF uf);

// A revenue-nature code, written without dots and cut to the length its state uses in the
// exercise.
class TCodre
{
public:
    explicit TCodre(const QString& value) : Codre(value) {}
    // A non-numeric exercise raises the conversion error.
    QString ToString(TPCASPUF uf, const QString& exercicio) const;

private:
    QString Codre;
};

// Accounts and filters of the commitment event of an expense.
class IPCASPDespesaResult
{
public:
    virtual ~IPCASPDespesaResult() = default;
    virtual QString GetContaDebito() const = 0;
    virtual QString GetFiltroDebito() const = 0;
    virtual QString GetContaCredito() const = 0;
    virtual QString GetFiltroCredito() const = 0;
    virtual void SetContaDebito(const QString& value) = 0;
    virtual void SetContaCredito(const QString& value) = 0;
    virtual void SetFiltroDebito(const QString& value) = 0;
    virtual void SetFiltroCredito(const QString& value) = 0;
};

class TPCASPDespesaResult : public IPCASPDespesaResult
{
public:
    QString GetContaDebito() const override { return FContaDebito; }
    QString GetFiltroDebito() const override { return FFiltroDebito; }
    QString GetContaCredito() const override { return FContaCredito; }
    QString GetFiltroCredito() const override { return FFiltroCredito; }
    void SetContaDebito(const QString& value) override { FContaDebito = value; }
    void SetContaCredito(const QString& value) override { FContaCredito = value; }
    void SetFiltroDebito(const QString& value) override { FFiltroDebito = value; }
    void SetFiltroCredito(const QString& value) override { FFiltroCredito = value; }

private:
    QString FFiltroCredito, FFiltroDebito, FContaCredito, FContaDebito;
};

// Patrimonial accounts of a revenue on the variation (V) and accrual (C) sides, with filters.
class IPCASPReceitaResult
{
public:
    virtual ~IPCASPReceitaResult() = default;
    virtual QString GetCONTA_BALCO_PATRIM_V() const = 0;
    virtual QString GetCONTA_BALCO_PATRIM_C() const = 0;
    virtual QString GetFILTRO_BALCO_PATRIM_V() const = 0;
    virtual QString GetFILTRO_BALCO_PATRIM_C() const = 0;
    virtual void SetCONTA_BALCO_PATRIM_V(const QString& value) = 0;
    virtual void SetCONTA_BALCO_PATRIM_C(const QString& value) = 0;
    virtual void SetFILTRO_BALCO_PATRIM_V(const QString& value) = 0;
    virtual void SetFILTRO_BALCO_PATRIM_C(const QString& value) = 0;
};

class TPCASPReceitaResult : public IPCASPReceitaResult
{
public:
    QString GetCONTA_BALCO_PATRIM_V() const override { return FCONTA_BALCO_PATRIM_V; }
    QString GetCONTA_BALCO_PATRIM_C() const override { return FCONTA_BALCO_PATRIM_C; }
    QString GetFILTRO_BALCO_PATRIM_V() const override { return FFILTRO_BALCO_PATRIM_V; }
    QString GetFILTRO_BALCO_PATRIM_C() const override { return FFILTRO_BALCO_PATRIM_C; }
    void SetCONTA_BALCO_PATRIM_V(const QString& value) override { FCONTA_BALCO_PATRIM_V = value; }
    void SetCONTA_BALCO_PATRIM_C(const QString& value) override { FCONTA_BALCO_PATRIM_C = value; }
    void SetFILTRO_BALCO_PATRIM_V(const QString& value) override { FFILTRO_BALCO_PATRIM_V = value; }
    void SetFILTRO_BALCO_PATRIM_C(const QString& value) override { FFILTRO_BALCO_PATRIM_C = value; }

private:
    QString FCONTA_BALCO_PATRIM_V, FFILTRO_BALCO_PATRIM_V, FCONTA_BALCO_PATRIM_C,
        FFILTRO_BALCO_PATRIM_C;
};
