#pragma once

#include <Qt>

namespace ui {

// The application's wait cursor for the life of the object (the screen cursor of a long
// operation). Needs a QGuiApplication.
class WaitCursor
{
public:
    explicit WaitCursor(Qt::CursorShape shape = Qt::WaitCursor);
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace ui
