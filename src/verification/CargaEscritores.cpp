/*
 * Saves code rows one at a time, updating the row when it is found and appending it otherwise.
 * Writers built on grava look for it in the open cdsAux, so a caller must open the right statement
 * first; UpsertVinculo opens its own there, and UpsertFonteStn works on qrxGrava. Each row runs
 * under protegeLinha, so a failure is noted and counted in falhas_ and the next row can go on. The
 * block code compares that count before and after to decide about sentinels.
 */
#include "verification/Carga.h"

#include "data/TClientDataSet.h"
#include "data/TFDQuery.h"
#include "platform/text/Convert.h"

#include <QRandomGenerator>
#include <QStringList>

// The six row writers of the resource-source and application code tables. Each writes one row
// into the work dataset and saves it at once.

namespace carga {

namespace {

// Text of spaces alone also becomes null; other text is kept untrimmed. Through this a blank type
// clears the stored FONTIPO.
QVariant textoOuNulo(const QString& texto)
{
    return texto.trimmed().isEmpty() ? QVariant() : QVariant(texto);
}

} // namespace

// On an edited row an empty text leaves the stored value as it is; on a new row it is written.
// Text of spaces counts as a value.
void poeTexto(ds::DataSet& dados, const QString& campo, const QString& texto)
{
    if (texto.isEmpty() && dados.state() == ds::DataSetState::Edit)
        return;
    dados.setValue(campo, texto);
}

namespace {

// The code of a row as the error text names it: "FONCODIGO = 030", "VINGRUPO = 116, VINCODIGO =
// 040".
QString nomeDaLinha(const QString& campos, const QVariantList& valores)
{
    QStringList partes;
    const QStringList nomes = campos.split(QLatin1Char(';'));
    for (qsizetype i = 0; i < nomes.size() && i < valores.size(); ++i)
        partes << nomes[i] + QStringLiteral(" = ") + valores[i].toString();
    return partes.join(QStringLiteral(", "));
}

} // namespace

// Pads with zeros but does not cut: "7" gives "007" and "1234" stays "1234".
QString tresDigitos(const QString& codigo)
{
    return QStringLiteral("%1").arg(text::toInt32(codigo), 3, 10, QLatin1Char('0'));
}

int Carga::exercicio() const
{
    return text::toInt32(a_.mexer);
}

// A named row also goes to naoGravadas_, from which the message about rows to add by hand is made.
// Without a name the failure is only counted and noted.
void Carga::registraErro(const QString& mensagem, const QString& linha)
{
    QString texto = QStringLiteral("Erro :") + mensagem;
    if (!linha.isEmpty()) {
        texto += QStringLiteral("\rLinha não gravada: ") + linha;
        naoGravadas_ << linha;
    }
    anotaErro(texto);
    ++falhas_;
}

// The first note replaces text that erros held before; later ones follow after a carriage return.
void Carga::anotaErro(const QString& texto)
{
    if (anotou_ && !a_.erros.isEmpty())
        a_.erros += QLatin1Char('\r') + texto;
    else
        a_.erros = texto;
    anotou_ = true;
}

// The key must differ from those in the open dataset and from those already given, which
// chavesDadas_ remembers because a saved row may no longer be in the open result. campoChave must
// be a field of the dataset, as the search for its column has no other end.
int Carga::chaveProvisoria(ds::DataSet& dados, const QString& campoChave)
{
    int coluna = 0;
    while (dados.field(coluna).name().compare(campoChave, Qt::CaseInsensitive) != 0)
        ++coluna;
    const auto tomada = [&](int chave) {
        if (chavesDadas_.count(chave))
            return true;
        for (int linha = 0; linha < dados.recordCount(); ++linha) {
            const QVariant valor = dados.valueAt(linha, coluna);
            if (!valor.isNull() && valor.toLongLong() == chave)
                return true;
        }
        return false;
    };
    for (int tentativa = 0; tentativa < 200; ++tentativa) {
        // With the built-in generator a draw of 0 gives -1 and 9999 gives -10000, so the key is
        // below zero.
        const int chave =
            -((a_.sorteio ? a_.sorteio() : QRandomGenerator::global()->bounded(10000)) + 1);
        if (!tomada(chave)) {
            chavesDadas_.insert(chave);
            return chave;
        }
    }
    // Almost every number of the range is taken: the first free one from -1 down.
    int chave = -1;
    while (tomada(chave))
        --chave;
    chavesDadas_.insert(chave);
    return chave;
}

void Carga::acrescentaComChave(ds::DataSet& dados, const QString& campoChave)
{
    dados.append();
    dados.setValue(campoChave, chaveProvisoria(dados, campoChave));
}

// The refused change is taken out of the dataset; left in, it would be sent again with the next
// row. Nothing is thrown, and only the first error's text is kept.
void Carga::salva(ds::ClientDataSet& dados, const QString& linha)
{
    if (dados.applyUpdates(-1) > 0) {
        const QString mensagem = dados.updateErrors().front().message;
        dados.cancelUpdates();
        registraErro(mensagem, linha);
    }
}

// Puts the count back after a refusal, so a failed pass does not hold back sentinels; its text
// stays in erros.
void Carga::salvaPassagem(ds::ClientDataSet& dados)
{
    const int falhas = falhas_;
    salva(dados);
    if (falhas_ != falhas) {
        falhas_ = falhas;
        ++passagensRecusadas_;
    }
}

// The pending insert or edit is cancelled on an exception, so the next writer does not start on a
// half-filled row.
void Carga::protegeLinha(ds::DataSet& dados, const QString& linha,
                         const std::function<void()>& trabalho)
{
    try {
        trabalho();
    } catch (const std::exception& e) {
        if (dados.active() && dados.state() != ds::DataSetState::Browse)
            dados.cancel();
        registraErro(QString::fromUtf8(e.what()), linha);
    }
}

// Only the open result is searched, so it must cover the row. An empty campoChave appends without
// setting a key here. The insert or edit state is set before preenche, since poeTexto depends on
// it.
void Carga::grava(const QString& campos, const QVariantList& valores, const QString& campoChave,
                  const std::function<void(ds::DataSet&)>& preenche)
{
    TClientDataSet& dados = a_.cdsAux;
    const QString linha = nomeDaLinha(campos, valores);
    protegeLinha(dados, linha, [&] {
        if (dados.locate(campos, valores))
            dados.edit();
        else if (campoChave.isEmpty())
            dados.append();
        else
            acrescentaComChave(dados, campoChave);
        preenche(dados);
        dados.post();
        salva(dados, linha);
    });
}

void Carga::UpsertFonIduso(const QString& codigo, const QString& descricao)
{
    grava(QStringLiteral("FONINDUSO"), {codigo}, QStringLiteral("PK_FONINDUSO"),
          [&](ds::DataSet& d) {
              d.setValue(QStringLiteral("FONINDUSO"), codigo);
              poeTexto(d, QStringLiteral("DESCRICAO"), descricao);
          });
}

void Carga::UpsertFonGrupo(const QString& codigo, const QString& tipo, const QString& descricao)
{
    grava(QStringLiteral("FONGRUPO"), {codigo}, QStringLiteral("PK_FONGRUPO"), [&](ds::DataSet& d) {
        d.setValue(QStringLiteral("FONGRUPO"), codigo);
        poeTexto(d, QStringLiteral("FONGRUPODESC"), descricao);
        d.setValue(QStringLiteral("FONTIPO"), textoOuNulo(tipo));
    });
}

void Carga::UpsertFonCodigo(const QString& codigo, const QString& tipo, const QString& descricao,
                            const QString& vinculado)
{
    grava(QStringLiteral("FONCODIGO"), {codigo}, QStringLiteral("PK_FONCODIGO"),
          [&](ds::DataSet& d) {
              d.setValue(QStringLiteral("FONCODIGO"), codigo);
              d.setValue(QStringLiteral("TIPO"), tipo);
              poeTexto(d, QStringLiteral("FONCODIGODESC"), descricao);
              d.setValue(QStringLiteral("VINCULADO"), vinculado);
          });
}

void Carga::UpsertFonRo(const QString& codigo, const QString& descricao)
{
    // The code is converted first, under its own protection, so a text that is not a number is
    // reported and nothing is written. "0100" is located and stored as 100.
    qint64 valor = 0;
    bool numero = false;
    protegeLinha(a_.cdsAux, QStringLiteral("FONRO = ") + codigo, [&] {
        valor = text::toInt64(codigo);
        numero = true;
    });
    if (!numero)
        return;
    grava(QStringLiteral("FONRO"), {QVariant::fromValue(valor)}, QStringLiteral("PK_FONRO"),
          [&](ds::DataSet& d) {
              d.setValue(QStringLiteral("FONRO"), QVariant::fromValue(valor));
              poeTexto(d, QStringLiteral("DESCRICAO"), descricao);
          });
}

void Carga::UpsertVinGrupoVinCodigo(const QString& grupo, const QString& codigo,
                                    const QString& nome)
{
    TClientDataSet& dados = a_.cdsAux;
    // A new row takes its provisional key from the dataset's new-row rule.
    grava(QStringLiteral("VINGRUPO;VINCODIGO"), {grupo, codigo}, QString(), [&](ds::DataSet& d) {
        // An existing row keeps its key columns. Codes are not padded here, unlike in
        // UpsertVinculo, so they must come in the form the table holds.
        if (dados.state() == ds::DataSetState::Insert) {
            d.setValue(QStringLiteral("VINGRUPO"), grupo);
            d.setValue(QStringLiteral("VINCODIGO"), codigo);
        }
        poeTexto(d, QStringLiteral("VINCODIGONOME"), nome);
    });
}

// Saves the group and then its code as two protected steps, so a failure in the first does not
// stop the second. Each step reopens cdsAux, and the result the caller had open is gone. With
// group "16" and no code, it writes group "016" and code "000".
void Carga::UpsertVinculo(const QString& grupo, const QString& nomeGrupo, const QString& nomeCodigo,
                          const QString& codigo, const QString& detalhe)
{
    TClientDataSet& dados = a_.cdsAux;
    // Loads the one row of the statement for edit, or appends one with a provisional key.
    const auto carrega = [&](const QString& sql, const QString& campoChave) {
        dados.close();
        dados.setCommandText(sql + filtro(sql));
        a_.conexao();
        dados.open();
        if (!dados.isEmpty()) {
            dados.first();
            dados.edit();
        } else {
            acrescentaComChave(dados, campoChave);
        }
    };
    const auto passo = [&](const QString& linha, const std::function<void()>& trabalho) {
        protegeLinha(dados, linha, [&] {
            trabalho();
            dados.post();
            salva(dados, linha);
        });
    };
    const QString codigoDoPasso = codigo.trimmed().isEmpty() ? QStringLiteral("000") : codigo;

    passo(QStringLiteral("VINGRUPO = ") + grupo, [&] {
        const QString g = tresDigitos(grupo);
        carrega(QStringLiteral("SELECT * FROM VINGRUPO WHERE VINGRUPO= '") + g +
                    QStringLiteral("'  "),
                QStringLiteral("PK_VINGRUPO"));
        dados.setValue(QStringLiteral("VINGRUPO"), g);
        poeTexto(dados, QStringLiteral("VINGRUPONOME"), nomeGrupo);
    });
    passo(QStringLiteral("VINGRUPO = %1, VINCODIGO = %2").arg(grupo, codigoDoPasso), [&] {
        const QString g = tresDigitos(grupo);
        const bool padrao = codigo.trimmed().isEmpty();
        const QString c = padrao ? QStringLiteral("000") : tresDigitos(codigo);
        carrega(QStringLiteral("SELECT * FROM VINCODIGO WHERE VINGRUPO='") + g +
                    QStringLiteral("' AND VINCODIGO='") + c + QStringLiteral("' "),
                QStringLiteral("PK_VINCODIGO"));
        // A blank code name falls back to the group name, and a blank detail to the name so
        // chosen.
        const QString nome = nomeCodigo.trimmed().isEmpty() ? nomeGrupo : nomeCodigo;
        dados.setValue(QStringLiteral("VINGRUPO"), g);
        dados.setValue(QStringLiteral("VINCODIGO"), c);
        poeTexto(dados, QStringLiteral("VINCODIGONOME"), nome);
        poeTexto(dados, QStringLiteral("DETALHAMENTO"),
                 detalhe.trimmed().isEmpty() ? nome : detalhe);
        // The partial purge in purgaAplicacoes removes only codes with this mark.
        dados.setValue(QStringLiteral("PADRAO"), QStringLiteral("S"));
    });
}

// Works on qrxGrava, which must be open already, and ends with post, without salva. A blank funcao
// is not written, neither on a new row nor over a stored value.
void Carga::UpsertFonteStn(const QString& codigo, const QString& nome, const QString& funcao)
{
    TFDQuery& q = a_.qrxGrava;
    protegeLinha(q, QStringLiteral("FONTE_STN = ") + codigo, [&] {
        if (q.locate(QStringLiteral("FONTE_STN"), {codigo}))
            q.edit();
        else
            acrescentaComChave(q, QStringLiteral("PK_FONTE_STN"));
        q.setValue(QStringLiteral("DB"), a_.fdb);
        q.setValue(QStringLiteral("FONTE_STN"), codigo);
        poeTexto(q, QStringLiteral("NOME"), nome);
        if (!funcao.trimmed().isEmpty())
            q.setValue(QStringLiteral("FUNCAO"), funcao);
        q.post();
    });
}

} // namespace carga
