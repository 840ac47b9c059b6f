#include "app/startup/VizidApplication.h"

#include "app/frame/EstiloDasTelas.h"
#include "data/ConfigPaths.h"
#include "data/Encerramento.h"
#include "data/TfrmAppException.h"
#include "data/TratamentoExcecao.h"
#include "platform/ui/Dialogs.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

VizidApplication::VizidApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setStyle(estiloDasTelas());
    setExceptionHandlerInstaller(&instalaTratamentoExcecao);
    // Qt's own dialogs (print preview, printer setup, file chooser) speak Portuguese, and what Qt
    // formats or names by the default locale (the kinds of files among them) is Brazilian,
    // whatever the process's locale.
    QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    // Number fields take digits alone, as before: "1.000" is no entity number.
    brasil.setNumberOptions(QLocale::RejectGroupSeparator);
    QLocale::setDefault(brasil);
    auto* traducao = new QTranslator(this);
    if (traducao->load(brasil, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(traducao);
}

VizidApplication::~VizidApplication()
{
    setExceptionHandlerInstaller(nullptr);
    setEventoExcecaoAplicacao(nullptr);
}

bool VizidApplication::notify(QObject* receiver, QEvent* event)
{
    return guarded([&] { return QApplication::notify(receiver, event); });
}

bool VizidApplication::guarded(const std::function<bool()>& delivery)
{
    try {
        return delivery();
    } catch (const ProgramaEncerrado& fim) {
        QCoreApplication::exit(fim.exitCode);
        return false;
    } catch (...) {
        try {
            handleException(std::current_exception());
        } catch (const ProgramaEncerrado& fim) {
            QCoreApplication::exit(fim.exitCode);
        } catch (const std::exception& e) {
            // Nothing may leave the event dispatch.
            std::fprintf(stderr, "Falha no tratamento de exceção: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "Falha no tratamento de exceção\n");
        }
        return false;
    }
}

void VizidApplication::handleException(std::exception_ptr failure)
{
    if (const EventoExcecao& evento = eventoExcecaoAplicacao()) {
        evento(failure);
        return;
    }
    const Excecao excecao = classificaExcecao(failure);
    if (excecao.classe != ClasseExcecao::Ignorada)
        ui::messageBox(QGuiApplication::applicationDisplayName(), excecao.mensagem,
                       ui::Icon::Error);
}
