#pragma once

#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace zephorn {

// The general error report: a handler that fails shows the error's text in a message box with
// one OK button, and the program goes on with the next event. Tests replace the message box.
using ErrorReporter = std::function<void(QWidget* parent, const QString& text)>;
void SetErrorReporter(ErrorReporter reporter);
void ReportError(QWidget* parent, const QString& text);

// Runs a handler body; an exception it throws is reported and goes no further.
// Returns whether the body finished.
template <class Body> bool Guarded(QWidget* parent, Body&& body) noexcept {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        ReportError(parent, QString::fromUtf8(e.what()));
    } catch (...) {
        ReportError(parent, QStringLiteral("Unexpected error"));
    }
    return false;
}

} // namespace zephorn
