/*
 * Keeps the parameters as a vector of pairs searched from the front, so each lookup is a linear
 * pass and the first line of a name wins. setValue and value work on that first line alone, while
 * add may put further lines of the same name behind it.
 */
#include "analytics/ParamList.h"

#include <algorithm>

namespace analytics {

namespace {

bool sameName(const ParamList::Line& line, const QString& name)
{
    return line.first.compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

ParamList::ParamList(std::initializer_list<Line> lines) : lines_(lines) {}

std::vector<ParamList::Line>::iterator ParamList::find(const QString& name)
{
    return std::find_if(lines_.begin(), lines_.end(),
                        [&](const Line& line) { return sameName(line, name); });
}

std::vector<ParamList::Line>::const_iterator ParamList::find(const QString& name) const
{
    return std::find_if(lines_.begin(), lines_.end(),
                        [&](const Line& line) { return sameName(line, name); });
}

ParamList& ParamList::setValue(const QString& name, const QString& value)
{
    const auto it = find(name);
    // Only the first match goes: with a=1 and A=2, clearing "a" leaves A=2, which value("a") then
    // returns.
    if (value.isEmpty()) {
        if (it != lines_.end())
            lines_.erase(it);
    } else if (it != lines_.end()) {
        // The line keeps the spelling its name was first given.
        it->second = value;
    } else {
        lines_.emplace_back(name, value);
    }
    return *this;
}

ParamList& ParamList::add(const QString& name, const QString& value)
{
    lines_.emplace_back(name, value);
    return *this;
}

// A missing name and a line added with an empty value both give an empty string; contains tells
// them apart.
QString ParamList::value(const QString& name) const
{
    const auto it = find(name);
    return it != lines_.end() ? it->second : QString();
}

bool ParamList::contains(const QString& name) const
{
    return find(name) != lines_.end();
}

} // namespace analytics
