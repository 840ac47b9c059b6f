#pragma once

class QStyle;

// The program's style: the given one (the application's by default, taken over) with the rules of
// the keyboard on every screen:
// - the menu bar answers the Alt key, and the entry the keys are on shows as the mouse's does;
// - a window shows where its focus is from the moment it opens, not from its first Tab on;
// - a button that has the focus shows it, the default one too, whose look is otherwise the same.
QStyle* estiloDasTelas(QStyle* base = nullptr);
