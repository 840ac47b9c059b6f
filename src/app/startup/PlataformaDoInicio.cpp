#include "app/startup/PlataformaDoInicio.h"

#include "app/startup/VizidApplication.h"

#include <QList>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

const QByteArray kSemDisplay = QByteArrayLiteral("offscreen");

// A message of the platform's start, held until it is known whether the start succeeded.
struct MensagemRetida
{
    QtMsgType tipo;
    QByteArray categoria;
    QString texto;
};

// While alive, the messages of the start are held (the platform's start may write from a thread
// of its own), and a fatal one, Qt's end for a platform that cannot start, ends the program with
// the program's own text instead of Qt's English ones and an abort. At its end the held messages
// go to the handler there was, as if they had come then.
class InicioVigiado
{
public:
    explicit InicioVigiado(const QString& textoFalha)
    {
        textoFalha_ = textoFalha;
        anterior_ = qInstallMessageHandler(retem);
    }
    ~InicioVigiado()
    {
        qInstallMessageHandler(anterior_);
        QList<MensagemRetida> retidas;
        {
            const std::lock_guard<std::mutex> trava(mutex_);
            retidas.swap(retidas_);
        }
        for (const MensagemRetida& m : retidas) {
            const QMessageLogContext contexto(nullptr, 0, nullptr, m.categoria.constData());
            if (anterior_)
                anterior_(m.tipo, contexto, m.texto);
            else
                std::fprintf(stderr, "%s\n",
                             qUtf8Printable(qFormatLogMessage(m.tipo, contexto, m.texto)));
        }
    }
    InicioVigiado(const InicioVigiado&) = delete;
    InicioVigiado& operator=(const InicioVigiado&) = delete;

private:
    static void retem(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
    {
        const std::lock_guard<std::mutex> trava(mutex_);
        if (tipo == QtFatalMsg) {
            // Nothing else has started: no database, no file, no window.
            std::fprintf(stderr, "%s\n", qUtf8Printable(textoFalha_));
            std::fflush(nullptr);
            std::_Exit(kSaidaSemTela);
        }
        retidas_.append({tipo, QByteArray(contexto.category), texto});
    }

    static inline std::mutex mutex_;
    static inline QList<MensagemRetida> retidas_;
    static inline QString textoFalha_;
    QtMessageHandler anterior_ = nullptr;
};

} // namespace

QStringList argumentosDoInicio(int argc, char** argv)
{
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    return argumentos;
}

QString plataformaPedida(const QStringList& argumentos, const QByteArray& variavel)
{
    QString pedida = QString::fromLocal8Bit(variavel);
    for (qsizetype i = 1; i + 1 < argumentos.size(); ++i)
        if (argumentos[i] == QLatin1String("-platform") ||
            argumentos[i] == QLatin1String("--platform"))
            pedida = argumentos[++i];
    return pedida;
}

QByteArray plataformaDoInicio(bool linhaDeComando, const QString& pedida)
{
    if (!pedida.isEmpty() || !linhaDeComando)
        return QByteArray();
    return kSemDisplay;
}

QString textoSemTela(const QString& pedida, const QByteArray& display)
{
    if (!pedida.isEmpty())
        return QStringLiteral("Não foi possível iniciar a plataforma gráfica \"%1\".").arg(pedida);
    if (display.isEmpty())
        return QStringLiteral("Não há tela disponível para abrir o programa: a variável DISPLAY "
                              "não está definida.");
    return QStringLiteral("Não há tela disponível para abrir o programa: a tela \"%1\" "
                          "(DISPLAY) não pôde ser aberta.")
        .arg(QString::fromLocal8Bit(display));
}

std::unique_ptr<ProgramaIniciado>
iniciaAplicacao(int& argc, char** argv, const QStringList& argumentos, bool linhaDeComando)
{
    auto programa = std::make_unique<ProgramaIniciado>();
    const QString pedida = plataformaPedida(argumentos, qgetenv("QT_QPA_PLATFORM"));
    if (const QByteArray plataforma = plataformaDoInicio(linhaDeComando, pedida);
        !plataforma.isEmpty())
        qputenv("QT_QPA_PLATFORM", plataforma);
    const InicioVigiado vigia(textoSemTela(pedida, qgetenv("DISPLAY")));
    programa->aplicacao = std::make_unique<VizidApplication>(argc, argv);
    return programa;
}
