#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace ds {

struct Param
{
    QString name; // upper-cased, as the SQL text names it
    QVariant value;
};

// The parameters of a command text, found by name without regard to case.
class Params
{
public:
    Param* find(const QString& name);
    const Param* find(const QString& name) const;
    // Throws "Parameter 'X' not found".
    Param& byName(const QString& name);
    void setValue(const QString& name, const QVariant& value) { byName(name).value = value; }
    // The list becomes these names, keeping the values of names it already had.
    void assignNames(const QStringList& names);
    const std::vector<Param>& items() const { return items_; }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }

private:
    std::vector<Param> items_;
};

} // namespace ds
