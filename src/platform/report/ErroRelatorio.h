#pragma once

#include <QString>

#include <stdexcept>

namespace rpt {

// A report that could not be written (a PDF file that cannot be created or completed). Its
// text is for the user, shown as it stands.
class ErroRelatorio : public std::runtime_error
{
public:
    explicit ErroRelatorio(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString mensagem() const { return QString::fromUtf8(what()); }
};

} // namespace rpt
