#pragma once

// Not part of the API: printing a form (QtHostForm::printForm).

#include "hostmodel/result.h"

class QPrinter;
class QString;
class QWidget;

namespace morvane::detail {

// The printer printForm uses, and the PDF file it prints to instead when set.
QPrinter &formPrinter();
void setPrintOutputFile(const QString &pdfFile);
// Renders the form, scaled to the page, on formPrinter(); 482 when the
// printer cannot be opened.
Status printForm(QWidget *form);

} // namespace morvane::detail
