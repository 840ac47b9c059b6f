#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace analytics {

// An ordered list of name=value lines, the shape of a hit's parameters. Names compare without
// regard to case; the order of the lines is the order of the parameters in the request.
class ParamList
{
public:
    using Line = std::pair<QString, QString>;

    ParamList() = default;
    ParamList(std::initializer_list<Line> lines);

    // Replaces the line of that name where it stands, or appends one; an empty value removes the
    // line, or adds none.
    ParamList& setValue(const QString& name, const QString& value);
    // Appends the line as it is, even when a line of that name exists.
    ParamList& add(const QString& name, const QString& value);

    QString value(const QString& name) const;
    bool contains(const QString& name) const;

    const std::vector<Line>& lines() const { return lines_; }
    bool empty() const { return lines_.empty(); }
    std::size_t size() const { return lines_.size(); }

    bool operator==(const ParamList&) const = default;

private:
    std::vector<Line>::iterator find(const QString& name);
    std::vector<Line>::const_iterator find(const QString& name) const;

    std::vector<Line> lines_;
};

} // namespace analytics
