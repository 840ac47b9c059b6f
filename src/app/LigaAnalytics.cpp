/*
 * Connects the analytics client to the program through functions that read the data when they are
 * called, so values loaded or changed after the wiring are still seen.
 */
#include "app/LigaAnalytics.h"

#include "analytics/AnalyticsHooks.h"
#include "data/BaseDados.h"
#include "data/ConfigPaths.h"
#include "data/Helpers.h"

#include <QGuiApplication>
#include <QScreen>

analytics::ScreenInfo telaPrincipal()
{
    analytics::ScreenInfo info;
    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        // Qt measures in device-independent pixels, so a scaled display reports fewer than its
        // panel has.
        info.width = tela->size().width();
        info.height = tela->size().height();
        info.colorDepth = tela->depth();
    }
    return info;
}

void ligaAnalytics()
{
    analytics::Hooks& hooks = analytics::hooks();
    hooks.iniFolder = [] { return getCaminhoIni(QStringLiteral("TALV.INI")); };
    hooks.versaoExe = [] { return VersaoExe(); };
    // City and state are empty strings while dm or its Cadcli is not there.
    hooks.cidade = [] { return dm && dm->Cadcli ? dm->Cadcli->CIDADE() : QString(); };
    hooks.estado = [] { return dm && dm->Cadcli ? dm->Cadcli->Estado() : QString(); };
    hooks.usuarioLogin = [] { return sessao::usuarioId; };
    hooks.screen = telaPrincipal;
}
