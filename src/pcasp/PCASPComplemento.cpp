// Fonte STN complement lists of the translation service, delivered to a screen's control.
#include "pcasp/PCASP.h"

#include "platform/text/Convert.h"

namespace {

// The first grid column showing one of the fields, -1 when none does.
int colunaDaGrade(const GradeListaEscolha& grade, std::initializer_list<const char*> campos)
{
    // Columns are walked from left to right, so the leftmost match wins whatever the order of the
    // names in campos. The grid's field name is upper-cased before the comparison, so the names
    // passed in must already be in upper case.
    for (int coluna = 0; coluna < grade.quantidadeColunas(); ++coluna) {
        const QString campo = grade.campoDaColuna(coluna).toUpper();
        for (const char* nome : campos)
            if (campo == QLatin1String(nome))
                return coluna;
    }
    return -1;
}

bool fonteEmBranco(const QString& fonte)
{
    // Works on a copy because remove edits the string in place. A fonte made of dots and blanks,
    // such as " . ", counts as blank, and both loaders then return false without touching the
    // control.
    return QString(fonte).remove(QLatin1Char('.')).trimmed().isEmpty();
}

} // namespace

bool TPCASP::CarregaComplementoFonteSTN(ControleComplemento* controle, const QString& fonte,
                                        const QString& origem, const QString& funcao,
                                        const QString& natureza, int indicador) const
{
    if (fonteEmBranco(fonte))
        return false;
    // A list that cannot be built leaves the record without a restricted list.
    try {
        const ComplementosFonteSTN lista = complementosDaLista(EntradaComplemento{
            fonte, origem, funcao, natureza, indicador, text::toInt32(FExercicio), FEstado});
        // A control that is neither a grid nor a code list is left alone, yet the return value
        // still says whether the list restricts.
        if (auto* grade = dynamic_cast<GradeListaEscolha*>(controle)) {
            const int coluna = colunaDaGrade(*grade, {"COMPFR_STN", "DESC_COMPFR_STN"});
            if (coluna >= 0)
                grade->defineListaEscolha(coluna, lista.textos);
        } else if (auto* codigos = dynamic_cast<ListaCodigosComplemento*>(controle)) {
            codigos->itens = lista.codigos;
        }
        return lista.restrito();
    } catch (const std::exception&) {
        return false;
    }
}

bool TPCASP::CarregaComboComplementoFonteSTN(ControleComplemento* controle, const QString& fonte,
                                             int indicador) const
{
    if (fonteEmBranco(fonte))
        return false;
    try {
        // Origem, funcao and natureza go in empty: the combo's list is asked for by fonte and
        // indicador, with the exercise and the state.
        const ComplementosFonteSTN lista = complementosDoCombo(EntradaComplemento{
            fonte, QString(), QString(), QString(), indicador, text::toInt32(FExercicio), FEstado});
        if (auto* combo = dynamic_cast<CaixaCombinacao*>(controle)) {
            combo->substituiItens(lista.textos);
        } else if (auto* grade = dynamic_cast<GradeListaEscolha*>(controle)) {
            // Only the code column is accepted here, not DESC_COMPFR_STN as in the other loader.
            const int coluna = colunaDaGrade(*grade, {"COMPFR_STN"});
            if (coluna >= 0)
                grade->defineListaEscolha(coluna, lista.textos);
        }
        return lista.restrito();
    } catch (const std::exception&) {
        return false;
    }
}
