#pragma once

#include "platform/ini/Settings.h"

#include <QString>

// Installation settings of the module authorization, shared with the suite's main module (and
// with its stand-in in tools/). Header only, so the stand-in needs nothing else of data/.
namespace qvm {

enum class Setting {
    MainModuleClass, // names the main module's channel
    Authentication,  // 18 upper-case letters and digits
    CipherKey,       // 4 punctuation characters
    ModuleTable,     // "FILE.EXE=number" entries separated by ";"
    ReplyWaitMs,     // how long the module waits for the main module's reply
};

struct SettingKey
{
    Setting setting;
    const char* key;
    const char* fallback;
};

inline constexpr SettingKey kSettings[] = {
    {Setting::MainModuleClass, "ClasseModuloPrincipal", ""},
    {Setting::Authentication, "TextoAutenticacao", ""},
    {Setting::CipherKey, "ChaveAutenticacao", ""},
    {Setting::ModuleTable, "TabelaModulos", "VIZID.EXE=0"},
    {Setting::ReplyWaitMs, "EsperaRespostaMs", "5000"},
};

inline QString setting(Setting which)
{
    for (const SettingKey& row : kSettings)
        if (row.setting == which)
            return ini::Settings::value(QString::fromLatin1(row.key),
                                        QString::fromLatin1(row.fallback));
    return QString();
}

} // namespace qvm
