#include "app/UErros.h"

#include "components/EGrad.h"
#include "data/BaseDados.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

TFrmErros* FrmErros = nullptr;

namespace {

const QString kTituloRelatorio = QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES");
constexpr double kMargemMm = 6.35;

QFont fonteMemo()
{
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::Monospace);
    return font;
}

void previaNaTela(TFrmErros& janela)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(kMargemMm, kMargemMm, kMargemMm, kMargemMm),
                                      QPageLayout::Millimeter));
    printer.setOutputFormat(QPrinter::PdfFormat);
    QPrintPreviewDialog previa(&printer, &janela);
    QObject::connect(&previa, &QPrintPreviewDialog::paintRequested, &janela,
                     [&janela](QPrinter* destino) { janela.imprimeRelatorio(*destino); });
    previa.exec();
}

TFrmErros::Previa& previaAtual()
{
    static TFrmErros::Previa previa = &previaNaTela;
    return previa;
}

} // namespace

TFrmErros::TFrmErros(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmErros"));
    setWindowTitle(QStringLiteral("Relatório de Inconsistência"));
    resize(684, 443);
    FrmErros = this;

    auto* layout = new QVBoxLayout(this);
    EvGradient1 = new TEvGradient(this);
    EvGradient1->setObjectName(QStringLiteral("EvGradient1"));
    EvGradient1->setBeginColor(QColor(0, 128, 128));
    EvGradient1->setEndColor(QColor(230, 245, 245));
    EvGradient1->setDirection(TEvFillDirection::fdLeftToRight);
    EvGradient1->setFixedHeight(40);
    auto* titulo = new QLabel(QStringLiteral("Relação de Erros da Exportação"), EvGradient1);
    titulo->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 14pt;"));
    auto* cabecalho = new QHBoxLayout(EvGradient1);
    cabecalho->addWidget(titulo);
    layout->addWidget(EvGradient1);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(fonteMemo());
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("Imprimir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Sair"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    layout->addLayout(botoes);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmErros::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmErros::BitBtn2Click);
}

TFrmErros::~TFrmErros()
{
    if (FrmErros == this)
        FrmErros = nullptr;
}

void TFrmErros::setPrevia(Previa previa)
{
    previaAtual() = previa ? std::move(previa) : Previa(&previaNaTela);
}

void TFrmErros::BitBtn1Click()
{
    TFDQuery& cliente = dm->qrCliente;
    cliente.close();
    cliente.open();
    const bool linha = !cliente.isEmpty();
    const auto campo = [&](const char* nome) {
        return linha ? cliente.value(QString::fromLatin1(nome)).toString() : QString();
    };
    lblExercicio = QStringLiteral("Exercício: ") + campo("MEXER");
    lblNome = campo("CLNT1");
    lblEndereco = campo("ENDERE");
    lblCGC = campo("CGC");
    cliente.close();
    previaAtual()(*this);
}

void TFrmErros::BitBtn2Click()
{
    close();
}

void TFrmErros::imprimeRelatorio(QPrinter& printer) const
{
    QPainter painter(&printer);
    const QRectF area(QPointF(0, 0),
                      printer.pageLayout().paintRectPixels(printer.resolution()).size());

    QFont fonteCabecalho(QStringLiteral("Arial"), 10);
    QFont fonteNome = fonteCabecalho;
    fonteNome.setBold(true);
    const double linha = QFontMetricsF(fonteNome, &printer).lineSpacing();
    const QString linhasCabecalho[] = {lblNome, lblEndereco, lblCGC, lblExercicio,
                                       kTituloRelatorio};
    const double alturaCabecalho = linha * (std::size(linhasCabecalho) + 1);

    QTextDocument texto;
    texto.documentLayout()->setPaintDevice(&printer);
    texto.setDocumentMargin(0);
    texto.setDefaultFont(fonteMemo());
    QTextOption quebra;
    quebra.setWrapMode(QTextOption::WrapAnywhere);
    texto.setDefaultTextOption(quebra);
    texto.setPlainText(Memo1->toPlainText());
    const double alturaPagina = area.height() - alturaCabecalho;
    texto.setPageSize(QSizeF(area.width(), alturaPagina));

    const int paginas = std::max(1, texto.pageCount());
    for (int pagina = 0; pagina < paginas; ++pagina) {
        if (pagina > 0)
            printer.newPage();
        const int ultima = static_cast<int>(std::size(linhasCabecalho)) - 1;
        for (int i = 0; i <= ultima; ++i) {
            painter.setFont(i == 0 ? fonteNome : fonteCabecalho);
            painter.drawText(QRectF(0, linha * i, area.width(), linha),
                             Qt::AlignLeft | Qt::AlignVCenter, linhasCabecalho[i]);
        }
        // The page number sits at the right of the title line.
        painter.setFont(fonteCabecalho);
        painter.drawText(QRectF(0, linha * ultima, area.width(), linha),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Página %1 de %2").arg(pagina + 1).arg(paginas));
        const double traco = linha * (ultima + 1.5);
        painter.drawLine(QPointF(0, traco), QPointF(area.width(), traco));

        painter.save();
        painter.translate(0, alturaCabecalho - pagina * alturaPagina);
        texto.drawContents(&painter, QRectF(0, pagina * alturaPagina, area.width(), alturaPagina));
        painter.restore();
    }
}
