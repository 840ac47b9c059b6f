#pragma once

#include <QStringList>

// Developer switches of the command line: the second argument "design" turns the key-field
// rules off and reports required fields left empty before each post; the third argument
// "ignorapk" turns the rules on again in that mode. Read once at start-up.
extern bool DesignMode;
extern bool IgnoraPK;

// Reads the switches from the program's arguments (the program name first) and hands the
// outcome to the dataset layer.
void readDesignSwitches(const QStringList& arguments);

// The key-field rules apply unless DesignMode holds without IgnoraPK.
bool keyFieldRulesOn();
