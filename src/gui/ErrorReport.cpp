/*
 * Keeps one replaceable error reporter, a critical message box by default, and calls it so that
 * nothing it throws gets out.
 */
#include "gui/ErrorReport.h"

#include <QMessageBox>

namespace zephorn {

namespace {

void ShowMessageBox(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QStringLiteral("Zephorn 3.0"), text, QMessageBox::Ok);
}

ErrorReporter& CurrentReporter() {
    // Built on first use.
    static ErrorReporter reporter = ShowMessageBox;
    return reporter;
}

} // namespace

void SetErrorReporter(ErrorReporter reporter) {
    // An empty function restores the message box, so the reporter is never empty.
    CurrentReporter() = reporter ? std::move(reporter) : ErrorReporter(ShowMessageBox);
}

void ReportError(QWidget* parent, const QString& text) {
    try {
        CurrentReporter()(parent, text);
    } catch (...) {
        // Reporting must not throw into the event loop.
    }
}

} // namespace zephorn
