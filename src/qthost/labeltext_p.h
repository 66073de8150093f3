#pragma once

#include <QString>

class QLabel;
class QTextEdit;

namespace morvane::detail {

// Shows text from a layout or a database on a label. It is shown as plain
// text unless the label's text as the host built it was rich (Qt::RichText,
// or Qt::AutoText with a text Qt::mightBeRichText takes), so that a label
// with HTML keeps its rich text; then no image or resource is shown that the
// built text did not already show, and nothing in the text makes Qt read a
// local file or a device (an <img> or a style sheet naming /dev/zero or a
// pipe). What the label was built with is taken at the first call.
void setLabelText(QLabel *label, const QString &text);

// The same for a text edit's Text: plain text unless the document as the
// host built it held more than plain text (then inert HTML as above).
// builtRich tells which, taken at its first call.
bool builtRich(QTextEdit *edit);
void setTextEditText(QTextEdit *edit, const QString &text);

// Whether an image name is one of the application's own compiled resources
// (":/..." or "qrc:..."), which no file or device of the machine stands behind.
bool isApplicationResource(const QString &name);
// Rich text of the application's own, such as a form's, with no image,
// background or style sheet it names left but the application's resources,
// so that showing it reads no local file or device; the text itself where it
// names nothing else.
QString htmlWithResourcesOnly(const QString &html);
// The same for a text browser's HTML, without its links to local files too,
// which the browser would read when the user follows them.
QString browserHtmlWithResourcesOnly(const QString &html);
// The same as htmlWithResourcesOnly for Markdown text, and for a text
// browser's (`browser`) without its links to local files.
QString markdownWithResourcesOnly(const QString &markdown, bool browser = false);

// A tool tip that shows `text` as it is: Qt shows a tip it takes for rich
// text as HTML, and would load the images it names.
QString plainToolTip(const QString &text);

} // namespace morvane::detail
