#include "verification/CargaFonteSTN.h"

#include "data/TALVCommit.h"
#include "data/TClientDataSet.h"
#include "data/TFDQuery.h"
#include "platform/dataset/Provider.h"
#include "platform/dataset/Query.h"
#include "platform/text/Convert.h"

namespace carga {

namespace {

const QString kCurtos =
    QStringLiteral("select * from fonte_stn where substring(fonte_stn from 10 for 1) = ''");
const QString kTabela = QStringLiteral("SELECT * FROM FONTE_STN");

// The tables whose records carry a fonte STN code, and those that refer to one by its key.
const char* const kUsuariosPorCodigo[] = {"PPA_ACOES", "DESCON_DETALHE",  "DESDIS",
                                          "DESORC",    "RECDIS",          "RECORC",
                                          "EXTRA",     "CADCONV_DETALHE", "DESPES"};
const char* const kUsuariosPorChave[] = {"PLA_PPAACOESDET", "PLA_PPARECEITA"};

// One year's block: its list, the code whose presence the guard looks at, and what the body
// does before the rows.
struct BlocoAno
{
    int ano;              // from this year (the last block stands for every later year)
    const char* lista;    // in fonte_stn.json
    const char* sonda;    // probe code
    bool sondaCodigo;     // the probe reads the code column alone (2022, 2024 on)
    bool curtos;          // short-code test and repair (2019 to 2021)
    bool correSePresente; // 2019: the probe code's presence makes the body run (and it goes)
    bool purga;           // purge of the codes nothing uses (2023 on)
    bool purgaPorChave;   // the purge also looks at the key references (2023 on)
};

const BlocoAno kBlocos[] = {
    {2019, "2019", "1.941.0000", false, true, true, false, false},
    {2020, "2020", "1.214.2100", false, true, false, false, false},
    {2021, "2021", "1.129.0040", false, true, false, false, false},
    {2022, "2022", "9.715", true, false, false, false, false},
    // 2023 keeps the codes that a plan row refers to by its key, as 2024 on does: deleting
    // one leaves that row pointing at a key that no longer exists.
    {2023, "2023", "9.605", false, false, false, true, true},
    {2024, "2024+", "9.720", true, false, false, true, true},
    {2025, "2024+", "9.545", true, false, false, true, true},
    {2026, "2024+", "9.722", true, false, false, true, true},
};

const BlocoAno* blocoDo(int ano)
{
    const BlocoAno* escolhido = nullptr;
    for (const BlocoAno& b : kBlocos)
        if (ano >= b.ano)
            escolhido = &b;
    // Each block up to 2023 is one year's; the 2024 one and its successors hold on.
    if (escolhido && escolhido->ano <= 2023 && ano != escolhido->ano)
        return nullptr;
    return escolhido;
}

QString purga(bool porChave)
{
    QStringList condicoes;
    for (const char* t : kUsuariosPorCodigo)
        condicoes << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 X WHERE X.FONTE_STN = "
                                    "A.FONTE_STN)")
                         .arg(QLatin1String(t));
    if (porChave)
        for (const char* t : kUsuariosPorChave)
            condicoes << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 X WHERE X.FK_FONTE_STN = "
                                        "A.PK_FONTE_STN)")
                             .arg(QLatin1String(t));
    return QStringLiteral("DELETE FROM FONTE_STN A WHERE ") +
           condicoes.join(QStringLiteral(" AND "));
}

// Appends ".0000" to every code shorter than ten characters ("1.001" becomes "1.001.0000",
// which the rows then rewrite). A short code whose long form the table holds already stays as
// it is: where the table keeps its codes unique, the database would refuse the whole statement
// for that one code, no short code would ever be repaired, and the refusal would end every
// later load before the state tables.
const QString kReparaCurtos = QStringLiteral(
    "UPDATE FONTE_STN A SET FONTE_STN = FONTE_STN||'.0000' "
    "where substring(fonte_stn from 10 for 1) = '' "
    "AND NOT EXISTS (SELECT 1 FROM FONTE_STN B WHERE B.FONTE_STN = A.FONTE_STN||'.0000')");

// The fonte STN rows of one run, cached in QrxGrava until the block is saved.
class Escrita
{
public:
    explicit Escrita(Carga& carga) : a_(carga.ambiente()), carga_(carga) {}

    void abre(const QString& sql)
    {
        TFDQuery& q = a_.qrxGrava;
        q.close();
        q.setSql(sql);
        a_.conexao();
        q.open();
    }
    bool encontra(const QString& sql)
    {
        abre(sql);
        return !a_.qrxGrava.isEmpty();
    }

    // A statement run at once on the connection, committed by itself, outside the save.
    void executa(const QString& sql) { carga_.executa(sql); }

    Carga& carga() { return carga_; }

    // The block's rows in one transaction; a save the database refuses stores none of them: it
    // is recorded as a failure of the load under the refused row, and the error text says that
    // no row was stored.
    void salva()
    {
        try {
            TTALVCommit::New()->SalvarQuery({&a_.qrxGrava}, false);
        } catch (const std::exception& e) {
            const auto& recusas = a_.qrxGrava.updateErrors();
            const QString campo = QStringLiteral("FONTE_STN");
            const QString linha =
                !recusas.empty() && recusas.front().values.contains(campo)
                    ? campo + QStringLiteral(" = ") + recusas.front().values.value(campo).toString()
                    : QString();
            carga_.registraErro(QString::fromUtf8(e.what()), linha);
            a_.erros += QStringLiteral("\rNenhuma linha da tabela FONTE_STN foi gravada.");
        }
    }

private:
    Ambiente& a_;
    Carga& carga_;
};

} // namespace

void ATUALIZA_FONTE_STN(Carga& carga)
{
    Ambiente& ambiente = carga.ambiente();
    TFDQuery& q = ambiente.qrxGrava;
    const auto fecha = [&] {
        q.close();
        q.setIndexFieldNames(QString());
        ambiente.fechaConexoes();
    };
    try {
        if (ambiente.cdsAux.provider())
            ambiente.cdsAux.provider()->query().close();
        const int ano = text::toInt32(ambiente.mexer);
        const BlocoAno* bloco = blocoDo(ano);
        if (bloco) {
            Escrita escrita(carga);
            const QString sonda =
                QStringLiteral("SELECT %1 FROM FONTE_STN WHERE FONTE_STN = '%2'")
                    .arg(bloco->sondaCodigo ? QStringLiteral("FONTE_STN") : QStringLiteral("*"),
                         QLatin1String(bloco->sonda));
            bool corre = bloco->curtos && escrita.encontra(kCurtos);
            if (!corre)
                corre = escrita.encontra(sonda) == bloco->correSePresente;
            if (corre) {
                if (bloco->curtos && escrita.encontra(kCurtos))
                    escrita.executa(kReparaCurtos);
                if (bloco->correSePresente)
                    escrita.executa(QStringLiteral("DELETE FROM FONTE_STN WHERE FONTE_STN = '%1'")
                                        .arg(QLatin1String(bloco->sonda)));
                const Lista& lista =
                    listas(QStringLiteral("fonte_stn"))[QLatin1String(bloco->lista)];
                if (bloco->purga) {
                    ambiente.qrx.close();
                    ambiente.qrx.setSql(purga(bloco->purgaPorChave));
                    ambiente.conexao();
                    ambiente.qrx.execSql();
                }
                escrita.abre(kTabela);
                q.setIndexFieldNames(QStringLiteral("FONTE_STN"));
                // The probe's code marks the block as loaded: written last, and only when no
                // row before it failed.
                escrita.carga().escreve(Escritor::FonteStn, lista,
                                        bloco->correSePresente ? QString()
                                                               : QLatin1String(bloco->sonda));
            }
            escrita.salva();
            q.close();
            q.setIndexFieldNames(QString());
        }
    } catch (...) {
        fecha();
        throw;
    }
    fecha();
}

void ATUALIZA_FONTE_STN(Ambiente& ambiente)
{
    Carga carga(ambiente);
    ATUALIZA_FONTE_STN(carga);
}

} // namespace carga
