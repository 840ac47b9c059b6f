/*
 * Boils the two command-line switches down to one yes/no answer and hands it to the dataset layer
 * when the arguments are read.
 */
#include "data/DesignSwitches.h"

#include "platform/dataset/KeyFieldRules.h"

bool DesignMode = false;
bool IgnoraPK = false;

void readDesignSwitches(const QStringList& arguments)
{
    DesignMode = arguments.size() > 2 && arguments.at(2) == QLatin1String("design");
    IgnoraPK = arguments.size() > 3 && arguments.at(3) == QLatin1String("ignorapk");
    ds::setKeyFieldRulesEnabled(keyFieldRulesOn());
}

bool keyFieldRulesOn()
{
    return !DesignMode || IgnoraPK;
}
