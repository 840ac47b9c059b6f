#pragma once

#include <QString>

#include <memory>

class QFileDialog;
class QWidget;

// The file and folder choosers in Portuguese whatever the process's locale: Qt's own dialog
// (never the desktop's, which speaks the desktop's language), its types, sizes and dates given as
// a Brazilian user reads them ("Pasta", "1,5 KiB", "17/12/2026 14:05").
enum class EscolhaArquivo { Pasta, Gravar, Abrir };

std::unique_ptr<QFileDialog> dialogoArquivos(QWidget* parent, EscolhaArquivo escolha,
                                             const QString& titulo, const QString& inicio = {},
                                             const QString& filtro = {});

// Shows the chooser modally; the chosen path, or empty when cancelled.
QString escolheArquivo(QWidget* parent, EscolhaArquivo escolha, const QString& titulo,
                       const QString& inicio = {}, const QString& filtro = {});
