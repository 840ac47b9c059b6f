#pragma once

class QWidget;

// Closing and captioning of the module's forms, shared by every screen.

// A form shown as the main window's active, visible MDI child is closed and freed with its
// sub-window, as the main window's exit button does; any other form is only closed.
void FECHA_FORM(QWidget* T);

// The form's caption becomes the executable's version text.
void CaptionForm(QWidget* NameForm);
